// What a vCard says about a person, as a birthday record: the name (FN, else N), the birthday
// (our own lunar property, else the lunar X-ALTBDAY of address books, else BDAY), mobile phones
// first among the numbers, the e-mail address and the note.
#pragma once

#include "PersonRecord.h"
#include "VCardReader.h"

#include <string>
#include <string_view>

namespace tessaly::interchange {

// Our own property: the lunar birth date as year-month-day, "L" before the month of a leap month
// ("1985-L04-12"), so that the leap month comes back exactly.
inline constexpr std::string_view kLunarBirthdayProperty = "X-TESSALY-LUNAR-BIRTHDAY";
// The columns a vCard has no property for.
inline constexpr std::string_view kSexProperty = "X-TESSALY-SEX";
inline constexpr std::string_view kCardNumberProperty = "X-TESSALY-CARD";
inline constexpr std::string_view kPointsProperty = "X-TESSALY-POINTS";

// Address books keep a Chinese lunar date as X-ALTBDAY;CALSCALE=chinese: four digits of the
// sexagenary cycle (78 began in 1984), four of the year in that cycle (1-60), two of the month,
// an "L" after the month of a leap month, and two of the day: 1985-闰04-12 is "0078000204L12".
struct CycleYear {
    int cycle = 0;
    int yearInCycle = 0;
};
CycleYear CycleOfYear(int year);
int YearOfCycle(CycleYear cycleYear);

struct VCardContact {
    enum class Birthday {
        Complete, // `record` holds the person
        NoYear,   // a birthday without its year: the record cannot be stored
        None,     // no birthday the program can read
    };
    Birthday birthday = Birthday::None;
    store::TPersonInfoRecord record; // FName always; the rest when Complete
};

VCardContact ContactOfCard(const VCard& card);

// A property value with the escapes of 3.0 and 4.0 read: "\," "\;" "\\" and "\n" (as CR LF, the
// program's line break in notes).
std::string UnescapeVCardText(std::string_view value);

} // namespace tessaly::interchange
