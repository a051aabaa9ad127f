/*
 * Builds and runs the manager's main window. A tab widget holds the birthday grid with its sliding
 * search bar and the calendar tab, with the record panel beside it, plus the commands, status bar
 * and timers. The grid reads dm_.BtdNtyADOQuery through BirthdayListModel, and the current row is
 * kept in step both ways between grid and query, guarded by syncingSelection_. Record commands are
 * forwarded to the RecordPanel and list commands to ListCommands, whose change signals invalidate
 * the calendar marks. The store's hooks are installed in FormCreate and cleared in the destructor;
 * timers, window activation and a message port from other starts lead to rereads, closing, raising
 * or importing.
 */
#include "MainF.h"
#include "guisupport/QtText.h"

#include <QAction>
#include <QApplication>
#include <QByteArray>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>
#include <QSocketNotifier>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "AddressBookImportForm.h"
#include "ApplicationTitle.h"
#include "BirthdayCellDelegate.h"
#include "BirthdayListModel.h"
#include "CalendarSyncForm.h"
#include "CalendarTab.h"
#include "Companions.h"
#include "FeedRewriter.h"
#include "ListCommands.h"
#include "ListTexts.h"
#include "MainActions.h"
#include "Manual.h"
#include "OptionsForm.h"
#include "RecordPanel.h"
#include "Settings.h"
#include "SoftwareUpdates.h"
#include "SupportPage.h"
#include "TDM1.h"
#include "UserDialogs.h"
#include "WindowPlacement.h"
#include "guisupport/GuiFont.h"
#include "guisupport/MidnightTimer.h"
#include "lunacore.h"
#include "lunar_helpers.h"
#include "platform/MessagePort.h"
#include "platform/SecretStore.h"

