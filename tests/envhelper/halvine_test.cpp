// Halvine run as a program from a sandboxed program folder: its words, its messages on standard
// output, the autostart entry, the updater's self-replacement and the rights fix.
#include "HalvineCommands.h"
#include "Sandbox.h"
#include "platform/Launch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tessaly {
namespace {

using test::Sandbox;

const std::string kSetFailed = "设定开机自动启动程序失败，这会导致生日提醒功能失效！\r这可能是因为"
                               "防毒软件拦截或者未使用管理员权限打开程序\n";
const std::string kClearFailed =
    "关闭开机自动启动程序失败！\r这可能是因为防毒软件拦截或者未使用管理员权限打开程序\n";

class Halvine : public ::testing::Test {
protected:
    Sandbox box;
    std::string program = box.programFolder() + "Halvine";
    std::string entry = box.autostartFolder() + "/QMVNTLarkDae.desktop";

    void SetUp() override { std::filesystem::copy_file(HALVINE_PATH, program); }

    // Runs Halvine; returns what it printed and checks that it ended with 0.
    std::string Run(const std::vector<std::string>& args) {
        auto started = platform::Launch(program, args, {.captureOutput = true});
        EXPECT_TRUE(started);
        if (!started) return {};
        std::string out;
        char buf[512];
        ssize_t n;
        while ((n = read(started->outputFd, buf, sizeof buf)) > 0)
            out.append(buf, static_cast<std::size_t>(n));
        close(started->outputFd);
        int status = 0;
        waitpid(started->pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        return out;
    }
};

TEST_F(Halvine, WritesAndDeletesTheDaemonsAutostartEntry) {
    EXPECT_EQ(Run({}), "");
    const std::string written = test::ReadFile(entry);
    EXPECT_NE(written.find("\nExec=\"" + box.programFolder() + "RolarkDaemonP\"\n"),
              std::string::npos);
    // another letter case is not the word: the value is written again
    EXPECT_EQ(Run({"CLEAR_AUTOUPDATE"}), "");
    EXPECT_TRUE(test::Exists(entry));
    EXPECT_EQ(Run({"clear_autoupdate"}), "");
    EXPECT_FALSE(test::Exists(entry));
    EXPECT_EQ(Run({"clear_autoupdate"}), kClearFailed);
}

TEST_F(Halvine, ReportsAnAutostartFolderThatCannotBeMade) {
    test::WriteFile(box.autostartFolder(), "a file in the way");
    EXPECT_EQ(Run({"unknown", "words"}), kSetFailed);
}

TEST_F(Halvine, CompletesThePendingUpdaterReplacement) {
    EXPECT_EQ(Run({"rename_upexe"}), ""); // no marker: nothing at all
    EXPECT_FALSE(test::Exists(entry));

    test::WriteFile(box.dataHome() + "/rlkupdate.newver", "");
    test::WriteFile(box.programFolder() + "rlkupdate", "old");
    test::WriteFile(box.programFolder() + "rlkupdate.newver", "new");
    EXPECT_EQ(Run({}), "更新程序自我更新成功！\n");
    EXPECT_EQ(test::ReadFile(box.programFolder() + "rlkupdate"), "new");
    EXPECT_TRUE(test::Exists(box.dataHome() + "/rlkupdate.newver")); // the marker stays
    EXPECT_TRUE(test::Exists(entry));

    // the new version is gone now: the move fails, after the old one was deleted
    EXPECT_EQ(Run({"rename_upexe"}), "更新程序自我更新失败！\r请到软件支持网站请求协助解决！\n");
    EXPECT_FALSE(test::Exists(box.programFolder() + "rlkupdate"));
    EXPECT_EQ(Run({"clear_autoupdate"}),
              "更新程序自我更新失败！\r请到软件支持网站请求协助解决！\n");
    EXPECT_FALSE(test::Exists(entry));
}

std::string Today() {
    char today[16];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(today, sizeof today, "%Y%m%d", &local);
    return today;
}

TEST_F(Halvine, RightsFixRecreatesTheFileAndDoesNothingElse) {
    const std::string file = box.root() + "/data.dat";
    test::WriteFile(file, "records", 0600);
    test::WriteFile(box.dataHome() + "/rlkupdate.newver", "");
    EXPECT_EQ(Run({"rename_upexe", "fixedrights", box.root() + "/first", "fixedrights", file}), "");
    const std::string today = Today();
    EXPECT_EQ(test::ReadFile(file), "records");
    EXPECT_EQ(test::ReadFile(file + ".rename.right." + today), "records");
    EXPECT_EQ(test::ReadFile(file + ".ok"), "records");
    EXPECT_FALSE(test::Exists(entry));
    // twice on one day overwrites the copies
    test::WriteFile(file, "changed", 0600);
    Run({"fixedrights", file});
    EXPECT_EQ(test::ReadFile(file + ".ok"), "changed");
    // no path after the word: the first copy fails, nothing happens
    EXPECT_EQ(Run({"fixedrights"}), "");
    EXPECT_FALSE(test::Exists(entry));
}

// The user who started it keeps the file, and may read and write it, whatever rights it had. Run
// as root, the test plays pkexec: PKEXEC_UID names the caller, whose folder holds root's file.
TEST_F(Halvine, RightsFixLeavesTheFileTheCallersToReadAndWrite) {
    const bool root = geteuid() == 0;
    const uid_t caller = root ? 65534 : getuid();
    const passwd* pw = getpwuid(caller);
    const gid_t group = pw ? pw->pw_gid : getgid();
    const std::string folder = box.root() + "/user";
    std::filesystem::create_directory(folder);
    if (root) {
        ASSERT_EQ(chown(folder.c_str(), caller, group), 0);
        box.SetEnv("PKEXEC_UID", std::to_string(caller));
    }
    const std::string file = folder + "/data.dat";
    // without root the test cannot read a file closed to its owner
    const std::vector<unsigned> modes =
        root ? std::vector<unsigned>{0400, 0200, 0644, 0000} : std::vector<unsigned>{0400, 0644};
    for (const unsigned mode : modes) {
        test::WriteFile(file, "records", 0600);
        ASSERT_EQ(chmod(file.c_str(), mode), 0);
        Run({"fixedrights", file});
        for (const std::string& made : {file, file + ".rename.right." + Today(), file + ".ok"}) {
            struct stat st {};
            ASSERT_EQ(stat(made.c_str(), &st), 0) << made;
            EXPECT_EQ(st.st_uid, caller) << made;
            EXPECT_EQ(st.st_gid, group) << made;
            EXPECT_EQ(st.st_mode & 0777, mode | 0600) << std::oct << mode << " " << made;
        }
        EXPECT_EQ(test::ReadFile(file), "records");
    }
}

// A path outside the caller's own folders is left alone, though Halvine could reach it as root.
TEST_F(Halvine, RightsFixTouchesOnlyTheCallersFolders) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to play pkexec";
    box.SetEnv("PKEXEC_UID", "65534");
    const std::string file = box.root() + "/system.conf"; // the sandbox belongs to root
    test::WriteFile(file, "root's", 0600);
    Run({"fixedrights", file});
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 0u);
    EXPECT_FALSE(test::Exists(file + ".rename.right." + Today()));
    EXPECT_FALSE(test::Exists(file + ".ok"));
}

