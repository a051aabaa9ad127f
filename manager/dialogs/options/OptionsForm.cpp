/*
 * Runs the settings dialog, gathering five tab pages and routing their signals to the handlers
 * here. FormCreate loads the pages once; OK validates the notify days, has every page write into
 * the shared TAppSettings, then aligns the autostart entry, moves the database if another folder
 * was picked, saves, and rewrites the calendar feed if its settings changed. Password change,
 * compaction and daemon start or stop act at once, not on OK. Database work goes through
 * RunMaintenance, which locks the dialog, shows the busy bar and signals the owner before and
 * after; busy_ then blocks Cancel and closing.
 */
#include "OptionsForm.h"

#include "BackgroundStep.h"
#include "CalendarExport.h"
#include "Companions.h"
#include "ErrorText.h"
#include "KeeperDaemon.h"
#include "Maintenance.h"
#include "Manual.h"
#include "OptionsCalendarPage.h"
#include "OptionsDataPage.h"
#include "OptionsDisplayPage.h"
#include "OptionsGeneralPage.h"
#include "OptionsSteps.h"
#include "OptionsUpdatePage.h"
#include "Settings.h"
#include "TDM1.h"
#include "guisupport/GuiFont.h"
#include "guisupport/QtText.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <filesystem>
#include <tuple>

namespace tessaly {

namespace {

// The password was changed, but only this run knows it.
constexpr char kPasswordNotKept[] =
    "数据库密码已修改，但新密码未能保存到密钥环（没有可用的密钥环，或密钥环已锁定），"
    "下次启动时需要输入新密码。";

// The settings the feed file's content depends on.
auto FeedSettings(const TAppSettings& s) {
    // Tuples compare member by member, so a change in any one of the four, say NotifyDays from 5
    // to 7, makes btnOkClick rewrite the feed.
    return std::tuple(s.CalendarFeed, s.CalendarYears, s.CalendarRscale, s.NotifyDays);
}

} // namespace

TOptionsForm::TOptionsForm(TAppSettings& settings, store::TDM1& dm, CompanionContext& companions,
                           QWidget* parent)
    : QDialog(parent), settings_(settings), dm_(dm), companions_(companions),
      dialogs_(companions.dialogs), pgcTabs(new QTabWidget(this)),
      general_(new OptionsGeneralPage(pgcTabs)), display_(new OptionsDisplayPage(pgcTabs)),
      data_(new OptionsDataPage(pgcTabs)), update_(new OptionsUpdatePage(pgcTabs)),
      calendar_(new OptionsCalendarPage(companions.dialogs, pgcTabs)),
      btnOk(new QPushButton(QStringLiteral("确定"), this)),
      btnCancel(new QPushButton(QStringLiteral("取消"), this)),
      Button2(new QPushButton(QStringLiteral("帮助"), this)), busyText_(new QLabel(this)),
      busyBar_(new QProgressBar(this)) {
    setObjectName("OptionsForm");
    setWindowTitle(QStringLiteral("设置"));
    setFont(SongFont(13));
    pgcTabs->setObjectName("pgcTabs");
    pgcTabs->addTab(general_, QStringLiteral("普通"));
    pgcTabs->addTab(display_, QStringLiteral("显示"));
    pgcTabs->addTab(data_, QStringLiteral("数据管理"));
    pgcTabs->addTab(update_, QStringLiteral("升级设置"));
    pgcTabs->addTab(calendar_, QStringLiteral("日历"));
    btnOk->setObjectName("btnOk");
    btnOk->setDefault(true);
    btnCancel->setObjectName("btnCancel");
    Button2->setObjectName("Button2");
    busyText_->setObjectName("BusyText");
    busyBar_->setObjectName("BusyBar");
    busyBar_->setAccessibleName(QStringLiteral("进度"));
    busyBar_->setRange(0, 0); // no measure of the engine's progress: a moving bar
    busyBar_->setTextVisible(false);
    busyBar_->setMaximumWidth(160);
    busyText_->hide();
    busyBar_->hide();

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(busyText_);
    buttons->addWidget(busyBar_);
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pgcTabs);
    layout->addLayout(buttons);
    setMinimumWidth(560);

