// One reminder check without any window: the settings that govern it, and the birthdays due
// from a day to that day plus the notify window, read from the database opened read-only for
// the check alone.
#pragma once

#include "NextBirthday.h"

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

struct DueBirthday {
    std::int64_t iid = 0;
    std::string name, note, phone1, phone2;
    bool gregorian = true;
    int birthYear = 0;
    store::Birthday when; // the real day, in the birthday's calendar
    int daysAway = 0;     // 0: today
    int age = 0;          // the age reached that day; 0 when the birth year does not tell
};

// The birthdays from `today` (a day number) to `today` + `days`, soonest first (then by name).
// Throws store::SqlError (a wrong password among them) or std::exception when the file cannot
// be read. Never writes to the file. An encrypted file's key is derived from the password once
// for the process (SqlDatabase::Open), so later checks open it quickly.
std::vector<DueBirthday> FindDueBirthdays(const std::string& dbPath, const std::string& password,
                                          int days, std::int64_t today);

// What a check tells the user.
enum class Disclosure {
    Full,      // names and details
    CountOnly, // password protection: how many, details after the password
    Nothing,   // password protection with "no reminders"
};
Disclosure DisclosureFor(const CheckSettings& settings);

} // namespace notifier
} // namespace tessaly
