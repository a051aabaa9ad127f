#include "Sandbox.h"
#include "platform/Launch.h"
#include "platform/Paths.h"
#include "platform/VersionText.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace tessaly::platform {
namespace {

using test::Sandbox;

std::string ReadAll(int fd) {
    std::string out;
    char buf[256];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
    close(fd);
    return out;
}

TEST(Launch, ArgumentsReachTheProgramAsTheyAre) {
    Sandbox box;
    const std::string script = box.programFolder() + "show args";
    test::WriteFile(script, "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done\n", 0755);
    const auto started =
        Launch(script, {"a b", "$HOME", "\"q\"", "; rm -rf /", ""}, {.captureOutput = true});
    ASSERT_TRUE(started);
    EXPECT_EQ(ReadAll(started->outputFd), "[a b]\n[$HOME]\n[\"q\"]\n[; rm -rf /]\n[]\n");
    int status = 0;
    waitpid(started->pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(Launch, MissingOrNonExecutableProgramIsReported) {
    Sandbox box;
    EXPECT_FALSE(Launch(box.programFolder() + "WendelNtyP", {}));
    test::WriteFile(box.programFolder() + "plain", "#!/bin/sh\n", 0644);
    EXPECT_FALSE(Launch(box.programFolder() + "plain", {}));
    EXPECT_FALSE(Launch("", {}));
}

TEST(Launch, ElevatedStartRunsDirectlyWhenAlreadyRoot) {
    if (NeedsElevation()) GTEST_SKIP() << "would ask pkexec for rights";
    Sandbox box;
    test::WriteFile(box.programFolder() + "who", "#!/bin/sh\nid -u\n", 0755);
    const auto started = LaunchElevated(box.programFolder() + "who", {}, {.captureOutput = true});
    ASSERT_TRUE(started);
    EXPECT_EQ(ReadAll(started->outputFd), "0\n");
    waitpid(started->pid, nullptr, 0);
}

TEST(SpecialFolders, FollowTheEnvironmentAndThePkexecCaller) {
    Sandbox box;
    EXPECT_EQ(GetSpecialFolderPath(CSIDL_COMMON_APPDATA), box.dataHome());
    EXPECT_EQ(GetSpecialFolderPath(CSIDL_PROFILE), box.home());
    EXPECT_EQ(GetSpecialFolderPath(7), "");
    box.SetEnv("XDG_DATA_HOME", std::nullopt);
    EXPECT_EQ(GetSpecialFolderPath(CSIDL_COMMON_APPDATA), box.home() + "/.local/share");
    if (geteuid() == 0) {
        box.SetEnv("PKEXEC_UID", "0");
        EXPECT_EQ(GetSpecialFolderPath(CSIDL_PROFILE), "/root");
    }
    const std::string self = GetModuleFilePath();
    EXPECT_EQ(self.substr(self.rfind('/') + 1), "test_platform");
    EXPECT_EQ(GetProgramFolder(), self.substr(0, self.rfind('/') + 1));
}

TEST(VersionText, ReadFromProgramFilesWithoutRunningThem) {
    Sandbox box;
    for (const char* program : {HALVINE_PATH, DAEMON_PATH})
        EXPECT_EQ(GetFileVersionText(program), TESSALY_VERSION_TEXT) << program;
    // this test program carries no version record; other files carry none either
    EXPECT_EQ(GetFileVersionText(GetModuleFilePath()), "");
    test::WriteFile(box.root() + "/text", "TSLYVER not an ELF file");
    EXPECT_EQ(GetFileVersionText(box.root() + "/text"), "");
    EXPECT_EQ(GetFileVersionText(box.root() + "/missing"), "");
    // a damaged copy (cut short) gives no text instead of a crash
    const std::string copy = test::ReadFile(HALVINE_PATH);
    test::WriteFile(box.root() + "/cut", copy.substr(0, copy.size() / 2));
    EXPECT_EQ(GetFileVersionText(box.root() + "/cut"), "");
}

} // namespace
} // namespace tessaly::platform
