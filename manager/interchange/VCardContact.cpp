/*
 * Turns one parsed vCard into a birthday record. ContactOfCard walks the properties once. It keeps
 * the first usable name, e-mail address, sex and birthday of each calendar, collects every phone
 * number and note, and lets later card-number and points properties replace earlier ones. Each
 * Read helper returns a date only when its text and calendar checks pass, so a property that fails
 * leaves room for a later one of the same name. After the walk, the lunar dates outrank BDAY and
 * mobile numbers come first.
 */
#include "VCardContact.h"

#include "RecordLine.h"
#include "lunacore.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <optional>

namespace tessaly::interchange {

namespace {

// The cycle number of 1984; CycleOfYear and YearOfCycle count from it in steps of 60 years.
constexpr int kCycleOf1984 = 78;

struct BirthDate {
    int year = 0, month = 0, day = 0;
    bool leap = false;
    bool gregorian = true;
};

std::string Trimmed(std::string_view text) {
    const std::size_t start = text.find_first_not_of(" \t");
    if (start == std::string_view::npos) return {};
    const std::size_t end = text.find_last_not_of(" \t");
    return std::string(text.substr(start, end - start + 1));
}

bool AllDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

int Number(std::string_view digits) {
    int n = 0;
    for (const char c : digits)
        n = n * 10 + (c - '0');
    return n;
}

bool ValidGregorian(const BirthDate& d) {
    return d.year >= 1 && d.year <= 9999 && GDateIsValid(d.year, d.month, d.day) != 0;
}

bool ValidLunar(const BirthDate& d) {
    return PDateIsValid(d.year, d.month, d.day, d.leap ? 1 : 0) != 0;
}

// The parts of a structured value (N) split at the semicolons that are not escaped.
std::vector<std::string> Components(std::string_view value) {
    // Starts with one empty part, so an empty value gives a single empty part. A backslash and the
    // character after it are copied as a pair, so "\;" stays inside its part until each part is
    // unescaped.
    std::vector<std::string> parts(1);
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            parts.back() += value.substr(i, 2);
            ++i;
        } else if (value[i] == ';') {
            parts.emplace_back();
        } else {
            parts.back() += value[i];
        }
    }
    for (std::string& part : parts)
        part = Trimmed(UnescapeVCardText(part));
    return parts;
}

bool IsAscii(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; });
}

// N is family;given;additional;prefix;suffix. A Chinese name reads family name first without a
// space (张三); a Western one given name first with spaces (Anna Li).
std::string NameFromN(std::string_view value) {
    std::vector<std::string> parts = Components(value);
    // Padded to three parts so that a value holding only a family name can still be indexed at 1
    // and 2.
    parts.resize(std::max<std::size_t>(parts.size(), 3));
    // Empty parts count as ASCII. So "Li;Anna;;;" gives "Anna Li" (given, additional, family, with
    // spaces), and "张;三" gives "张三" (family, additional, given, run together).
    const bool western = IsAscii(parts[0]) && IsAscii(parts[1]) && IsAscii(parts[2]);
    const std::vector<std::string*> order =
        western ? std::vector<std::string*>{&parts[1], &parts[2], &parts[0]}
                : std::vector<std::string*>{&parts[0], &parts[2], &parts[1]};
    std::string name;
    for (const std::string* part : order) {
        if (part->empty()) continue;
        if (western && !name.empty()) name += ' ';
        name += *part;
    }
    return name;
}

// BDAY in the forms of 2.1 to 4.0: 1990-05-03, 19900503 (a time after "T" ignored), and without
// a year --05-03, --0503, or Apple's stand-in year named by X-APPLE-OMIT-YEAR. `noYear` is set for
// a month and day without a year.
std::optional<BirthDate> ReadBday(const VCardProperty& property, bool& noYear) {
    // A BDAY marked as free text is not read; only the exact spellings "text" and "TEXT" are
    // checked.
    if (property.Parameter("VALUE") == "text" || property.Parameter("VALUE") == "TEXT")
        return std::nullopt;
    std::string value = Trimmed(property.value);
    // Everything from the first "T" is cut, then the dashes are dropped: "1990-05-03T08:00"
    // becomes "19900503" and "--05-03" becomes "0503".
    value = value.substr(0, value.find('T'));
    const bool yearless = value.starts_with("--");
    if (yearless) value.erase(0, 2);
    value.erase(std::remove(value.begin(), value.end(), '-'), value.end());
    if (!AllDigits(value) || value.size() != (yearless ? 4u : 8u)) return std::nullopt;
    BirthDate date;
    date.year = yearless ? 2000 : Number(value.substr(0, 4)); // 2000 lets 29 February through
    date.month = Number(value.substr(value.size() - 4, 2));
    date.day = Number(value.substr(value.size() - 2));
    if (!ValidGregorian(date)) return std::nullopt;
    const std::string omitted = property.Parameter("X-APPLE-OMIT-YEAR");
    // Reached only by a date that passed the check. A year equal to X-APPLE-OMIT-YEAR counts as
    // missing, and either way no date is returned.
    noYear = yearless || (!omitted.empty() && omitted == value.substr(0, 4));
    if (noYear) return std::nullopt;
    return date;
}

