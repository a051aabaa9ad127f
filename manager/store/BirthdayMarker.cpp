#include "BirthdayMarker.h"

#include "NextBirthday.h"
#include "lunacore.h"

namespace tessaly::store {

const BirthdayMarker::Falls& BirthdayMarker::FallsOf(bool gregorian, int month, int day) {
    std::optional<Falls>& slot =
        falls_[((gregorian ? 1u : 0u) * 25 + static_cast<std::size_t>(month + 12)) * 32 +
               static_cast<std::size_t>(day)];
    if (slot) return *slot;
    slot.emplace();
    // A lunar year begins in January or February: the birthdays of the lunar year before reach
    // into this Gregorian year, those of the lunar year after do not.
    for (int year = gregorian ? year_ : year_ - 1; year <= year_; ++year) {
        const auto b = BirthdayInYear(gregorian, month, day, year);
        if (!b) continue;
        std::uint16_t y = 0, m = 0, d = 0;
        DecodeDate(b->date, &y, &m, &d);
        if (y != year_) continue;
        const auto i = static_cast<std::size_t>(slot->count++);
        slot->month[i] = m;
        slot->day[i] = d;
        slot->year[i] = b->year;
    }
    return *slot;
}

void BirthdayMarker::Add(const MarkedRecord& record) {
    if (record.month < -12 || record.month > 12 || record.day < 0 || record.day > 31) return;
    const Falls& falls =
        FallsOf(record.gregorian, static_cast<int>(record.month), static_cast<int>(record.day));
    for (std::size_t i = 0; i < static_cast<std::size_t>(falls.count); ++i)
        if (falls.year[i] > record.birthYear) marks_.Mark(falls.month[i], falls.day[i]);
}

} // namespace tessaly::store