namespace tessaly {

namespace {

// The window's place between runs, as Qt's geometry bytes in hexadecimal.
const std::string kPlacementKey = std::string(kSettingsKey) + "\\FormPlacement";
// The value name under kPlacementKey that holds the geometry.
constexpr char kPlacementValue[] = "MainF";

// How often the file is looked at for changes by other programs while the window stays active.
constexpr int kFileWatchMs = 5000;

// One width per model column in model order; the hidden column gets its width too, for when recent
// mode shows it.
constexpr int kColumnWidths[BirthdayListModel::kColumns] = {100, 124, 52, 30, 30, 80, 63, 120};

// Today's Gregorian year and lunar date.
struct TodayForTitles {
    int year;
    LunarDate lunar;
};

// The Gregorian year comes from decoding today's date value. When today has no lunar date,
// kBeforeLunarRange is used.
TodayForTitles Today() {
    const TodayInBothCalendars today = TodayLunar();
    std::uint16_t y = 0, m = 0, d = 0;
    DecodeDate(static_cast<std::int64_t>(today.date), &y, &m, &d);
    return {y, today.lunar.value_or(kBeforeLunarRange)};
}

} // namespace

// The order matters. BuildList comes first because BuildMainCommands needs DBGrid1. BindActions
// needs the actions. ListCommands is created after both because its lambdas read RecentAction and
// Edit1. FormCreate runs last, once every widget the hooks touch exists.
TMainF::TMainF(TAppSettings& settings, store::TDM1& dm, UserDialogs& dialogs,
               const std::string& versionText, QWidget* parent)
    : QMainWindow(parent), settings_(settings), dm_(dm), dialogs_(dialogs),
      versionText_(versionText), sort_(settings.orderindex, settings.orderasc),
      listMode_(dm, dialogs),
      companions_(new CompanionContext{dm.ProgramFolder, settings.registry.Backend(), dm.Launcher(),
                                       dialogs}) {
    setObjectName("MainF");
    const QString title = qs(ApplicationTitle) + "-(" + qs(versionText) + ")";
    setWindowTitle(title);
    setFont(SongFont(15));
    BuildList();
    BuildActions();
    GroupBox1->BindActions();
    // Both lambdas read the window at call time: the checked state of RecentAction and the current
    // search text.
    listCommands_ = new ListCommands(
        this, settings, dm, dialogs, versionText, [this] { return RecentAction->isChecked(); },
        [this] { RequeryList(Edit1->text()); });
    // The parts that add or delete records have the calendar mark the year again.
    connect(GroupBox1, &RecordPanel::RecordsChanged, calendarTab_, &CalendarTab::InvalidateMarks);
    connect(listCommands_, &ListCommands::recordsChanged, calendarTab_,
            &CalendarTab::InvalidateMarks);
    FormCreate();
}

// Finish comes first so unwritten feed changes are written while the window is still whole.
// Clearing the hooks stops the store from calling back into the window and its panel after they
// are gone.
TMainF::~TMainF() {
    feed_->Finish();
    dm_.AfterScrollHook = nullptr;
    dm_.StateChangeHook = nullptr;
    dm_.BeforeCancelHook = nullptr;
}

void TMainF::BuildActions() {
    BuildMainCommands(*this, DBGrid1);
    RecentAction = findChild<QAction*>("RecentAction");
    SearchAction = findChild<QAction*>("SearchAction");
    FileExit1 = findChild<QAction*>("FileExit1");
    NewAction = findChild<QAction*>("NewAction");
    SaveAction = findChild<QAction*>("SaveAction");
    DelAction = findChild<QAction*>("DelAction");
    CheckAction = findChild<QAction*>("CheckAction");
}

void TMainF::BuildList() {
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    auto* listTab = new QWidget(PageControl1);
    auto* listLayout = new QVBoxLayout(listTab);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(0);

    DBGrid1 = new QTableView(listTab);
    DBGrid1->setObjectName("DBGrid1");
    DBGrid1->setAccessibleName(QStringLiteral("生日列表"));
    // The model reads the shared query directly, so the grid shows whatever the query currently
    // holds.
    model_ = new BirthdayListModel(dm_.BtdNtyADOQuery, this);
    DBGrid1->setModel(model_);
    DBGrid1->setItemDelegate(new BirthdayCellDelegate(DBGrid1));
    // Cells cannot be edited in the grid, and exactly one whole row is selected at a time.
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setShowGrid(true);
    DBGrid1->setWordWrap(false);
    DBGrid1->verticalHeader()->setDefaultSectionSize(20);
    DBGrid1->verticalHeader()->setFixedWidth(12);
    DBGrid1->horizontalHeader()->setSectionsClickable(true);
    DBGrid1->horizontalHeader()->setHighlightSections(false);
    for (int c = 0; c < BirthdayListModel::kColumns; ++c)
        DBGrid1->setColumnWidth(c, kColumnWidths[c]);
    // The column starts hidden; RecentActionExecute shows it only in recent mode.
    DBGrid1->setColumnHidden(BirthdayListModel::kHiddenColumn, true);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TMainF::DBGrid1TitleClick);
    // Moving the grid's current row moves the query. The flag stops the model's own
    // currentRowChanged echo from calling SelectCurrentRow back into the grid.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (syncingSelection_ || !current.isValid()) return;
                syncingSelection_ = true;
                dm_.BtdNtyADOQuery.MoveTo(current.row());
                syncingSelection_ = false;
            });
    connect(model_, &BirthdayListModel::currentRowChanged, this, &TMainF::SelectCurrentRow);
    // After a reset, such as a requery, the grid re-selects the query's current record.
    connect(model_, &QAbstractItemModel::modelReset, this,
            [this] { SelectCurrentRow(dm_.BtdNtyADOQuery.RecNo()); });
    listLayout->addWidget(DBGrid1);

    Panel3 = new QWidget(listTab);
    Panel3->setObjectName("Panel3");
    auto* barLayout = new QHBoxLayout(Panel3);
    Label1 = new QLabel(QStringLiteral("关键字"), Panel3);
    Label1->setObjectName("Label1");
    Edit1 = new QLineEdit(Panel3);
    Edit1->setObjectName("Edit1");
    Label1->setBuddy(Edit1);
    Label2 = new QLabel(QStringLiteral("<-在此输入"), Panel3);
    Label2->setObjectName("Label2");
    // The link colour: blue in light palettes, a light blue that reads on dark ones.
    Label2->setForegroundRole(QPalette::Link);
    barLayout->addWidget(Label1);
    barLayout->addWidget(Edit1, 1);
    barLayout->addWidget(Label2);
    // The bar keeps its full height while hidden; SearchActionExecute and SearchStep slide it open
    // and shut.
    Panel3->setFixedHeight(searchBarHeight_);
    Panel3->hide();
    listLayout->addWidget(Panel3);
    connect(Edit1, &QLineEdit::textChanged, this, &TMainF::Edit1Change);

    PageControl1->addTab(listTab, QStringLiteral("普通视图"));
    // The calendar asks for connection parameters through a function, so it reads the settings
    // each time it connects.
    calendarTab_ = new CalendarTab([this] { return settings_.GetConnectionParams(settings_.wsp); },
                                   dialogs_, PageControl1);
    PageControl1->addTab(calendarTab_, QStringLiteral("月历视图"));
    connect(PageControl1, &QTabWidget::currentChanged, this, &TMainF::PageControl1Change);
    auto* central = new QWidget(this);
    auto* centralLayout = new QHBoxLayout(central);
    centralLayout->setContentsMargins(0, 0, 0, 0);
    centralLayout->addWidget(PageControl1, 1);
    GroupBox1 = new RecordPanel(settings_, dm_, dialogs_, this);
    centralLayout->addWidget(GroupBox1);
    setCentralWidget(central);

    // Every change of the records from now on makes the calendar feed be rewritten, when one is
    // set.
    feed_ = new FeedRewriter(settings_, dm_, dialogs_, FeedRewriter::kQuietMs, this);

    searchTimer_ = new QTimer(this);
    // The bar moves one pixel per tick, so a bar 30 pixels high, for example, takes about 30 ticks
    // of 4 ms to open.
    searchTimer_->setInterval(4);
    connect(searchTimer_, &QTimer::timeout, this, &TMainF::SearchStep);

    // The three panels show the data state, the record count and today's text; only the last one
    // stretches.
    const int widths[3] = {50, 150, 200};
    for (int i = 0; i < 3; ++i) {
        StatusPanels[i] = new QLabel(this);
        StatusPanels[i]->setMinimumWidth(widths[i]);
        statusBar()->addWidget(StatusPanels[i], i == 2 ? 1 : 0);
    }
}

