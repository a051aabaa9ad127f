/*
 * Collects a new birthday record. BuildControls lays out the shared record controls, FormCreate
 * resets them to their starting values, and every edit passes through Edit1aChange or
 * ComboBox1Change to mark the form modified. OK checks the fields against today's date from the
 * injected clock before accepting. Cancelling or closing asks for confirmation while anything is
 * modified, and Values reads the entered record from the controls.
 */
#include "NewBthDayF.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "NewRecordChecks.h"
#include "RecordFormControls.h"
#include "TQMVDatePicker.h"
#include "UserDialogs.h"
#include "guisupport/QtText.h"
#include "lunacore.h"

namespace tessaly {

namespace {

// The index in the sex combo box of the entry a new record starts with.
constexpr int kSexUnknown = 2; // "不关心"

store::CivilDate CivilOf(double date) {
    std::uint16_t y = 0, m = 0, d = 0;
    // The picker's value is truncated to a whole number before DecodeDate splits it into year,
    // month and day.
    DecodeDate(static_cast<std::int64_t>(date), &y, &m, &d);
    return {y, m, d};
}

} // namespace

TNewBthDayF::TNewBthDayF(UserDialogs& dialogs, QWidget* parent,
                         std::function<store::ClockTime()> now)
    : QDialog(parent), dialogs_(dialogs), now_(std::move(now)) {
    setObjectName("NewBthDayF");
    setWindowTitle(QStringLiteral("添加新生日"));
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // BuildControls must come first, because FormCreate fills the controls it creates.
    BuildControls();
    FormCreate();
}

void TNewBthDayF::BuildControls() {
    const auto label = [this](const char* text, QWidget* field = nullptr) {
        return FieldLabel(QString::fromUtf8(text), field, this);
    };
    const BuiltRecordForm form =
        BuildRecordForm(this, dialogs_, QStringLiteral("公历生日"), QStringLiteral("农历生日"));
    Edit1a = form.controls.name;
    QMVDatePicker1 = form.controls.picker;
    Edit2 = form.controls.phone;
    Edit3 = form.controls.card;
    Edit4 = form.controls.points;
    ComboBox1 = form.controls.sex;
    SexLabel = form.sexLabel;
    RadioButton1 = form.controls.gregorian;
    RadioButton2 = form.lunar;
    Memo1 = form.controls.memo;

    auto* fields = new QGridLayout;
    fields->addWidget(label("姓名", Edit1a), 0, 0);
    fields->addWidget(Edit1a, 0, 1, 1, 3);
    fields->addWidget(label("日期", QMVDatePicker1), 1, 0);
    fields->addWidget(QMVDatePicker1, 1, 1, 1, 3);
    fields->addWidget(label("手机", Edit2), 2, 0);
    fields->addWidget(Edit2, 2, 1, 1, 3);
    fields->addWidget(SexLabel, 3, 0);
    fields->addWidget(ComboBox1, 3, 1, 1, 3);
    fields->addWidget(label("卡号", Edit3), 4, 0);
    fields->addWidget(Edit3, 4, 1);
    fields->addWidget(label("积分", Edit4), 4, 2);
    fields->addWidget(Edit4, 4, 3);
    fields->setColumnStretch(1, 3);
    fields->setColumnStretch(3, 2);

    auto* note = new QGroupBox(QStringLiteral("提醒备注"), this);
    note->setObjectName("GroupBox3");
    auto* noteLayout = new QVBoxLayout(note);
    noteLayout->addWidget(Memo1);
    auto* hint = label("提示：提醒备注是在生日提醒的时候显示在生日提醒对话框的辅助说明");
    hint->setWordWrap(true);

    auto* left = new QVBoxLayout;
    left->addLayout(fields);
    left->addWidget(form.mode);
    left->addWidget(note, 1);
    left->addWidget(hint);

    Button1 = new QPushButton(QStringLiteral("确定(&O)"), this);
    Button1->setObjectName("Button1");
    Button2 = new QPushButton(QStringLiteral("取消(&C)"), this);
    Button2->setObjectName("Button2");
    Button1->setAutoDefault(false);
    Button2->setAutoDefault(false);
    auto* right = new QVBoxLayout;
    right->addWidget(Button1);
    right->addWidget(Button2);
    right->addStretch(1);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(right);
    resize(460, 400);

    // Every field, the date and both calendar buttons go to Edit1aChange, so any change marks the
    // form modified and keeps the picker's calendar in step with the buttons.
    for (QLineEdit* edit : {Edit1a, Edit2, Edit3, Edit4})
        connect(edit, &QLineEdit::textChanged, this, &TNewBthDayF::Edit1aChange);
    connect(Memo1, &QPlainTextEdit::textChanged, this, &TNewBthDayF::Edit1aChange);
    connect(QMVDatePicker1, &datectl::TQMVDatePicker::OnChange, this, &TNewBthDayF::Edit1aChange);
    for (QRadioButton* radio : {RadioButton1, RadioButton2})
        connect(radio, &QRadioButton::clicked, this, &TNewBthDayF::Edit1aChange);
    // The sex box only marks the form modified; it leaves the picker alone.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TNewBthDayF::ComboBox1Change);
    connect(Button1, &QPushButton::clicked, this, &TNewBthDayF::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TNewBthDayF::reject);
}

void TNewBthDayF::FormCreate() {
    // While loading_ is set, the change slots ignore the resets below, so they do not count as
    // edits.
    loading_ = true;
    for (QLineEdit* edit : {Edit1a, Edit2, Edit3, Edit4})
        edit->clear();
    ComboBox1->setCurrentIndex(0);
    // Both index changes happen under loading_, so the signals they fire leave modified_
    // unchanged.
    ComboBox1->setCurrentIndex(kSexUnknown);
    // Today 25 years back; a 29 February without its counterpart takes today itself.
    const store::ClockTime now = now_();
    // Day D of month M in year Y gives the same day and month in Y-25. A 29 February always falls
    // back to today, because when Y is divisible by 4, Y-25 is not.
    const int year = GDateIsValid(now.year - 25, now.month, now.day) ? now.year - 25 : now.year;
    QMVDatePicker1->SetDate(static_cast<double>(EncodeDate(year, now.month, now.day)));
    RadioButton1->setChecked(true);
    RadioButton2->setChecked(false);
    Memo1->clear();
    loading_ = false;
    // Called once with loading_ clear so the picker's show mode matches the Gregorian button. The
    // modified_ it sets is cleared on the next line, so a fresh form reads as unedited.
    Edit1aChange();
    modified_ = false;
    Edit1a->setFocus();
}

void TNewBthDayF::Edit1aChange() {
    if (loading_) return;
    modified_ = true;
    QMVDatePicker1->SetShowMode(RadioButton1->isChecked() ? datectl::smGregorian
                                                          : datectl::smLunar);
}

void TNewBthDayF::ComboBox1Change() {
    if (!loading_) modified_ = true;
}

bool TNewBthDayF::Validate() {
    std::optional<store::CivilDate> birth;
    // An empty picker passes no birth date and leaves CheckNewRecord to judge that. Today's date
    // comes from now_ so the checks can compare against it.
    if (!QMVDatePicker1->IsNull()) birth = CivilOf(QMVDatePicker1->Date());
    const store::ClockTime now = now_();
    return store::CheckNewRecord({Edit1a->text().toStdString(),
                                  Edit2->text().toStdString(),
                                  Edit4->text().toStdString(),
                                  birth,
                                  {now.year, now.month, now.day}},
                                 dialogs_);
}

void TNewBthDayF::Button1Click() {
    // Digits still being typed into the picker count: taking the focus commits them, as a mouse
    // click on the button does (Alt+O alone would leave them uncommitted).
    Button1->setFocus();
    // A failed check keeps the dialog open with its entries.
    if (!Validate()) return;
    // Cleared before accept, so the form no longer reads as modified once the record is taken.
    modified_ = false;
    accept();
}

void TNewBthDayF::reject() {
    // Escape and the title bar's close button also reach this override, so every way of leaving
    // without OK asks while there are unsaved edits. Any answer but Yes keeps the dialog open.
    if (modified_ &&
        dialogs_.Confirm("您尚未保存刚才编辑输入的内容，退出后无法恢复，确认要退出吗?",
                         {DialogButton::Yes, DialogButton::Cancel}) != DialogButton::Yes)
        return;
    QDialog::reject();
}

store::RecordFormValues TNewBthDayF::Values() const {
    const RecordFormControls controls{.name = Edit1a,
                                      .picker = QMVDatePicker1,
                                      .phone = Edit2,
                                      .card = Edit3,
                                      .points = Edit4,
                                      .sex = ComboBox1,
                                      .gregorian = RadioButton1,
                                      .memo = Memo1};
    // For a new record, the whole points figure entered is also reported as the points added.
    store::RecordFormValues v = controls.Values();
    v.addedPoints = v.points;
    return v;
}

} // namespace tessaly
