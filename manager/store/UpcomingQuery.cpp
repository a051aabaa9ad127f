#include "UpcomingQuery.h"

#include "TDM1.h"
#include "UpcomingBirthdays.h"
#include "lunacore.h"
#include "lunar_helpers.h"

#include <cmath>
#include <memory>
#include <optional>

namespace tessaly::store {

namespace {

struct CivilDate {
    int year, month, day;
    std::int64_t dayNumber;
};

CivilDate Split(double date) {
    const auto dayNumber = static_cast<std::int64_t>(std::floor(date));
    std::uint16_t y = 0, m = 0, d = 0;
    DecodeDate(dayNumber, &y, &m, &d);
    return {y, m, d, dayNumber};
}

// Whether some 29 February lies between the two dates, both included.
bool HoldsLeapDay(const CivilDate& from, const CivilDate& to) {
    for (int year = from.year; year <= to.year; ++year) {
        if (daysOfMonthG(year, 2) != 29) continue;
        const std::int64_t leapDay = EncodeDate(year, 2, 29);
        if (leapDay >= from.dayNumber && leapDay <= to.dayNumber) return true;
    }
    return false;
}

// The lunar key range for the row key `key`; empty when the window covers a whole lunar year.
std::string LunarRange(const std::string& key, bool crossesYear, bool wholeYear, int startKey,
                       int endKey) {
    const std::string ls = std::to_string(startKey), le = std::to_string(endKey);
    if (crossesYear) {
        if (wholeYear) return {};
        return "(" + key + "<=" + le + " OR " + key + ">=" + ls + ")";
    }
    return "((" + key + ">=" + ls + ") AND (" + key + "<=" + le + "))";
}

// The keys from `low` to `high`; a missing end leaves that side open.
struct KeyRange {
    std::optional<int> low, high;
};

// A window from the key `start` to the key `end`, or around the year's end to `end` when it wraps.
std::vector<KeyRange> WindowRanges(bool wraps, int start, int end) {
    if (wraps) return {{std::nullopt, end}, {start, std::nullopt}};
    return {{start, end}};
}

// Rows the keys cannot place on their real day: a 29 February (a common year has none), a lunar
// 30th (its month may have 29 days) and a leap-month birthday (the year may have no such leap
// month). They are selected beside the date condition and placed by NextBirthday.
constexpr char kUnplacedRows[] = " OR ((FGregorian<>0) AND (ABS(BMonth)=2) AND (BDay=29))"
                                 " OR ((FGregorian=0) AND ((BDay=30) OR (BMonth<0)))";

// The index's block and key as the statement writes them: equal to the index's expressions, so
// that the engine reads them from the index.
constexpr char kIndexKey[] = "(ABS(BMonth)*70+BDay)";
constexpr char kEveryBlock[] =
    "IID/16384 IN (WITH RECURSIVE b(n) AS (SELECT 0 UNION ALL SELECT n+1 FROM b WHERE "
    "n<(SELECT MAX(IID) FROM BirthDay)/16384) SELECT n FROM b) AND ";

// One condition the index answers: rows whose index key lies in a range (shifted by `shift`) and
// that pass `rest`, made of the index's other columns only, searched block by block.
std::string IndexTerm(const KeyRange& range, int shift, const char* rest) {
    std::string term = std::string("(") + kEveryBlock;
    if (range.low)
        term += std::string(kIndexKey) + ">=" + std::to_string(*range.low + shift) + " AND ";
    if (range.high)
        term += std::string(kIndexKey) + "<=" + std::to_string(*range.high + shift) + " AND ";
    return term + rest + ")";
}

// A range one key longer at its end: the day after a lunar 29th (a 30th the month may lack and
// that then falls on the 29th), or 29 February after 28 February.
KeyRange OneMore(KeyRange range) {
    if (range.high) ++*range.high;
    return range;
}

// The IIDs of every row the date condition and the unplaced rows can select in the window (a few
// more: the rows are placed on their real day afterwards), read from the index alone. Regular
// lunar keys equal the index key, as the month is positive; a leap month's key is the index key
// plus 35, and a leap month's birthday in a year without that leap month falls on the regular
// month's key.
std::string CandidateRows(const std::vector<KeyRange>& gregorian,
                          const std::vector<KeyRange>& lunar) {
    constexpr int kTwentyEighthOfFebruary = 2 * 70 + 28;
    std::vector<std::string> terms;
    for (const KeyRange& r : gregorian)
        terms.push_back(
            IndexTerm(r.high == kTwentyEighthOfFebruary ? OneMore(r) : r, 0, "FGregorian<>0"));
    for (const KeyRange& r : lunar) {
        terms.push_back(IndexTerm(OneMore(r), 0, "BMonth>0 AND FGregorian=0"));
        terms.push_back(IndexTerm(OneMore(r), -35, "BMonth<0 AND FGregorian=0"));
        terms.push_back(IndexTerm(OneMore(r), 0, "BMonth<0 AND FGregorian=0"));
    }
    std::string rows = "IID IN (SELECT IID FROM BirthDay WHERE ";
    for (std::size_t i = 0; i < terms.size(); ++i)
        rows += (i ? " OR " : "") + terms[i];
    return rows + ")";
}

} // namespace

UpcomingStatement BuildUpcomingStatement(int lunarYear, double start, int lunarMonth, int lunarDay,
                                         int leap, int days, const std::string& search,
                                         const std::string& ordering, UpcomingColumns columns) {
    const CivilDate s = Split(start);
    const CivilDate e = Split(start + days);

    int endYear = 0, endMonth = 0, endDay = 0, endLeap = 0;
    LunarAddDays(lunarYear, lunarMonth, lunarDay, leap, days, endYear, endMonth, endDay, endLeap);

    const int gStart = s.month * 70 + s.day, gEnd = e.month * 70 + e.day;
    const std::string gs = std::to_string(gStart), ge = std::to_string(gEnd);

    std::string g;
    bool gregorianWraps = false;
    if (e.year > s.year) {
        gregorianWraps =
            e.year == s.year + 1 && (e.month < s.month || (e.month == s.month && e.day < s.day));
        if (gregorianWraps)
            g = "((ABS(BMonth)*70+BDay)<=" + ge + " OR (ABS(BMonth)*70+BDay)>=" + gs + ")";
    } else {
        g = "((ABS(BMonth)*70+BDay)>=" + gs + ") AND ((ABS(BMonth)*70+BDay)<=" + ge + ")";
    }
    // A 29 February birthday counts only when the window holds a real 29 February.
    if (!g.empty() && !HoldsLeapDay(s, e)) g = "(" + g + ") AND (((ABS(BMonth)<>2) OR (BDay<>29)))";

    if (!g.empty()) {
        g = "(" + g + " AND (FGregorian<>0))";
        const int ls = std::abs(lunarMonth) * 70 + lunarDay + (leap == 1 ? 35 : 0);
        const int le = std::abs(endMonth) * 70 + endDay + (endLeap == 1 ? 35 : 0);
        const bool crossesYear = endYear > lunarYear;
        // From a key back to the same or a later key a year on: every lunar date is inside.
        const bool wholeYear = endYear > lunarYear + 1 || (crossesYear && le >= ls);
        std::string r1 = LunarRange("(BMonth*70+BDay)", crossesYear, wholeYear, ls, le);
        if (r1.empty()) {
            // Every lunar row: no index narrows that down.
            g += " OR (FGregorian=0)";
            g = "(" + g + ")" + kUnplacedRows;
        } else {
            r1 = "(" + r1 + " AND (BMonth > 0))";
            const std::string r2 =
                "(" + LunarRange("(ABS(BMonth)*70+35+BDay)", crossesYear, wholeYear, ls, le) +
                " AND (BMonth < 0))";
            g += " OR (((" + r1 + ") OR (" + r2 + ")) AND (FGregorian=0))";
            g = "(" + g + ")" + kUnplacedRows;
            g = CandidateRows(WindowRanges(gregorianWraps, gStart, gEnd),
                              WindowRanges(crossesYear, ls, le)) +
                " AND (" + g + ")";
        }
    }

    UpcomingStatement statement;
    std::string filter = g;
    if (!search.empty()) {
        const std::string condition = "(FName LIKE ?1 OR FCaption LIKE ?1)";
        filter = g.empty() ? condition : "(" + g + ") AND " + condition;
        statement.parameters.push_back("%" + search + "%");
    }
    statement.sql = columns == UpcomingColumns::All
                        ? "SELECT * FROM BirthDay "
                        : "SELECT IID,FName,BYear,BMonth,BDay,FGregorian,FCaption,TelNum1,TelNum2 "
                          "FROM BirthDay ";
    if (!filter.empty()) statement.sql += " WHERE " + filter;
    if (!ordering.empty()) statement.sql += " ORDER BY " + ordering;
    return statement;
}

void TDM1::GetGSCLNBirthdayQuery(Query& query, int lunarYear, double start, int lunarMonth,
                                 int lunarDay, int leap, int days, const std::string& search,
                                 const std::string& ordering) {
    UpcomingStatement statement = BuildUpcomingStatement(lunarYear, start, lunarMonth, lunarDay,
                                                         leap, days, search, ordering);
    query.SetConnection(&TotalADOConnection);
    query.SetSQL(std::move(statement.sql));
    query.SetParameters(std::move(statement.parameters));
    query.SetPlacement(
        std::make_shared<UpcomingPlacement>(static_cast<std::int64_t>(std::floor(start)), days));
    query.Open();
}

} // namespace tessaly::store