    connect(btnOk, &QPushButton::clicked, this, &TOptionsForm::btnOkClick);
    // Cancel goes to the overriding reject, which refuses while an operation runs.
    connect(btnCancel, &QPushButton::clicked, this, &TOptionsForm::reject);
    connect(Button2, &QPushButton::clicked, this, &TOptionsForm::Button2Click);
    connect(general_, &OptionsGeneralPage::daemonSwitched, this, &TOptionsForm::StartStopDaemon);
    connect(data_, &OptionsDataPage::protectionClicked, this, &TOptionsForm::CheckBox3Click);
    connect(data_, &OptionsDataPage::passwordRequested, this, &TOptionsForm::Button3Click);
    connect(data_, &OptionsDataPage::browseRequested, this, &TOptionsForm::ChooseDatabaseFolder);
    connect(data_, &OptionsDataPage::databaseFileChanged, this, &TOptionsForm::FilenameEdit1Change);
    connect(data_, &OptionsDataPage::compactRequested, this, &TOptionsForm::Button1Click);

    // The connections above are already made, so FormCreate's SetDatabaseFile does reach
    // FilenameEdit1Change; the fileEditChanging_ flag set there makes it return early.
    FormCreate();
}

void TOptionsForm::FormCreate() {
    // The general page's check box reacts only to clicks, so loading it starts or stops nothing.
    general_->Load(settings_);
    // The configured file is shown as it is, whatever its name: only a file picked later is
    // taken for its folder, so merely opening the dialog never plans a move.
    fileEditChanging_ = true;
    data_->SetDatabaseFile(qs(ConfiguredFile()));
    // The shown file is the configured one at this point, so compaction is allowed.
    data_->SetCompactEnabled(true);
    fileEditChanging_ = false;
    display_->Load(settings_);
    update_->Load(settings_);
    calendar_->Load(settings_);
    data_->Load(settings_);
    // Loading a checked protection box runs its click handling.
    if (settings_.wspsah) CheckBox3Click(true);
    ShowDaemonStatus();
    pgcTabs->setCurrentIndex(0);
    // Warns only when autostart is configured on but the daemon's entry is missing.
    if (settings_.AutoStartup &&
        !CheckAutostartValue(companions_.registry, companions_.programFolder,
                             CompanionProgram::Daemon))
        dialogs_.ShowMessage("自动启动程序已失效,请注意");
}

std::string TOptionsForm::ConfiguredFile() const {
    return settings_.DatabasePath();
}

// Replaces whatever lands in the file field with the data file's fixed name in that folder:
// picking /home/a/old.dat shows /home/a/ plus store::kDataFileName. The SetDatabaseFile below
// fires textChanged again, and the flag turns that nested call away.
void TOptionsForm::FilenameEdit1Change() {
    if (fileEditChanging_) return;
    fileEditChanging_ = true;
    const QString file = qs(options::DataFileInFolderOf(data_->DatabaseFile().toStdString()));
    data_->SetDatabaseFile(file);
    // Compared with the full path: a relative configured name is still the current file.
    data_->SetCompactEnabled(file.toStdString() == ConfiguredFile());
    fileEditChanging_ = false;
}

void TOptionsForm::ChooseDatabaseFolder() {
    FileDialogRequest request;
    request.mode = FileDialogRequest::Mode::Open;
    request.title = "选择数据库保存位置";
    request.filter = "*.dat|*.dat";
    // The picker opens in the folder of the file now shown.
    request.initialDir = options::FolderOf(data_->DatabaseFile().toStdString());
    // A cancelled dialog leaves the field as it is; a chosen path goes through
    // FilenameEdit1Change, which swaps the file name for the data file's.
    if (const std::optional<FileChoice> choice = dialogs_.ChooseFile(request))
        data_->SetDatabaseFile(qs(choice->path));
}

