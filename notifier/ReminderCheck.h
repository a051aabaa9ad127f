// One reminder check without any window: the settings that govern it, and the birthdays due
// from a day to that day plus the notify window, read from the database opened read-only for
// the check alone.
#pragma once

#include "UpcomingBirthdays.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tessaly {
namespace platform {
class Registry;
class SecretStore;
} // namespace platform

namespace notifier {

inline constexpr int kMaxNotifyDays = 365;

struct CheckSettings {
    int notifyDays = 5;
    bool delayShowNotify = false;
    bool wspsah = false;
    bool noNotifyNoPsw = false;
    std::string dbPath; // absolute
    std::string password;
    std::string hiveDamage; // a message about a settings file that was read in part; empty: whole
};

// Reads the manager's settings without writing anything: a missing settings key gives the
// defaults; NotifyDays is held within 0-kMaxNotifyDays. A relative database path belongs to
// `programFolder`.
CheckSettings ReadCheckSettings(platform::Registry& registry, platform::SecretStore& secrets,
                                const std::string& programFolder);

using DueBirthday = store::UpcomingBirthday;
using DueBirthdays = store::SoonestBirthdays;

// How many birthdays a check lists by name. A window of a year over a large file can hold
// hundreds of thousands; nobody reads past a few hundred lines, and holding them all took
// gigabytes. The rest are counted, not kept.
inline constexpr std::size_t kMaxListedBirthdays = 500;

// The birthdays from `today` (a day number) to `today` + `days`: the first `keep` of them,
// soonest first (then by name), and how many there are in all. Throws store::SqlError (a wrong
// password among them) or std::exception when the file cannot be read. Never writes to the
// file. An encrypted file's key is derived from the password once for the process
// (SqlDatabase::Open), so later checks open it quickly.
DueBirthdays FindDueBirthdays(const std::string& dbPath, const std::string& password, int days,
                              std::int64_t today, std::size_t keep = kMaxListedBirthdays);

// What a check tells the user.
enum class Disclosure {
    Full,      // names and details
    CountOnly, // password protection: how many, details after the password
    Nothing,   // password protection with "no reminders"
};
Disclosure DisclosureFor(const CheckSettings& settings);

} // namespace notifier
} // namespace tessaly
