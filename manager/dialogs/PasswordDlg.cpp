/*
 * Builds the modal password prompt: a caption, a masked edit and OK/Cancel buttons stacked in one
 * grid column. OK accepts the dialog and Cancel rejects it. The caller sets the caption and reads
 * the edit after exec returns. The focus goes to the edit each time the dialog is shown.
 */
#include "PasswordDlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "guisupport/GuiFont.h"

namespace tessaly {

TPasswordDlg::TPasswordDlg(QWidget* parent)
    : QDialog(parent), Label1(new QLabel(QStringLiteral("输入密码:"), this)),
      Password(new QLineEdit(this)), OKBtn(new QPushButton(QStringLiteral("确定"), this)),
      CancelBtn(new QPushButton(QStringLiteral("取消"), this)) {
    setObjectName("PasswordDlg");
    setWindowTitle(QStringLiteral("密码输入对话框"));
    setFont(SongFont(13));
    Label1->setObjectName("Label1");
    Password->setObjectName("Password");
    Password->setEchoMode(QLineEdit::Password);
    OKBtn->setObjectName("OKBtn");
    // OK is the default button, so Enter typed in the password edit accepts the dialog.
    OKBtn->setDefault(true);
    CancelBtn->setObjectName("CancelBtn");

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QGridLayout(this);
    layout->addWidget(Label1, 0, 0);
    layout->addWidget(Password, 1, 0);
    layout->addLayout(buttons, 2, 0);
    setMinimumWidth(280);

    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TPasswordDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The focus is set after the base class has shown the dialog, so the edit has it on every
    // showing, not only the first.
    Password->setFocus();
}

} // namespace tessaly
