#include "ShownToday.h"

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

} // namespace tessaly::notifier
