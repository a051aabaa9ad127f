// TOptionsForm: the modal settings dialog. OK saves the settings, moves the database file to
// another folder and brings the daemon's autostart entry in line; starting and stopping the
// daemon, compacting the file and changing its password take effect at once.
#pragma once

#include <QDialog>

#include <functional>
#include <string>

class QLabel;
class QProgressBar;
class QPushButton;
class QTabWidget;

namespace tessaly {

class OptionsCalendarPage;
class OptionsDataPage;
class OptionsDisplayPage;
class OptionsGeneralPage;
class OptionsUpdatePage;
class TAppSettings;
class UserDialogs;
struct CompanionContext;
namespace store {
class TDM1;
}

class TOptionsForm : public QDialog {
    Q_OBJECT
public:
    // Loads the controls; asks at once for a password when protection is on without one.
    TOptionsForm(TAppSettings& settings, store::TDM1& dm, CompanionContext& companions,
                 QWidget* parent = nullptr);

    // The daemon's status is looked at again this long after a start or stop.
    static constexpr int kDaemonSettleMs = 1000;

    bool Busy() const { return busy_; }

signals:
    // The database connection is about to close for maintenance: the owner lets go of
    // everything that reads the file (the list, a worker with its own connection).
    void databaseClosing();
    // The maintenance has ended and the database is open again (possibly another file, another
    // password): the owner reopens its list in its own mode and order.
    void databaseReopened();

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void FilenameEdit1Change();
    void ChooseDatabaseFolder();
    void btnOkClick();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void CheckBox3Click(bool checked);
    void StartStopDaemon(bool start);
    void ShowDaemonStatus();

    // The database file as configured, expanded to its full path.
    std::string ConfiguredFile() const;
    // Moves the database file on OK; the old path stays configured when it fails.
    void MoveDatabase(const std::string& destination);
    // Writes the feed file again after its settings changed; a failure is told.
    void RewriteFeed();
    // Runs one maintenance operation with the dialog locked and the busy indicator shown; its
    // file work runs off the GUI thread. The owner is told before and after. An exception out
    // of the reopen counts as failure with its text.
    bool RunMaintenance(const QString& busyText,
                        const std::function<bool(std::string& reason)>& operation,
                        std::string& reason);
    void SetBusy(const QString& text);
    // Saves the settings, telling the user when the registry refused. False when the keyring
    // did not keep the password (it is then known to this run only).
    bool SaveSettings();

    TAppSettings& settings_;
    store::TDM1& dm_;
    CompanionContext& companions_;
    UserDialogs& dialogs_;

    QTabWidget* pgcTabs;
    OptionsGeneralPage* general_;
    OptionsDisplayPage* display_;
    OptionsDataPage* data_;
    OptionsUpdatePage* update_;
    OptionsCalendarPage* calendar_;
    QPushButton* btnOk;
    QPushButton* btnCancel;
    QPushButton* Button2;
    QLabel* busyText_;
    QProgressBar* busyBar_;

    bool fileEditChanging_ = false; // re-entrancy of FilenameEdit1Change
    bool busy_ = false;
};

} // namespace tessaly
