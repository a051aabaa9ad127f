// Typing any text into a widget, Chinese included (QTest::keyClicks takes Latin-1 only): each
// character is one key press and release carrying that text.
#pragma once

#include <QString>
#include <QTest>
#include <QWidget>

namespace tessaly::test {

inline void TypeText(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(widget, c.toLatin1());
        } else {
            QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(c),
                                Qt::NoModifier);
        }
    }
}

} // namespace tessaly::test
