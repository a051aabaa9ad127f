// The keyring tests run on a private session bus (the program re-starts itself under
// dbus-run-session) with a real gnome-keyring-daemon that each suite starts and ends.
#include "Sandbox.h"
#include "platform/SecretStore.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <future>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tessaly::platform {
namespace {

const char kKey[] = "Software\\Orvelle\\WendelMgr09";

bool SecretServiceOnBus() {
    return std::system("dbus-send --session --print-reply --dest=org.freedesktop.DBus "
                       "/org/freedesktop/DBus org.freedesktop.DBus.NameHasOwner "
                       "string:org.freedesktop.secrets 2>/dev/null | grep -q 'boolean true'") == 0;
}

// Runs `step` on a thread and gives up on it after a minute: a keyring call that waits for a
// dialog nobody answers would otherwise hang the suite. A hung call ends the test program.
template <typename F> auto WithinAMinute(F step) {
    auto result = std::async(std::launch::async, step);
    if (result.wait_for(std::chrono::minutes(1)) != std::future_status::ready) {
        ADD_FAILURE() << "the keyring call waits for a dialog";
        std::_Exit(1);
    }
    return result.get();
}

// Watches the bus for the keyring daemon turning to the desktop's prompter, the program that
// shows its dialogs (whether or not a display lets it show one here).
class PromptWatch {
public:
    explicit PromptWatch(std::string log) : log_(std::move(log)) {
        pid_ = fork();
        if (pid_ == 0) {
            const int fd = open(log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            dup2(fd, STDOUT_FILENO);
            execlp("dbus-monitor", "dbus-monitor", "--session", static_cast<char*>(nullptr));
            _exit(127);
        }
        // the monitor's first lines are its own name signals: it listens from then on
        for (int i = 0; i < 200 && test::ReadFile(log_).empty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ~PromptWatch() { Stop(); }
    bool SawPrompter() {
        std::this_thread::sleep_for(std::chrono::milliseconds(300)); // let the last lines arrive
        Stop();
        return test::ReadFile(log_).find("Prompter") != std::string::npos;
    }

private:
    void Stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    std::string log_;
    pid_t pid_ = -1;
};

// A gnome-keyring-daemon in its own sandbox for one suite. With a login password it makes an
// unlocked "login" keyring, the default one; without, the user has no keyring at all.
class KeyringDaemon {
public:
    explicit KeyringDaemon(const char* loginPassword) {
        int in[2];
        if (pipe(in) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], STDIN_FILENO);
            close(in[0]);
            close(in[1]);
            if (loginPassword)
                execlp("gnome-keyring-daemon", "gnome-keyring-daemon", "--foreground", "--unlock",
                       "--components=secrets", static_cast<char*>(nullptr));
            else
                execlp("gnome-keyring-daemon", "gnome-keyring-daemon", "--foreground",
                       "--components=secrets", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(in[0]);
        if (loginPassword) {
            const std::string line = std::string(loginPassword) + "\n";
            [[maybe_unused]] const ssize_t n = write(in[1], line.data(), line.size());
        }
        close(in[1]);
        for (int i = 0; i < 200 && !SecretServiceOnBus(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ~KeyringDaemon() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        // the next suite's daemon must find the service name free
        for (int i = 0; i < 200 && SecretServiceOnBus(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    bool Up() const { return pid_ > 0 && SecretServiceOnBus(); }

private:
    pid_t pid_ = -1;
};

template <const char* LoginPassword> class KeyringSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        box_ = new test::Sandbox();
        daemon_ = new KeyringDaemon(LoginPassword);
    }
    static void TearDownTestSuite() {
        delete daemon_;
        delete box_;
    }
    void SetUp() override { ASSERT_TRUE(daemon_->Up()) << "gnome-keyring-daemon did not come up"; }

    static inline test::Sandbox* box_ = nullptr;
    static inline KeyringDaemon* daemon_ = nullptr;
};

constexpr char kLoginPassword[] = "test-login";
constexpr const char* kNoLogin = nullptr;
using Keyring = KeyringSuite<kLoginPassword>;
using LockedKeyring = KeyringSuite<kLoginPassword>;
using NoKeyring = KeyringSuite<kNoLogin>;

TEST_F(Keyring, StoresLooksUpAndClearsPerKeyAndName) {
    for (const KeyringPrompts prompts : {KeyringPrompts::Allowed, KeyringPrompts::Never}) {
        SCOPED_TRACE(prompts == KeyringPrompts::Allowed ? "prompts allowed" : "never a prompt");
        auto store = OpenKeyringSecretStore(prompts);
        EXPECT_EQ(store->Lookup(kKey, "wsp"), std::nullopt);
        ASSERT_TRUE(store->Store(kKey, "wsp", "pa\"ss 密码"));
        EXPECT_EQ(store->Lookup(kKey, "wsp"), "pa\"ss 密码");
        EXPECT_EQ(store->Lookup("Software\\Orvelle\\WendelMgr07", "wsp"), std::nullopt);
        ASSERT_TRUE(store->Store(kKey, "wsp", "second"));
        EXPECT_EQ(store->Lookup(kKey, "wsp"), "second");
        EXPECT_TRUE(store->Clear(kKey, "wsp"));
        EXPECT_EQ(store->Lookup(kKey, "wsp"), std::nullopt);
    }

    // the secret is not in the settings hive nor anywhere in the sandbox in the clear
    auto store = OpenKeyringSecretStore();
    ASSERT_TRUE(store->Store(kKey, "wsp", "findme-secret"));
    EXPECT_NE(std::system(("grep -r -q findme-secret '" + box_->root() + "'").c_str()), 0);
}

TEST_F(LockedKeyring, AWindowlessStoreNeitherReadsNorWritesNorAsks) {
    ASSERT_TRUE(OpenKeyringSecretStore(KeyringPrompts::Never)->Store(kKey, "wsp", "kept"));
    ASSERT_EQ(std::system("dbus-send --session --print-reply --dest=org.freedesktop.secrets "
                          "/org/freedesktop/secrets org.freedesktop.Secret.Service.Lock "
                          "array:objpath:/org/freedesktop/secrets/collection/login >/dev/null"),
              0);
    PromptWatch watch(box_->root() + "/bus.log");
    auto store = OpenKeyringSecretStore(KeyringPrompts::Never);
    EXPECT_EQ(WithinAMinute([&] { return store->Lookup(kKey, "wsp"); }), std::nullopt);
    EXPECT_FALSE(WithinAMinute([&] { return store->Store(kKey, "wsp", "new"); }));
    EXPECT_FALSE(watch.SawPrompter());
}

TEST_F(NoKeyring, AWindowlessStoreDoesNotAskToCreateAKeyring) {
    PromptWatch watch(box_->root() + "/bus.log");
    auto store = OpenKeyringSecretStore(KeyringPrompts::Never);
    EXPECT_FALSE(WithinAMinute([&] { return store->Store(kKey, "wsp", "x"); }));
    EXPECT_EQ(WithinAMinute([&] { return store->Lookup(kKey, "wsp"); }), std::nullopt);
    EXPECT_FALSE(watch.SawPrompter());
}

TEST(NoSecretService, NothingIsKeptAndNoPasswordIsRead) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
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

TEST(OverlaySecretStore, ChangesStayInMemoryUntilWrittenThrough) {
    MemorySecretStore keyring;
    ASSERT_TRUE(keyring.Store(kKey, "wsp", "real"));
    OverlaySecretStore overlay(keyring);
    EXPECT_EQ(overlay.Lookup(kKey, "wsp"), "real");
    EXPECT_FALSE(overlay.Store(kKey, "wsp", "held")); // not kept in the keyring
    EXPECT_EQ(overlay.Lookup(kKey, "wsp"), "held");
    EXPECT_EQ(keyring.Lookup(kKey, "wsp"), "real");
    overlay.Clear(kKey, "wsp");
    EXPECT_EQ(overlay.Lookup(kKey, "wsp"), std::nullopt);
    EXPECT_EQ(keyring.Lookup(kKey, "wsp"), "real");
    overlay.WriteThrough(true);
    EXPECT_TRUE(overlay.Store(kKey, "wsp", "new"));
    EXPECT_EQ(keyring.Lookup(kKey, "wsp"), "new");
    EXPECT_EQ(overlay.Lookup(kKey, "wsp"), "new");
}

} // namespace
} // namespace tessaly::platform

int main(int argc, char** argv) {
    if (!std::getenv("TESSALY_PRIVATE_BUS")) {
        setenv("TESSALY_PRIVATE_BUS", "1", 1);
        std::vector<char*> args{const_cast<char*>("dbus-run-session"), const_cast<char*>("--"),
                                const_cast<char*>("/proc/self/exe")};
        args.insert(args.end(), argv + 1, argv + argc);
        args.push_back(nullptr);
        // /proc/self/exe is resolved by dbus-run-session to its own file: pass ours by path
        char self[4096];
        const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
        if (n <= 0) return 2;
        self[n] = '\0';
        args[2] = self;
        execvp("dbus-run-session", args.data());
        return 2;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
