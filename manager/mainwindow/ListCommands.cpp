/*
 * Carries out the main window's list commands by building a CommandContext from the store, the
 * settings, the dialogs and the window's mode, and passing it to free command functions. Reminder
 * commands read the current record as their source once, add reminders and emit recordsChanged
 * when any was stored. Exports and the import go through RunLong, which shows a progress dialog,
 * puts that dialog's UserDialogs into the context and keeps busy_ set while it runs. Files handed
 * over during such a run wait in pendingImports_ and are taken one at a time after each run ends,
 * through a zero-delay timer.
 */
#include "ListCommands.h"

#include <cstdio>

#include <QDateTime>
#include <QDir>
#include <QTimer>

#include "AboutForm.h"
#include "AuxiliaryReminders.h"
#include "CalendarExportCommand.h"
#include "ContactFileCommands.h"
#include "ErrorText.h"
#include "ListTexts.h"
#include "Manual.h"
#include "MultiSelectForm.h"
#include "ProgressPump.h"
#include "RecordFileCommands.h"
#include "Settings.h"
#include "SupportPage.h"
#include "TDM1.h"
#include "UserDialogs.h"
#include "lunacore.h"
#include "lunar_helpers.h"

namespace tessaly {

namespace {

// The present local date and time as a date value.
double NowValue() {
    // The date is encoded as a whole day number and the time of day is added as a fraction of
    // 86400000 ms. At 18:00, msecsSinceStartOfDay is 64800000, so 0.75 is added to the day's
    // value.
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    return static_cast<double>(EncodeDate(d.year(), d.month(), d.day())) +
           now.time().msecsSinceStartOfDay() / 86400000.0;
}

// Only minute precision is kept; seconds and milliseconds are dropped.
Moment CurrentMoment() {
    const QDateTime now = QDateTime::currentDateTime();
    return {now.date().year(), now.date().month(), now.date().day(), now.time().hour(),
            now.time().minute()};
}

} // namespace

ListCommands::ListCommands(QWidget* window, TAppSettings& settings, store::TDM1& dm,
                           UserDialogs& dialogs, std::string versionText,
                           std::function<bool()> recentMode, std::function<void()> restoreList)
    : QObject(window), window_(window), settings_(settings), dm_(dm), dialogs_(dialogs),
      versionText_(std::move(versionText)), recentMode_(std::move(recentMode)),
      restoreList_(std::move(restoreList)) {}

CommandContext ListCommands::Context() {
    return Context(dialogs_);
}

// recentMode_ is called only when it is set, so an empty function counts as not recent. Each call
// takes a fresh home path and a fresh moment.
CommandContext ListCommands::Context(UserDialogs& ui) {
    return CommandContext{dm_,
                          settings_,
                          ui,
                          QDir::homePath().toStdString(),
                          recentMode_ && recentMode_(),
                          CurrentMoment(),
                          {},
                          {},
                          restoreList_};
}

// Nothing is emitted when the current row gives no source or when AddMonthsReminder returns false.
// The panel and the calendar marks therefore refresh only after a reminder was stored.
void ListCommands::AddReminderForCurrent(int months, const char* label) {
    const auto source = CurrentReminderSource(dm_.BtdNtyADOQuery);
    if (source && AddMonthsReminder(dm_, dialogs_, NowValue(), months, label, *source))
        emit recordsChanged();
}

void ListCommands::N35Click() {
    AddReminderForCurrent(1, kFullMonthLabel);
}
void ListCommands::N50Click() {
    AddReminderForCurrent(6, kHalfYearLabel);
}
void ListCommands::N91Click() {
    AddReminderForCurrent(9, kNineMonthsLabel);
}

void ListCommands::N52Click() {
    const auto source = CurrentReminderSource(dm_.BtdNtyADOQuery);
    if (source && AddHundredDayReminder(dm_, dialogs_, NowValue(), *source)) emit recordsChanged();
}

void ListCommands::N62Click() {
    // The source is read once: each reminder added becomes the current row.
    const auto source = CurrentReminderSource(dm_.BtdNtyADOQuery);
    if (!source) return;
    const double now = NowValue();
    bool added = AddHundredDayReminder(dm_, dialogs_, now, *source);
    // The call stands left of `|| added`, so every reminder is still attempted after an earlier
    // one was added. With `added ||` first, short-circuiting would skip the rest.
    added = AddMonthsReminder(dm_, dialogs_, now, 1, kFullMonthLabel, *source) || added;
    added = AddMonthsReminder(dm_, dialogs_, now, 6, kHalfYearLabel, *source) || added;
    if (added) emit recordsChanged();
}

void ListCommands::N64Click() {
    // When the query fails, the error is shown, the list is put back and the batch-delete form is
    // not opened. restoreList_ runs on both paths.
    try {
        QueryExpiredAuxiliary(dm_, TodayDate());
    } catch (const std::exception& e) {
        dialogs_.ShowInformation("读取过期的辅助提醒失败：\r" + store::DescribeError(e));
        if (restoreList_) restoreList_();
        return;
    }
    N58Click();
    if (restoreList_) restoreList_();
}

void ListCommands::N58Click() {
    const TodayInBothCalendars today = TodayLunar();
    std::uint16_t year = 0, month = 0, day = 0;
    DecodeDate(static_cast<std::int64_t>(today.date), &year, &month, &day);
    // When today has no lunar date, the year of kBeforeLunarRange is used for the lunar ages.
    const int lunarYear = today.lunar.value_or(kBeforeLunarRange).year;
    Tmulti_select_form form(
        dm_, dialogs_,
        [year, lunarYear](bool gregorian, int birthYear) {
            return AgeCellText(gregorian, birthYear, year, lunarYear);
        },
        window_);
    // Only an accepted form reports changed records; a cancelled one leaves the panel and the
    // marks as they are.
    if (form.exec() == QDialog::Accepted) emit recordsChanged();
}

bool ListCommands::RunLong(const QString& label,
                           const std::function<bool(CommandContext&)>& command) {
    // busy_ covers the whole run because the progress dialog lets events through, and a file
    // hand-over may arrive in the meantime.
    busy_ = true;
    bool stored = false;
    {
        ProgressPump pump(window_, label, dialogs_);
        CommandContext c = Context(pump.Dialogs());
        // One callback serves both export and import progress. It returns whatever pump.Report
        // returns to the command.
        const auto report = [&pump](std::uint64_t done, std::uint64_t total) {
            return pump.Report(done, total);
        };
        c.exportProgress = report;
        c.importProgress = report;
        stored = command(c);
    }
    busy_ = false;
    if (stored) emit recordsChanged();
    // The next queued import starts from the event loop after this call has returned, not nested
    // inside it.
    if (!pendingImports_.isEmpty()) QTimer::singleShot(0, this, &ListCommands::RunPendingImports);
    return stored;
}

void ListCommands::SaveAllToActionExecute() {
    // Exports return false because they store no records, so no recordsChanged follows.
    RunLong(QStringLiteral("正在导出生日记录..."), [](CommandContext& c) {
        ExportAllRecordsCommand(c);
        return false;
    });
}

void ListCommands::SaveSingToActionExecute() {
    // Runs without a progress dialog, so busy_ stays false and no queued import is started
    // afterwards.
    CommandContext c = Context();
    ExportCurrentRecordCommand(c);
}

void ListCommands::SaveAsXLSActionExecute() {
    RunLong(QStringLiteral("正在导出生日记录..."), [](CommandContext& c) {
        ExportCsvCommand(c);
        return false;
    });
}

void ListCommands::N56Click() {
    RunLong(QStringLiteral("正在导出生日记录..."), [](CommandContext& c) {
        ExportShownRowsCommand(c);
        return false;
    });
}

void ListCommands::N49Click() {
    RunLong(QStringLiteral("正在导出电话号码..."), [](CommandContext& c) {
        ExportPhoneListCommand(c);
        return false;
    });
}

void ListCommands::IcsExportActionExecute() {
    RunLong(QStringLiteral("正在导出到日历..."), [](CommandContext& c) {
        ExportCalendarCommand(c);
        return false;
    });
}

void ListCommands::VCardExportClick() {
    RunLong(QStringLiteral("正在导出生日记录..."), [](CommandContext& c) {
        ExportVCardCommand(c);
        return false;
    });
}

void ListCommands::LoadActionExecute() {
    RunLong(QStringLiteral("正在导入生日记录..."),
            [](CommandContext& c) { return ImportCommand(c); });
}

void ListCommands::ConfirmImportFile(const QString& fileName) {
    if (busy_) {
        // Each file handed over asks its own question: a flood of hand-overs keeps a few and
        // the same file once.
        if (pendingImports_.contains(fileName)) return;
        // With 8 files already waiting, a further file is only reported on stderr and dropped.
        if (pendingImports_.size() >= kMaxPendingImports) {
            std::fprintf(stderr, "WendelMgrP: 等待导入的文件已有 %d 个，不再接受：%s\n",
                         kMaxPendingImports, fileName.toLocal8Bit().constData());
            return;
        }
        pendingImports_ << fileName;
        return;
    }
    // The lambda captures `file` by reference. This holds because RunLong calls the command before
    // it returns.
    const std::string file = fileName.toStdString();
    RunLong(QStringLiteral("正在导入生日记录..."),
            [&file](CommandContext& c) { return tessaly::ConfirmImportFile(c, file); });
}

void ListCommands::RunPendingImports() {
    // When busy, ConfirmImportFile would queue the file again at the end. Each RunLong end
    // schedules the next call, so the queue drains one file per run.
    if (busy_ || pendingImports_.isEmpty()) return;
    ConfirmImportFile(pendingImports_.takeFirst());
}

void ListCommands::SendSelActionExecute() {
    CommandContext c = Context();
    SendCurrentRecordCommand(c);
}

void ListCommands::SendAllActionExecute() {
    CommandContext c = Context();
    SendShownRowsCommand(c);
}

void ListCommands::AboutActionExecute() {
    TaboutForm form(
        versionText_,
        SupportAddress(settings_.SupportPage, ManualPage(dm_.ProgramFolder, kManualHelpPage)),
        window_);
    form.exec();
}

} // namespace tessaly
