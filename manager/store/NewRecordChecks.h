// The checks a new birthday record passes before it is stored, shared by the manager's
// new-birthday dialog and the command line's add: rules that refuse the record, and warnings that
// only tell.
#pragma once

#include <optional>
#include <string>

#include "UserDialogs.h"

namespace tessaly::store {

struct CivilDate {
    int year, month, day;
};

struct NewRecordInput {
    std::string name;
    std::string phone;
    std::string points;             // empty: none given
    std::optional<CivilDate> birth; // the Gregorian day of the birth; none: no date entered
    CivilDate today;
};

// Digits, "-" and "+" only, once the blanks at either end are gone; empty passes.
bool PhoneLooksRight(const std::string& phone);
// The message for a phone number that does not: it names what may stand in one.
inline constexpr char kPhoneNotRight[] =
    "似乎号码不对哦!\r号码只能含数字、“-”和“+”，不能有空格或其他字符。";

// The message for a form whose date picker holds no date.
inline constexpr char kNoBirthDate[] = "请输入生日日期！";

// False after the message of the first rule the input breaks. The warnings (a birth year before
// 1930, a birth in the future, a birthday today) are shown and do not stop the record.
bool CheckNewRecord(const NewRecordInput& input, UserDialogs& ui);

} // namespace tessaly::store
