/*
 * Checks a new record's fields in a fixed order and stops at the first refusal, showing its
 * message through UserDialogs. Phone text is trimmed only for its own test. The date warnings only
 * inform, and the points rule runs only when points were given.
 */
#include "NewRecordChecks.h"

#include <cstdint>
#include <tuple>

#include "FieldValue.h"

namespace tessaly::store {

namespace {

// Without the blanks and control characters at either end.
std::string Trimmed(const std::string& text) {
    // The unsigned cast keeps UTF-8 bytes of 0x80 and above from counting as blanks; only space
    // and control characters do.
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    std::size_t begin = 0, end = text.size();
    while (begin < end && blank(text[begin]))
        ++begin;
    while (end > begin && blank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

// std::tie compares year first, then month, then day, so 2000-12-31 sorts before 2001-01-01.
auto Ordered(const CivilDate& d) {
    return std::tie(d.year, d.month, d.day);
}

} // namespace

bool PhoneLooksRight(const std::string& phone) {
    // An empty or all-blank phone leaves nothing to check and passes.
    for (const char c : Trimmed(phone))
        if ((c < '0' || c > '9') && c != '-' && c != '+') return false;
    return true;
}

bool CheckNewRecord(const NewRecordInput& input, UserDialogs& ui) {
    // A name of blanks only is a name: the test does not trim.
    if (input.name.empty()) {
        ui.ShowInformation("总要写个姓名吧!");
        return false;
    }
    if (!PhoneLooksRight(input.phone)) {
        ui.ShowInformation(kPhoneNotRight);
        return false;
    }
    if (!input.birth) {
        ui.ShowInformation(kNoBirthDate);
        return false;
    }
    const CivilDate& birth = *input.birth;
    // A warning only: the check goes on without returning.
    if (birth.year < 1930)
        ui.ShowInformation("生日年份为" + std::to_string(birth.year) +
                           "！这似乎老了点，自己检查一下是否输错了！");
    // Future and today exclude each other, so at most one of these two messages is shown.
    if (Ordered(birth) > Ordered(input.today))
        ui.ShowInformation("生日年份还没有到，这似乎神了点吧？\r难道你是上帝？规定别人的生日？\r自"
                           "己检查一下是否输错了！");
    else if (Ordered(birth) == Ordered(input.today))
        ui.ShowInformation(input.name + "的生日就是今天！\r祝" + input.name + "生日快乐！");
    if (!input.points.empty()) {
        std::int64_t points = 0;
        if (!ParseInteger(input.points, points)) {
            ui.ShowInformation("积分输入错误！");
            return false;
        }
        // A text that parses as 0 or a negative number is refused even though it is a valid
        // integer.
        if (points <= 0) {
            ui.ShowMessage("积分必须大于0!");
            return false;
        }
    }
    return true;
}

} // namespace tessaly::store
