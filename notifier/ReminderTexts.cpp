/*
 * Builds the Chinese reminder texts from due birthdays. Each birthday's day word, calendar date
 * and age join into one facts line. NotificationFor then assembles a notification's summary and
 * body from those lines, and leaves out every name unless the disclosure is Full.
 */
#include "ReminderTexts.h"

#include "lunacore.h"
#include "lunar_helpers.h"

namespace tessaly::notifier {

namespace {

std::string GregorianText(std::int64_t date) {
    std::uint16_t y = 0, m = 0, d = 0;
    DecodeDate(date, &y, &m, &d);
    return std::to_string(y) + "年" + std::to_string(m) + "月" + std::to_string(d) + "日";
}

} // namespace

std::string DayWord(int daysAway) {
    if (daysAway == 0) return "今天";
    if (daysAway == 1) return "明天";
    return std::to_string(daysAway) + "天后";
}

std::string BirthdayDateText(const DueBirthday& b) {
    // A lunar birthday shows its lunar month and day, with the Gregorian date of this occurrence
    // in full-width parentheses; the leap flag is passed on as 1 or 0.
    if (b.gregorian) return GregorianText(b.when.date);
    return "农历" + LunarDateText(b.when.month, b.when.day, b.when.leap ? 1 : 0) + "（" +
           GregorianText(b.when.date) + "）";
}

std::string AgeText(const DueBirthday& b) {
    return b.age > 0 ? std::to_string(b.age) + "岁生日" : std::string();
}

std::string FactsLine(const DueBirthday& b) {
    std::string line = b.name + "：" + DayWord(b.daysAway) + "，" + BirthdayDateText(b);
    if (const std::string age = AgeText(b); !age.empty()) line += "，" + age;
    line += "。";
    if (!b.note.empty()) line += "备注：" + b.note;
    return line;
}

NotificationText NotificationFor(const DueBirthdays& due, Disclosure disclosure) {
    const std::string count = std::to_string(due.total);
    // Any disclosure other than Full gives only the total, so no name or detail reaches the
    // notification.
    if (disclosure != Disclosure::Full)
        return {"有" + count + "个生日快到了", "请打开生日提醒窗口，输入密码后查看详情。"};
    NotificationText text;
    // A single name is used only when the total is one and that birthday was listed; otherwise the
    // summary gives the count.
    text.summary = due.total == 1 && due.listed.size() == 1
                       ? due.listed.front().name + DayWord(due.listed.front().daysAway) + "过生日"
                       : count + "个生日快到了";
    for (const DueBirthday& b : due.listed) {
        if (!text.body.empty()) text.body += "\n";
        text.body += FactsLine(b);
    }
    // Example: with a total of 620 and 500 listed, the body ends with "另有120个…"; with none listed,
    // "有" takes the place of "另有".
    if (due.total > due.listed.size()) {
        const std::string rest = std::to_string(due.total - due.listed.size());
        if (!text.body.empty()) text.body += "\n";
        text.body +=
            (due.listed.empty() ? "有" : "另有") + rest + "个生日没有列出，请在生日管理中查看。";
    }
    return text;
}

} // namespace tessaly::notifier