void TOptionsForm::btnOkClick() {
    // Checked before any page saves, so a refusal leaves settings_ untouched and the dialog open.
    if (!options::AcceptNotifyDays(general_->NotifyDays(), dialogs_)) return;
    // Snapshot taken before the pages write, for the comparison after saving.
    const auto feedBefore = FeedSettings(settings_);
    general_->Save(settings_);
    display_->Save(settings_);
    // The data page reads settings_.wsp, which Button3Click may already have replaced during this
    // dialog.
    data_->Save(settings_);
    update_->Save(settings_);
    calendar_->Save(settings_);
    options::WarnIfUpdateCheckOff(settings_.auto_check_update, dialogs_);
    options::AlignAutostart(settings_.AutoStartup, companions_);
    const std::string destination = data_->DatabaseFile().toStdString();
    // Both sides are full paths, so a relative configured name equal to the shown file plans no
    // move.
    if (destination != ConfiguredFile()) MoveDatabase(destination);
    // Saved after the move, so the file name that MoveDatabase leaves in settings_.DBFileName is
    // what gets stored.
    SaveSettings();
    if (FeedSettings(settings_) != feedBefore) RewriteFeed();
    // The dialog closes even when the move failed; MoveDatabase has already told the user.
    accept();
}

void TOptionsForm::RewriteFeed() {
    try {
        // A false return and an exception both report FeedWriteFailed; the exception adds its
        // description after a line break.
        if (interchange::WriteCalendarFeed(dm_.TotalADOConnection.Database(), settings_)) return;
        dialogs_.ShowInformation(interchange::FeedWriteFailed(settings_.CalendarFeed));
    } catch (const std::exception& e) {
        dialogs_.ShowInformation(interchange::FeedWriteFailed(settings_.CalendarFeed) + "\r" +
                                 store::DescribeError(e));
    }
}

// oldName is the name as configured, possibly relative, for the confirmation text and the restore;
// oldPath is its full form for the move and the existence check.
void TOptionsForm::MoveDatabase(const std::string& destination) {
    const std::string oldName = settings_.DBFileName;
    const std::string oldPath = ConfiguredFile();
    // Declining an existing file at the destination cancels the move, and the old file stays
    // configured.
    if (!options::MayTakeDestination(destination, oldName, dialogs_)) return;
    std::string reason;
    const bool moved = RunMaintenance(
        QStringLiteral("正在移动数据库文件，请稍候……"),
        [&](std::string& why) {
            return store::MoveDataFile(dm_, oldPath, settings_.wsp, destination, why, false,
                                       RunInBackground);
        },
        reason);
    if (moved) {
        dialogs_.ShowMessage("成功修改数据库新位置：" + options::FolderOf(destination));
        return;
    }
    // reason is filled by MoveDataFile, or by RunMaintenance with an exception's text.
    dialogs_.ShowMessage("错误：" + reason);
    // Back to the old file, unless the move took it away before the new one failed to open.
    std::error_code ec;
    // The error_code overload of exists does not throw; an error counts as absent and skips the
    // reopen.
    if (settings_.DBFileName != oldName && std::filesystem::exists(oldPath, ec)) {
        settings_.DBFileName = oldName;
        std::string ignored;
        RunMaintenance(
            QStringLiteral("正在重新打开数据库，请稍候……"),
            [&](std::string&) {
                // The reopen's outcome is not reported; only the move's error was shown.
                return dm_.LoadDB(store::DatabaseKey(settings_.wsp), "").has_value();
            },
            ignored);
    }
}

// Compacts the configured file in place with the current password; FilenameEdit1Change keeps this
// button off while another folder is pending.
void TOptionsForm::Button1Click() {
    std::string reason;
    const bool done = RunMaintenance(
        QStringLiteral("正在整理压缩数据库，请稍候……"),
        [&](std::string& why) {
            return store::CompactDataFile(dm_, ConfiguredFile(), settings_.wsp, why,
                                          RunInBackground);
        },
        reason);
    if (done)
        dialogs_.ShowInformation(options::kDone);
    else
        dialogs_.ShowInformation("数据库整理失败，原因：\r" + reason);
}

void TOptionsForm::Button2Click() {
    OpenManualPage(ManualPage(companions_.programFolder, kManualOptionsPage), companions_.launcher,
                   dialogs_);
}

