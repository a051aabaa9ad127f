// The program's title: caption of its plain message boxes and the %s of the messages that name
// the program.
#pragma once

#include <string>

namespace tessaly {

inline const std::string ApplicationTitle = "Tessaly2012";

// `format` with every "%s" replaced by `arg`.
std::string FormatS(const std::string& format, const std::string& arg);

} // namespace tessaly
