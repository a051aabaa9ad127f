/*
 * Creates the controls that record forms share and reads them back as one store::RecordFormValues.
 * BuildRecordForm makes every control a child of the given parent and names each one so the checks
 * can find it; the calendar radio buttons sit inside the mode group box. The owner does all the
 * layout. Values copies each field as text and takes the date only when the picker holds one.
 */
#include "RecordFormControls.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

#include "TQMVDatePicker.h"

namespace tessaly {

store::RecordFormValues RecordFormControls::Values() const {
    store::RecordFormValues v;
    v.name = name->text().toStdString();
    v.phone = phone->text().toStdString();
    v.card = card->text().toStdString();
    v.points = points->text().toStdString();
    v.sex = sex->currentText().toStdString();
    v.memo = memo->toPlainText().toStdString();
    // An empty picker leaves v.date as default-constructed, so a blank date is never read from the
    // picker.
    if (!picker->IsNull()) v.date = picker->Date();
    // lunarShown records which calendar the picker displays, while gregorianChecked records the
    // reminder choice. They come from separate controls and need not agree.
    v.lunarShown = picker->ShowMode() == datectl::smLunar;
    v.gregorianChecked = gregorian->isChecked();
    return v;
}

namespace {

QLineEdit* NamedEdit(const char* name, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

} // namespace

BuiltRecordForm BuildRecordForm(QWidget* parent, UserDialogs& dialogs, const QString& gregorianText,
                                const QString& lunarText) {
    BuiltRecordForm form{};
    RecordFormControls& c = form.controls;
    c.name = NamedEdit("Edit1a", parent);
    c.picker = new datectl::TQMVDatePicker(dialogs, parent);
    c.picker->setObjectName("QMVDatePicker1");
    c.phone = NamedEdit("Edit2", parent);
    c.card = NamedEdit("Edit3", parent);
    c.points = NamedEdit("Edit4", parent);

    form.mode = new QGroupBox(QStringLiteral("提醒模式"), parent);
    form.mode->setObjectName("GroupBox2");
    c.gregorian = new QRadioButton(gregorianText, form.mode);
    c.gregorian->setObjectName("RadioButton1");
    form.lunar = new QRadioButton(lunarText, form.mode);
    form.lunar->setObjectName("RadioButton2");
    auto* modeLayout = new QHBoxLayout(form.mode);
    modeLayout->addWidget(c.gregorian);
    modeLayout->addWidget(form.lunar);
    modeLayout->addStretch(1);

    c.sex = new QComboBox(parent);
    c.sex->setObjectName("ComboBox1");
    c.sex->addItems({QStringLiteral("男"), QStringLiteral("女"), QStringLiteral("不关心")});
    form.sexLabel = FieldLabel(QStringLiteral("性别"), c.sex, parent);
    // The label and the combo are both hidden, but Values still reads the combo, so whatever item
    // it holds is written to sex.
    form.sexLabel->hide();
    c.sex->hide();

    c.memo = new QPlainTextEdit(parent);
    c.memo->setObjectName("Memo1");
    return form;
}

QLabel* FieldLabel(const QString& text, QWidget* field, QWidget* parent) {
    auto* caption = new QLabel(text, parent);
    // The buddy link makes the label's mnemonic move the focus to the field.
    caption->setBuddy(field);
    return caption;
}

} // namespace tessaly
