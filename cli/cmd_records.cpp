// list, upcoming, add, delete: the birthday records from the command line.
#include <algorithm>
#include <cstdint>
#include <iostream>
#include <map>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "FieldValue.h"
#include "NextBirthday.h"
#include "Settings.h"
#include "TDM1.h"
#include "WorkQuery.h"
#include "cli_dialogs.h"
#include "cli_output.h"
#include "commands.h"
#include "date_args.h"
#include "db_session.h"
#include "lunacore.h"
#include "lunar_helpers.h"
#include "NewRecordChecks.h"
#include "record_output.h"

namespace {

using tessaly::store::Query;
using ListLoad = tessaly::store::TDM1::ListLoad;

// Options of one command: flags without value, options with one value, and positional words.
struct Parsed {
    std::map<std::string, std::string> values;
    std::vector<std::string> flags;
    std::vector<std::string> positional;
    std::string error;

    bool has(const std::string& flag) const {
        return std::find(flags.begin(), flags.end(), flag) != flags.end();
    }
    const std::string* value(const std::string& name) const {
        const auto it = values.find(name);
        return it == values.end() ? nullptr : &it->second;
    }
};

Parsed parseArgs(CommandArgs args, const std::vector<std::string>& flagNames,
                 const std::vector<std::string>& valueNames) {
    Parsed p;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (!a.starts_with("--")) {
            p.positional.push_back(a);
        } else if (std::find(flagNames.begin(), flagNames.end(), a) != flagNames.end()) {
            p.flags.push_back(a);
        } else if (std::find(valueNames.begin(), valueNames.end(), a) != valueNames.end()) {
            if (i + 1 == args.size()) {
                p.error = a + " 需要一个值";
                return p;
            }
            p.values[a] = args[++i];
        } else {
            p.error = "未知选项: " + a;
            return p;
        }
    }
    return p;
}

std::optional<std::int64_t> integerArg(const std::string& text) {
    std::int64_t n = 0;
    if (!tessaly::store::ParseInteger(text, n)) return std::nullopt;
    return n;
}

// The Gregorian day of a birth date given in either calendar.
tessaly::store::CivilDate gregorianDay(const DateArg& date, bool gregorian, bool leap) {
    if (gregorian) return {date.year, date.month, date.day};
    std::int32_t y = 0, m = 0, d = 0;
    PDateToGDate(date.year, date.month, date.day, leap ? 1 : 0, &y, &m, &d);
    return {y, m, d};
}

tessaly::store::CivilDate todayArg() {
    std::uint16_t y = 0, m = 0, d = 0;
    DecodeDate(static_cast<std::int64_t>(TodayDate()), &y, &m, &d);
    return {y, m, d};
}

// The lunar calendar covers the date (the window's end must be convertible too).
bool inLunarRange(double date) {
    std::uint16_t y = 0, m = 0, d = 0;
    DecodeDate(static_cast<std::int64_t>(date), &y, &m, &d);
    std::int32_t ly = 0, lm = 0, ld = 0, leap = 0;
    return GDateToPDate(y, m, d, &ly, &lm, &ld, &leap) == 1;
}

