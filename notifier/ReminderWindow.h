// The reminder window "生日提醒": the due birthdays with their facts, phone numbers and notes;
// under password protection only their number until the password is typed.
#pragma once

#include "ReminderCheck.h"

#include <QWidget>

#include <functional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTimer;
class QWidget;

namespace tessaly::notifier {

class ReminderWindow : public QWidget {
    Q_OBJECT
public:
    // How long the window stays with DelayShowNotify on.
    static constexpr int kAutoCloseMs = 30 * 1000;

    // `passwordMatches` tells whether a typed password is the database's.
    explicit ReminderWindow(std::function<bool(const std::string&)> passwordMatches,
                            QWidget* parent = nullptr);

    // Fills the window with the listed birthdays and the total; `locked`: only the number until
    // the password is typed. `autoClose`: the window closes by itself 30 seconds after it is
    // shown.
    void SetBirthdays(const tessaly::notifier::DueBirthdays& due, int notifyDays, bool locked,
                      bool autoClose);
    // Shows the window in front.
    void Present();
    // Adds the buttons "立即检查" and "退出": where the desktop has no tray, the window is the
    // only place that offers what the tray menu would.
    void OfferTrayActions();

signals:
    void startManager();
    void silenceToday();
    void checkNow();
    void quit();

private:
    void Unlock();
    void FillTable();
    // "（只列出最近的N个）" when the list is shorter than the total, else empty.
    QString ListedNote() const;

    std::function<bool(const std::string&)> passwordMatches_;
    tessaly::notifier::DueBirthdays due_;
    bool locked_ = false;
    bool autoClose_ = false;
    QLabel* Label1;
    QTableWidget* Grid1;
    QWidget* PswPanel;
    QLineEdit* PswEdit;
    QLabel* PswError;
    QTimer* CloseTimer;
    QPushButton* CheckButton;
    QPushButton* QuitButton;
};

} // namespace tessaly::notifier
