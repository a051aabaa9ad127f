// The options dialog over a sandboxed database, hive and autostart folder, with the recorder
// answering every question.
#include "BackgroundStep.h"
#include "Companions.h"
#include "KeeperDaemon.h"
#include "Maintenance.h"
#include "OptionsForm.h"
#include "StoreFixture.h"
#include "platform/MessagePort.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

namespace tessaly {
namespace {

namespace fs = std::filesystem;
using test::Exists;
using test::ReadFile;

// Starts programs for real; elevation goes through whatever "pkexec" the PATH holds.
class PathLauncher : public platform::Launcher {
public:
    // Counts the Start calls, so tests can tell whether the dialog launched a program at all.
    int starts = 0;
    // Launches detached in a new session; it succeeds when Launch returns a value.
    bool Start(const std::string& program, const std::vector<std::string>& args) override {
        ++starts;
        return platform::Launch(program, args, {.newSession = true, .detached = true}).has_value();
    }
    // Puts the program in front of its arguments and hands all of them to pkexec. Which pkexec
    // runs therefore follows PATH.
    std::optional<platform::Started> StartElevated(const std::string& program,
                                                   const std::vector<std::string>& args,
                                                   bool captureOutput) override {
        std::vector<std::string> all{program};
        all.insert(all.end(), args.begin(), args.end());
        return platform::Launch("pkexec", all, {.captureOutput = captureOutput});
    }
    // Records the path or address without opening anything, and always reports success.
    bool Open(const std::string& pathOrUrl) override {
        opened.push_back(pathOrUrl);
        return true;
    }
    std::vector<std::string> opened;
    // Always true, so the dialog takes every path where it would ask for elevation.
    bool NeedsElevation() override { return true; }
};

constexpr char kAutostartOff[] = "提醒你一下，你关闭了自动提示功能,这就失去了提醒功能，\r"
                                 "如果以后想自动提醒，请从新进入这个窗口修改！";

class OptionsDialog : public test::StoreFixture {
protected:
    // TMPDIR and the session bus address point into the sandbox; the bus socket doesn't exist. The
    // database is made and loaded with autostart off. ui.Clear drops what loading recorded, so
    // tests see only their own dialogs.
    OptionsDialog() {
        sandbox.SetEnv("TMPDIR", sandbox.root());
        // A reminder program started here finds no notification service.
        sandbox.SetEnv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + sandbox.root() + "/no-bus");
        test::MakeDatabaseFile(DbPath(), 4);
        settings->AutoStartup = false;
        EXPECT_TRUE(Dm().LoadDB(store::DatabaseKey(""), ""));
        ui.Clear();
    }

