// The first run's takeover of the previous version's database file.
#include "ApplicationTitle.h"
#include "StoreFixture.h"
#include "Takeover.h"
#include "VirtualStore.h"

#include <filesystem>

namespace tessaly::test {
namespace {

namespace fs = std::filesystem;
using store::kPreviousSettingsKey;

constexpr char kDetected[] = "检测到旧版本Tessaly2012数据，请根据提示进行恢复使用旧数据！";
constexpr char kCannotLocate[] =
    "无法定位旧程序文件位置，点击确认按钮后会弹出选择文件对话框，请选择旧程序数据库文件！";

// Each test sets up the previous version's registry values with `Previous`, queues the dialog
// answers on `ui`, then calls `Run`, which hands the fixture's settings, registry and ui to
// `TakeOverOldData`.
class TakeoverTest : public StoreFixture {
protected:
    // Creates the key first so the write also works on an empty registry. A failed ASSERT here
    // leaves only this helper, and the test records the failure and goes on.
    void Previous(const std::string& name, const std::string& value) {
        registry->CreateKey(platform::RootKey::CurrentUser, kPreviousSettingsKey);
        ASSERT_EQ(registry->WriteString(platform::RootKey::CurrentUser, kPreviousSettingsKey, name,
                                        value),
                  platform::RegStatus::Ok);
    }
    void Run() { store::TakeOverOldData(*settings, *registry, ui); }

    std::string oldFolder = sandbox.root() + "/oldprog/";
};

// With no previous-version values in the registry, takeover shows no dialog and creates no
// database file.
TEST_F(TakeoverTest, NoPreviousVersionShowsNothing) {
    Run();
    EXPECT_TRUE(ui.Log().empty());
    EXPECT_FALSE(Exists(DbPath()));
}

TEST_F(TakeoverTest, RelativeFileInThePreviousProgramFolderIsCopied) {
    fs::create_directories(oldFolder);
    WriteFile(oldFolder + "BirthNty.Dat", "old data");
    Previous("DBFileName", "BirthNty.Dat");
    Previous("apppath", oldFolder);
    Run();
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{kDetected, "准备复制旧文件\"" + oldFolder +
                                                                   "BirthNty.Dat\""}));
    // Every dialog carries the application title as its caption.
    for (const auto& d : ui.Log())
        EXPECT_EQ(d.caption, ApplicationTitle);
    EXPECT_EQ(ReadFile(DbPath()), "old data");
    EXPECT_EQ(ReadFile(oldFolder + "BirthNty.Dat"), "old data");
}

// Without `apppath`, the folder comes from the quoted program path of the LocalMachine autostart
// value, `"<oldFolder>RolarkDaemonP"`, which yields `oldFolder` with its trailing slash.
TEST_F(TakeoverTest, ProgramFolderFromTheAutostartValue) {
    fs::create_directories(oldFolder);
    WriteFile(oldFolder + "b.dat", "old");
    Previous("DBFileName", "b.dat");
    ASSERT_EQ(registry->WriteString(platform::RootKey::LocalMachine, platform::kRunKey,
                                    "QMVNTLarkDae", "\"" + oldFolder + "RolarkDaemonP\""),
              platform::RegStatus::Ok);
    EXPECT_EQ(store::FindOldProgramFolder(*registry), oldFolder);
    EXPECT_EQ(store::LocateOldDataFile(*registry), oldFolder + "b.dat");
}

TEST_F(TakeoverTest, UnlocatableFileIsChosenByTheUser) {
    fs::create_directories(oldFolder);
    WriteFile(oldFolder + "picked.dat", "picked");
    Previous("DBFileName", "lost.dat");
    // Answers are used in order: the file dialog gets no file, the following question gets Yes,
    // and the second file dialog gets the picked file. The log then holds six entries.
    ui.AnswerFile(std::nullopt).Answer(DialogButton::Yes).AnswerFile(oldFolder + "picked.dat");
    Run();
    ASSERT_EQ(ui.Log().size(), 6u);
    EXPECT_EQ(ui.Log()[1].text, kCannotLocate);
    EXPECT_EQ(ui.Log()[2].request->initialName, "lost.dat");
    EXPECT_EQ(ui.Log()[2].request->filter, "*.dat|*.dat");
    EXPECT_TRUE(ui.Log()[2].request->mustExist);
    EXPECT_EQ(ui.Log()[3].kind, RecordedDialog::Kind::Confirm);
    EXPECT_EQ(ReadFile(DbPath()), "picked");
}

