/*
 * Holds helpers shared by the commands for reporting errors and shaping output text. Only failWith
 * writes anything; the other two return new strings.
 */
#include "cli_output.h"

#include <algorithm>

#include <cstdio>
#include <iostream>

namespace tessaly::cli {

int failWith(std::string_view message) {
    std::cerr << "tessaly: " << message << '\n';
    return kExitBadInput;
}

std::string terminalLines(std::string text) {
    std::replace(text.begin(), text.end(), '\r', '\n');
    return text;
}

std::string jsonString(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
                out += buf;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

} // namespace tessaly::cli