    // The dialog as the main window opens it.
    std::unique_ptr<TOptionsForm> Open() {
        // Built from the same settings, data module and companion context a test changes, so tests
        // can check the effects directly.
        auto form = std::make_unique<TOptionsForm>(*settings, Dm(), companions);
        form->show();
        return form;
    }
    // EXPECT_NE reports a missing name but still returns null, so the caller's next use of it ends
    // the test.
    template <typename T> static T* Find(TOptionsForm& form, const char* name) {
        T* w = form.findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    static void Click(TOptionsForm& form, const char* name) {
        Find<QAbstractButton>(form, name)->click();
    }
    // What the settings key holds now, read afresh.
    std::unique_ptr<TAppSettings> Stored() {
        // A fresh settings object loaded from the same key, registry and secrets. It shows what
        // was saved, not what is only in memory.
        auto stored = std::make_unique<TAppSettings>(kSettingsKey, *registry, secrets);
        stored->Load();
        return stored;
    }
    // Counts rows through a separate connection opened with `password`, which proves the file
    // opens with that password.
    int Records(const std::string& path, const std::string& password) {
        return std::stoi(test::QueryText(path, password, "select count(*) from BirthDay"));
    }
    bool AutostartEntryIn(const std::string& folder) {
        return Exists(folder + "/QMVNTLarkDae.desktop");
    }

    PathLauncher starter;
    // The build's program folder; companion programs and the manual are looked up relative to it.
    std::string binFolder = TESSALY_BIN_DIR "/";
    CompanionContext companions{binFolder, *registry, starter, ui};
};

// ---- OK: the notify window and what is saved --------------------------------------------------

TEST_F(OptionsDialog, OkTakesUpTo365DaysAndRefuses366WithNothingSaved) {
    // The baseline of 7 is saved first. The refused values run before 365, so the stored 7 shows
    // that a refusal wrote nothing.
    settings->NotifyDays = 7;
    settings->Save();
    for (const int days : {366, 1000, 365}) {
        SCOPED_TRACE(days);
        ui.Clear();
        auto form = Open();
        Find<QSpinBox>(*form, "SpinEdit1")->setValue(days);
        // CheckBox1 is the DelayShowNotify setting. The checks below show it is neither kept in
        // memory nor saved when OK is refused.
        Find<QAbstractButton>(*form, "CheckBox1")->click(); // another change waiting on OK
        Click(*form, "btnOk");
        if (days > 365) {
            EXPECT_EQ(ui.Texts(), std::vector<std::string>{
                                      "提醒天数都超过一年了，这样很好玩吗？\r是的，最大设定没有"
                                      "限制一年，那也不要这样嘛!"});
            EXPECT_TRUE(form->isVisible());
            EXPECT_EQ(settings->NotifyDays, 7);
            EXPECT_FALSE(settings->DelayShowNotify);
            EXPECT_EQ(Stored()->NotifyDays, 7);
        } else {
            EXPECT_TRUE(ui.Texts().empty());
            EXPECT_EQ(form->result(), QDialog::Accepted);
            EXPECT_EQ(Stored()->NotifyDays, 365);
            EXPECT_TRUE(Stored()->DelayShowNotify);
        }
    }
}

// Every setting starts at one value and every control is flipped. The stored values must come back
// inverted. CheckBox2 maps to AutoStartup and CheckBox7 to autodaemon.
TEST_F(OptionsDialog, EveryControlLoadsAndSavesItsSetting) {
    settings->DelayShowNotify = false;
    settings->NoNotifyNoPsw = true;
    settings->m_total_count_readonly = false;
    settings->auto_check_update = true;
    settings->autodaemon = false;
    auto form = Open();
    EXPECT_TRUE(Find<QRadioButton>(*form, "RadioButton1")->isChecked());
    EXPECT_FALSE(Find<QAbstractButton>(*form, "CheckBox7")->isChecked());
    // Opening shows the first tab, and Button3's caption offers to create a password because none
    // is set.
    EXPECT_EQ(Find<QTabWidget>(*form, "pgcTabs")->currentIndex(), 0);
    EXPECT_EQ(Find<QPushButton>(*form, "Button3")->text(), QStringLiteral("创建密码"));
    Find<QRadioButton>(*form, "RadioButton2")->click();
    Find<QAbstractButton>(*form, "CheckBox9")->click();
    Find<QAbstractButton>(*form, "CheckBox8")->click();
    Find<QAbstractButton>(*form, "CheckBox2")->click();
    Find<QAbstractButton>(*form, "CheckBox7")->click();
    // The daemon is not started on this machine's program folder: only its setting changes.
    starter.starts = 0;
    Click(*form, "btnOk");
    const auto stored = Stored();
    EXPECT_FALSE(stored->NoNotifyNoPsw);
    EXPECT_TRUE(stored->m_total_count_readonly);
    EXPECT_FALSE(stored->auto_check_update);
    EXPECT_TRUE(stored->AutoStartup);
    EXPECT_TRUE(stored->autodaemon);
    // Turning the update check off is met with the reminder, on every OK.
    ASSERT_FALSE(ui.Texts().empty());
    // The update reminder is the first message of this OK.
    EXPECT_EQ(ui.Texts().front(),
              "提醒你一下，你关闭了自动更新版本功能，\r这将导致你无法及时得到最新版本，例如某些软件"
              "缺陷（可能导致生日无法自动提醒等功能）的修正，强烈建议打开自动更新！");
    // The reminders the check box started end once they listen.
    EXPECT_TRUE(QTest::qWaitFor([] { return KeeperDaemonRunning() && NotifierRunning(); }, 5000));
    // Both programs are stopped and waited out, so later tests start with neither running.
    StopReminders();
    EXPECT_TRUE(QTest::qWaitFor([] { return !KeeperDaemonRunning() && !NotifierRunning(); }, 5000));
}

// The page 日历: its settings are stored, and a feed set or changed here is written at once from
// the records (a failure told), not only at the next change of the records.
TEST_F(OptionsDialog, CalendarPageStoresItsSettingsAndWritesTheFeedAtOnce) {
    const std::string feed = sandbox.root() + "/生日.ics";
    auto form = Open();
    // The calendar year count starts at 10 and stops at 50.
    EXPECT_EQ(Find<QSpinBox>(*form, "CalendarYearsEdit")->value(), 10);
    EXPECT_EQ(Find<QSpinBox>(*form, "CalendarYearsEdit")->maximum(), 50);
    Find<QSpinBox>(*form, "CalendarYearsEdit")->setValue(3);
    Find<QLineEdit>(*form, "CalendarFeedEdit")->setText(QString::fromStdString(feed));
    Find<QAbstractButton>(*form, "CalendarRscaleBox")->click();
    Click(*form, "btnOk");
    const auto stored = Stored();
    EXPECT_EQ(stored->CalendarYears, 3);
    EXPECT_EQ(stored->CalendarFeed, feed);
    EXPECT_TRUE(stored->CalendarRscale);
    // The feed is written during OK from the stored records, with no message.
    const std::string text = test::ReadFile(feed);
    EXPECT_NE(text.find("X-WR-CALNAME:生日"), std::string::npos) << text.substr(0, 400);
    EXPECT_NE(text.find("BEGIN:VEVENT"), std::string::npos);
    EXPECT_TRUE(ui.Texts().empty());

    // Unchanged settings write nothing; a feed that cannot be written is told.
    std::filesystem::remove(feed);
    // Reopened with nothing changed, OK must not write the feed again, so the removed file stays
    // absent.
    form = Open();
    Click(*form, "btnOk");
    EXPECT_FALSE(Exists(feed));
    form = Open();
    // The "gone" folder doesn't exist, so this write fails.
    const std::string gone = sandbox.root() + "/gone/生日.ics";
    Find<QLineEdit>(*form, "CalendarFeedEdit")->setText(QString::fromStdString(gone));
    Click(*form, "btnOk");
    ASSERT_EQ(ui.Texts().size(), 1u);
    // rfind at position 0 tests that the message starts with the quoted path.
    EXPECT_EQ(ui.Texts()[0].rfind("日历订阅文件“" + gone + "”没有更新", 0), 0u) << ui.Texts()[0];
}

// Button2 opens the options page of the manual through the launcher's Open. Cancel then drops the
// 30 that was typed: NotifyDays stays at its starting 5, both in memory and stored.
TEST_F(OptionsDialog, CancelSavesNothingAndHelpOpensTheManualsPageOnOptions) {
    auto form = Open();
    Find<QSpinBox>(*form, "SpinEdit1")->setValue(30);
    Click(*form, "Button2");
    EXPECT_EQ(starter.opened, std::vector<std::string>{binFolder + "../manual/options.html"});
    EXPECT_TRUE(ui.Texts().empty());
    Click(*form, "btnCancel");
    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_EQ(settings->NotifyDays, 5);
    EXPECT_EQ(Stored()->NotifyDays, 5);
}

// ---- autostart ---------------------------------------------------------------------------------

class OptionsAutostart : public OptionsDialog {
protected:
    // A stand-in pkexec that only leaves a mark: the autostart entry must never need it.
    OptionsAutostart() {
        // A pkexec script that only touches pkexecRan and exits 126. With its folder first on
        // PATH, PathLauncher's StartElevated would run it, so pkexecRan existing means elevation
        // was tried.
        fs::create_directories(bin);
        test::WriteFile(bin + "/pkexec", "#!/bin/sh\ntouch \"" + pkexecRan + "\"\nexit 126\n",
                        0755);
        sandbox.SetEnv("PATH", bin + ":/usr/bin:/bin");
    }
    // The user's attempt at the autostart folder fails: something else has its name.
    void BlockAutostartFolder() {
        // A file takes the autostart folder's path, so the folder and its entry can't be created.
        fs::create_directories(sandbox.configHome());
        test::WriteFile(sandbox.autostartFolder(), "not a folder");
    }
    // CheckBox2 is clicked only when its state differs, so `autostart` is what OK sees. ui.Clear
    // after Open drops any warning from opening.
    void ClickOkWith(bool autostart) {
        auto form = Open();
        ui.Clear();
        auto* box = Find<QAbstractButton>(*form, "CheckBox2");
        if (box->isChecked() != autostart) box->click();
        Click(*form, "btnOk");
        EXPECT_EQ(form->result(), QDialog::Accepted);
    }
    std::string bin = sandbox.root() + "/bin";
    std::string pkexecRan = sandbox.root() + "/pkexec.ran";
};

// The setting is already on but the entry is missing. The first OK writes the entry into the
// user's folder with no message. The second OK finds it present and leaves its write time alone.
// Nothing goes to the system folder, and pkexec never runs.
TEST_F(OptionsAutostart, OnWritesAMissingEntryDirectlyAndLeavesAPresentOne) {
    settings->AutoStartup = true;
    ClickOkWith(true);
    EXPECT_TRUE(ui.Texts().empty());
    ASSERT_TRUE(CheckAutostartValue(*registry, binFolder, CompanionProgram::Daemon));
    const std::string entry = sandbox.autostartFolder() + "/QMVNTLarkDae.desktop";
    const auto written = fs::last_write_time(entry);
    ClickOkWith(true);
    EXPECT_TRUE(ui.Texts().empty());
    EXPECT_EQ(fs::last_write_time(entry), written);
    EXPECT_FALSE(AutostartEntryIn(sandbox.systemAutostartFolder()));
    EXPECT_FALSE(Exists(pkexecRan));
}

// The setting says on, but the fixture wrote no entry, so opening alone warns.
TEST_F(OptionsAutostart, OpeningWarnsWhenTheEntryIsGone) {
    settings->AutoStartup = true;
    auto form = Open();
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"自动启动程序已失效,请注意"});
}

