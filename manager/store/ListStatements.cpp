/*
 * Builds the SQL text and parameters for the list commands: DateKey turns a date into one
 * comparable number, ExpiredAuxiliarySql embeds two such keys, and KeyListJson writes row keys as
 * the JSON array bound to the tick statements.
 */
#include "ListStatements.h"

#include <cstdlib>

namespace tessaly::store {

std::int64_t DateKey(int year, int month, int day) {
    // The month's sign is dropped, so a leap month keys like its regular month; 2024, 3, 5 gives
    // 2024×840 + 3×70 + 5 = 1700375.
    return std::int64_t{year} * 840 + std::int64_t{std::abs(month)} * 70 + day;
}

std::string ExpiredAuxiliarySql(std::int64_t gregorianKey, std::int64_t lunarKey) {
    // Only decimal numbers enter the statement; no user text.
    return "select * from BirthDay Where (( FName LIKE '%辅助%') OR ( FName LIKE '%100天%')) AND "
           "(((BYear*70*12 + BMonth*70 + BDay) < " +
           std::to_string(gregorianKey) +
           " AND (FGregorian<>0)) OR ((BYear*70*12 + ABS(BMonth)*70 + BDay) < " +
           std::to_string(lunarKey) + " AND (FGregorian=0)))";
}

std::string KeyListJson(const std::vector<std::int64_t>& keys) {
    std::string json = "[";
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // A comma goes only between keys, so an empty vector yields "[]".
        if (i > 0) json += ',';
        json += std::to_string(keys[i]);
    }
    return json + "]";
}

} // namespace tessaly::store
