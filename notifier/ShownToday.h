// Who was shown today: a birthday is shown once a day by the automatic checks; a check the user
// asked for shows everything due. "今天不再提醒" silences the automatic checks until tomorrow.
#pragma once

#include "ReminderCheck.h"

#include <cstdint>
#include <set>
#include <vector>

namespace tessaly::notifier {

class ShownToday {
public:
    // The birthdays this check shows, remembered as shown on `today` (a day number).
    std::vector<DueBirthday> Select(const std::vector<DueBirthday>& due, std::int64_t today,
                                    bool userAsked);
    // No automatic reminder for the rest of `today`.
    void SilenceDay(std::int64_t today) { silencedDay_ = today; }
    bool Silenced(std::int64_t today) const { return silencedDay_ == today; }

private:
    std::int64_t day_ = 0;
    std::int64_t silencedDay_ = 0;
    std::set<std::int64_t> shown_; // IIDs
};

} // namespace tessaly::notifier