// The write fails with the told message, without falling back to an elevated helper. The setting
// is still stored as on.
TEST_F(OptionsAutostart, AFailedWriteIsToldAndStartsNoElevatedHelper) {
    BlockAutostartFolder();
    settings->AutoStartup = false;
    ClickOkWith(true);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{kAutostartNotWritten});
    EXPECT_FALSE(Exists(pkexecRan));
    EXPECT_FALSE(AutostartEntryIn(sandbox.systemAutostartFolder()));
    EXPECT_TRUE(Stored()->AutoStartup);
}

// Turning off removes the existing entry after the reminder. A second OK with nothing to remove is
// silent and leaves the folder's write time unchanged.
TEST_F(OptionsAutostart, OffRemovesAPresentEntryAfterTheReminderAndIsSilentWhenMissing) {
    ASSERT_TRUE(WriteAutostartValue(*registry, binFolder, CompanionProgram::Daemon));
    settings->AutoStartup = true;
    ClickOkWith(false);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{kAutostartOff});
    EXPECT_FALSE(AutostartEntryIn(sandbox.autostartFolder()));
    EXPECT_FALSE(Stored()->AutoStartup);

    const auto before = fs::last_write_time(sandbox.autostartFolder());
    ClickOkWith(false);
    EXPECT_TRUE(ui.Texts().empty());
    EXPECT_EQ(fs::last_write_time(sandbox.autostartFolder()), before);
    EXPECT_TRUE(fs::is_empty(sandbox.autostartFolder()));
    EXPECT_FALSE(Exists(pkexecRan));
}