// Halvine runs as root on the path it is given: it follows no link out of the caller's folder.
TEST_F(Halvine, RightsFixFollowsNoLink) {
    const std::string elsewhere = box.root() + "/elsewhere";
    test::WriteFile(elsewhere, "not to be read", 0600);
    const std::string link = box.root() + "/link.dat";
    ASSERT_EQ(symlink(elsewhere.c_str(), link.c_str()), 0);
    Run({"fixedrights", link});
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_FALSE(test::Exists(link + ".rename.right." + Today()));
    EXPECT_FALSE(test::Exists(link + ".ok"));

    // a second name of a file elsewhere
    const std::string hard = box.root() + "/hard.dat";
    ASSERT_EQ(::link(elsewhere.c_str(), hard.c_str()), 0);
    Run({"fixedrights", hard});
    EXPECT_FALSE(test::Exists(hard + ".rename.right." + Today()));

    // a link planted in the place of a copy is replaced, not written through
    const std::string victim = box.root() + "/victim";
    test::WriteFile(victim, "untouched", 0600);
    const std::string file = box.root() + "/data.dat";
    test::WriteFile(file, "records", 0600);
    ASSERT_EQ(symlink(victim.c_str(), (file + ".ok").c_str()), 0);
    ASSERT_EQ(symlink(victim.c_str(), (file + ".rename.right." + Today()).c_str()), 0);
    Run({"fixedrights", file});
    EXPECT_EQ(test::ReadFile(victim), "untouched");
    EXPECT_FALSE(std::filesystem::is_symlink(file + ".ok"));
    EXPECT_EQ(test::ReadFile(file + ".ok"), "records");
    EXPECT_EQ(test::ReadFile(file), "records");
}

