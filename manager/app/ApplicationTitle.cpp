/*
 * Substitutes the program title into message formats.
 */
#include "ApplicationTitle.h"

namespace tessaly {

std::string FormatS(const std::string& format, const std::string& arg) {
    std::string out;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's') {
            out += arg;
            // Skips the 's'; inserted text is not rescanned, and a lone trailing '%' stays.
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

} // namespace tessaly
