/*
 * Shows and edits the current row of the data module's birthday list query, in a group box of
 * name, date, phone, card, points, sex and memo fields. ShowCurrentRecord fills the controls with
 * loading_ set, so only the user's own changes reach the handlers; these put the query into edit
 * mode and set editing_ and dateTouched_. The save, cancel and close paths check the fields, then
 * StoreAndPost writes the form into the record and posts it. The panel finds the owner's actions
 * by object name, so BindActions must run after the owner has made them, and DataStateChanged
 * keeps those actions in step with the query's state.
 */
#include "RecordPanel.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstdlib>

#include "ApplicationTitle.h"
#include "Autostart.h"
#include "Companions.h"
#include "ErrorText.h"
#include "FieldValue.h"
#include "InputAccountForm.h"
#include "NewBthDayF.h"
#include "NewRecord.h"
#include "NewRecordChecks.h"
#include "PaletteColors.h"
#include "PersonRows.h"
#include "RecordForm.h"
#include "RecordFormControls.h"
#include "RecordLookups.h"
#include "Settings.h"
#include "SexFromName.h"
#include "TDM1.h"
#include "TQMVDatePicker.h"
#include "UserDialogs.h"
#include "WorkQuery.h"
#include "guisupport/QtText.h"
#include "lunacore.h"
#include "lunar_helpers.h"