// ---- the database file's place -----------------------------------------------------------------

class OptionsMove : public OptionsDialog {
protected:
    // Picks a file in `folder` through the browse button; the edit shows the folder's database.
    void Pick(TOptionsForm& form, const std::string& file) {
        // The file answer is queued before the browse button is clicked, because the button asks
        // for it at once.
        ui.AnswerFile(file);
        Find<QToolButton>(form, "FilenameEdit1Button")->click();
    }
    std::string EditText(TOptionsForm& form) {
        return Find<QLineEdit>(form, "FilenameEdit1")->text().toStdString();
    }
    std::string folder = sandbox.root() + "/elsewhere";
    // Whatever file is picked in `folder`, the edit shows the database's own file name there.
    std::string target = folder + "/BirthNty.Dat";
    std::string oldPath = DbPath();
};

// A quoted pick of "其他名字.dat" shows as the folder's BirthNty.Dat, so only the folder counts. The
// compact button is disabled while the edit names another file, and is enabled again once the
// current file is picked back.
TEST_F(OptionsMove, OnlyTheFolderOfAPickedFileCountsAndCompactionWaitsForTheCurrentFile) {
    fs::create_directories(folder);
    auto form = Open();
    auto* compact = Find<QPushButton>(*form, "Button1");
    EXPECT_EQ(EditText(*form), oldPath);
    EXPECT_TRUE(compact->isEnabled());
    Pick(*form, "\"" + folder + "/其他名字.dat\"");
    EXPECT_EQ(EditText(*form), target);
    EXPECT_FALSE(compact->isEnabled());
    EXPECT_EQ(ui.Log().back().request->title, "选择数据库保存位置");
    EXPECT_EQ(ui.Log().back().request->filter, "*.dat|*.dat");
    Pick(*form, oldPath);
    EXPECT_TRUE(compact->isEnabled());
    // A relative configured name is the same file.
    settings->DBFileName = "BirthNty.Dat";
    // A bare file name with BaseFolder set resolves to the same path, so compaction stays allowed.
    settings->BaseFolder = fs::path(oldPath).parent_path().string() + "/";
    auto relative = Open();
    EXPECT_EQ(EditText(*relative), oldPath);
    EXPECT_TRUE(Find<QPushButton>(*relative, "Button1")->isEnabled());
}

// The connection is closed before the rename and reopened under the new name. The dialog shows
// that name unchanged, and an OK without a pick writes nothing and moves nothing.
TEST_F(OptionsMove, AFileOfAnotherNameIsShownAsItIsAndStaysWhereItIsOnOk) {
    const std::string other = fs::path(oldPath).parent_path().string() + "/生日备份.dat";
    Dm().TotalADOConnection.Close();
    fs::rename(oldPath, other);
    settings->DBFileName = other;
    ASSERT_TRUE(Dm().LoadDB(store::DatabaseKey(""), ""));
    auto form = Open();
    EXPECT_EQ(EditText(*form), other);
    EXPECT_TRUE(Find<QPushButton>(*form, "Button1")->isEnabled());
    ui.Clear();
    Click(*form, "btnOk");
    EXPECT_TRUE(ui.Texts().empty());
    EXPECT_EQ(Stored()->DBFileName, other);
    EXPECT_FALSE(Exists(oldPath));
}

// The move into an empty folder closes and reopens the database exactly once. The connection is
// open again by the time the reopen signal fires. The one fixture record ends up in the new file,
// and the old file is gone.
TEST_F(OptionsMove, ToAnEmptyFolderTheFileMovesAndTheListIsReopened) {
    fs::create_directories(folder);
    auto form = Open();
    int closing = 0, reopened = 0;
    QObject::connect(form.get(), &TOptionsForm::databaseClosing, [&] { ++closing; });
    QObject::connect(form.get(), &TOptionsForm::databaseReopened, [&] {
        ++reopened;
        EXPECT_TRUE(Dm().TotalADOConnection.Connected());
    });
    Pick(*form, folder + "/x.dat");
    Click(*form, "btnOk");
    EXPECT_EQ(ui.Texts().back(), "成功修改数据库新位置：" + folder + "/");
    EXPECT_EQ(Stored()->DBFileName, target);
    EXPECT_FALSE(Exists(oldPath));
    EXPECT_EQ(Records(target, ""), 1);
    EXPECT_EQ(Dm().BtdNtyADOQuery.RecordCount(), 1);
    EXPECT_EQ(closing, 1);
    EXPECT_EQ(reopened, 1);
}