void TOptionsForm::Button3Click() {
    std::optional<options::PasswordChange> change =
        options::AskPasswordChange(settings_.wsp, dialogs_);
    // Cancelling any prompt, a wrong old password or a mismatch returns here with nothing changed.
    if (!change) return;
    std::string reason;
    const bool done = RunMaintenance(
        QStringLiteral("正在修改数据库密码，请稍候……"),
        [&](std::string& why) {
            // oldPassword is empty when no password was set before, since AskPasswordChange then
            // skips that prompt.
            return store::ChangeDataPassword(dm_, ConfiguredFile(), change->oldPassword,
                                             change->newPassword, why, RunInBackground);
        },
        reason);
    if (!done) {
        dialogs_.ShowInformation("修改密码失败，原因：\r" + reason);
        return;
    }
    dialogs_.ShowInformation(options::kDone);
    // The new password is taken only after the file accepted it.
    settings_.wsp = change->newPassword;
    // The password is saved at once, and the protection box with it, so that what is stored
    // matches the dialog even when it is left with Cancel; a removed password ends protection.
    if (settings_.wsp.empty()) data_->SetProtectionChecked(false);
    settings_.wspsah = data_->ProtectionChecked();
    // SaveSettings returns false only when the keyring did not keep the password; a registry
    // failure has already shown its own message.
    if (!SaveSettings()) dialogs_.ShowMessage(kPasswordNotKept);
}

// Acts only when the box is checked while no password exists. FormCreate also calls it for a
// stored checked flag; with a password it returns at once.
void TOptionsForm::CheckBox3Click(bool checked) {
    if (!checked || !settings_.wsp.empty()) return;
    if (dialogs_.Confirm("似乎你还没有设定密码，要现在设定吗？") == DialogButton::Yes)
        Button3Click();
    // Declined or not finished: protection without a password guards nothing.
    if (settings_.wsp.empty()) data_->SetProtectionChecked(false);
}

void TOptionsForm::StartStopDaemon(bool start) {
    if (start)
        StartReminders(companions_.programFolder, companions_.launcher);
    else
        StopReminders();
    // The controls stay off for kDaemonSettleMs, 1000 ms, so a second click cannot switch the
    // daemon while its state is still settling.
    general_->SetDaemonControlsEnabled(false);
    // With this as the context object, Qt drops the queued call if the dialog is destroyed first.
    QTimer::singleShot(kDaemonSettleMs, this, [this] {
        ShowDaemonStatus();
        general_->SetDaemonControlsEnabled(true);
    });
}

void TOptionsForm::ShowDaemonStatus() {
    general_->ShowDaemonStatus(KeeperDaemonRunning(), NotifierRunning());
}

// The order is fixed: lock and show the busy text, tell the owner to release the file, run, tell
// the owner to reopen, unlock.
bool TOptionsForm::RunMaintenance(const QString& busyText,
                                  const std::function<bool(std::string& reason)>& operation,
                                  std::string& reason) {
    SetBusy(busyText);
    emit databaseClosing();
    bool done = false;
    try {
        // A thrown exception leaves done false and puts its text in reason, so callers see one
        // failure path.
        done = operation(reason);
    } catch (const std::exception& e) {
        reason = e.what();
    }
    // Sent on failure too, so the owner always reopens after a databaseClosing.
    emit databaseReopened();
    SetBusy({});
    return done;
}

// An empty text means not busy: SetBusy({}) hides the label and bar and re-enables the tabs and
// the three buttons.
void TOptionsForm::SetBusy(const QString& text) {
    busy_ = !text.isEmpty();
    busyText_->setText(text);
    busyText_->setVisible(busy_);
    busyBar_->setVisible(busy_);
    for (QWidget* w : {static_cast<QWidget*>(pgcTabs), static_cast<QWidget*>(btnOk),
                       static_cast<QWidget*>(btnCancel), static_cast<QWidget*>(Button2)})
        w->setEnabled(!busy_);
}

bool TOptionsForm::SaveSettings() {
    try {
        return settings_.Save();
    } catch (const std::exception& e) {
        dialogs_.ShowMessage(std::string("保存设置失败：\r") + e.what());
        // True after an exception: its message is already shown, so callers add no keyring message
        // on top.
        return true;
    }
}

// Escape and Cancel are ignored while busy_.
void TOptionsForm::reject() {
    if (!busy_) QDialog::reject();
}

// Closing the window is refused while busy_, as reject is.
void TOptionsForm::closeEvent(QCloseEvent* event) {
    if (busy_)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

} // namespace tessaly
