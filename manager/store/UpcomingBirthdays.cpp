/*
 * Places upcoming-birthday rows on their real next birthday within a window, in two ways.
 * UpcomingPlacement serves an opened Query: FindColumns must run first to learn the column
 * positions, and Place then returns each row's day number, or nothing for a row that falls
 * outside. ReadSoonestBirthdays runs the reminder statement directly and places each row with
 * UpcomingWindow. It counts every placed row but keeps only the soonest `keep` in a bounded heap.
 * ReadUpcomingBirthdays is the unbounded case.
 */
#include "UpcomingBirthdays.h"

#include "FieldValue.h"
#include "UpcomingQuery.h"
#include "lunar_helpers.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace tessaly::store {

void UpcomingPlacement::FindColumns(const Query& query) {
    gregorian_ = query.FindField("FGregorian");
    year_ = query.FindField("BYear");
    month_ = query.FindField("BMonth");
    day_ = query.FindField("BDay");
}

std::optional<std::int64_t> UpcomingPlacement::Place(const RowStore& rows, int row) {
    // Without the calendar flag, month or day no row can be placed; a missing year column reads as
    // 0.
    if (gregorian_ < 0 || month_ < 0 || day_ < 0) return std::nullopt;
    const auto integer = [&](int column) {
        return column < 0 ? 0 : static_cast<int>(ValueAsInteger(rows.Value(row, column)));
    };
    const auto b = window_.Place(ValueAsBoolean(rows.Value(row, gregorian_)), integer(month_),
                                 integer(day_), integer(year_));
    if (!b) return std::nullopt;
    return b->date;
}

SoonestBirthdays ReadSoonestBirthdays(SqlDatabase& db, std::int64_t today, int days,
                                      std::size_t keep) {
    // The statement needs today's lunar date, so a day outside the lunar table fails outright
    // instead of guessing.
    const std::optional<LunarDate> lunar = LunarDateOf(static_cast<double>(today));
    if (!lunar)
        throw std::runtime_error(
            "今天的日期超出农历范围（1900-01-31 至 2100-12-31），无法计算生日提醒。"
            "请检查系统的日期设置。");

    const UpcomingStatement statement =
        BuildUpcomingStatement(lunar->year, static_cast<double>(today), lunar->month, lunar->day,
                               lunar->leap, days, "", "", UpcomingColumns::Reminder);

    // A birthday with its place among the rows: equal days and names keep the statement's order.
    struct Kept {
        UpcomingBirthday b;
        std::size_t row = 0;
    };
    const auto sooner = [](const Kept& a, const Kept& b) {
        if (a.b.daysAway != b.b.daysAway) return a.b.daysAway < b.b.daysAway;
        if (a.b.name != b.b.name) return a.b.name < b.b.name;
        return a.row < b.row;
    };
    // A heap whose front is the latest birthday kept, the first to give way to a sooner one.
    std::vector<Kept> kept;
    SoonestBirthdays out;
    UpcomingWindow window(today, days);
    SqlStatement rows = db.Prepare(statement.sql);
    for (std::size_t i = 0; i < statement.parameters.size(); ++i)
        rows.Bind(static_cast<int>(i + 1), statement.parameters[i]);
    while (rows.Step()) {
        // Column numbers follow the Reminder column list: 0 IID, 1 FName, 2 BYear, 3 BMonth, 4
        // BDay, 5 FGregorian, 6 FCaption, 7 TelNum1, 8 TelNum2.
        const bool gregorian = ValueAsBoolean(rows.Column(5));
        const auto birthYear = static_cast<int>(ValueAsInteger(rows.Column(2)));
        const auto when = window.Place(gregorian, static_cast<int>(ValueAsInteger(rows.Column(3))),
                                       static_cast<int>(ValueAsInteger(rows.Column(4))), birthYear);
        if (!when) continue;
        Kept k;
        // Every placed row is counted, even when keep is 0 or the row is later dropped, and its
        // count also serves as the last tie-breaker in the order.
        k.row = out.total++;
        k.b.daysAway = static_cast<int>(when->date - today);
        if (keep == 0) continue;
        // The name decides the order; the other texts are read only for a birthday kept.
        k.b.name = ValueAsString(rows.Column(1));
        if (kept.size() == keep) {
            // With the heap full, a row no sooner than the latest kept is dropped; otherwise the
            // latest leaves. With keep 2 and days 1 and 5 kept, a 3 replaces the 5.
            if (!sooner(k, kept.front())) continue;
            std::pop_heap(kept.begin(), kept.end(), sooner);
            kept.pop_back();
        }
        // The remaining columns are read only after the row is sure to be kept.
        k.b.iid = ValueAsInteger(rows.Column(0));
        k.b.birthYear = birthYear;
        k.b.gregorian = gregorian;
        k.b.note = ValueAsString(rows.Column(6));
        k.b.phone1 = ValueAsString(rows.Column(7));
        k.b.phone2 = ValueAsString(rows.Column(8));
        k.b.when = *when;
        k.b.age = AgeOn(*when, birthYear);
        kept.push_back(std::move(k));
        std::push_heap(kept.begin(), kept.end(), sooner);
    }
    // sort_heap with the same comparison leaves the vector ascending: soonest first, then by name,
    // then by statement order.
    std::sort_heap(kept.begin(), kept.end(), sooner);
    out.listed.reserve(kept.size());
    for (Kept& k : kept)
        out.listed.push_back(std::move(k.b));
    return out;
}

std::vector<UpcomingBirthday> ReadUpcomingBirthdays(SqlDatabase& db, std::int64_t today, int days) {
    // The maximum keep is never reached in practice, so every placed row is listed.
    return ReadSoonestBirthdays(db, today, days, std::numeric_limits<std::size_t>::max()).listed;
}

} // namespace tessaly::store
