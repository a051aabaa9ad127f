// What a text reads back as after an export and a new import.
#pragma once

#include "FileKind.h"

#include <string>

namespace tessaly::interchange {

// Each line break (CR LF, LF or CR) reads back as CR LF, and in a CSV file each comma as the
// full-width comma that stands in its place.
inline std::string ReadBackAs(const std::string& text, FileKind kind) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            out += "\r\n";
        } else if (text[i] == ',' && kind == FileKind::Csv) {
            out += "\xEF\xBC\x8C"; // "，"
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace tessaly::interchange
