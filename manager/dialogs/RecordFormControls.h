// The controls of a record form, as the record panel and the new-birthday dialog both hold them:
// made in one place, and read in one way for StoreFormToRecord.
#pragma once

#include <QString>

#include "RecordForm.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QWidget;

namespace tessaly {

class UserDialogs;

namespace datectl {
class TQMVDatePicker;
}

struct RecordFormControls {
    QLineEdit* name;
    datectl::TQMVDatePicker* picker;
    QLineEdit* phone;
    QLineEdit* card;
    QLineEdit* points;
    QComboBox* sex;
    QRadioButton* gregorian;
    QPlainTextEdit* memo;

    store::RecordFormValues Values() const;
};

// The parts of a record form the owner lays out itself.
struct BuiltRecordForm {
    RecordFormControls controls;
    QRadioButton* lunar;
    QGroupBox* mode;  // "提醒模式" with the two calendar choices
    QLabel* sexLabel; // "性别"
};

// Makes the form's controls as children of `parent`, with the object names the checks find. The
// sex choices are filled but hidden: a stored sex survives every save without being shown.
// `gregorianText` and `lunarText` caption the calendar choices; the date picker tells of a date it
// cannot take through `dialogs`.
BuiltRecordForm BuildRecordForm(QWidget* parent, UserDialogs& dialogs, const QString& gregorianText,
                                const QString& lunarText);

// A caption tied to its field, which a screen reader then names after it.
QLabel* FieldLabel(const QString& text, QWidget* field, QWidget* parent);

} // namespace tessaly