// The target holds one extra row, so it counts 2. Log[0] is the file dialog from Pick and Log[1]
// is the question. Cancel keeps the old name with no further message; Yes switches to the target
// and reopens it with its 2 records.
TEST_F(OptionsMove, AFolderHoldingADatabaseIsTakenOnYesAndLeftOnCancel) {
    fs::create_directories(folder);
    test::MakeDatabaseFile(target, 4);
    {
        store::SqlDatabase db;
        db.Open(target, "");
        db.Exec("insert into BirthDay(FName,BYear,BMonth,BDay,FGregorian) values('新人',1,1,1,1)");
    }
    const std::string question = "警告：新指定的保存位置已经存在数据库文件，点击“是”使用该文件，"
                                 "或者“取消”则数据库恢复为\"" +
                                 oldPath + "\"！";
    for (const DialogButton answer : {DialogButton::Cancel, DialogButton::Yes}) {
        ui.Clear();
        auto form = Open();
        Pick(*form, folder + "/x.dat");
        ui.Answer(answer);
        Click(*form, "btnOk");
        ASSERT_GE(ui.Log().size(), 2u);
        EXPECT_EQ(ui.Log()[1].text, question);
        EXPECT_EQ(ui.Log()[1].buttons,
                  (std::vector<DialogButton>{DialogButton::Yes, DialogButton::Cancel}));
        EXPECT_EQ(form->result(), QDialog::Accepted);
        EXPECT_TRUE(Exists(oldPath)); // the old file stays in either case
        EXPECT_EQ(Records(target, ""), 2);
        if (answer == DialogButton::Cancel) {
            EXPECT_EQ(Stored()->DBFileName, oldPath);
            EXPECT_EQ(ui.Log().size(), 2u);
        } else {
            EXPECT_EQ(Stored()->DBFileName, target);
            EXPECT_EQ(ui.Texts().back(), "成功修改数据库新位置：" + folder + "/");
            EXPECT_EQ(Dm().BtdNtyADOQuery.RecordCount(), 2);
        }
    }
}

// A second connection holds the old file, so the move is refused with the reason. The dialog still
// closes as accepted. The old name stays stored, no target is made, and the data module keeps its
// connection.
TEST_F(OptionsMove, AFailedMoveKeepsTheOldFileOpenAndSaysWhy) {
    fs::create_directories(folder);
    auto form = Open();
    Pick(*form, folder + "/x.dat");
    // Another program has the database open: the file may not go.
    store::Connection other;
    other.Open(oldPath, "");
    Click(*form, "btnOk");
    EXPECT_EQ(
        ui.Texts().back(),
        "错误："
        "数据库文件正在被其他程序使用（例如生日管理器、提醒程序或命令行），请先关闭这些程序再试！");
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(Stored()->DBFileName, oldPath);
    EXPECT_FALSE(Exists(target));
    EXPECT_TRUE(Dm().TotalADOConnection.Connected());
}

// ---- compaction --------------------------------------------------------------------------------

TEST_F(OptionsDialog, CompactionTellsItsOutcomeAndLocksTheDialogWhileItRuns) {
    // The handler looks at the dialog at the moment the database closes. Busy must be set, OK
    // disabled and the busy bar shown. Once the compaction has finished, all three are back to
    // normal and the outcome is told as information.
    auto form = Open();
    bool lockedWhileClosed = false;
    QObject::connect(form.get(), &TOptionsForm::databaseClosing, [&] {
        lockedWhileClosed = form->Busy() && !Find<QPushButton>(*form, "btnOk")->isEnabled() &&
                            Find<QProgressBar>(*form, "BusyBar")->isVisible();
    });
    Click(*form, "Button1");
    EXPECT_TRUE(lockedWhileClosed);
    EXPECT_FALSE(form->Busy());
    EXPECT_TRUE(Find<QPushButton>(*form, "btnOk")->isEnabled());
    EXPECT_EQ(ui.Log().back().kind, RecordedDialog::Kind::Information);
    EXPECT_EQ(ui.Texts().back(), "好像成功了！");
    EXPECT_EQ(Dm().BtdNtyADOQuery.RecordCount(), 1);

    // An open second connection makes compaction fail with the reason, and the data module's
    // connection is restored afterwards.
    store::Connection other;
    other.Open(DbPath(), "");
    Click(*form, "Button1");
    EXPECT_EQ(
        ui.Texts().back(),
        "数据库整理失败，原因：\r"
        "数据库文件正在被其他程序使用（例如生日管理器、提醒程序或命令行），请先关闭这些程序再试！");
    EXPECT_TRUE(Dm().TotalADOConnection.Connected());
}

