// TMainF: the manager's main window with the birthday list, its search bar, the recent mode
// and the status bar.
#pragma once

#include <QMainWindow>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FileChangeWatch.h"
#include "ListMode.h"
#include "ListSort.h"

class QAction;
class QLabel;
class QLineEdit;
class QSocketNotifier;
class QTabWidget;
class QTableView;
class QTimer;
class QWidget;

namespace tessaly {

class BirthdayListModel;
class CalendarTab;
class FeedRewriter;
class ListCommands;
class MidnightTimer;
class RecordPanel;
class TAppSettings;
class UserDialogs;
struct CompanionContext;
namespace platform {
class MessagePort;
}
namespace store {
class TDM1;
}

// The registered message that closes the manager, and the window class it is posted to.
inline constexpr char kCloseMessage[] = "rlkcloseapp";
// A second start with a record file hands the file to the running window: this prefix, then the
// file's absolute path.
inline constexpr char kImportFileMessage[] = "rlkimportfile:";
inline constexpr char kMainWindowClass[] = "TMainF";
// Brings the window to the front (the reminder program's "打开生日管理").
inline constexpr char kRaiseMessage[] = "rlkraise";

class TMainF : public QMainWindow {
    Q_OBJECT
public:
    TMainF(TAppSettings& settings, store::TDM1& dm, UserDialogs& dialogs,
           const std::string& versionText, QWidget* parent = nullptr);
    ~TMainF() override;

    // Fills the list query for the current mode: the upcoming birthdays in recent mode, else
    // every record or those matching the keyword (only while the search bar is shown). The
    // whole table is read again from the file when `reread`; else a keyword only filters the
    // rows read already.
    void RequeryList(const QString& keyword, bool reread = true);
    void DBGrid1TitleClick(int column);
    void SearchActionExecute();
    void RecentActionExecute();
    void Edit1Change(const QString& text);
    void PageControl1Change(int index);

    // The small commands of the menus and the tool bar.
    void FileExit1Execute();
    void UpdateActionExecute();
    void HelpActionExecute();
    void N33Click();
    void N54Click();
    // Half a second after a resize began: the calendar tab is drawn again, numbers and marks.
    void Timer1Timer();
    // True from a resize until Timer1 fires: the calendar draws its day cells bare meanwhile.
    bool Resizing() const { return resizing_; }

    // The list commands (ListCommands).
    void N62Click();
    void N52Click();
    void N35Click();
    void N50Click();
    void N91Click();
    void N64Click();
    void N58Click();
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
    void N25Click();                       // "选项..."
    void CalendarSyncActionExecute();      // "同步到日历服务器..."
    void AddressBookImportActionExecute(); // "从通讯录服务器导入..."
    void ConfirmImportFile(const QString& fileName);
    ListCommands* Commands() const { return listCommands_; }

    // Today's text of the status bar, from the local date.
    static QString CurrentTodayText();

    // The record panel's commands (RecordPanel does the work).
    void NewActionExecute();
    void SaveActionExecute();
    void DelActionExecute();
    void CheckActionExecute();
    void Button1Click();
    void N57Click();
    bool FormCloseQuery();
    // Ages and today's text for a new local date.
    void DayChanged();

    BirthdayListModel* Model() const { return model_; }
    bool SearchAnimating() const;
    // The search bar is shown (also while it slides), whether or not the window is on screen.
    bool SearchBarShown() const;
    // The status-bar texts, for checks.
    QString StatusText(int panel) const;
    // Reads the list again, keeping the current row, when another program has changed the
    // file since the last look; an unsaved edit in the panel postpones it until the edit ends.
    void CheckFileChanged();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FormCreate();
    void BuildActions();
    void BuildList();
    void ApplySortTitles();
    void SearchStep();
    // The list's mode and search as the window shows them; `quiet`: an empty recent list is not
    // announced (a refresh nobody asked for).
    ListMode::Request ListRequest(const QString& keyword, bool reread, bool quiet) const;
    void ShowRecordCount();
    void ShowState();
    void SelectCurrentRow(int row);
    void ListenForClose();
    void RestorePlacement();
    void SavePlacement();
    // Shrinks and moves the window so that all of it, status bar included, lies on the work area.
    void KeepOnWorkArea();

    // The widgets, found by the checks through their object names.
    QTabWidget* PageControl1;
    QTableView* DBGrid1;
    QWidget* Panel3;
    QLabel* Label1; // "关键字"
    QLineEdit* Edit1;
    QLabel* Label2; // "<-在此输入"
    QLabel* StatusPanels[3];
    QAction* RecentAction;
    QAction* SearchAction;
    QAction* FileExit1;
    QTimer* Timer1 = nullptr;
    RecordPanel* GroupBox1 = nullptr;
    QAction* NewAction;
    QAction* SaveAction;
    QAction* DelAction;
    QAction* CheckAction;

    TAppSettings& settings_;
    store::TDM1& dm_;
    UserDialogs& dialogs_;
    const std::string versionText_;
    ListSort sort_;
    ListMode listMode_;
    BirthdayListModel* model_ = nullptr;
    CalendarTab* calendarTab_ = nullptr;
    FeedRewriter* feed_ = nullptr;
    QTimer* searchTimer_ = nullptr;
    int searchTarget_ = 0; // height the bar grows to, or 0 while shrinking
    int searchBarHeight_ = 50;
    bool syncingSelection_ = false;
    bool shownOnce_ = false;
    bool resizing_ = false;
    QTimer* fileWatch_ = nullptr;
    FileChangeWatch fileChanges_;
    std::unique_ptr<CompanionContext> companions_;
    MidnightTimer* midnight_ = nullptr;
    std::unique_ptr<platform::MessagePort> closePort_;
    QSocketNotifier* closeNotifier_ = nullptr;
    ListCommands* listCommands_ = nullptr;
};

} // namespace tessaly
