// The keyring tests run on a private session bus with a real gnome-keyring-daemon that each suite
// starts and ends.
#include "KeyringDaemon.h"
#include "Sandbox.h"
#include "platform/SecretStore.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>

namespace tessaly::platform {
namespace {

// Same backslash key path as the registry tests; secrets are filed per key and name.
const char kKey[] = "Software\\Orvelle\\WendelMgr09";

// Runs `step` on a thread and gives up on it after a minute: a keyring call that waits for a
// dialog nobody answers would otherwise hang the suite. A hung call ends the test program.
template <typename F> auto WithinAMinute(F step) {
    // The step runs on its own thread. A hung step cannot simply be abandoned, because the
    // future's destructor would wait for it, so std::_Exit ends the process at once.
    auto result = std::async(std::launch::async, step);
    if (result.wait_for(std::chrono::minutes(1)) != std::future_status::ready) {
        ADD_FAILURE() << "the keyring call waits for a dialog";
        std::_Exit(1);
    }
    return result.get();
}

template <const char* LoginPassword> class KeyringSuite : public ::testing::Test {
protected:
    // One sandbox and one daemon per suite. The sandbox is made first and deleted last, so the
    // daemon runs wholly inside it.
    static void SetUpTestSuite() {
        box_ = new test::Sandbox();
        daemon_ = new test::KeyringDaemon(LoginPassword);
    }
    static void TearDownTestSuite() {
        delete daemon_;
        delete box_;
    }
    // Each test first checks that the suite's daemon is still running.
    void SetUp() override { ASSERT_TRUE(daemon_->Up()) << "gnome-keyring-daemon did not come up"; }

    static inline test::Sandbox* box_ = nullptr;
    static inline test::KeyringDaemon* daemon_ = nullptr;
};

constexpr char kLoginPassword[] = "test-login";
// The suite that expects no keyring passes a null login password.
constexpr const char* kNoLogin = nullptr;
using Keyring = KeyringSuite<kLoginPassword>;
using LockedKeyring = KeyringSuite<kLoginPassword>;
using NoKeyring = KeyringSuite<kNoLogin>;

TEST_F(Keyring, StoresLooksUpAndClearsPerKeyAndName) {
    // With the keyring unlocked, both prompt modes must behave the same.
    for (const KeyringPrompts prompts : {KeyringPrompts::Allowed, KeyringPrompts::Never}) {
        SCOPED_TRACE(prompts == KeyringPrompts::Allowed ? "prompts allowed" : "never a prompt");
        auto store = OpenKeyringSecretStore(prompts);
        EXPECT_EQ(store->Lookup(kKey, "wsp"), std::nullopt);
        // The secret holds a quote, a space and non-ASCII text, so it must round-trip without
        // quoting or encoding loss.
        ASSERT_TRUE(store->Store(kKey, "wsp", "pa\"ss 密码"));
        EXPECT_EQ(store->Lookup(kKey, "wsp"), "pa\"ss 密码");
        // Lookups are scoped by key: the same name under another key finds nothing.
        EXPECT_EQ(store->Lookup("Software\\Orvelle\\WendelMgr07", "wsp"), std::nullopt);
        // Storing again under the same key and name replaces the secret.
        ASSERT_TRUE(store->Store(kKey, "wsp", "second"));
        EXPECT_EQ(store->Lookup(kKey, "wsp"), "second");
        EXPECT_TRUE(store->Clear(kKey, "wsp"));
        EXPECT_EQ(store->Lookup(kKey, "wsp"), std::nullopt);
    }

    // the secret is not in the settings hive nor anywhere in the sandbox in the clear
    auto store = OpenKeyringSecretStore();
    ASSERT_TRUE(store->Store(kKey, "wsp", "findme-secret"));
    // grep -q exits 0 on a match, so a nonzero result means the secret text appears in no file
    // under the sandbox root.
    EXPECT_NE(std::system(("grep -r -q findme-secret '" + box_->root() + "'").c_str()), 0);
}

TEST_F(LockedKeyring, AWindowlessStoreNeitherReadsNorWritesNorAsks) {
    // The secret is stored while the keyring is unlocked, then the login keyring is locked.
    ASSERT_TRUE(OpenKeyringSecretStore(KeyringPrompts::Never)->Store(kKey, "wsp", "kept"));
    ASSERT_TRUE(test::KeyringDaemon::LockLogin());
    // Watches the bus log, so the test can tell whether a prompt was asked for.
    test::PromptWatch watch(box_->root() + "/bus.log");
    auto store = OpenKeyringSecretStore(KeyringPrompts::Never);
    EXPECT_EQ(WithinAMinute([&] { return store->Lookup(kKey, "wsp"); }), std::nullopt);
    EXPECT_FALSE(WithinAMinute([&] { return store->Store(kKey, "wsp", "new"); }));
    EXPECT_FALSE(watch.SawPrompter());
}

TEST_F(NoKeyring, AWindowlessStoreDoesNotAskToCreateAKeyring) {
    test::PromptWatch watch(box_->root() + "/bus.log");
    auto store = OpenKeyringSecretStore(KeyringPrompts::Never);
    EXPECT_FALSE(WithinAMinute([&] { return store->Store(kKey, "wsp", "x"); }));
    EXPECT_EQ(WithinAMinute([&] { return store->Lookup(kKey, "wsp"); }), std::nullopt);
    EXPECT_FALSE(watch.SawPrompter());
}

TEST(NoSecretService, NothingIsKeptAndNoPasswordIsRead) {
    // In threadsafe style the death test runs in a re-executed child, so the environment changes
    // below stay in that child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The bus address leads nowhere, so no secret service can be reached. The child exits 0 only
    // if storing failed and the lookup found nothing.
    EXPECT_EXIT(
        {
            setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
            unsetenv("DISPLAY");
            auto store = OpenKeyringSecretStore(KeyringPrompts::Never);
            const bool stored = store->Store(kKey, "wsp", "x");
            const bool none = !store->Lookup(kKey, "wsp").has_value();
            std::exit(!stored && none ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace tessaly::platform

int main(int argc, char** argv) {
    // Called before InitGoogleTest, so it sees the argument list before gtest removes its own
    // flags.
    tessaly::test::RunOnPrivateBus(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
