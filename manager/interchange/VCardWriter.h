// Birthday records as vCard 3.0, the version address books read most widely: one card per record
// with FN and N, BDAY (the Gregorian day of birth, also for a lunar record), for a lunar record the
// X-ALTBDAY;CALSCALE=chinese that address books show and our own property that keeps the leap
// month exactly, TEL (the first as the mobile), EMAIL, NOTE, and our own properties for the sex,
// the card number and the points. UTF-8, CR LF, lines folded at 75 bytes.
#pragma once

#include "PersonRecord.h"

#include <string>

namespace tessaly::interchange {

// Appends the card of one record to `out`.
void AppendVCard(const store::TPersonInfoRecord& record, std::string& out);

// A text as a vCard value: backslash, comma, semicolon and line breaks escaped.
std::string EscapeVCardText(std::string_view text);

} // namespace tessaly::interchange
