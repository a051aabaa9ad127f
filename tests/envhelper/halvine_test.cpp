// Halvine run as a program from a sandboxed program folder: its words, its messages on standard
// output, the autostart entry, the updater's self-replacement and the rights fix.
#include "HalvineCommands.h"
#include "Sandbox.h"
#include "platform/Launch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace tessaly {
namespace {

using test::Sandbox;

const std::string kSetFailed = "设定开机自动启动程序失败，这会导致生日提醒功能失效！\r这可能是因为防毒软件拦截或者未使用管理员权限打开程序\n";
const std::string kClearFailed = "关闭开机自动启动程序失败！\r这可能是因为防毒软件拦截或者未使用管理员权限打开程序\n";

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
        while ((n = read(started->outputFd, buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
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
    EXPECT_NE(written.find("\nExec=\"" + box.programFolder() + "RolarkDaemonP\"\n"), std::string::npos);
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

TEST_F(Halvine, RightsFixRecreatesTheFileAndDoesNothingElse) {
    const std::string file = box.root() + "/data.dat";
    test::WriteFile(file, "records", 0600);
    test::WriteFile(box.dataHome() + "/rlkupdate.newver", "");
    EXPECT_EQ(Run({"rename_upexe", "fixedrights", box.root() + "/first", "fixedrights", file}), "");
    char today[16];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(today, sizeof today, "%Y%m%d", &local);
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
         }) {
        const auto w = halvine::ScanWords(c.args);
        EXPECT_EQ(w.rename, c.rename);
        EXPECT_EQ(w.clear, c.clear);
        EXPECT_EQ(w.fixRights, c.fix);
        EXPECT_EQ(w.rightsPath, c.path);
    }
}

} // namespace
} // namespace tessaly