// The rows in the order their birthdays come, each followed by its day and the days until then.
void printUpcoming(std::ostream& out, Query& list, double today, int window, bool json) {
    const auto from = static_cast<std::int64_t>(today);
    std::vector<std::optional<int>> until;
    for (int row = 0; row < list.RecordCount(); ++row) {
        list.MoveTo(row);
        const auto next = tessaly::store::NextBirthday(
            list.FieldByName("FGregorian").AsBoolean(),
            static_cast<int>(list.FieldByName("BMonth").AsInteger()),
            static_cast<int>(list.FieldByName("BDay").AsInteger()), from);
        if (next && next->date - from <= window)
            until.push_back(static_cast<int>(next->date - from));
        else
            until.push_back(std::nullopt);
    }
    std::vector<int> rows(until.size());
    std::iota(rows.begin(), rows.end(), 0);
    // A row whose real birthday lies beyond the window (the statement matched its keys only)
    // comes last, without a day.
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
        return until[a].value_or(window + 1) < until[b].value_or(window + 1);
    });
    printRecords(out, list, json, rows, [&](Query& q) {
        const std::optional<int> n = until[static_cast<std::size_t>(q.RecNo())];
        if (!n)
            return std::vector<ExtraField>{{"nextBirthday", "null", ""}, {"daysUntil", "null", ""}};
        std::uint16_t y = 0, m = 0, d = 0;
        DecodeDate(static_cast<std::int64_t>(today) + *n, &y, &m, &d);
        const std::string date = formatDate(y, m, d);
        return std::vector<ExtraField>{
            {"nextBirthday", jsonString(date), date},
            {"daysUntil", std::to_string(*n), *n == 0 ? "今天" : std::to_string(*n) + "天后"}};
    });
}

} // namespace

int runList(const GlobalOptions& options, CommandArgs args) {
    const Parsed p = parseArgs(args, {"--json"}, {"--search"});
    if (!p.error.empty()) return failWith(p.error);
    if (!p.positional.empty()) return failWith("多余的参数: " + p.positional.front());
    const std::string* search = p.value("--search");
    const bool searching = search && !search->empty();
    DbSession session(options);
    // A search runs its own statement instead of the list.
    if (const int code = session.Open(searching ? ListLoad::Skip : ListLoad::Open)) return code;
    try {
        Query& list = session.Dm().BtdNtyADOQuery;
        if (searching) {
            list.SetSQL("SELECT * FROM BirthDay WHERE FName LIKE ?1 OR FCaption LIKE ?1");
            list.SetParameters({"%" + *search + "%"});
            list.Open();
        }
        printRecords(std::cout, list, p.has("--json"));
    } catch (const std::exception& e) {
        return failWith(e.what());
    }
    return 0;
}

int runUpcoming(const GlobalOptions& options, CommandArgs args) {
    const Parsed p = parseArgs(args, {"--json"}, {"--days", "--today", "--search"});
    if (!p.error.empty()) return failWith(p.error);
    if (!p.positional.empty()) return failWith("多余的参数: " + p.positional.front());

    double today = TodayDate();
    if (const std::string* text = p.value("--today")) {
        const CheckedDate d = readGregorianArg(*text);
        if (!d.date) return failWith(d.error);
        today = static_cast<double>(EncodeDate(d.date->year, d.date->month, d.date->day));
    }
    int lunarYear = 0, lunarMonth = 0, lunarDay = 0, leap = 0;
    {
        std::uint16_t y = 0, m = 0, d = 0;
        DecodeDate(static_cast<std::int64_t>(today), &y, &m, &d);
        std::int32_t ly = 0, lm = 0, ld = 0, ll = 0;
        if (GDateToPDate(y, m, d, &ly, &lm, &ld, &ll) != 1)
            return failWith(outsideLunarRange(formatDate(y, m, d)));
        lunarYear = ly, lunarMonth = lm, lunarDay = ld, leap = ll;
    }

    std::optional<std::int64_t> days;
    if (const std::string* text = p.value("--days")) {
        days = integerArg(*text);
        if (!days || *days < 0 || *days > 3650) return failWith("天数应为 0–3650 的整数: " + *text);
    }

    DbSession session(options);
    if (const int code = session.Open(ListLoad::Skip)) return code;
    const int window = days ? static_cast<int>(*days) : session.Settings().NotifyDays;
    if (!inLunarRange(today + window)) return failWith("提醒天数超出农历范围");
    const std::string* search = p.value("--search");
    try {
        Query& list = session.Dm().BtdNtyADOQuery;
        session.Dm().GetGSCLNBirthdayQuery(list, lunarYear, today, lunarMonth, lunarDay, leap,
                                           window, search ? *search : "", "");
        printUpcoming(std::cout, list, today, window, p.has("--json"));
    } catch (const std::exception& e) {
        return failWith(e.what());
    }
    return 0;
}