void TMainF::FormCreate() {
    // The close port is set up first, so a close or import request can arrive as soon as the
    // window runs.
    ListenForClose();
    ApplySortTitles();
    // The stored sort order is applied to the query before the list is first shown.
    dm_.BtdNtyADOQuery.SetSort(sort_.SortText());

    resizing_ = false;
    // The timer starts at once; its first tick clears resizing_ and repaints the pages.
    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, &TMainF::Timer1Timer);
    Timer1->start();

    // The store calls these hooks on scrolling, on state changes and before a cancel, and they
    // keep the status bar and the record panel current.
    dm_.AfterScrollHook = [this](store::Query& q) {
        ShowRecordCount();
        GroupBox1->ShowCurrentRecord(q);
    };
    dm_.StateChangeHook = [this](store::DataSource&) {
        ShowState();
        GroupBox1->DataStateChanged();
        // A refresh put off by an edit follows once the edit has ended.
        if (fileChanges_.Pending() && !GroupBox1->Editing())
            QMetaObject::invokeMethod(this, &TMainF::CheckFileChanged, Qt::QueuedConnection);
    };
    dm_.BeforeCancelHook = [this](store::Query& q) { GroupBox1->AskSaveBeforeCancel(q); };
    connect(GroupBox1, &RecordPanel::RecordNotice, this, [this](const QString& text) {
        if (text.isEmpty())
            statusBar()->clearMessage();
        else
            statusBar()->showMessage(text);
    });
    // Called directly once, because the hooks fire only on later changes.
    GroupBox1->ShowCurrentRecord(dm_.BtdNtyADOQuery);
    GroupBox1->DataStateChanged();
    fileWatch_ = new QTimer(this);
    fileWatch_->setInterval(kFileWatchMs);
    connect(fileWatch_, &QTimer::timeout, this, &TMainF::CheckFileChanged);
    fileWatch_->start();
    // Checks once at start instead of waiting for the first 5-second tick.
    CheckFileChanged();
    midnight_ = new MidnightTimer(this);
    connect(midnight_, &MidnightTimer::DayChanged, this, &TMainF::DayChanged);

    StatusPanels[0]->setText(QStringLiteral("浏览"));
    ShowRecordCount();
    PageControl1->setCurrentIndex(0);
    // Sets today in the model and the status bar now; MidnightTimer's DayChanged repeats this when
    // the date changes.
    DayChanged();

    // Default size. RestorePlacement overrides it when a placement is stored, then KeepOnWorkArea
    // keeps the result on screen.
    resize(800, 635);
    RestorePlacement();
    KeepOnWorkArea();
}

