// The Chinese texts of a reminder: the day, the date in its calendar, the age, and the
// notification's summary and body. Texts are UTF-8.
#pragma once

#include "ReminderCheck.h"

#include <string>
#include <vector>

namespace tessaly::notifier {

// "今天", "明天" or "N天后".
std::string DayWord(int daysAway);
// A Gregorian birthday: "2026年3月10日"; a lunar one: "农历闰六月十八（2025年8月11日）".
std::string BirthdayDateText(const DueBirthday& b);
// "30岁生日"; empty when the age is not known.
std::string AgeText(const DueBirthday& b);
// "张三：3天后，农历闰六月十八（2025年8月11日），30岁生日。备注：……"
std::string FactsLine(const DueBirthday& b);

struct NotificationText {
    std::string summary;
    std::string body;
};
// The one notification of a check with at least one birthday to show: the count is the total,
// the body names the listed ones and tells how many more there are.
NotificationText NotificationFor(const DueBirthdays& due, Disclosure disclosure);

} // namespace tessaly::notifier