int runAdd(const GlobalOptions& options, CommandArgs args) {
    const Parsed p = parseArgs(
        args, {"--leap"},
        {"--name", "--gregorian", "--lunar", "--phone", "--note", "--card", "--points", "--sex"});
    if (!p.error.empty()) return failWith(p.error);
    if (!p.positional.empty()) return failWith("多余的参数: " + p.positional.front());
    const std::string* name = p.value("--name");
    if (!name || name->empty()) return failWith("缺少 --name");
    const std::string* gregorian = p.value("--gregorian");
    const std::string* lunar = p.value("--lunar");
    if ((gregorian == nullptr) == (lunar == nullptr))
        return failWith("需要 --gregorian 或 --lunar 两者之一");
    const bool leap = p.has("--leap");
    if (leap && !lunar) return failWith("--leap 只用于 --lunar");

    const std::string& dateText = gregorian ? *gregorian : *lunar;
    const CheckedDate d = gregorian ? readGregorianArg(dateText) : readLunarArg(dateText, leap);
    if (!d.date) return failWith(d.error);

    tessaly::store::TPersonInfoRecord record;
    record.FName = *name;
    record.BYear = std::to_string(d.date->year);
    record.BMonth = std::to_string(leap ? -d.date->month : d.date->month);
    record.BDay = std::to_string(d.date->day);
    record.FGregorian = gregorian != nullptr;
    if (const std::string* v = p.value("--note")) record.FCaption = *v;
    if (const std::string* v = p.value("--phone")) record.TelNum1 = *v;
    if (const std::string* v = p.value("--card")) record.cardnum = *v;
    if (const std::string* v = p.value("--points")) record.accountvalue = *v;
    if (const std::string* v = p.value("--sex")) {
        if (*v != "男" && *v != "女") return failWith("性别应为 男 或 女: " + *v);
        record.EMail2 = *v;
    }
    CliDialogs ui;
    if (!tessaly::store::CheckNewRecord({record.FName, record.TelNum1, record.accountvalue,
                                         gregorianDay(*d.date, gregorian != nullptr, leap),
                                         todayArg()},
                                        ui))
        return kExitBadInput;

    DbSession session(options);
    if (const int code = session.Open(ListLoad::Skip)) return code;
    try {
        tessaly::store::TPersonInfoRecord stored;
        if (session.Dm().FindDuplicate(record.FName, record, stored) != 0)
            ui.ShowInformation("已经有名为“" + record.FName + "”的记录，仍然添加这一条新记录");
        if (!session.Dm().SavePersonRecord(record.FName, record, false))
            return failWith("保存记录失败");
        std::cout << session.Dm().TotalADOConnection.Database().LastInsertRowId() << '\n';
    } catch (const std::exception& e) {
        return failWith(e.what());
    }
    return 0;
}

int runDelete(const GlobalOptions& options, CommandArgs args) {
    const Parsed p = parseArgs(args, {}, {});
    if (!p.error.empty()) return failWith(p.error);
    if (p.positional.size() != 1) return failWith("需要一个记录编号，" + usageOf("delete"));
    const auto iid = integerArg(p.positional.front());
    if (!iid) return failWith("记录编号应为整数: " + p.positional.front());

    DbSession session(options);
    if (const int code = session.Open(ListLoad::Skip)) return code;
    try {
        tessaly::store::WorkQuery work(session.Dm());
        if (!work.Run("DELETE FROM BirthDay WHERE IID=?", {*iid})) return failWith("删除失败");
        if (session.Dm().TotalADOConnection.Database().Changes() == 0)
            return failWith("没有编号为 " + p.positional.front() + " 的记录");
    } catch (const std::exception& e) {
        return failWith(e.what());
    }
    return 0;
}