void TMainF::DayChanged() {
    const TodayForTitles t = Today();
    model_->SetToday(t.year, t.lunar.year);
    StatusPanels[2]->setText(QStringLiteral("今天是 %1").arg(CurrentTodayText()));
}

// These record commands are handled entirely by the record panel.
void TMainF::NewActionExecute() {
    GroupBox1->NewActionExecute();
}
void TMainF::SaveActionExecute() {
    GroupBox1->SaveActionExecute();
}
void TMainF::DelActionExecute() {
    GroupBox1->DelActionExecute();
}
void TMainF::CheckActionExecute() {
    GroupBox1->CheckActionExecute();
}
void TMainF::Button1Click() {
    GroupBox1->Button1Click();
}
void TMainF::N57Click() {
    GroupBox1->N57Click();
}
bool TMainF::FormCloseQuery() {
    return GroupBox1->FormCloseQuery();
}

QString TMainF::CurrentTodayText() {
    const TodayForTitles t = Today();
    return qs(TodayText(t.year, t.lunar.year, t.lunar.month, t.lunar.day, t.lunar.leap));
}

void TMainF::ApplySortTitles() {
    QStringList titles;
    for (int c = 0; c < BirthdayListModel::kColumns; ++c)
        titles << qs(sort_.Title(c));
    model_->SetTitles(titles);
}

// Nothing happens when sort_.Click reports no change. Otherwise the query's sort, the column
// titles and the stored setting all follow.
void TMainF::DBGrid1TitleClick(int column) {
    if (!sort_.Click(column)) return;
    dm_.BtdNtyADOQuery.SetSort(sort_.SortText());
    ApplySortTitles();
    RememberSort(sort_, settings_, dialogs_);
}

void TMainF::RequeryList(const QString& keyword, bool reread) {
    listMode_.Requery(ListRequest(keyword, reread, false), [this] { ShowRecordCount(); });
}

ListMode::Request TMainF::ListRequest(const QString& keyword, bool reread, bool quiet) const {
    // The keyword counts only while the search bar is shown, so text left in a hidden bar does not
    // filter the list.
    return {SearchBarShown() ? keyword.toStdString() : std::string(),
            RecentAction->isChecked(),
            reread,
            quiet,
            settings_.NotifyDays,
            sort_.SortText()};
}

