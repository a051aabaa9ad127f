// Tinput_accountvalue_Form: asks for the points to add to a member's total ("增添积分").
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tessaly {

class UserDialogs;

class Tinput_accountvalue_Form : public QDialog {
    Q_OBJECT
public:
    Tinput_accountvalue_Form(UserDialogs& dialogs, QWidget* parent = nullptr);

    // The points entered; valid after the dialog closed with OK.
    long long Points() const { return points_; }

    void done(int result) override;

    QLabel* Label1;
    QLineEdit* Edit1;
    QPushButton* BitBtn2; // "确定"
    QPushButton* BitBtn1; // "取消"

protected:
    void showEvent(QShowEvent* event) override;

private:
    UserDialogs& dialogs_;
    int shown_ = 0;
    long long points_ = 0;
};

} // namespace tessaly
