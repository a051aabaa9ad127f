/*
 * Asks for a number of points in a fixed-size dialog, which stays open until the text parses as an
 * integer or the user cancels.
 */
#include "InputAccountForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "FieldValue.h"
#include "UserDialogs.h"

namespace tessaly {

Tinput_accountvalue_Form::Tinput_accountvalue_Form(UserDialogs& dialogs, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs) {
    setObjectName("input_accountvalue_Form");
    setWindowTitle(QStringLiteral("增添积分"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    Label1 = new QLabel(QStringLiteral("请输入积分然后按“Enter”按键点击“确定”按钮"), this);
    Label1->setObjectName("Label1");
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    BitBtn2 = new QPushButton(QStringLiteral("确定"), this);
    BitBtn2->setObjectName("BitBtn2");
    BitBtn1 = new QPushButton(QStringLiteral("取消"), this);
    BitBtn1->setObjectName("BitBtn1");
    // Enter in the edit closes with OK through the default button; Escape cancels.
    BitBtn2->setDefault(true);
    BitBtn2->setAutoDefault(false);
    BitBtn1->setAutoDefault(false);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Edit1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void Tinput_accountvalue_Form::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first show moves the focus to the edit, so showing the same dialog again leaves the
    // focus where it was.
    if (shown_++ == 0) Edit1->setFocus();
}

void Tinput_accountvalue_Form::done(int result) {
    // Every way of accepting, the button or Enter, ends here, so the check cannot be skipped. On a
    // bad number the message is shown, and returning before QDialog::done keeps the dialog open.
    if (result == QDialog::Accepted) {
        std::int64_t points = 0;
        if (!store::ParseInteger(Edit1->text().toStdString(), points)) {
            dialogs_.ShowMessage("积分格式输入错误，只允许输入数字");
            return;
        }
        // points_ changes only on a parsed accept; a cancel leaves the earlier value, which is 0
        // at first.
        points_ = points;
    }
    QDialog::done(result);
}

} // namespace tessaly
