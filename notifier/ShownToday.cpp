#include "ShownToday.h"

#include "platform/Paths.h"

#include <filesystem>
#include <fstream>

namespace tessaly::notifier {

std::vector<DueBirthday> ShownToday::Select(const std::vector<DueBirthday>& due, std::int64_t today,
                                            bool userAsked) {
    if (today != day_) {
        day_ = today;
        shown_.clear();
    }
    if (!userAsked && Silenced(today)) return {};
    std::vector<DueBirthday> selected;
    for (const DueBirthday& b : due)
        if (shown_.insert(b.iid).second || userAsked) selected.push_back(b);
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
    return file >> kept && kept == today;
}

std::string SilenceFilePath() {
    return platform::StateHome() + "/rlk2009/silenced-day";
}

} // namespace tessaly::notifier
