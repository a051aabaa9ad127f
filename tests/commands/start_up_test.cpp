// The manager's start-up steps over a real database in a sandboxed home, with a scripted user:
// the password prompt, the data folder and its fallback, errors of a step.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>

#include "SqlCipher.h"
#include "StartUp.h"
#include "StoreFixture.h"

namespace tessaly {
namespace {

class StartUpTest : public test::StoreFixture {};

TEST_F(StartUpTest, StartPasswordPaths) {
    // Protection on with a stored password: the prompt comes first; a cancel opens nothing.
    settings->wspsah = true;
    settings->wsp = "secret";
    ui.AnswerPassword(std::nullopt);
    EXPECT_FALSE(OpenDatabaseAtStart(*settings, Dm(), ui));
    ASSERT_EQ(ui.Log().size(), 1u);
    EXPECT_EQ(ui.Log()[0].kind, RecordedDialog::Kind::Password);
    EXPECT_EQ(ui.Log()[0].text, "请输入密码：");
    EXPECT_FALSE(std::filesystem::exists(DbPath()));

    ui.Clear();
    ui.AnswerPassword("secret");
    EXPECT_TRUE(OpenDatabaseAtStart(*settings, Dm(), ui));
    EXPECT_TRUE(std::filesystem::exists(DbPath()));
    EXPECT_EQ(ui.PendingAnswers(), 0u);
}

TEST_F(StartUpTest, ProtectionWithoutAStoredPasswordOpensWithoutPrompt) {
    settings->wspsah = true;
    settings->wsp.clear();
    EXPECT_TRUE(OpenDatabaseAtStart(*settings, Dm(), ui));
    for (const auto& d : ui.Log())
        EXPECT_NE(d.kind, RecordedDialog::Kind::Password);
}

TEST_F(StartUpTest, DataFolderThatCannotBeCreatedFallsBack) {
    // A regular file where a folder should be: no folder can be made below it, not even by root.
    const std::string blocker = sandbox.root() + "/blocker";
    test::WriteFile(blocker, "");
    const std::string local = sandbox.programFolder() + "BirthNty.Dat";
    const std::string blockedShared = blocker + "/data/rlk2009/BirthNty.Dat";
    const std::string reason = "\r原因：路径中有一部分不是文件夹（Not a directory）";
    const std::string cannotShared = "无法创建数据文件夹：\r" + blocker + "/data/rlk2009" + reason;
    const std::string giveUp = "\r\r生日数据无处保存，程序即将退出。";
    const struct {
        bool localFile, opened;
        std::string file, message;
    } cases[] = {
        {true, true, local, cannotShared + "\r\r改用数据文件：\r" + local},
        // The configured file is the shared one: it is not tried twice.
        {false, false, blockedShared, cannotShared + giveUp},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(sandbox.programFolder());
        if (c.localFile) test::WriteFile(local, "");
        sandbox.SetEnv("XDG_DATA_HOME", blocker + "/data");
        settings->DBFileName = blockedShared;
        ui.Clear();
        EXPECT_EQ(PrepareDataFolder(*settings, sandbox.programFolder(), ui), c.opened) << c.message;
        EXPECT_EQ(ui.Texts(), std::vector<std::string>{c.message});
        EXPECT_EQ(settings->DBFileName, c.file);
    }
    sandbox.SetEnv("XDG_DATA_HOME", sandbox.dataHome());

    // The shared folder that can be made is made, without a word.
    std::filesystem::remove_all(sandbox.dataHome());
    settings->DBFileName = sandbox.dataHome() + "/rlk2009/BirthNty.Dat";
    ui.Clear();
    EXPECT_TRUE(PrepareDataFolder(*settings, sandbox.programFolder(), ui));
    EXPECT_TRUE(std::filesystem::is_directory(sandbox.dataHome() + "/rlk2009"));
    EXPECT_TRUE(ui.Texts().empty());

    // The folder of a file the user chose is never made (it may be a drive that is away): the
    // open asks about the missing file instead.
    settings->DBFileName = blocker + "/sub/BirthNty.Dat";
    ui.Clear();
    EXPECT_TRUE(PrepareDataFolder(*settings, sandbox.programFolder(), ui));
    EXPECT_EQ(settings->DBFileName, blocker + "/sub/BirthNty.Dat");
    EXPECT_TRUE(ui.Texts().empty());
}

// An error raised by a step of the start-up (the main window's making is one) is told with its
// text and ends the start, rather than ending the process with no word.
TEST_F(StartUpTest, AnErrorInAStartStepIsToldAndEndsTheStart) {
    const struct {
        const char* name;
        std::function<void()> step;
        bool goesOn;
        std::string told;
    } cases[] = {
        {"engine error", [] { throw store::SqlError(1, "no such table: BirthDay"); }, false,
         "程序启动失败：\rno such table: BirthDay"},
        {"other error", [] { throw std::runtime_error("数据库密码错误"); }, false,
         "程序启动失败：\r数据库密码错误"},
        {"no error", [] {}, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui.Clear();
        EXPECT_EQ(RunStartStep(ui, c.step), c.goesOn);
        if (c.goesOn) {
            EXPECT_TRUE(ui.Log().empty());
            continue;
        }
        ASSERT_EQ(ui.Log().size(), 1u);
        EXPECT_EQ(ui.Log()[0].text.substr(0, c.told.size()), c.told);
        EXPECT_EQ(ui.Log()[0].caption, "Tessaly2012");
    }
}

} // namespace
} // namespace tessaly