// The step polls up to 500 times 10 ms, about 5 seconds, for a timer set to 20 ms. ticked ending
// true shows that RunInBackground keeps the GUI loop running while it waits. An exception from the
// step is thrown again in the caller.
TEST(BackgroundStep, TheEventLoopRunsWhileTheStepWorksAndItsFailureComesBack) {
    // The step ends only after a timer of the GUI thread has fired: with the loop stopped it
    // would never end.
    std::atomic<bool> ticked = false;
    QTimer::singleShot(20, [&] { ticked = true; });
    RunInBackground([&] {
        for (int i = 0; i < 500 && !ticked; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    });
    EXPECT_TRUE(ticked);
    EXPECT_THROW(RunInBackground([] { throw std::runtime_error("磁盘已满"); }), std::runtime_error);
}

// ---- the password ------------------------------------------------------------------------------

struct PasswordCase {
    const char* name;
    std::string before;                            // the database's password at the start
    std::vector<std::optional<std::string>> typed; // the answers of the prompts, in order
    std::vector<std::string> labels;               // the prompts shown
    std::vector<std::string> told;                 // what the user is told
    std::string after;                             // the database's password at the end
};

// Lets gtest print a case by its name instead of raw bytes.
void PrintTo(const PasswordCase& c, std::ostream* os) {
    *os << c.name;
}

class OptionsPassword : public OptionsDialog, public ::testing::WithParamInterface<PasswordCase> {};

// A non-empty `before` is first set on the file and in the settings. The queued answers drive
// Button3, and the log is split into prompts and messages. The file must then open with `after`,
// the settings must hold it, and the hive must not.
TEST_P(OptionsPassword, Flow) {
    const PasswordCase& c = GetParam();
    if (!c.before.empty()) {
        std::string error;
        ASSERT_TRUE(store::ChangeDataPassword(Dm(), DbPath(), "", c.before, error)) << error;
        settings->wsp = c.before;
        settings->Save();
    }
    auto form = Open();
    ui.Clear();
    for (const auto& answer : c.typed)
        ui.AnswerPassword(answer);
    Click(*form, "Button3");
    std::vector<std::string> labels, told;
    for (const RecordedDialog& d : ui.Log())
        (d.kind == RecordedDialog::Kind::Password ? labels : told).push_back(d.text);
    EXPECT_EQ(labels, c.labels);
    EXPECT_EQ(told, c.told);
    // No answers left shows the flow asked exactly as many prompts as the case typed.
    EXPECT_EQ(ui.PendingAnswers(), 0u);
    EXPECT_EQ(settings->wsp, c.after);
    EXPECT_EQ(Records(DbPath(), c.after), 1);
    // The new password is kept in the keyring at once, never in the hive.
    EXPECT_EQ(Stored()->wsp, c.after);
    for (const auto& answer : c.typed) {
        // Empty answers are skipped, since an empty search text is found at position 0 of any
        // file.
        if (answer && !answer->empty()) {
            EXPECT_EQ(ReadFile(sandbox.hivePath()).find(*answer), std::string::npos);
        }
    }
    EXPECT_EQ(Dm().BtdNtyADOQuery.RecordCount(), 1);
    // The button keeps its caption while the dialog is open.
    EXPECT_EQ(Find<QPushButton>(*form, "Button3")->text(),
              c.before.empty() ? QStringLiteral("创建密码") : QStringLiteral("修改密码..."));
}

const std::string kOld = "请输入旧密码：", kNew = "请输入新密码：", kAgain = "请再输入一次新密码：";
const std::string kDoneText = "好像成功了！";
const std::string kMismatch =
    "似乎两次输入的密码不一样！我也不知道取哪一个好，建议还是重新输入一次吧！";

// RemoveWithEmpty clears the password with two empty entries. WrongOld stops after the first
// prompt. CancelledAgain cancels the second prompt, so nothing is told and no password is set.
// Each case's name also becomes its test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, OptionsPassword,
    ::testing::Values(
        PasswordCase{"Create",
                     "",
                     {"生日 secret", "生日 secret"},
                     {kNew, kAgain},
                     {kDoneText},
                     "生日 secret"},
        PasswordCase{"Change",
                     "old-pw",
                     {"old-pw", "new-pw", "new-pw"},
                     {kOld, kNew, kAgain},
                     {kDoneText},
                     "new-pw"},
        PasswordCase{
            "RemoveWithEmpty", "old-pw", {"old-pw", "", ""}, {kOld, kNew, kAgain}, {kDoneText}, ""},
        PasswordCase{"WrongOld", "old-pw", {"guess-pw"}, {kOld}, {"旧密码似乎不对哦！"}, "old-pw"},
        // Typed passwords are looked for in the hive: they must not be words it may hold anyway.
        PasswordCase{"Mismatch",
                     "old-pw",
                     {"old-pw", "first-pw", "second-pw"},
                     {kOld, kNew, kAgain},
                     {kMismatch},
                     "old-pw"},
        PasswordCase{"CancelledAgain", "", {"cancel-pw", std::nullopt}, {kNew, kAgain}, {}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// With protection stored but no password, opening asks, and No unticks CheckBox3. Ticking the box
// asks again, and Yes leads through both password prompts to a ticked box. OK then stores the
// protection.
TEST_F(OptionsDialog, ProtectionWithoutAPasswordAsksAtOpeningAndOnTheClick) {
    settings->wspsah = true;
    ui.Answer(DialogButton::No);
    auto form = Open();
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"似乎你还没有设定密码，要现在设定吗？"});
    // Declined: the box no longer claims a protection that guards nothing.
    auto* box = Find<QAbstractButton>(*form, "CheckBox3");
    EXPECT_FALSE(box->isChecked());
    ui.Clear();
    // The answers are queued in order: the yes/no question first, then the two prompts.
    ui.Answer(DialogButton::Yes).AnswerPassword("pw").AnswerPassword("pw");
    box->click();
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"似乎你还没有设定密码，要现在设定吗？", kNew,
                                                    kAgain, kDoneText}));
    EXPECT_EQ(settings->wsp, "pw");
    EXPECT_TRUE(box->isChecked());
    Click(*form, "btnOk");
    EXPECT_TRUE(Stored()->wspsah);
}

