// Who was shown today: a birthday is shown once a day by the automatic checks; a check the user
// asked for shows everything due. "今天不再提醒" silences the automatic checks until tomorrow,
// also for the reminder program started again that day (the keeper daemon restarts it): the
// silenced day is kept in a file.
#pragma once

#include "ReminderCheck.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace tessaly::notifier {

class ShownToday {
public:
    // `silenceFile`: where the silenced day is kept (its folder is made when needed).
    explicit ShownToday(std::string silenceFile) : silenceFile_(std::move(silenceFile)) {}

    // The birthdays this check shows, remembered as shown on `today` (a day number): the listed
    // ones not shown yet today, and as total the number of birthdays new since the last check.
    // Birthdays past the list have no names to remember: a total grown since the last check
    // counts as that many new ones.
    DueBirthdays Select(const DueBirthdays& due, std::int64_t today, bool userAsked);
    // No automatic reminder for the rest of `today`. False when the day could not be kept in
    // the file: it then holds for this run only.
    bool SilenceDay(std::int64_t today);
    bool Silenced(std::int64_t today) const;

private:
    std::string silenceFile_;
    std::int64_t day_ = 0;
    std::int64_t silencedDay_ = 0;
    std::set<std::int64_t> shown_; // IIDs
    std::size_t lastTotal_ = 0;    // the total of today's last check
};

// The silence file in the user's state folder.
std::string SilenceFilePath();

} // namespace tessaly::notifier