// These list commands are handled by ListCommands.
void TMainF::N62Click() {
    listCommands_->N62Click();
}
void TMainF::N52Click() {
    listCommands_->N52Click();
}
void TMainF::N35Click() {
    listCommands_->N35Click();
}
void TMainF::N50Click() {
    listCommands_->N50Click();
}
void TMainF::N91Click() {
    listCommands_->N91Click();
}
void TMainF::N64Click() {
    listCommands_->N64Click();
}
void TMainF::N58Click() {
    listCommands_->N58Click();
}
void TMainF::SaveAllToActionExecute() {
    listCommands_->SaveAllToActionExecute();
}
void TMainF::SaveSingToActionExecute() {
    listCommands_->SaveSingToActionExecute();
}
void TMainF::SaveAsXLSActionExecute() {
    listCommands_->SaveAsXLSActionExecute();
}
void TMainF::N56Click() {
    listCommands_->N56Click();
}
void TMainF::VCardExportClick() {
    listCommands_->VCardExportClick();
}
void TMainF::N49Click() {
    listCommands_->N49Click();
}
void TMainF::IcsExportActionExecute() {
    listCommands_->IcsExportActionExecute();
}
void TMainF::LoadActionExecute() {
    listCommands_->LoadActionExecute();
}
void TMainF::SendSelActionExecute() {
    listCommands_->SendSelActionExecute();
}
void TMainF::SendAllActionExecute() {
    listCommands_->SendAllActionExecute();
}
void TMainF::AboutActionExecute() {
    listCommands_->AboutActionExecute();
}

void TMainF::N25Click() {
    TOptionsForm form(settings_, dm_, *companions_, this);
    // Nothing of the window reads the file while maintenance has it closed: the list lets go of
    // its rows and the calendar's worker of its connection.
    connect(&form, &TOptionsForm::databaseClosing, this, [this] {
        dm_.BtdNtyADOQuery.Close();
        calendarTab_->HoldMarks();
    });
    // Maintenance may have moved, compacted or re-keyed the file: the list and the calendar's
    // marks are read again from it.
    connect(&form, &TOptionsForm::databaseReopened, this, [this] {
        RequeryList(Edit1->text());
        calendarTab_->ResumeMarks();
    });
    form.exec();
}
void TMainF::CalendarSyncActionExecute() {
    // The form is declared after the keyring, so it is destroyed first and never outlives the
    // store it was given.
    const auto keyring = platform::OpenKeyringSecretStore();
    TCalendarSyncForm form(settings_, dm_, *keyring, dialogs_, this);
    form.exec();
}
void TMainF::AddressBookImportActionExecute() {
    const auto keyring = platform::OpenKeyringSecretStore();
    TAddressBookImportForm form(
        settings_, dm_, *keyring, dialogs_, [this] { RequeryList(Edit1->text()); }, this);
    form.exec();
}
void TMainF::ConfirmImportFile(const QString& fileName) {
    listCommands_->ConfirmImportFile(fileName);
}

bool TMainF::SearchAnimating() const {
    return searchTimer_->isActive();
}

bool TMainF::SearchBarShown() const {
    return !Panel3->isHidden();
}

void TMainF::SearchActionExecute() {
    // A press during a slide is ignored. Closing targets height 0. Opening shows the bar at 1
    // pixel and grows it to searchBarHeight_.
    if (searchTimer_->isActive()) return;
    if (SearchBarShown()) {
        searchTarget_ = 0;
    } else {
        searchTarget_ = searchBarHeight_;
        Panel3->setFixedHeight(1);
        Panel3->show();
    }
    searchTimer_->start();
}

// One pixel of the search bar's slide; the last step hides or completes it and requeries.
void TMainF::SearchStep() {
    // Closing from height 3, for example, steps to 2, 1 and 0. The bar is then hidden and given
    // its full height back for the next opening. Both ends requery; after closing, the keyword no
    // longer applies because ListRequest checks SearchBarShown.
    const int h = Panel3->height();
    if (searchTarget_ == 0 && h > 0) {
        Panel3->setFixedHeight(h - 1);
    } else if (searchTarget_ > 0 && h < searchTarget_) {
        Panel3->setFixedHeight(h + 1);
    }
    // Repainting the labels at each step draws them at every intermediate height.
    Label1->repaint();
    Label2->repaint();
    const bool done =
        searchTarget_ == 0 ? Panel3->height() == 0 : Panel3->height() >= searchTarget_;
    if (!done) return;
    searchTimer_->stop();
    if (searchTarget_ == 0) {
        Panel3->hide();
        Panel3->setFixedHeight(searchBarHeight_);
    } else {
        Edit1->setFocus();
    }
    RequeryList(Edit1->text(), false);
}