// Answering No after a cancelled choice ends takeover with nothing copied.
TEST_F(TakeoverTest, GivingUpTheChoiceCopiesNothing) {
    Previous("DBFileName", "lost.dat");
    ui.AnswerFile(std::nullopt).Answer(DialogButton::No);
    Run();
    EXPECT_EQ(
        ui.Log().back().text,
        "您取消了选择旧数据库文件，重新选择文件请选择\"是\"按钮，取消使用旧数据库请选择“否”按钮");
    EXPECT_FALSE(Exists(DbPath()));
}

// The first run leaves an existing database alone silently. In the second run the old path is the
// database itself, which gives one notice and no copy.
TEST_F(TakeoverTest, ExistingFileIsNeverReplaced) {
    WriteFile(DbPath(), "current");
    Previous("DBFileName", sandbox.root() + "/elsewhere.dat");
    WriteFile(sandbox.root() + "/elsewhere.dat", "old");
    Run();
    EXPECT_TRUE(ui.Log().empty());
    Previous("DBFileName", DbPath());
    Run();
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{
                              "请注意：将要使用的数据跟旧版本Tessaly2012数据是同一个文件"}));
    EXPECT_EQ(ReadFile(DbPath()), "current");
}

// A failed copy says what failed: a missing source is not a target "already there".
TEST_F(TakeoverTest, FailedCopyIsReportedWithItsCause) {
    const std::string old = sandbox.root() + "/old.dat";
    WriteFile(old, "old");
    const std::string taken = sandbox.root() + "/taken.dat";
    WriteFile(taken, "current");
    const std::string noFolder = sandbox.root() + "/no/such/folder/BirthNty.Dat";
    struct Case {
        const char* name;
        std::string source;
        std::string target;
        std::string told;
    };
    // Only a prefix is compared, because the text after the reason label is not fixed by the test.
    const Case cases[] = {
        {"source missing", sandbox.root() + "/missing.dat", DbPath(),
         "找不到旧数据库文件：\r" + sandbox.root() + "/missing.dat"},
        {"target folder missing", old, noFolder,
         "复制旧数据库文件失败：\r" + old + "\r复制到：" + noFolder + "\r原因："},
        {"target already there", old, taken, "文件" + taken + "已经存在！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.Clear();
        // `CopyOldDataFile` copies to `settings->DBFileName`, so the target is set there.
        settings->DBFileName = c.target;
        store::CopyOldDataFile(*settings, ui, c.source);
        ASSERT_EQ(ui.Texts().size(), 1u);
        EXPECT_TRUE(ui.Texts()[0].starts_with(c.told)) << ui.Texts()[0];
    }
}

// The default folder is removed first so `EnsureDataFolder` must create it. A DBFileName elsewhere
// gets no folder made.
TEST_F(TakeoverTest, OnlyTheDefaultDataFolderIsCreated) {
    const std::string defaultFolder = fs::path(store::SharedDataFilePath()).parent_path();
    fs::remove_all(defaultFolder);
    store::EnsureDataFolder(*settings);
    EXPECT_TRUE(fs::is_directory(defaultFolder));

    // A file on a drive that is not mounted: no folder appears in its place.
    settings->DBFileName = sandbox.root() + "/usb/b/BirthNty.Dat";
    store::EnsureDataFolder(*settings);
    EXPECT_FALSE(fs::exists(sandbox.root() + "/usb"));
}

} // namespace
} // namespace tessaly::test
