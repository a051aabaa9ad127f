/*
 * Tests starting programs: argument passing, output capture, reporting of failure, collecting of
 * ended children, outliving the starter, starting with elevated rights, and finding special
 * folders and version text. Launch passes arguments straight to the program and, when asked,
 * captures output to a pipe whose read end it returns along with the pid; RunForOutput runs a
 * program to its end and returns the output. SystemLauncher and OpenDocument start programs the
 * test never waits for, so one test checks that none of them is left uncollected. Scripts are
 * written into the sandbox's program folder.
 */
#include "Sandbox.h"
#include "platform/Launch.h"
#include "platform/Paths.h"
#include "platform/VersionText.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

namespace tessaly::platform {
namespace {

using test::Sandbox;

// Reads to end of file or error and closes the descriptor, so the caller must not close it again.
std::string ReadAll(int fd) {
    std::string out;
    char buf[256];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0)
        out.append(buf, static_cast<std::size_t>(n));
    close(fd);
    return out;
}

TEST(Launch, ArgumentsReachTheProgramAsTheyAre) {
    Sandbox box;
    // The space in the file name shows that the path is not split.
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

TEST(Launch, RunForOutputGivesTheOutputOfASuccessfulRunOnly) {
    Sandbox box;
    const std::string script = box.programFolder() + "query";
    // a long output fills the pipe more than once; the error output is not part of it
    test::WriteFile(
        script, "#!/bin/sh\nseq 1 20000\necho complaint >&2\n[ \"$1\" = ok ] || exit 1\n", 0755);
    const auto output = RunForOutput(script, {"ok"});
    ASSERT_TRUE(output.has_value());
    // seq prints 9 numbers of one digit, 90 of two, 900 of three, 9000 of four and 10001 of five,
    // each followed by a newline: 18+270+3600+45000+60006 = 108894 bytes.
    EXPECT_EQ(output->size(), 108894u);
    EXPECT_TRUE(output->starts_with("1\n2\n") && output->ends_with("\n20000\n"));
    // A nonzero exit gives no output at all, even though the script printed before it failed.
    EXPECT_FALSE(RunForOutput(script, {"fail"}).has_value());
    EXPECT_FALSE(RunForOutput(box.programFolder() + "missing", {}).has_value());
}

TEST(Launch, MissingOrNonExecutableProgramIsReported) {
    Sandbox box;
    // A missing file, a file without the execute bit and an empty path each fail at Launch.
    EXPECT_FALSE(Launch(box.programFolder() + "WendelNtyP", {}));
    test::WriteFile(box.programFolder() + "plain", "#!/bin/sh\n", 0644);
    EXPECT_FALSE(Launch(box.programFolder() + "plain", {}));
    EXPECT_FALSE(Launch("", {}));
    // the same through a start that does not wait for the program
    for (const char* program : {"WendelNtyP", "plain"})
        EXPECT_FALSE(Launch(box.programFolder() + program, {}, {.detached = true})) << program;
    EXPECT_FALSE(Launch("no-such-program-here", {}, {.detached = true}));
}

// The children of this process that have ended and were not collected.
std::vector<pid_t> OurZombies() {
    // Scans the numeric entries of /proc, one for each process.
    std::vector<pid_t> zombies;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        // The command name in parentheses may contain spaces, so the fields are read after the
        // last ): the state first, then the parent pid.
        std::istringstream rest(line.substr(line.rfind(')') + 1));
        char state = 0;
        pid_t parent = 0;
        rest >> state >> parent;
        if (state == 'Z' && parent == getpid()) zombies.push_back(std::stoi(name));
    }
    return zombies;
}

// Waits until the file exists (the started program wrote it and is about to end).
bool AppearsWithin10s(const std::string& path) {
    // 200 tries of 50 ms make up the ten seconds.
    for (int i = 0; i < 200; ++i) {
        if (test::Exists(path)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

TEST(Launch, ProgramsStartedForTheManagerNeverStayItsZombies) {
    Sandbox box;
    const std::string done = box.root() + "/done";
    // a program that tells it ran and ends; xdg-open stands for the desktop's opener
    const std::string script = "#!/bin/sh\ntouch '" + done + "'\n";
    test::WriteFile(box.programFolder() + "RolarkDaemonP", script, 0755);
    test::WriteFile(box.programFolder() + "xdg-open", script, 0755);
    // The sandbox folder comes first in PATH, so the fake xdg-open is the one that runs.
    box.SetEnv("PATH", box.programFolder() + ":/usr/bin:/bin");
    const auto launcher = SystemLauncher();
    const struct {
        const char* name;
        std::function<bool()> start;
    } cases[] = {
        {"the daemon",
         [&] { return launcher->Start(box.programFolder() + "RolarkDaemonP", {"nostartcheck"}); }},
        {"a web page", [&] { return launcher->Open("https://example.org/"); }},
        {"a document", [&] { return OpenDocument(box.root() + "/a file.ntd"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the marker makes each case prove its own run.
        std::filesystem::remove(done);
        ASSERT_TRUE(c.start());
        ASSERT_TRUE(AppearsWithin10s(done));
        std::this_thread::sleep_for(std::chrono::milliseconds(300)); // the program ends
        // None of the started programs may remain an ended, uncollected child of this process.
        EXPECT_EQ(OurZombies(), std::vector<pid_t>{});
    }
}

TEST(Launch, TheDaemonOutlivesTheManagerThatStartedIt) {
    Sandbox box;
    const std::string alive = box.root() + "/alive";
    test::WriteFile(box.programFolder() + "RolarkDaemonP",
                    "#!/bin/sh\nsleep 0.5\ntouch '" + alive + "'\n", 0755);
    const pid_t manager = fork();
    ASSERT_GE(manager, 0);
    // The forked child acts as the manager: it starts the daemon and exits at once.
    if (manager == 0) {
        const bool started = SystemLauncher()->Start(box.programFolder() + "RolarkDaemonP", {});
        _exit(started ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(manager, &status, 0), manager);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The daemon waits half a second before it touches the file, so the file shows that it ran
    // past the manager's exit.
    EXPECT_TRUE(AppearsWithin10s(alive)); // still ran after the manager had ended
}

TEST(Launch, ElevatedStartRunsDirectlyWhenAlreadyRoot) {
    // Runs only as root; otherwise pkexec would be asked for rights.
    if (NeedsElevation()) GTEST_SKIP() << "would ask pkexec for rights";
    Sandbox box;
    test::WriteFile(box.programFolder() + "who", "#!/bin/sh\nid -u\n", 0755);
    const auto started = LaunchElevated(box.programFolder() + "who", {}, {.captureOutput = true});
    ASSERT_TRUE(started);
    // id -u prints 0, which shows the script ran as root without pkexec.
    EXPECT_EQ(ReadAll(started->outputFd), "0\n");
    waitpid(started->pid, nullptr, 0);
}

// pkexec gets the program's real path, the one a polkit action names, however it was reached.
TEST(Launch, PkexecGetsTheProgramsRealPath) {
    Sandbox box;
    test::WriteFile(box.programFolder() + "Halvine", "#!/bin/sh\n", 0755);
    std::filesystem::create_directory_symlink(box.programFolder(), box.root() + "/link");
    // canonical resolves both the linked folder and the ./ to one real path.
    const std::string real = std::filesystem::canonical(box.programFolder() + "Halvine").string();
    EXPECT_EQ(PkexecArguments(box.root() + "/link/Halvine", {"clear_autoupdate"}),
              (std::vector<std::string>{real, "clear_autoupdate"}));
    EXPECT_EQ(PkexecArguments(box.programFolder() + "./Halvine", {}),
              (std::vector<std::string>{real}));
    // A path that does not exist is passed on unchanged.
    EXPECT_EQ(PkexecArguments("/nowhere/Halvine", {"a"}),
              (std::vector<std::string>{"/nowhere/Halvine", "a"}));
}

TEST(SpecialFolders, FollowTheEnvironmentAndThePkexecCaller) {
    Sandbox box;
    // The sandbox sets the data and home folders; a folder number that is not known gives an empty
    // path.
    EXPECT_EQ(GetSpecialFolderPath(CSIDL_COMMON_APPDATA), box.dataHome());
    EXPECT_EQ(GetSpecialFolderPath(CSIDL_PROFILE), box.home());
    EXPECT_EQ(GetSpecialFolderPath(7), "");
    box.SetEnv("XDG_DATA_HOME", std::nullopt);
    EXPECT_EQ(GetSpecialFolderPath(CSIDL_COMMON_APPDATA), box.home() + "/.local/share");
    if (geteuid() == 0) {
        // As root, PKEXEC_UID names the calling user, and uid 0 has /root as its home.
        box.SetEnv("PKEXEC_UID", "0");
        EXPECT_EQ(GetSpecialFolderPath(CSIDL_PROFILE), "/root");
    }
    const std::string self = GetModuleFilePath();
    EXPECT_EQ(self.substr(self.rfind('/') + 1), "test_platform");
    // The program folder is the module path up to and including its last slash.
    EXPECT_EQ(GetProgramFolder(), self.substr(0, self.rfind('/') + 1));
}

TEST(VersionText, ReadFromProgramFilesWithoutRunningThem) {
    Sandbox box;
    // Both built programs must carry the build's version text.
    for (const char* program : {HALVINE_PATH, DAEMON_PATH})
        EXPECT_EQ(GetFileVersionText(program), TESSALY_VERSION_TEXT) << program;
    // this test program carries no version record; other files carry none either
    EXPECT_EQ(GetFileVersionText(GetModuleFilePath()), "");
    // The marker text in a file that is not ELF gives no version.
    test::WriteFile(box.root() + "/text", "TSLYVER not an ELF file");
    EXPECT_EQ(GetFileVersionText(box.root() + "/text"), "");
    EXPECT_EQ(GetFileVersionText(box.root() + "/missing"), "");
    // a damaged copy (cut short) gives no text instead of a crash
    const std::string copy = test::ReadFile(HALVINE_PATH);
    // Half of a real program file is a damaged copy.
    test::WriteFile(box.root() + "/cut", copy.substr(0, copy.size() / 2));
    EXPECT_EQ(GetFileVersionText(box.root() + "/cut"), "");
}

} // namespace
} // namespace tessaly::platform