// X-ALTBDAY;CALSCALE=chinese: cycle, year in cycle, month, "L" for a leap month, day; dashes
// between the parts are allowed.
std::optional<BirthDate> ReadChineseAltBday(const VCardProperty& property) {
    std::string calscale = property.Parameter("CALSCALE");
    std::transform(calscale.begin(), calscale.end(), calscale.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (calscale != "chinese") return std::nullopt;
    std::string value = Trimmed(property.value);
    value.erase(std::remove(value.begin(), value.end(), '-'), value.end());
    BirthDate date;
    date.gregorian = false;
    // The leap mark must sit right after the month, at index 10 once the dashes are gone. In
    // "0078000204L12" that leaves cycle 0078, year 0002, month 04 and day 12; a second mark fails
    // the digit test.
    const std::size_t mark = value.find_first_of("Ll");
    if (mark != std::string::npos) {
        if (mark != 10) return std::nullopt;
        date.leap = true;
        value.erase(mark, 1);
    }
    if (!AllDigits(value) || value.size() != 12) return std::nullopt;
    const CycleYear cycleYear{Number(value.substr(0, 4)), Number(value.substr(4, 4))};
    if (cycleYear.yearInCycle < 1 || cycleYear.yearInCycle > 60) return std::nullopt;
    // The cycle year is turned back into a plain year before the lunar check: {78, 2} is 1985.
    date.year = YearOfCycle(cycleYear);
    date.month = Number(value.substr(8, 2));
    date.day = Number(value.substr(10, 2));
    if (!ValidLunar(date)) return std::nullopt;
    return date;
}

// Our own lunar property: 1985-04-12, or 1985-L04-12 in a leap month.
std::optional<BirthDate> ReadOwnLunar(const VCardProperty& property) {
    std::string value = Trimmed(property.value);
    BirthDate date;
    date.gregorian = false;
    // A leap mark is taken only at index 5, straight after "1985-", and is removed so the rest
    // parses as year-month-day.
    if (value.size() == 11 && value[5] == 'L') {
        date.leap = true;
        value.erase(5, 1);
    }
    if (value.size() != 10 || value[4] != '-' || value[7] != '-') return std::nullopt;
    const std::string digits = value.substr(0, 4) + value.substr(5, 2) + value.substr(8, 2);
    if (!AllDigits(digits)) return std::nullopt;
    date.year = Number(digits.substr(0, 4));
    date.month = Number(digits.substr(4, 2));
    date.day = Number(digits.substr(6, 2));
    // The bounds a record file allows: the program keeps lunar dates outside the table's years.
    if (date.month < 1 || date.month > 12 || date.day < 1 || date.day > 30) return std::nullopt;
    return date;
}

// A number as the store keeps it: the URI form of 4.0 ("tel:+86...") without its scheme.
std::string PhoneNumber(std::string_view value) {
    // The prefix is matched without regard to case, so "TEL:tel:+86..." loses both prefixes and
    // leaves "+86...".
    std::string number = Trimmed(value);
    // Every scheme prefix goes, so that a number written back as text reads the same again.
    while (number.size() >= 4 && std::equal(number.begin(), number.begin() + 4, "tel:",
                                            [](char a, char b) { return std::tolower(a) == b; }))
        number = Trimmed(std::string_view(number).substr(4));
    return number;
}

std::string Sex(const VCardProperty& property) {
    const std::string value = Trimmed(UnescapeVCardText(property.value));
    // GENDER is judged by its first letter only, while the program's own property must be exactly
    // 男 or 女; anything else gives an empty sex.
    if (property.name == "GENDER") {
        if (value.starts_with("M") || value.starts_with("m")) return "男";
        if (value.starts_with("F") || value.starts_with("f")) return "女";
        return {};
    }
    return value == "男" || value == "女" ? value : std::string();
}

} // namespace

CycleYear CycleOfYear(int year) {
    const int offset = year - 1984;
    // Floor division for years before 1984: 1983 has offset -1 and cycles -1, which gives cycle
    // 77, year 60. 1985 gives cycle 78, year 2.
    const int cycles = offset >= 0 ? offset / 60 : -((59 - offset) / 60);
    return {kCycleOf1984 + cycles, offset - cycles * 60 + 1};
}

