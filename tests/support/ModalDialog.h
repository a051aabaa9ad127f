// Driving a modal dialog from a test: the test queues what the user does once the dialog is up,
// then runs the code that shows it (exec() returns when the queued steps close it).
//
//   WhenModalOpens([](QWidget* dialog) { TypeText(...); QTest::mouseClick(...); });
//   window->NewActionExecute();
//
// Where a dialog may or may not come up, or several do, a ModalWatch answers them for as long
// as it lives and counts them:
//
//   const ModalWatch box([](QWidget* dialog) { qobject_cast<QDialog*>(dialog)->reject(); });
//   dialogs.Confirm(...);
//   EXPECT_EQ(box.shown(), 1);
//
// The watch ends with the object: keep it in a named variable, as a temporary is gone at the end
// of its statement and the dialog then waits in exec() for ever.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace tessaly::test {

// Polls until a modal dialog is shown, then makes it the active window and runs `act` on it
// once. A dialog still open `timeoutMs` later fails the test and is closed, so a test never hangs.
inline void WhenModalOpens(std::function<void(QWidget*)> act, int timeoutMs = 5000) {
    auto* timer = new QTimer;
    auto left = std::make_shared<int>(timeoutMs / 10);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, left, timeoutMs, act = std::move(act)] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (dialog && dialog->isVisible()) {
            timer->stop();
            timer->deleteLater();
            QPointer<QDialog> open = qobject_cast<QDialog*>(dialog);
            QTimer::singleShot(timeoutMs, [open] {
                if (!open || !open->isVisible()) return;
                ADD_FAILURE() << "the dialog is still open";
                open->done(QDialog::Rejected);
            });
            // Keys and shortcuts go to the active window, as on a desktop.
            dialog->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
            act(dialog);
        } else if (--*left <= 0) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "no dialog opened";
        }
    });
    timer->start();
}

// Runs `act` on the modal dialog shown while this object lives; `act` must close it. A dialog
// left open fails the test and is closed. Once answers the first dialog only, Each every one.
class ModalWatch {
public:
    enum class Repeat { Once, Each };

    explicit ModalWatch(std::function<void(QWidget*)> act, Repeat repeat = Repeat::Once) {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this, repeat, act = std::move(act)] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog || !dialog->isVisible()) return;
            // `act` may wait for events itself; the same dialog must not be answered again then.
            timer_.stop();
            ++shown_;
            QPointer<QWidget> open = dialog;
            act(dialog);
            if (open && open->isVisible()) {
                ADD_FAILURE() << "the dialog is still open";
                if (auto* box = qobject_cast<QDialog*>(open.data())) box->done(QDialog::Rejected);
            }
            if (repeat == Repeat::Each) timer_.start();
        });
        timer_.start();
    }
    ModalWatch(const ModalWatch&) = delete;
    ModalWatch& operator=(const ModalWatch&) = delete;

    // How many dialogs came up (and were answered) so far.
    int shown() const { return shown_; }

private:
    QTimer timer_;
    int shown_ = 0;
};

} // namespace tessaly::test
