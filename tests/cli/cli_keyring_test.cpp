// The command line and the user's keyring, with the real tessaly program: a command never brings
// up a keyring dialog, read-only commands write neither the keyring nor the settings, and passwd
// says so when the keyring did not take the new password. Runs on a private session bus.
#include "KeyringDaemon.h"
#include "RunCommand.h"
#include "Sandbox.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using tessaly::test::Exists;
using tessaly::test::ReadFile;
using Outcome = tessaly::test::CommandOutcome;

constexpr char kNotRemembered[] = "下次使用时需要输入新密码";
constexpr char kRecord[] = "1\t秘密的人\t公历 1990-1-1\t\t\n";

// Every run of the program happens without a bus or with the test's own keyring daemon up, so
// that no keyring is started on demand outside the sandbox.
class CliKeyring : public ::testing::Test {
protected:
    Outcome Run(const std::string& args, const std::string& input = "") {
        return tessaly::test::RunCommand(TESSALY_BIN, args, input);
    }
    // A keyring with an unlocked login keyring for this test.
    void StartKeyring() {
        daemon = std::make_unique<tessaly::test::KeyringDaemon>("test-login");
        ASSERT_TRUE(daemon->Up()) << "gnome-keyring-daemon did not come up";
    }
    // A protected database whose password the keyring keeps.
    void ProtectedDatabase() {
        ASSERT_EQ(Run("add --name 秘密的人 --gregorian 1990-1-1").exitCode, 0);
        const Outcome r = Run("passwd", "s3cret\n");
        ASSERT_EQ(r.exitCode, 0) << r.err;
        ASSERT_EQ(r.out, "好像成功了！\n");
    }
    std::string Keyrings() const { return sandbox.dataHome() + "/keyrings"; }

    tessaly::test::Sandbox sandbox;
    std::unique_ptr<tessaly::test::KeyringDaemon> daemon;
};

TEST_F(CliKeyring, PasswdWithoutAKeyringSaysTheNewPasswordMustBeTyped) {
    sandbox.SetEnv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + sandbox.root() + "/no-bus");
    ASSERT_EQ(Run("add --name 秘密的人 --gregorian 1990-1-1").exitCode, 0);
    const Outcome r = Run("passwd", "s3cret\n");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(kNotRemembered), std::string::npos) << r.err;
    // the file's password did change
    const Outcome plain = Run("list");
    EXPECT_EQ(plain.exitCode, 2);
    EXPECT_NE(plain.err.find("数据库密码错误"), std::string::npos) << plain.err;
    EXPECT_EQ(Run("--password-stdin list", "s3cret\n").out, kRecord);
}

TEST_F(CliKeyring, PasswdWithAKeyringRemembersTheNewPassword) {
    StartKeyring();
    ProtectedDatabase();
    EXPECT_EQ(ReadFile(sandbox.hivePath()).find("s3cret"), std::string::npos);
    const Outcome r = Run("list");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, kRecord);
}

TEST_F(CliKeyring, ReadOnlyCommandsWriteNeitherTheSettingsNorTheKeyring) {
    // a fresh user: reading creates no settings file
    const std::string privateBus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    sandbox.SetEnv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + sandbox.root() + "/no-bus");
    ASSERT_EQ(Run("add --name 秘密的人 --gregorian 1990-1-1").exitCode, 0);
    for (const char* args : {"list", "upcoming --days 3"})
        EXPECT_EQ(Run(args).exitCode, 0) << args;
    EXPECT_FALSE(Exists(sandbox.hivePath()));

    // a user with settings and a remembered password: nothing of them is rewritten
    sandbox.SetEnv("DBUS_SESSION_BUS_ADDRESS", privateBus);
    StartKeyring();
    const Outcome changed = Run("passwd", "s3cret\n");
    ASSERT_EQ(changed.exitCode, 0) << changed.err;
    const auto fileState = [](const std::string& path) {
        struct stat st {};
        stat(path.c_str(), &st);
        return std::to_string(st.st_ino) + ":" + std::to_string(st.st_mtim.tv_sec) + "." +
               std::to_string(st.st_mtim.tv_nsec) + ":" + ReadFile(path);
    };
    // another file of another password, opened with --db
    const std::string other = sandbox.root() + "/other.dat";
    std::filesystem::copy_file(sandbox.dataHome() + "/rlk2009/BirthNty.Dat", other);
    const std::string hive = fileState(sandbox.hivePath());
    const std::string keyring = fileState(Keyrings() + "/login.keyring");
    const struct {
        std::string args;
        const char* input;
    } reads[] = {
        {"list", ""},
        {"upcoming --days 3", ""},
        {"--password-stdin list", "s3cret\n"},
        {"--password-stdin upcoming", "s3cret\n"},
        {"--db " + other + " --password-stdin passwd", "s3cret\nanders\n"},
        {"--db " + other + " --password-stdin list", "anders\n"},
        {"--db " + other + " --password-stdin compact", "anders\n"},
    };
    for (const auto& c : reads) {
        const Outcome r = Run(c.args, c.input);
        EXPECT_EQ(r.exitCode, 0) << c.args << ": " << r.err;
    }
    EXPECT_EQ(fileState(sandbox.hivePath()), hive);
    EXPECT_EQ(fileState(Keyrings() + "/login.keyring"), keyring);
}

TEST_F(CliKeyring, ALockedKeyringNeverBringsUpADialog) {
    StartKeyring();
    ProtectedDatabase();
    ASSERT_TRUE(tessaly::test::KeyringDaemon::LockLogin());
    tessaly::test::PromptWatch watch(sandbox.root() + "/bus.log");
    const Outcome locked = Run("list");
    EXPECT_EQ(locked.exitCode, 2);
    EXPECT_NE(locked.err.find("数据库密码错误"), std::string::npos) << locked.err;
    EXPECT_EQ(Run("--password-stdin list", "s3cret\n").out, kRecord);
    const Outcome passwd = Run("--password-stdin passwd", "s3cret\nnew\n");
    EXPECT_EQ(passwd.exitCode, 1);
    EXPECT_NE(passwd.err.find(kNotRemembered), std::string::npos) << passwd.err;
    EXPECT_FALSE(watch.SawPrompter());
}

} // namespace

int main(int argc, char** argv) {
    tessaly::test::RunOnPrivateBus(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
