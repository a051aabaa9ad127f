// The checks a new birthday record passes before it is stored, the same as in the manager's
// new-birthday entry: rules that refuse the record, and warnings that only tell.
#pragma once

#include <string>

#include "UserDialogs.h"
#include "date_args.h"

struct NewRecordInput {
    std::string name;
    std::string phone;
    std::string points; // empty: none given
    DateArg birth;      // the Gregorian day of the birth
    DateArg today;
};

// False after the message of the first rule the input breaks. The warnings (a birth year before
// 1930, a birth in the future, a birthday today) are shown and do not stop the record.
bool CheckNewRecord(const NewRecordInput& input, tessaly::UserDialogs& ui);