// What the protection box shows and what is stored agree after every way through the password
// questions, and protection is never stored without a password.
TEST_F(OptionsDialog, ProtectionIsStoredOnlyWithAPassword) {
    struct Case {
        const char* name;
        std::string before;                            // the password at the start
        bool protectedBefore;                          // wspsah at the start
        const char* button;                            // clicked first
        std::vector<std::optional<std::string>> typed; // the password prompts' answers
        DialogButton answer;                           // to "set one now?", when asked
        const char* close;                             // btnOk or btnCancel
        bool checked;                                  // the box before closing
        bool stored;                                   // wspsah stored afterwards
    };
    const Case cases[] = {
        {"checked, setting one declined, OK",
         "",
         false,
         "CheckBox3",
         {},
         DialogButton::No,
         "btnOk",
         false,
         false},
        {"checked, password set, Cancel",
         "",
         false,
         "CheckBox3",
         {"pw-1", "pw-1"},
         DialogButton::Yes,
         "btnCancel",
         true,
         true},
        {"checked, second entry cancelled, OK",
         "",
         false,
         "CheckBox3",
         {"pw-1", std::nullopt},
         DialogButton::Yes,
         "btnOk",
         false,
         false},
        {"password removed, Cancel",
         "old-pw",
         true,
         "Button3",
         {"old-pw", "", ""},
         DialogButton::Yes,
         "btnCancel",
         false,
         false},
        {"password changed, protection stays",
         "old-pw",
         true,
         "Button3",
         {"old-pw", "pw-2", "pw-2"},
         DialogButton::Yes,
         "btnCancel",
         true,
         true},
        {"password created without the box",
         "",
         false,
         "Button3",
         {"pw-1", "pw-1"},
         DialogButton::Yes,
         "btnOk",
         false,
         false},
    };
    // Each case changes the file's password from whatever the previous case left in settings->wsp,
    // so the cases run as a chain. A password set or removed while the dialog is open decides the
    // stored protection even if the dialog is then cancelled.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        ASSERT_TRUE(store::ChangeDataPassword(Dm(), DbPath(), settings->wsp, c.before, error))
            << error;
        settings->wsp = c.before;
        settings->wspsah = c.protectedBefore;
        settings->Save();
        auto form = Open();
        auto* box = Find<QAbstractButton>(*form, "CheckBox3");
        ASSERT_EQ(box->isChecked(), c.protectedBefore);
        ui.Clear();
        // Only CheckBox3 asks whether to set a password now, so the answer is queued just for it.
        if (std::string(c.button) == "CheckBox3") ui.Answer(c.answer);
        for (const auto& answer : c.typed)
            ui.AnswerPassword(answer);
        Click(*form, c.button);
        EXPECT_EQ(ui.PendingAnswers(), 0u);
        EXPECT_EQ(box->isChecked(), c.checked);
        Click(*form, c.close);
        EXPECT_EQ(Stored()->wspsah, c.stored);
        // Opened again, the box shows what is stored.
        auto again = Open();
        EXPECT_EQ(Find<QAbstractButton>(*again, "CheckBox3")->isChecked(), c.stored);
    }
}