void TMainF::Edit1Change(const QString& text) {
    // The hint shows only while the text is empty. Typing requeries only while the bar is shown.
    Label2->setVisible(text.isEmpty());
    if (SearchBarShown()) RequeryList(text, false);
}

void TMainF::RecentActionExecute() {
    // By the time this runs, the action has already toggled its checked state, so the column
    // follows the new mode.
    DBGrid1->setColumnHidden(BirthdayListModel::kHiddenColumn, !RecentAction->isChecked());
    RequeryList(Edit1->text());
}

void TMainF::FileExit1Execute() {
    close();
}

void TMainF::UpdateActionExecute() {
    ExplainUpdates({versionText_, InstalledByPackage(dm_.ProgramFolder), dm_.Launcher(), dialogs_});
}

void TMainF::HelpActionExecute() {
    OpenManualPage(ManualPage(dm_.ProgramFolder, kManualIndexPage), dm_.Launcher(), dialogs_);
}

void TMainF::N33Click() {
    OpenSupportPage(settings_.SupportPage, ManualPage(dm_.ProgramFolder, kManualHelpPage),
                    dm_.Launcher(), dialogs_);
}

void TMainF::N54Click() {
    N33Click();
}

void TMainF::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // A timer already running is not restarted: the calendar is drawn half a second after the
    // resize began, not only once the dragging has stopped.
    resizing_ = true;
    // resizing_ is set on every resize and cleared by the next tick.
    if (Timer1 && !Timer1->isActive()) Timer1->start();
}

void TMainF::Timer1Timer() {
    Timer1->stop();
    resizing_ = false;
    PageControl1->update();
}

// Recent mode and search belong to the list; the calendar tab has neither.
void TMainF::PageControl1Change(int index) {
    // Recent mode and search are disabled on the calendar tab.
    RecentAction->setEnabled(index == 0);
    SearchAction->setEnabled(index == 0);
}

void TMainF::ShowRecordCount() {
    StatusPanels[1]->setText(QStringLiteral("当前记录数:%1").arg(dm_.BtdNtyADOQuery.RecordCount()));
}

void TMainF::ShowState() {
    switch (dm_.BtdNtyADOQuery.State()) {
    case store::DataSetState::Edit:
        StatusPanels[0]->setText(QStringLiteral("编辑"));
        break;
    case store::DataSetState::Insert:
        StatusPanels[0]->setText(QStringLiteral("插入"));
        break;
    // Any state other than editing or inserting shows as browsing.
    default:
        StatusPanels[0]->setText(QStringLiteral("浏览"));
        break;
    }
}

QString TMainF::StatusText(int panel) const {
    return StatusPanels[panel]->text();
}

void TMainF::CheckFileChanged() {
    // Not while a dialog of ours waits for an answer: the command that opened it is midway.
    if (QApplication::activeModalWidget()) return;
    // The second argument tells Look whether the list may be refreshed now, which is only when
    // nothing is being edited and the query is open. A change seen during an edit is left pending
    // and picked up by the state-change hook.
    if (!fileChanges_.Look(dm_.TotalADOConnection,
                           !GroupBox1->Editing() && dm_.BtdNtyADOQuery.Active()))
        return;
    // The requery rereads the file quietly, keeps the current row, and then has the calendar mark
    // the year again.
    listMode_.RequeryKeepingRow(ListRequest(Edit1->text(), true, true),
                                [this] { ShowRecordCount(); });
    calendarTab_->InvalidateMarks();
}

