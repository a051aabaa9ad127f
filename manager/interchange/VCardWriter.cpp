/*
 * Writes one birthday record as a vCard 3.0 card. AppendVCard builds each property as one text
 * line, runs text values through EscapeVCardText, and hands every line to AppendLine, which folds
 * it and ends it with CR LF. The birthday is written only when year, month and day all parse. A
 * negative month marks a leap month of a lunar record. A Gregorian record's date goes straight
 * into BDAY. A lunar record gets its two lunar properties, plus BDAY only when the conversion
 * gives a Gregorian day.
 */
#include "VCardWriter.h"

#include "RecordLine.h"
#include "VCardContact.h"
#include "lunacore.h"

#include <cstdio>

namespace tessaly::interchange {

namespace {

constexpr std::size_t kFoldAt = 75;

// Zero-pads to at least `width` digits and never cuts. For example, Digits(7, 2) is "07" and
// Digits(12345, 4) is "12345".
std::string Digits(int value, int width) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*d", width, value);
    return text;
}

// Appends one content line, folded so that no line holds more than 75 bytes and no UTF-8
// character is cut.
void AppendLine(const std::string& line, std::string& out) {
    // Each turn cuts at most `room` bytes. For a 160-byte line that is 75 bytes first, then 74 (75
    // with the leading space), then the last 11. Since line.size() - start > room, line[end] is
    // always inside the line.
    std::size_t start = 0;
    std::size_t room = kFoldAt;
    while (line.size() - start > room) {
        std::size_t end = start + room;
        // Bytes of the form 10xxxxxx continue a UTF-8 character, so stepping back over them puts
        // the cut just before a character's first byte.
        while (end > start && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80)
            --end;
        out.append(line, start, end - start);
        out += "\r\n ";
        start = end;
        room = kFoldAt - 1; // the space that begins a continuation counts
    }
    out.append(line, start);
    out += "\r\n";
}

// An empty value leaves the property out entirely.
void AppendText(const std::string& name, const std::string& value, std::string& out) {
    if (!value.empty()) AppendLine(name + ":" + EscapeVCardText(value), out);
}

} // namespace

std::string EscapeVCardText(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\' || c == ',' || c == ';') {
            escaped += '\\';
            escaped += c;
        } else if (c == '\r' || c == '\n') {
            // A CR LF pair becomes one "\n", and a lone CR or LF each become one too. For example,
            // "a\r\nb" becomes "a\nb" with a literal backslash.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            escaped += "\\n";
        } else {
            escaped += c;
        }
    }
    return escaped;
}

void AppendVCard(const store::TPersonInfoRecord& r, std::string& out) {
    out += "BEGIN:VCARD\r\nVERSION:3.0\r\n";
    AppendText("FN", r.FName, out);
    // N is written even when the name is empty. The whole name goes into the first component,
    // followed by four empty ones.
    AppendLine("N:" + EscapeVCardText(r.FName) + ";;;;", out);
    long long year = 0, month = 0, day = 0;
    if (ParseDecimal(r.BYear, year) && ParseDecimal(r.BMonth, month) && ParseDecimal(r.BDay, day)) {
        const int y = static_cast<int>(year), d = static_cast<int>(day);
        // The month's sign carries the leap flag and its magnitude the month, so -4 is leap month
        // 4.
        const int m = static_cast<int>(month < 0 ? -month : month);
        const bool leap = month < 0;
        int gy = y, gm = m, gd = d;
        bool gregorianKnown = r.FGregorian;
        if (!r.FGregorian) {
            // Outside the lunar table's years there is no Gregorian day to give.
            gregorianKnown = PDateToGDate(y, m, d, leap ? 1 : 0, &gy, &gm, &gd) == 1;
            const CycleYear cycle = CycleOfYear(y);
            AppendLine("X-ALTBDAY;CALSCALE=chinese:" + Digits(cycle.cycle, 4) +
                           Digits(cycle.yearInCycle, 4) + Digits(m, 2) + (leap ? "L" : "") +
                           Digits(d, 2),
                       out);
            AppendLine(std::string(kLunarBirthdayProperty) + ":" + Digits(y, 4) + "-" +
                           (leap ? "L" : "") + Digits(m, 2) + "-" + Digits(d, 2),
                       out);
        }
        if (gregorianKnown)
            AppendLine("BDAY:" + Digits(gy, 4) + "-" + Digits(gm, 2) + "-" + Digits(gd, 2), out);
    }
    if (!r.TelNum1.empty()) AppendLine("TEL;TYPE=CELL:" + EscapeVCardText(r.TelNum1), out);
    if (!r.TelNum2.empty()) AppendLine("TEL;TYPE=VOICE:" + EscapeVCardText(r.TelNum2), out);
    AppendText("EMAIL;TYPE=INTERNET", r.EMail1, out);
    AppendText("NOTE", r.FCaption, out);
    AppendText(std::string(kSexProperty), r.EMail2, out);
    AppendText(std::string(kCardNumberProperty), r.cardnum, out);
    AppendText(std::string(kPointsProperty), r.accountvalue, out);
    out += "END:VCARD\r\n";
}

} // namespace tessaly::interchange
