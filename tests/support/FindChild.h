// A window's part found by its object name, as the checks reach the widgets a window keeps to
// itself. A missing part fails the check and gives nullptr.
#pragma once

#include <gtest/gtest.h>

#include <QObject>
#include <QString>

namespace tessaly::test {

template <typename T> T* Child(const QObject& parent, const char* name) {
    T* child = parent.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

} // namespace tessaly::test