void TMainF::SelectCurrentRow(int row) {
    if (syncingSelection_) return;
    syncingSelection_ = true;
    // A row outside the model, such as -1 for an empty query, clears the selection.
    if (row >= 0 && row < model_->rowCount())
        DBGrid1->setCurrentIndex(model_->index(row, 0));
    else
        DBGrid1->clearSelection();
    syncingSelection_ = false;
}

void TMainF::ListenForClose() {
    // Only the instance that created the port listens. Any other outcome resets closePort_, and
    // the rest of the method is skipped.
    if (platform::MessagePort::Create(kMainWindowClass, closePort_) !=
        platform::MessagePort::Outcome::Created) {
        closePort_.reset(); // another manager owns the class; only its own close reaches it
        return;
    }
    closeNotifier_ = new QSocketNotifier(closePort_->fd(), QSocketNotifier::Read, this);
    connect(closeNotifier_, &QSocketNotifier::activated, this, [this] {
        // One read may return several messages; each one is handled in turn.
        for (const std::string& message : closePort_->Receive()) {
            // Closing is queued, so close() runs after this socket handler has returned.
            if (message == kCloseMessage)
                QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
            if (message == kRaiseMessage)
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        if (isMinimized()) showNormal();
                        raise();
                        activateWindow();
                    },
                    Qt::QueuedConnection);
            if (message.starts_with(kImportFileMessage)) {
                // Asked after this handler returns, so the socket is not read again inside it.
                const QString file = qs(message.substr(sizeof kImportFileMessage - 1));
                QMetaObject::invokeMethod(
                    this,
                    [this, file] {
                        raise();
                        activateWindow();
                        ConfirmImportFile(file);
                    },
                    Qt::QueuedConnection);
            }
        }
    });
}

void TMainF::RestorePlacement() {
    const auto stored = settings_.registry.Backend().ReadString(platform::RootKey::CurrentUser,
                                                                kPlacementKey, kPlacementValue);
    // A stored value is decoded from hexadecimal and applied. Without one, the window is centred
    // on the primary screen's available area.
    if (stored.ok()) {
        restoreGeometry(QByteArray::fromHex(QByteArray::fromStdString(stored.value)));
        return;
    }
    if (const QScreen* screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TMainF::SavePlacement() {
    auto& registry = settings_.registry.Backend();
    // The key is created before writing, so the first save also succeeds.
    registry.CreateKey(platform::RootKey::CurrentUser, kPlacementKey);
    // A window place that cannot be written only means the next start is centred again.
    registry.WriteString(platform::RootKey::CurrentUser, kPlacementKey, kPlacementValue,
                         saveGeometry().toHex().toStdString());
}

void TMainF::KeepOnWorkArea() {
    // Maximized or full-screen windows are left alone.
    if (isMaximized() || isFullScreen()) return;
    const QScreen* screen = QGuiApplication::screenAt(frameGeometry().center());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect frame = frameGeometry();
    const QRect inner = geometry();
    // The frame's margins around the client area are measured. For example, a frame left edge at
    // 100 with a client left edge at 105 gives 5. They are removed again because setGeometry takes
    // the client rectangle, not the frame.
    const QMargins margins(inner.left() - frame.left(), inner.top() - frame.top(),
                           frame.right() - inner.right(), frame.bottom() - inner.bottom());
    const QRect fitted = FitOnWorkArea(frame, screen->availableGeometry());
    if (fitted != frame) setGeometry(fitted.marginsRemoved(margins));
}

void TMainF::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // The window manager's frame is known only once the window is on screen: fit it again then.
    if (!event->spontaneous() && !shownOnce_) {
        shownOnce_ = true;
        QTimer::singleShot(0, this, &TMainF::KeepOnWorkArea);
    }
}

void TMainF::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Looked at once the activation has been handled, outside whatever delivered it.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        QMetaObject::invokeMethod(this, &TMainF::CheckFileChanged, Qt::QueuedConnection);
}

void TMainF::closeEvent(QCloseEvent* event) {
    // The record panel can refuse the close. Only a close that goes ahead saves the placement.
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    SavePlacement();
    event->accept();
}

} // namespace tessaly
