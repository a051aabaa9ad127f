/*
 * Fills the data module's list query in one of two ways: with the recent-birthday statement, or
 * through the search helper for the whole table. For the recent mode it remembers the day and the
 * statement of the last read made without a keyword. A keystroke on that same day can then filter
 * those rows instead of reading the file again. RequeryKeepingRow wraps Requery and puts the
 * cursor back on the same record or the nearest row.
 */
#include "ListMode.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "ErrorText.h"
#include "TDM1.h"
#include "TextSearch.h"
#include "UserDialogs.h"
#include "lunacore.h"
#include "lunar_helpers.h"

namespace tessaly {

namespace {

// The present local date and time as a date value.
double NowDateValue() {
    TMinuteTime now;
    now.loadcurrentlocal();
    int y = 0, m = 0, d = 0, h = 0, mi = 0, s = 0;
    DecodeMinuteTime(now.asUInt64(), &y, &m, &d, &h, &mi, &s);
    // The seconds of the day become the fraction: 18:00:00 adds 64800 / 86400 = 0.75 to the day
    // number.
    return static_cast<double>(EncodeDate(y, m, d)) + (h * 3600 + mi * 60 + s) / 86400.0;
}

} // namespace

ListMode::ListMode(store::TDM1& dm, UserDialogs& dialogs, std::function<double()> now)
    : dm_(dm), dialogs_(dialogs), now_(now ? std::move(now) : NowDateValue) {}

void ListMode::Requery(const Request& request, const std::function<void()>& shown) {
    const std::string& kw = request.keyword;
    store::Query& query = dm_.BtdNtyADOQuery;
    // LIKE's wildcards in the keyword leave the search to the statements.
    const bool filterable = store::TextSearch::Searchable(kw);
    try {
        // Refilling drops the rows: an edit in the record panel is offered for saving first.
        query.Cancel();
        if (request.recent) {
            const double now = now_();
            const double today = std::floor(now);
            // A new read is needed in any of these cases: it is asked for, the keyword holds LIKE
            // wildcards, the day changed, the query is closed, or its statement is not the one
            // stored. Otherwise only the filter changes.
            const bool fresh = request.reread || !filterable || recentDay_ != today ||
                               !query.Active() || query.SQL() != recentSql_;
            if (fresh) {
                // A today outside the lunar tables uses kBeforeLunarRange instead of failing.
                const LunarDate lunar = LunarDateOf(today).value_or(kBeforeLunarRange);
                // The recent list keeps the statement's order until the next title click.
                query.Close();
                query.SetFilter(nullptr);
                query.SetSort("");
                dm_.GetGSCLNBirthdayQuery(query, lunar.year, now, lunar.month, lunar.day,
                                          lunar.leap, request.notifyDays, filterable ? "" : kw, "");
                // When the keyword went into the statement, the day is stored as -1, so the next
                // request always reads again.
                recentDay_ = filterable ? today : -1;
                recentSql_ = query.SQL();
            }
            if (filterable) search_.Filter(query, kw, fresh, store::kUpcomingSearchColumns);
            shown();
            if (query.IsEmpty() && !request.quiet) dialogs_.ShowInformation("最近没有人过生日！");
            return;
        }
        // Leaving the recent mode forgets its day, so returning to it reads the rows again.
        recentDay_ = -1;
        search_.Show(query, kw, request.sortText, request.reread);
    } catch (const std::exception& e) {
        dialogs_.ShowInformation(std::string("读取生日列表失败：\r") + store::DescribeError(e));
    }
    // This is reached after the whole-list path or after an error; the recent path already called
    // shown() and returned.
    shown();
}

void ListMode::RequeryKeepingRow(const Request& request, const std::function<void()>& shown) {
    store::Query& list = dm_.BtdNtyADOQuery;
    const auto current = list.GetBookmark();
    const int row = list.RecNo();
    Requery(request, shown);
    // When the bookmark is missing or cannot be found, the old row index is clamped to the last
    // row: row 9 moves to 4 when 5 rows remain.
    if (!(current && list.GotoBookmark(*current)) && !list.IsEmpty())
        list.MoveTo(std::min(row, list.RecordCount() - 1));
}

} // namespace tessaly
