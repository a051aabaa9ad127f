#include "BirthdayMarks.h"

#include "DateRange.h"

namespace tessaly::datectl {

namespace {

bool InTable(std::int64_t month, std::int64_t day) {
    return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

// 0 .. 719 for leap 0-1, month 1-12, day 1-30.
int LunarKey(bool leap, int month, int day) {
    return ((leap ? 12 : 0) + month - 1) * 30 + day - 1;
}

} // namespace

bool DayMarks::Marked(int month, int day) const {
    return InTable(month, day) && entries_[std::size_t((month - 1) * 31 + day - 1)] != 0;
}

void DayMarks::Mark(std::int64_t month, std::int64_t day) {
    if (InTable(month, day)) entries_[std::size_t((month - 1) * 31 + day - 1)] = 1;
}

int DayMarks::Count() const {
    int n = 0;
    for (std::uint8_t e : entries_)
        n += e != 0;
    return n;
}

BirthdayMarker::BirthdayMarker(int year) : year_(year) {
    // One lunar conversion per day of the year, so that each lunar record costs a look-up; days
    // outside the lunar calendar's range have no lunar date and carry no lunar birthday.
    const std::int64_t first = EncodeDay(year, 1, 1);
    const std::int64_t last = EncodeDay(year, 12, 31);
    for (std::int64_t d = first; d <= last; ++d) {
        LunarYMD lunar{};
        if (!ToLunar(d, lunar)) continue;
        LunarDays& days = lunarDays_[std::size_t(LunarKey(lunar.leap, lunar.month, lunar.day))];
        if (days.count == days.month.size()) continue;
        const YMD g = DecodeDay(d);
        days.month[days.count] = std::uint8_t(g.month);
        days.day[days.count] = std::uint8_t(g.day);
        ++days.count;
    }
}

void BirthdayMarker::Add(const BirthdayDate& birthday) {
    if (birthday.gregorian) {
        // A 29 February counts in every year; a year without one shows no such cell.
        marks_.Mark(birthday.month, birthday.day);
        return;
    }
    const bool leap = birthday.month < 0;
    const std::int64_t month = leap ? -birthday.month : birthday.month;
    if (month < 1 || month > 12 || birthday.day < 1 || birthday.day > 30) return;
    const LunarDays& days = lunarDays_[std::size_t(LunarKey(leap, int(month), int(birthday.day)))];
    for (int i = 0; i < days.count; ++i)
        marks_.Mark(days.month[std::size_t(i)], days.day[std::size_t(i)]);
}

} // namespace tessaly::datectl
