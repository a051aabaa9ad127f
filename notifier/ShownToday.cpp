/*
 * Decides what each check shows. Select keeps the IIDs already shown and the last total for the
 * current day, and it resets both when the day number changes. The silence is held in memory and
 * also in a file, so a restarted program still sees it.
 */
#include "ShownToday.h"

#include "platform/Paths.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace tessaly::notifier {

DueBirthdays ShownToday::Select(const DueBirthdays& due, std::int64_t today, bool userAsked) {
    if (today != day_) {
        day_ = today;
        shown_.clear();
        lastTotal_ = 0;
    }
    if (!userAsked && Silenced(today)) return {};
    DueBirthdays selected;
    for (const DueBirthday& b : due.listed)
        if (shown_.insert(b.iid).second || userAsked) selected.listed.push_back(b);
    // Example: the last check found 8 and this one finds 10, listing 2 new names, so the total is
    // max(2, 2) = 2.
    const std::size_t grown = due.total > lastTotal_ ? due.total - lastTotal_ : 0;
    lastTotal_ = due.total;
    selected.total = userAsked ? due.total : std::max(selected.listed.size(), grown);
    return selected;
}

bool ShownToday::SilenceDay(std::int64_t today) {
    silencedDay_ = today;
    const std::string folder = std::filesystem::path(silenceFile_).parent_path().string();
    if (!folder.empty() && !platform::MakeFolders(folder, 0700)) return false;
    std::ofstream file(silenceFile_, std::ios::trunc);
    file << today << '\n';
    file.close();
    return static_cast<bool>(file);
}

bool ShownToday::Silenced(std::int64_t today) const {
    if (silencedDay_ == today) return true;
    std::ifstream file(silenceFile_);
    std::int64_t kept = 0;
    // A missing or unreadable file counts as not silenced.
    return file >> kept && kept == today;
}

std::string SilenceFilePath() {
    return platform::StateHome() + "/rlk2009/silenced-day";
}

} // namespace tessaly::notifier
