#include "RecordFormControls.h"

#include <QComboBox>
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
    if (!picker->IsNull()) v.date = picker->Date();
    v.lunarShown = picker->ShowMode() == datectl::smLunar;
    v.gregorianChecked = gregorian->isChecked();
    return v;
}

} // namespace tessaly
