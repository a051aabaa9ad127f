// One birthday record as texts, the form in which the import, the export and the duplicate
// handling exchange records.
#pragma once

#include <string>

namespace tessaly::store {

struct TPersonInfoRecord {
    std::string FName;
    std::string BYear;  // decimal
    std::string BMonth; // decimal, negative for a lunar leap month
    std::string BDay;   // decimal
    bool FGregorian = true;
    std::string FCaption;
    std::string TelNum1;
    std::string TelNum2;
    std::string EMail1;
    std::string EMail2; // the sex: "男", "女" or empty
    std::string cardnum;
    std::string accountvalue; // decimal points, or empty
};

// The same person with the same data: every field but EMail1 equal, texts compared exactly.
// False when either record is missing.
bool SamePerson(const TPersonInfoRecord* a, const TPersonInfoRecord* b);

// Names are the same person's name when they differ at most in the case of ASCII letters ("Tom",
// "TOM"); every other character, Chinese ones included, must match exactly. Two names match when
// their keys are equal.
std::string NameKey(const std::string& name);

} // namespace tessaly::store
