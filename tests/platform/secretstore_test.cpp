// The keyring tests run on a private session bus (the program re-starts itself under
// dbus-run-session) with a real gnome-keyring-daemon that the suite starts and ends.
#include "Sandbox.h"
#include "platform/Launch.h"
#include "platform/SecretStore.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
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

class Keyring : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        box_ = new test::Sandbox();
        int in[2];
        ASSERT_EQ(pipe(in), 0);
        daemon_ = fork();
        ASSERT_GE(daemon_, 0);
        if (daemon_ == 0) {
            dup2(in[0], STDIN_FILENO);
            close(in[0]);
            close(in[1]);
            execlp("gnome-keyring-daemon", "gnome-keyring-daemon", "--foreground", "--unlock",
                   "--components=secrets", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(in[0]);
        // the login keyring's password; a new keyring is created with it, unlocked
        ASSERT_EQ(write(in[1], "test-login\n", 11), 11);
        close(in[1]);
        for (int i = 0; i < 200 && !SecretServiceOnBus(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_TRUE(SecretServiceOnBus()) << "gnome-keyring-daemon did not come up";
    }

    static void TearDownTestSuite() {
        if (daemon_ > 0) {
            kill(daemon_, SIGTERM);
            waitpid(daemon_, nullptr, 0);
        }
        delete box_;
    }

    static inline pid_t daemon_ = -1;
    static inline test::Sandbox* box_ = nullptr;
};

TEST_F(Keyring, StoresLooksUpAndClearsPerKeyAndName) {
    auto store = OpenKeyringSecretStore();
    EXPECT_EQ(store->Lookup(kKey, "wsp"), std::nullopt);
    ASSERT_TRUE(store->Store(kKey, "wsp", "pa\"ss 密码"));
    EXPECT_EQ(store->Lookup(kKey, "wsp"), "pa\"ss 密码");
    EXPECT_EQ(store->Lookup("Software\\Orvelle\\WendelMgr07", "wsp"), std::nullopt);
    ASSERT_TRUE(store->Store(kKey, "wsp", "second"));
    EXPECT_EQ(store->Lookup(kKey, "wsp"), "second");
    EXPECT_TRUE(store->Clear(kKey, "wsp"));
    EXPECT_EQ(store->Lookup(kKey, "wsp"), std::nullopt);

    // the secret is not in the settings hive nor anywhere in the sandbox in the clear
    ASSERT_TRUE(store->Store(kKey, "wsp", "findme-secret"));
    EXPECT_NE(std::system(("grep -r -q findme-secret '" + box_->root() + "'").c_str()), 0);
}

TEST(NoSecretService, NothingIsKeptAndNoPasswordIsRead) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
            unsetenv("DISPLAY");
            auto store = OpenKeyringSecretStore();
            const bool stored = store->Store(kKey, "wsp", "x");
            const bool none = !store->Lookup(kKey, "wsp").has_value();
            std::exit(!stored && none ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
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