int YearOfCycle(CycleYear cycleYear) {
    return 1984 + 60 * (cycleYear.cycle - kCycleOf1984) + cycleYear.yearInCycle - 1;
}

std::string UnescapeVCardText(std::string_view value) {
    std::string text;
    text.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            text += value[i];
            continue;
        }
        const char next = value[++i];
        // \n and \N become CR LF, so "a\,b\n" reads as "a,b" followed by CR LF.
        if (next == 'n' || next == 'N')
            text += "\r\n";
        else if (next == ',' || next == ';' || next == '\\' || next == ':')
            text += next;
        else
            text += {'\\', next}; // not an escape of the format: kept as written
    }
    return text;
}

VCardContact ContactOfCard(const VCard& card) {
    VCardContact contact;
    store::TPersonInfoRecord& r = contact.record;
    std::optional<BirthDate> own, chinese, gregorian;
    bool noYear = false;
    std::vector<std::string> mobiles, others;
    std::string structuredName;
    for (const VCardProperty& p : card.properties) {
        // Each single-valued field waits for the first property that gives a usable result. An FN
        // that trims to nothing, or a BDAY that fails to read, lets a later property of the same
        // name be tried.
        if (p.name == "FN" && r.FName.empty()) {
            r.FName = Trimmed(UnescapeVCardText(p.value));
        } else if (p.name == "N" && structuredName.empty()) {
            structuredName = NameFromN(p.value);
        } else if (p.name == "BDAY" && !gregorian) {
            bool yearless = false;
            gregorian = ReadBday(p, yearless);
            noYear = noYear || yearless;
        } else if (p.name == "X-ALTBDAY" && !chinese) {
            chinese = ReadChineseAltBday(p);
        } else if (p.name == kLunarBirthdayProperty && !own) {
            own = ReadOwnLunar(p);
        } else if (p.name == "TEL") {
            // Numbers typed CELL or MOBILE go to one list and all others to another, so mobile
            // numbers lead after the merge.
            const std::string number = PhoneNumber(UnescapeVCardText(p.value));
            if (number.empty()) continue;
            (p.HasType("CELL") || p.HasType("MOBILE") ? mobiles : others).push_back(number);
        } else if (p.name == "EMAIL" && r.EMail1.empty()) {
            r.EMail1 = Trimmed(UnescapeVCardText(p.value));
        } else if ((p.name == "GENDER" || p.name == kSexProperty) && r.EMail2.empty()) {
            // The record's EMail2 field takes the sex read from GENDER or from the program's own
            // property.
            r.EMail2 = Sex(p);
        } else if (p.name == "NOTE") {
            const std::string note = UnescapeVCardText(p.value);
            // Every non-empty NOTE is kept, the notes joined by CR LF.
            if (!note.empty()) r.FCaption += (r.FCaption.empty() ? "" : "\r\n") + note;
        } else if (p.name == kCardNumberProperty) {
            r.cardnum = Trimmed(UnescapeVCardText(p.value));
        } else if (p.name == kPointsProperty) {
            long long points = 0;
            // Points outside the int range are dropped, not clamped, so an earlier valid value
            // stays.
            if (ParseDecimal(p.value, points) && points >= INT_MIN && points <= INT_MAX)
                r.accountvalue = std::to_string(points);
        }
    }
    if (r.FName.empty()) r.FName = structuredName;
    std::vector<std::string> numbers;
    // Duplicates are dropped, keeping the first occurrence, and only the first two distinct
    // numbers reach TelNum1 and TelNum2.
    for (const auto* list : {&mobiles, &others})
        for (const std::string& number : *list)
            if (std::find(numbers.begin(), numbers.end(), number) == numbers.end())
                numbers.push_back(number);
    if (!numbers.empty()) r.TelNum1 = numbers[0];
    if (numbers.size() > 1) r.TelNum2 = numbers[1];
    // The calendars in order of priority: the program's own lunar property, then X-ALTBDAY, then
    // BDAY.
    const std::optional<BirthDate> date = own ? own : chinese ? chinese : gregorian;
    if (date) {
        contact.birthday = VCardContact::Birthday::Complete;
        r.BYear = std::to_string(date->year);
        // A leap month is stored as a negative month: leap month 4 becomes "-4".
        r.BMonth = std::to_string(date->leap ? -date->month : date->month);
        r.BDay = std::to_string(date->day);
        r.FGregorian = date->gregorian;
    } else {
        // A yearless BDAY matters only when no property gave a full date.
        contact.birthday = noYear ? VCardContact::Birthday::NoYear : VCardContact::Birthday::None;
    }
    return contact;
}

} // namespace tessaly::interchange