namespace tessaly {

namespace {

// The limit counts QString characters (UTF-16 units); Memo1Change cuts longer text down to this
// size.
constexpr int kMemoLimit = 2048;
constexpr char kTotalNotInteger[] = "总积分必须是整数！";

// The actions that need at least one record.
constexpr const char* kRecordActions[] = {"DelAction", "SendAllAction", "SendSelAction",
                                          "SaveAllToAction", "SaveSingToAction"};

// Both states count as an unsaved change: an existing row being edited or a new one being
// inserted.
bool InEditMode(const store::Query& query) {
    return query.State() == store::DataSetState::Edit ||
           query.State() == store::DataSetState::Insert;
}

} // namespace

// The actions are not bound here: they belong to the owner and are found by name later, in
// BindActions.
RecordPanel::RecordPanel(TAppSettings& settings, store::TDM1& dm, UserDialogs& dialogs,
                         QWidget* owner)
    : QGroupBox(owner), settings_(settings), dm_(dm), dialogs_(dialogs), owner_(owner) {
    setObjectName("GroupBox1");
    setFixedWidth(kWidth);
    BuildControls();
}

// The hint label's text takes the panel palette's red mark, so it is set again whenever the
// palette changes.
void RecordPanel::ColourHint() {
    QPalette hint = Label3->palette();
    hint.setColor(QPalette::WindowText, datectl::MarkRed(palette()));
    Label3->setPalette(hint);
}

void RecordPanel::changeEvent(QEvent* event) {
    // The check covers a palette change that comes before BuildControls has made the label.
    if (event->type() == QEvent::PaletteChange && Label3) ColourHint();
    QGroupBox::changeEvent(event);
}

void RecordPanel::BuildControls() {
    const auto label = [this](const char* text, QWidget* field) {
        return FieldLabel(QString::fromUtf8(text), field, this);
    };

    Label3 = new QLabel(QStringLiteral("当前没有数据，请点击“添加”按钮添加新记录!"), this);
    Label3->setObjectName("Label3");
    ColourHint();
    Label3->setWordWrap(true);
    Label3->hide();

    const BuiltRecordForm form =
        BuildRecordForm(this, dialogs_, QStringLiteral("阳历"), QStringLiteral("农历"));
    Edit1a = form.controls.name;
    QMVDatePicker1 = form.controls.picker;
    Edit2 = form.controls.phone;
    Edit3 = form.controls.card;
    Edit4 = form.controls.points;
    // The settings decide whether the total can be typed; the add-points button changes it either
    // way.
    Edit4->setReadOnly(settings_.m_total_count_readonly);
    GroupBox2 = form.mode;
    RadioButton1 = form.controls.gregorian;
    RadioButton2 = form.lunar;
    SexLabel = form.sexLabel;
    ComboBox1 = form.controls.sex;
    Memo1 = form.controls.memo;
    Memo1->setAccessibleName(QStringLiteral("提醒备注"));

    Button1 = new QPushButton(QStringLiteral("增添积分"), this);
    Button1->setObjectName("Button1");
    // Tab goes from the total to its button, as they stand side by side.
    setTabOrder(Edit4, Button1);

    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName("SpeedButton1");
    SpeedButton1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    SpeedButton1->hide();

    auto* fields = new QGridLayout;
    fields->addWidget(label("姓名", Edit1a), 0, 0);
    fields->addWidget(Edit1a, 0, 1, 1, 2);
    fields->addWidget(label("生日", QMVDatePicker1), 1, 0);
    fields->addWidget(QMVDatePicker1, 1, 1, 1, 2);
    fields->addWidget(label("手机", Edit2), 2, 0);
    fields->addWidget(Edit2, 2, 1, 1, 2);
    fields->addWidget(label("卡号", Edit3), 3, 0);
    fields->addWidget(Edit3, 3, 1, 1, 2);
    fields->addWidget(label("总积分", Edit4), 4, 0);
    fields->addWidget(Edit4, 4, 1);
    fields->addWidget(Button1, 4, 2);
    fields->addWidget(SexLabel, 5, 0);
    fields->addWidget(ComboBox1, 5, 1, 1, 2);
    fields->setColumnStretch(1, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(SpeedButton1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label3);
    layout->addLayout(fields);
    layout->addWidget(GroupBox2);
    layout->addWidget(Memo1, 1);
    layout->addLayout(bottom);

    // Every field edit goes through Edit1aChange, so typing in any of them starts the query's
    // edit.
    for (QLineEdit* edit : {Edit1a, Edit2, Edit3, Edit4})
        connect(edit, &QLineEdit::textChanged, this, &RecordPanel::Edit1aChange);
    // A typed digit starts the edit before the date itself changes (when the field is left).
    connect(QMVDatePicker1, &datectl::TQMVDatePicker::OnChange, this, &RecordPanel::DateChange);
    connect(QMVDatePicker1, &datectl::TQMVDatePicker::Edited, this, &RecordPanel::DateChange);
    for (QRadioButton* radio : {RadioButton1, RadioButton2})
        connect(radio, &QRadioButton::clicked, this, &RecordPanel::DateChange);
    connect(Memo1, &QPlainTextEdit::textChanged, this, &RecordPanel::Memo1Change);
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &RecordPanel::ComboBox1Change);
    connect(Button1, &QPushButton::clicked, this, &RecordPanel::Button1Click);
}

void RecordPanel::BindActions() {
    // The tool button mirrors the save action's text and enabled state; the first DataStateChanged
    // sets the actions for the query's current state.
    if (QAction* save = Action("SaveAction")) SpeedButton1->setDefaultAction(save);
    DataStateChanged();
}

bool RecordPanel::Editing() const {
    return InEditMode(dm_.BtdNtyADOQuery);
}

QAction* RecordPanel::Action(const char* name) const {
    // The lookup searches all of the owner's descendants by object name. It gives null without an
    // owner or a match, and EnableAction then does nothing.
    return owner_ ? owner_->findChild<QAction*>(QString::fromLatin1(name)) : nullptr;
}

void RecordPanel::EnableAction(const char* name, bool enabled) const {
    if (QAction* action = Action(name)) action->setEnabled(enabled);
}

void RecordPanel::SetInputsEnabled(bool enabled) {
    for (QWidget* w : std::initializer_list<QWidget*>{Edit1a, Edit2, ComboBox1, QMVDatePicker1,
                                                      GroupBox2, Memo1})
        w->setEnabled(enabled);
}

void RecordPanel::ShowCurrentRecord(store::Query& query) {
    if (&query != &dm_.BtdNtyADOQuery) return;
    // While loading_ is set, the change handlers return at once, so filling the fields never
    // starts an edit.
    loading_ = true;
    // An inactive query counts as empty: inputs and record actions are disabled and the empty-list
    // hint is shown.
    const int n = query.Active() ? query.RecordCount() : 0;
    for (const char* name : kRecordActions)
        EnableAction(name, n > 0);
    SetInputsEnabled(n > 0);
    Label3->setVisible(n == 0);
    // The flag is cleared so that a save without touching the date leaves the stored date as it is
    // (FormValues drops it).
    dateTouched_ = false;
    QString notice;
    if (n > 0 && query.RecNo() >= 0) {
        const auto text = [&](const char* column) {
            return qs(query.FieldByName(column).AsString());
        };
        Edit1a->setText(text("FName"));
        Edit2->setText(text("TelNum1"));
        Edit3->setText(text("cardnum"));
        Edit4->setText(text("accountvalue"));
        // A stored sex text that is not an item of the box gives -1 and leaves the box blank.
        ComboBox1->setCurrentIndex(ComboBox1->findText(text("EMail2")));
        const bool gregorian = query.FieldByName("FGregorian").AsBoolean();
        RadioButton1->setChecked(gregorian);
        RadioButton2->setChecked(!gregorian);
        Memo1->setPlainText(qs(store::MemoTextOfNote(query.FieldByName("FCaption").AsString())));
        // The picker's calendar is set from the radio buttons before the date is put into it.
        ApplyShowMode();
        if (!ShowDate(query))
            notice = QStringLiteral("“%1”的生日%2-%3-%4不是有效日期，请重新输入生日")
                         .arg(text("FName"), text("BYear"), text("BMonth"), text("BDay"));
    } else {
        for (QLineEdit* edit : {Edit1a, Edit2, Edit3, Edit4})
            edit->clear();
        ComboBox1->setCurrentIndex(-1);
        Memo1->clear();
    }
    loading_ = false;
    // The notice is emitted on every call, as an empty text when the date was valid.
    emit RecordNotice(notice);
}

// The stored date into the picker. A date that cannot be built empties the picker rather than
// leave the previous record's date there, where a save would take it for this record's.
bool RecordPanel::ShowDate(store::Query& query) {
    const int year = static_cast<int>(query.FieldByName("BYear").AsInteger());
    const int month = static_cast<int>(query.FieldByName("BMonth").AsInteger());
    const int day = static_cast<int>(query.FieldByName("BDay").AsInteger());
    // A zero year, month or day means no date was stored; the picker is then emptied.
    if (year != 0 && month != 0 && day != 0) {
        if (RadioButton1->isChecked()) {
            if (GDateIsValid(year, month, day)) {
                QMVDatePicker1->SetDate(static_cast<double>(EncodeDate(year, month, day)));
                return true;
            }
        } else {
            // A leap month missing from its own year is shown in the first later year that has
            // it.
            const int leap = month < 0 ? 1 : 0;
            for (int y = year; y <= 2100; ++y) {
                if (PDateIsValid(y, std::abs(month), day, leap)) {
                    QMVDatePicker1->SetDate(LunarToDate(y, std::abs(month), day, leap));
                    return true;
                }
            }
        }
    }
    QMVDatePicker1->SetIsNull(true);
    return false;
}

void RecordPanel::ApplyShowMode() {
    QMVDatePicker1->SetShowMode(RadioButton2->isChecked() ? datectl::smLunar
                                                          : datectl::smGregorian);
}

void RecordPanel::Edit1aChange() {
    if (loading_) return;
    store::Query& list = dm_.BtdNtyADOQuery;
    // An empty list has no row to edit: nothing typed there starts a record.
    if (list.Active() && !list.IsEmpty()) {
        // The flag is set only when this change moves the query out of browse state, and it stays
        // set after that; a row already being inserted does not set it.
        editing_ = editing_ || !InEditMode(list);
        list.Edit();
    }
    // After a radio button click, this switches the picker's calendar to match.
    ApplyShowMode();
}

void RecordPanel::DateChange() {
    if (loading_) return;
    // A touched date is part of the form values that get saved; an untouched one is left out.
    dateTouched_ = true;
    Edit1aChange();
}

void RecordPanel::ComboBox1Change() {
    if (loading_) return;
    store::Query& list = dm_.BtdNtyADOQuery;
    if (list.Active() && !list.IsEmpty()) {
        editing_ = editing_ || !InEditMode(list);
        list.Edit();
    }
}

void RecordPanel::Memo1Change() {
    if (loading_) return;
    const QString text = Memo1->toPlainText();
    // Pasting 2050 characters leaves the first 2048 with the cursor at the end; loading_ keeps the
    // second textChanged from coming back here.
    if (text.size() > kMemoLimit) {
        loading_ = true;
        Memo1->setPlainText(text.left(kMemoLimit));
        Memo1->moveCursor(QTextCursor::End);
        loading_ = false;
    }
    Edit1aChange();
}

void RecordPanel::DataStateChanged() {
    store::Query& list = dm_.BtdNtyADOQuery;
    QAction* save = Action("SaveAction");
    // Edit enables saving. Insert leaves the action as it was. Any other state ends the panel's
    // edit and disables saving.
    switch (list.State()) {
    case store::DataSetState::Edit:
        if (save) save->setEnabled(true);
        break;
    case store::DataSetState::Insert:
        break;
    default:
        editing_ = false;
        dateTouched_ = false;
        if (save) save->setEnabled(false);
        // A row just added stands where it was inserted; once the command that added it is
        // done, it goes where the order puts it.
        if (lastState_ == store::DataSetState::Insert && !placePending_) {
            placePending_ = true;
            QMetaObject::invokeMethod(this, &RecordPanel::PlaceNewRow, Qt::QueuedConnection);
        }
        break;
    }
    lastState_ = list.State();
    // The tool button is shown only while saving is possible.
    SpeedButton1->setVisible(save && save->isEnabled());
    const bool rows = list.Active() && !list.IsEmpty();
    EnableAction("SaveSingToAction", rows);
    EnableAction("SaveAllToAction", rows);
}

void RecordPanel::PlaceNewRow() {
    placePending_ = false;
    store::Query& list = dm_.BtdNtyADOQuery;
    if (!list.Active() || Editing()) return;
    // Setting the same sort again orders the rows anew, which moves the new row to its sorted
    // place; ShowCurrentRecord then shows the row now current.
    if (!list.Sort().empty()) list.SetSort(list.Sort());
    ShowCurrentRecord(list);
}

store::RecordFormValues RecordPanel::FormValues() const {
    const RecordFormControls controls{.name = Edit1a,
                                      .picker = QMVDatePicker1,
                                      .phone = Edit2,
                                      .card = Edit3,
                                      .points = Edit4,
                                      .sex = ComboBox1,
                                      .gregorian = RadioButton1,
                                      .memo = Memo1};
    store::RecordFormValues values = controls.Values();
    // An untouched date is not written back. This matters for a leap-month date that ShowDate
    // moved to a later year, which would otherwise be stored with that year.
    if (!dateTouched_) values.date.reset();
    return values;
}

bool RecordPanel::CommitDate() {
    return QMVDatePicker1->CommitTyping();
}

bool RecordPanel::EditedRowStillStored() {
    store::Query& list = dm_.BtdNtyADOQuery;
    // Only an edited row has a bookmark to look up; a row being inserted has no stored row yet and
    // passes.
    const auto iid = list.State() == store::DataSetState::Edit ? list.GetBookmark() : std::nullopt;
    if (!iid) return true;
    const store::RowHit hit = store::FindPerson(dm_, *iid);
    // Any result other than Absent passes only when it is Found, and it gives no message.
    if (hit != store::RowHit::Absent) return hit == store::RowHit::Found;
    dialogs_.ShowInformation(FormatS("“%s”的记录已被其他程序删除，修改没有保存。",
                                     list.FieldByName("FName").AsString()));
    return false;
}

bool RecordPanel::StoreAndPost() {
    store::Query& list = dm_.BtdNtyADOQuery;
    // A record is never stored without a name.
    if (Edit1a->text().isEmpty()) {
        dialogs_.ShowInformation("名字不能为空!");
        return false;
    }
    // The flag is copied before posting, because the query's return to browse state clears
    // dateTouched_ through DataStateChanged.
    const bool dateChanged = dateTouched_;
    try {
        if (!EditedRowStillStored()) return false;
        store::StoreFormToRecord(list, FormValues(), store::LocalNow());
        list.Post();
    } catch (const std::exception& e) {
        dialogs_.ShowInformation(std::string("保存记录失败：\r") + store::DescribeError(e));
        return false;
    }
    // Listeners are told only when the saved date was touched; a change to other fields alone
    // emits nothing.
    if (dateChanged) emit RecordsChanged();
    return true;
}

void RecordPanel::SaveActionExecute() {
    // Digits that name no date stop the save before anything else is checked.
    if (!CommitDate()) return;
    store::Query& list = dm_.BtdNtyADOQuery;
    if (!InEditMode(list)) return;
    if (Edit1a->text().isEmpty()) {
        dialogs_.ShowInformation("名字不能为空!");
        return;
    }
    // The checks run in order (name, phone, points), and only the first one that fails is
    // reported.
    if (!store::PhoneLooksRight(Edit2->text().toStdString())) {
        dialogs_.ShowInformation("似乎号码不对哦!");
        return;
    }
    if (!store::PointsTextIsValid(Edit4->text().toStdString())) {
        dialogs_.ShowInformation(kTotalNotInteger);
        return;
    }
    // StoreAndPost reports its own failures, so its result is not needed here.
    StoreAndPost();
}

void RecordPanel::AskSaveBeforeCancel(store::Query& dataSet) {
    // Digits still being typed are part of the edit; a date they do not name is dropped.
    if (!CommitDate()) dateTouched_ = false;
    // There is nothing to ask when the edit was not started by the panel or the query has already
    // left edit mode.
    if (!editing_ || !InEditMode(dataSet)) return;
    const std::string question = Edit1a->text().isEmpty()
                                     ? "虽然您修改了记录，但是很明显你没有输入名字，保存吗?"
                                     : "您修改了记录，保存吗?";
    if (dialogs_.Confirm(question) == DialogButton::Yes) StoreAndPost();
    // No (or a failed save, a missing name included): the data set drops the changes.
    editing_ = false;
}

void RecordPanel::NewActionExecute() {
    TNewBthDayF dialog(dialogs_, owner_);
    if (dialog.exec() != QDialog::Accepted) return;
    // The hooks let AddNewRecord end the panel's edit and announce changes while it works.
    const NewRecordHooks hooks{.dropping = [this] { editing_ = false; },
                               .changed = [this] { emit RecordsChanged(); }};
    if (AddNewRecord(dm_, dialogs_, dialog.Values(), hooks) != NewRecordResult::Added) return;
    ShowCurrentRecord(dm_.BtdNtyADOQuery);
    emit RecordsChanged();
}

void RecordPanel::DelActionExecute() {
    store::Query& list = dm_.BtdNtyADOQuery;
    if (!list.Active() || list.IsEmpty()) return;
    const std::string name = list.FieldByName("FName").AsString();
    if (dialogs_.Confirm("你选择了删除\"" + name + "\"的记录，记录删除后无法恢复，确认要删除吗?") !=
        DialogButton::Yes)
        return;
    // Clearing the flag first means no save question is asked about the row once it is gone.
    editing_ = false;
    try {
        list.Delete();
    } catch (const std::exception& e) {
        dialogs_.ShowInformation(std::string("删除记录失败：\r") + store::DescribeError(e));
        return;
    }
    emit RecordsChanged();
}

void RecordPanel::Button1Click() {
    std::int64_t total = 0;
    const std::string totalText = Edit4->text().toStdString();
    // An empty total counts as 0: with "120" and 30 points added, the field reads 150 and the memo
    // gets a line for the 30 points.
    if (!totalText.empty() && !store::ParseInteger(totalText, total)) {
        dialogs_.ShowInformation(kTotalNotInteger);
        return;
    }
    Tinput_accountvalue_Form dialog(dialogs_, owner_);
    if (dialog.exec() != QDialog::Accepted) return;
    const long long points = dialog.Points();
    Edit4->setText(QString::number(total + points));
    Memo1->setPlainText(qs(
        store::MemoWithPointsLine(Memo1->toPlainText().toStdString(), store::LocalNow(), points)));
}

void RecordPanel::N57Click() {
    try {
        AnalyseSexOfList(dm_);
    } catch (const std::exception& e) {
        dialogs_.ShowInformation(std::string("分析性别失败：\r") + store::DescribeError(e));
    }
}

void RecordPanel::CheckActionExecute() {
    StartNotifierCheck(dm_.ProgramFolder, dm_.Launcher(), dialogs_);
}

bool RecordPanel::FormCloseQuery() {
    store::Query& list = dm_.BtdNtyADOQuery;
    // Typed digits that name no date keep the window open: the user has been told.
    if (!CommitDate()) return false;
    if (InEditMode(list)) {
        const std::string question =
            Edit1a->text().isEmpty() ? "虽然您修改了记录，但是很明显你没有输入名字，真的要退出吗?"
                                     : "您修改了记录，保存吗?";
        switch (dialogs_.Confirm(question,
                                 {DialogButton::Yes, DialogButton::No, DialogButton::Cancel})) {
        case DialogButton::Cancel:
            return false;
        case DialogButton::Yes:
            // Without a name Yes answers "leave anyway": the nameless edit is dropped, not
            // stored. A save that fails keeps the window open, so the input is not lost.
            if (Edit1a->text().isEmpty()) {
                editing_ = false;
                list.Cancel();
            } else if (!StoreAndPost()) {
                return false;
            }
            break;
        // No closes the dialog (and any other answer than Yes or Cancel): the edit is dropped and
        // closing goes on.
        default:
            editing_ = false;
            list.Cancel();
            break;
        }
    }

    try {
        const std::optional<std::int64_t> count = store::CountRecords(dm_);
        if (count) {
            // A change of more than one record since the last backup asks the question: 100 saved
            // and 102 now asks, 101 does not.
            if (std::llabs(*count - settings_.lastsaverecordcount) > 1 &&
                dialogs_.Confirm(FormatS("为了您的数据安全,%s建议您进行一次数据备份(最好备份到比较"
                                         "安全的地方),确认吗?",
                                         ApplicationTitle)) == DialogButton::Yes) {
                // Yes triggers the owner's save-all action, which runs before the window closes.
                if (QAction* backup = Action("SaveAllToAction")) backup->trigger();
            }
        }
    } catch (const std::exception& e) {
        // Counting is only for the reminder: a file that cannot be read does not keep it open.
        dialogs_.ShowInformation(std::string("统计记录数失败：\r") + store::DescribeError(e));
    }

    // A failed autostart check only warns; the window still closes.
    if (settings_.AutoStartup && !CheckAutostartValue(settings_.registry.Backend(),
                                                      dm_.ProgramFolder, CompanionProgram::Daemon))
        dialogs_.ShowMessage("设定开机自动启动程序失败，这会导致生日提醒功能失效！\r"
                             "请检查开机自动启动项所在文件夹的权限");
    return true;
}

} // namespace tessaly