// The fixture's connection is closed, and a separate data module runs over settings without a
// keyring. Changing the password still rekeys the file, tells that the keyring could not keep it,
// and leaves it out of the hive.
TEST_F(OptionsDialog, AChangedPasswordTheKeyringCannotKeepIsTold) {
    Dm().TotalADOConnection.Close();
    test::AbsentSecrets absent;
    TAppSettings noKeyring(kSettingsKey, *registry, absent);
    noKeyring.Load();
    noKeyring.DBFileName = DbPath();
    noKeyring.AutoStartup = false;
    store::TDM1 dm(noKeyring, ui, launcher);
    ASSERT_TRUE(dm.LoadDB(store::DatabaseKey(""), ""));
    TOptionsForm form(noKeyring, dm, companions);
    ui.Clear();
    ui.AnswerPassword("pw").AnswerPassword("pw");
    Click(form, "Button3");
    EXPECT_EQ(ui.Texts().back(),
              "数据库密码已修改，但新密码未能保存到密钥环（没有可用的密钥环，或密钥环已锁定），"
              "下次启动时需要输入新密码。");
    EXPECT_EQ(Records(DbPath(), "pw"), 1);
    // The search text ends with a quote, so a bare "pw" inside other words of the hive does not
    // count.
    EXPECT_EQ(ReadFile(sandbox.hivePath()).find("pw\""), std::string::npos);
}

// ---- the keeper daemon -------------------------------------------------------------------------

class OptionsDaemon : public OptionsDialog {
protected:
    // The reminder program started here finds no notification service.
    ~OptionsDaemon() override { StopReminders(); }
    // The daemon's status text on the options page.
    QString Status(TOptionsForm& form) { return Find<QLabel>(form, "Label14")->text(); }
    // Button8's caption, 启动 or 停止, follows the status.
    QString Button(TOptionsForm& form) { return Find<QPushButton>(form, "Button8")->text(); }
};

// Ports created under both window classes make the page report the programs as running, whatever
// autodaemon says. Dropping the notifier, then the daemon, changes the label and the button.
// Opening never calls Start.
TEST_F(OptionsDaemon, OpeningNeverStartsOrStopsIt) {
    // Stand-ins that hear every message.
    std::unique_ptr<platform::MessagePort> daemon, notifier;
    ASSERT_EQ(platform::MessagePort::Create(kDaemonWindowClass, daemon),
              platform::MessagePort::Outcome::Created);
    ASSERT_EQ(platform::MessagePort::Create(kNotifierWindowClass, notifier),
              platform::MessagePort::Outcome::Created);
    for (const bool autodaemon : {true, false}) {
        settings->autodaemon = autodaemon;
        auto form = Open();
        EXPECT_EQ(Find<QAbstractButton>(*form, "CheckBox7")->isChecked(), autodaemon);
        EXPECT_EQ(Status(*form), QStringLiteral("(实时提醒后台程序已经运行)"));
        EXPECT_EQ(Button(*form), QStringLiteral("停止"));
    }
    // Without the reminder program nothing reminds: the page says so and offers to start it.
    notifier.reset();
    {
        auto form = Open();
        EXPECT_EQ(Status(*form), QStringLiteral("(实时提醒后台程序已经运行，但提醒程序没有运行)"));
        EXPECT_EQ(Button(*form), QStringLiteral("启动"));
    }
    daemon.reset();
    for (const bool autodaemon : {true, false}) {
        settings->autodaemon = autodaemon;
        auto form = Open();
        EXPECT_EQ(Status(*form), QStringLiteral("(实时提醒后台程序已经关闭)"));
        EXPECT_EQ(Button(*form), QStringLiteral("启动"));
    }
    EXPECT_EQ(starter.starts, 0);
}

// Button8 starts two programs, and the label catches up only after the page looks again. A second
// click stops both. CheckBox7 starts and stops them at once, while settings->autodaemon stays
// false until OK.
TEST_F(OptionsDaemon, StartAndStopShowInTheLabelAfterASecond) {
    settings->autodaemon = false;
    auto form = Open();
    const QString running = QStringLiteral("(实时提醒后台程序已经运行)");
    const QString stopped = QStringLiteral("(实时提醒后台程序已经关闭)");
    ASSERT_EQ(Button(*form), QStringLiteral("启动"));
    Click(*form, "Button8");
    EXPECT_EQ(starter.starts, 2);      // the daemon and the reminder program
    EXPECT_EQ(Status(*form), stopped); // looked at again only after a second
    EXPECT_TRUE(QTest::qWaitFor([&] { return Status(*form) == running; }, 5000));
    EXPECT_EQ(Button(*form), QStringLiteral("停止"));
    EXPECT_TRUE(KeeperDaemonRunning());
    EXPECT_TRUE(NotifierRunning());

    Click(*form, "Button8");
    EXPECT_TRUE(QTest::qWaitFor([&] { return Status(*form) == stopped; }, 5000));
    EXPECT_EQ(Button(*form), QStringLiteral("启动"));
    EXPECT_FALSE(KeeperDaemonRunning());
    EXPECT_FALSE(NotifierRunning());

    // The check box does the same at once; its setting waits for OK.
    auto* box = Find<QAbstractButton>(*form, "CheckBox7");
    box->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return Status(*form) == running; }, 2500));
    EXPECT_TRUE(KeeperDaemonRunning());
    EXPECT_FALSE(settings->autodaemon);
    box->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return Status(*form) == stopped; }, 2500));
    EXPECT_FALSE(KeeperDaemonRunning());
}

} // namespace
} // namespace tessaly
