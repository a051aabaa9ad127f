// Statements of the list commands: the expired auxiliary reminders, and the tick column
// multiselcheck of the batch selection with the delete of the ticked rows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tessaly::store {

// The key a date compares on: year × 840 + month × 70 + day (840 = 70 × 12), the month without
// its leap sign. Larger keys are later dates in the same calendar.
std::int64_t DateKey(int year, int month, int day);

// Auxiliary reminders (a name holding "辅助" or "100天") dated strictly before today in their own
// calendar; a leap month compares like the regular month of the same number. The keys are today's
// Gregorian and lunar date as DateKey gives them.
std::string ExpiredAuxiliarySql(std::int64_t gregorianKey, std::int64_t lunarKey);

// Clears every tick of the table.
inline constexpr char kUntickAllSql[] = "UPDATE BirthDay SET multiselcheck=0";
// Ticks, or inverts the ticks of, the rows whose IID is in the JSON array bound as ?1.
inline constexpr char kTickRowsSql[] =
    "UPDATE BirthDay SET multiselcheck=1 WHERE IID IN (SELECT value FROM json_each(?1))";
inline constexpr char kInvertRowsSql[] = "UPDATE BirthDay SET multiselcheck=1-multiselcheck WHERE "
                                         "IID IN (SELECT value FROM json_each(?1))";
inline constexpr char kDeleteTickedSql[] = "DELETE FROM BirthDay WHERE multiselcheck=1";

// The keys as the JSON array the tick statements take.
std::string KeyListJson(const std::vector<std::int64_t>& keys);

} // namespace tessaly::store
