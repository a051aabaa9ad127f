// Driving a modal dialog from a test: the test queues what the user does once the dialog is up,
// then runs the code that shows it (exec() returns when the queued steps close it).
//
//   WhenModalOpens([](QWidget* dialog) { TypeText(...); QTest::mouseClick(...); });
//   window->NewActionExecute();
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

} // namespace tessaly::test
