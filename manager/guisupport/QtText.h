// The one conversion of the core's UTF-8 texts into Qt's strings.
#pragma once

#include <QString>

#include <string>

namespace tessaly {

inline QString qs(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace tessaly
