// TNewBthDayF: the dialog in which the user enters one new birthday. It never touches the
// database: the caller reads Values() after OK and stores them.
#pragma once

#include <QDialog>
#include <functional>

#include "RecordForm.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace tessaly {

class UserDialogs;
namespace datectl {
class TQMVDatePicker;
}

class TNewBthDayF : public QDialog {
    Q_OBJECT
public:
    // `now` is the local clock (tests set it).
    TNewBthDayF(UserDialogs& dialogs, QWidget* parent = nullptr,
                std::function<store::ClockTime()> now = store::LocalNow);

    // The entered record, as StoreFormToRecord takes it.
    store::RecordFormValues Values() const;
    bool Modified() const { return modified_; }

    void reject() override;

private:
    // The controls, found by the checks through their object names.
    QLineEdit* Edit1a;
    datectl::TQMVDatePicker* QMVDatePicker1;
    QLineEdit* Edit2;
    QLabel* SexLabel;
    QComboBox* ComboBox1;
    QLineEdit* Edit3;
    QLineEdit* Edit4;
    QRadioButton* RadioButton1; // "公历生日"
    QRadioButton* RadioButton2; // "农历生日"
    QPlainTextEdit* Memo1;
    QPushButton* Button1; // "确定(&O)"
    QPushButton* Button2; // "取消(&C)"

    void BuildControls();
    void FormCreate();
    void Edit1aChange();
    void ComboBox1Change();
    void Button1Click();
    bool Validate();

    UserDialogs& dialogs_;
    std::function<store::ClockTime()> now_;
    bool loading_ = false;
    bool modified_ = false;
};

} // namespace tessaly