TEST_F(Halvine, HelpPrintsTheWordsAndDoesNothingElse) {
    test::WriteFile(box.dataHome() + "/rlkupdate.newver", "");
    test::WriteFile(box.programFolder() + "rlkupdate.newver", "new");
    const std::string file = box.root() + "/data.dat";
    test::WriteFile(file, "records", 0600);
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--help"}, {"clear_autoupdate", "--help"}, {"--help", "fixedrights", file}}) {
        const std::string out = Run(args);
        EXPECT_EQ(
            out,
            "用法：Halvine [命令字]\n"
            "由生日管理程序以管理员权限启动，完成需要管理员权限的几项操作：\n"
            "  （无命令字）          完成待完成的更新程序替换，然后设定提醒守护程序开机自动启动\n"
            "  rename_upexe          只完成待完成的更新程序替换\n"
            "  clear_autoupdate      完成待完成的更新程序替换，然后取消提醒守护程序开机自动启动\n"
            "  fixedrights <文件>    "
            "重新创建该文件，使调用者拥有它并可以读写（文件须在调用者自己的文件夹中）\n"
            "  --help                显示本说明，不做其他任何操作\n");
    }
    EXPECT_FALSE(test::Exists(entry));
    EXPECT_TRUE(test::Exists(box.programFolder() + "rlkupdate.newver"));
    EXPECT_FALSE(test::Exists(file + ".ok"));
    // written before, the entry stays
    Run({});
    Run({"clear_autoupdate", "--help"});
    EXPECT_TRUE(test::Exists(entry));
}

TEST(HalvineWords, ScannedFirstToLastAndExactly) {
    struct Case {
        std::vector<std::string> args;
        bool rename, clear, fix;
        std::string path;
    };
    for (const Case& c : std::vector<Case>{
             {{}, false, false, false, ""},
             {{"rename_upexe"}, true, false, false, ""},
             {{"Rename_UpExe", "clear_autoupdate"}, false, true, false, ""},
             {{"fixedrights", "/a", "x", "fixedrights", "/b"}, false, false, true, "/b"},
             {{"fixedrights", "rename_upexe"}, true, false, true, "rename_upexe"},
             {{"clear_autoupdate", "fixedrights"}, false, true, true, ""},
             {{"fixedrights", "--help"}, false, false, true, "--help"},
         }) {
        const auto w = halvine::ScanWords(c.args);
        EXPECT_EQ(w.rename, c.rename);
        EXPECT_EQ(w.clear, c.clear);
        EXPECT_EQ(w.fixRights, c.fix);
        EXPECT_EQ(w.rightsPath, c.path);
        EXPECT_EQ(w.help, std::find(c.args.begin(), c.args.end(), "--help") != c.args.end());
    }
}

} // namespace
} // namespace tessaly
