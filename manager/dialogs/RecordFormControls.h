// The controls of a record form, as the record panel and the new-birthday dialog both hold them,
// and the one reading of their values for StoreFormToRecord.
#pragma once

#include "RecordForm.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

namespace tessaly {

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

} // namespace tessaly
