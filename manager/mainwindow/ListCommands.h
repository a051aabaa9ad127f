// The main window's list commands: auxiliary reminders, batch delete, the exports and the
// import, the phone list, sending records by mail and the about box. The work is plain C++
// (AuxiliaryReminders, RecordFileCommands, BatchSelection); this class collects what the window
// knows (recent mode, the present moment, a parent for dialogs and progress) and reports back.
#pragma once

#include <QObject>
#include <QStringList>

#include <functional>
#include <string>

class QWidget;

namespace tessaly {

class TAppSettings;
class UserDialogs;
struct CommandContext;
namespace store {
class TDM1;
}

class ListCommands : public QObject {
    Q_OBJECT
public:
    // `recentMode` tells whether the list shows the upcoming birthdays; `restoreList` fills the
    // list again as the window's mode and search text say.
    ListCommands(QWidget* window, TAppSettings& settings, store::TDM1& dm, UserDialogs& dialogs,
                 std::string versionText, std::function<bool()> recentMode,
                 std::function<void()> restoreList);

    // 辅助提醒
    void N62Click(); // hundred days, full month, half year
    void N52Click(); // hundred days
    void N35Click(); // full month
    void N50Click(); // half year
    void N91Click(); // nine months
    void N64Click(); // delete expired auxiliary reminders
    void N58Click(); // batch delete over the list as shown

    void SaveAllToActionExecute();
    void SaveSingToActionExecute();
    void SaveAsXLSActionExecute();
    void N56Click();
    void N49Click();
    void IcsExportActionExecute();
    void VCardExportClick();
    void LoadActionExecute();
    void SendSelActionExecute();
    void SendAllActionExecute();
    void AboutActionExecute();

    // Asks whether to import the file and imports it; a file handed over while a long command
    // runs waits for its end.
    // Asks whether to import the file handed over; while a command runs, up to
    // kMaxPendingImports different files wait for their turn and the rest are refused.
    void ConfirmImportFile(const QString& fileName);
    static constexpr int kMaxPendingImports = 8;
    int PendingImports() const { return static_cast<int>(pendingImports_.size()); }

    // A long export or import is running (its progress dialog lets events through).
    bool Busy() const { return busy_; }

signals:
    // Records were added or deleted: the record panel and the calendar's marks follow.
    void recordsChanged();

private:
    void AddReminderForCurrent(int months, const char* label);
    // Runs a command of RecordFileCommands with a progress dialog; true when records were stored.
    bool RunLong(const QString& label, const std::function<bool(CommandContext&)>& command);
    CommandContext Context();
    CommandContext Context(UserDialogs& ui);
    void RunPendingImports();

    QWidget* window_;
    TAppSettings& settings_;
    store::TDM1& dm_;
    UserDialogs& dialogs_;
    std::string versionText_;
    std::function<bool()> recentMode_;
    std::function<void()> restoreList_;
    bool busy_ = false;
    QStringList pendingImports_;
};

} // namespace tessaly
