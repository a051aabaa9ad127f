// list, upcoming, add, delete: the birthday records from the command line.
#include <algorithm>
#include <cstdint>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ErrorText.h"
#include "FieldValue.h"
#include "ListSearch.h"
#include "NewRecordChecks.h"
#include "NextBirthday.h"
#include "PersonRows.h"
#include "Settings.h"
#include "TDM1.h"
#include "UpcomingQuery.h"
#include "cli_dialogs.h"
#include "cli_output.h"
#include "commands.h"
#include "date_args.h"
#include "db_session.h"
#include "lunacore.h"
#include "lunar_helpers.h"
#include "record_output.h"

namespace tessaly::cli {

namespace {

using store::Query;
using ListLoad = store::TDM1::ListLoad;
// A command here runs a statement or two and reads each page once.
using PageCache = store::SqlDatabase::PageCache;

// Options of one command: flags without value, options with one value, and positional words.
struct Parsed {
    // Keyed by option name. parseArgs assigns by key, so a repeated option keeps its last value.
    std::map<std::string, std::string> values;
    // Flags in the order seen, duplicates included; has only tests whether a flag is present.
    std::vector<std::string> flags;
    std::vector<std::string> positional;
    // Set on the first unknown option or on a value option with nothing after it. Parsing stops
    // there, so the other members hold only what came before.
    std::string error;

    bool has(const std::string& flag) const {
        return std::find(flags.begin(), flags.end(), flag) != flags.end();
    }
    // A pointer into values, or nullptr when the option was not given; it is valid only while this
    // Parsed lives.
    const std::string* value(const std::string& name) const {
        const auto it = values.find(name);
        return it == values.end() ? nullptr : &it->second;
    }
};

// Any word not starting with "--" is positional, wherever it stands. A value option always
// consumes the next word, even one starting with "--", so "--name --json" sets --name to "--json".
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

// Returns an empty optional when store::ParseInteger rejects the text; each caller does its own
// range check.
std::optional<std::int64_t> integerArg(const std::string& text) {
    std::int64_t n = 0;
    if (!store::ParseInteger(text, n)) return std::nullopt;
    return n;
}

// The Gregorian day of a birth date given in either calendar.
store::CivilDate gregorianDay(const DateArg& date, bool gregorian, bool leap) {
    if (gregorian) return {date.year, date.month, date.day};
    // A lunar date is converted by PDateToGDate, with the leap-month choice passed as 1 or 0.
    std::int32_t y = 0, m = 0, d = 0;
    PDateToGDate(date.year, date.month, date.day, leap ? 1 : 0, &y, &m, &d);
    return {y, m, d};
}

// Today's date in the shape CheckNewRecord takes, decoded from TodayDate truncated to a whole day.
store::CivilDate todayArg() {
    std::uint16_t y = 0, m = 0, d = 0;
    DecodeDate(static_cast<std::int64_t>(TodayDate()), &y, &m, &d);
    return {y, m, d};
}

// The records whose real next birthday falls in the window, in the order their birthdays come
// (then as the statement reads them), each followed by its day, the days until then and the age
// reached that day. The rows are read one at a time and kept as printed text only: a large file's
// window can hold many thousands.
void printUpcoming(std::ostream& out, store::SqlDatabase& db,
                   const store::UpcomingStatement& statement, double today, int window, bool json) {
    using store::ValueAsInteger;
    // statement.parameters[i] is bound to placeholder i + 1, because placeholders are numbered
    // from 1.
    store::SqlStatement rows = db.Prepare(statement.sql);
    for (std::size_t i = 0; i < statement.parameters.size(); ++i)
        rows.Bind(static_cast<int>(i) + 1, statement.parameters[i]);
    // Column positions are found once by name, so each row's fields can then be read as
    // record["BYear"] and the like.
    const auto positions = RecordValues::Positions(
        rows.ColumnCount(), [&](int column) { return rows.ColumnName(column); });
    // Built from today truncated to a whole day and the window length. For each record, Place
    // returns the next birthday inside the window or nothing.
    store::UpcomingWindow upcoming(static_cast<std::int64_t>(today), window);
    struct Upcoming {
        int days;
        std::string text;
    };
    std::vector<Upcoming> found;
    while (rows.Step()) {
        const RecordValues record = RecordValues::Of(rows, positions);
        const auto birthYear = static_cast<int>(ValueAsInteger(record["BYear"]));
        const auto next =
            upcoming.Place(store::ValueAsBoolean(record["FGregorian"]),
                           static_cast<int>(ValueAsInteger(record["BMonth"])),
                           static_cast<int>(ValueAsInteger(record["BDay"])), birthYear);
        // Records whose next birthday falls outside the window are skipped.
        if (!next) continue;
        // Days from today to the next birthday. For example, a birthday three days ahead gives 3,
        // shown as "3天后", and 0 is shown as "今天".
        const int days = static_cast<int>(next->date - upcoming.Today());
        std::uint16_t y = 0, m = 0, d = 0;
        DecodeDate(next->date, &y, &m, &d);
        const std::string date = formatDate(y, m, d);
        const int age = store::AgeOn(*next, birthYear);
        // An age of 0 or less is written as null in JSON and left blank in the text form.
        const std::vector<ExtraField> extra{
            {"nextBirthday", jsonString(date), date},
            {"daysUntil", std::to_string(days), days == 0 ? "今天" : std::to_string(days) + "天后"},
            {"age", age > 0 ? std::to_string(age) : "null",
             age > 0 ? std::to_string(age) + "岁" : ""}};
        // Only the day count and the formatted text are kept, not the row values.
        found.push_back({days, formatRecord(record, json, extra)});
    }
    // A stable sort keeps records with the same day count in the order the statement returned
    // them.
    std::stable_sort(found.begin(), found.end(),
                     [](const Upcoming& a, const Upcoming& b) { return a.days < b.days; });
    std::vector<std::string> texts;
    texts.reserve(found.size());
    for (Upcoming& u : found)
        texts.push_back(std::move(u.text));
    printFormatted(out, json, texts);
}

} // namespace

int runList(const GlobalOptions& options, CommandArgs args) {
    // --json is the only flag and --search the only value option; any positional word is an error.
    const Parsed p = parseArgs(args, {"--json"}, {"--search"});
    if (!p.error.empty()) return failWith(p.error);
    if (!p.positional.empty()) return failWith("多余的参数: " + p.positional.front());
    const std::string* search = p.value("--search");
    DbSession session(options);
    // A search reads the list as the window's search does.
    if (const int code = session.Open(search ? ListLoad::Skip : ListLoad::Open, PageCache::Small))
        return code;
    try {
        Query& list = session.Dm().BtdNtyADOQuery;
        // With --search, Open left the list unloaded and ListSearch fills it. Without it, the list
        // is printed as Open loaded it.
        if (search) store::ListSearch().Show(list, *search, "", true);
        printRecords(std::cout, list, p.has("--json"));
    } catch (const std::exception& e) {
        return failWith(store::DescribeError(e));
    }
    return 0;
}

int runUpcoming(const GlobalOptions& options, CommandArgs args) {
    const Parsed p = parseArgs(args, {"--json"}, {"--days", "--today", "--search"});
    if (!p.error.empty()) return failWith(p.error);
    if (!p.positional.empty()) return failWith("多余的参数: " + p.positional.front());

    // --today, when given, replaces TodayDate both for the lunar lookup and as the start of the
    // window; it must be a real Gregorian date.
    double today = TodayDate();
    if (const std::string* text = p.value("--today")) {
        const CheckedDate d = readGregorianArg(*text);
        if (!d.date) return failWith(d.error);
        today = static_cast<double>(EncodeDate(d.date->year, d.date->month, d.date->day));
    }
    const std::optional<LunarDate> lunar = LunarDateOf(today);
    // A start day the lunar calendar cannot reach fails before the database is opened, with the
    // day shown as YYYY-MM-DD.
    if (!lunar) {
        std::uint16_t y = 0, m = 0, d = 0;
        DecodeDate(static_cast<std::int64_t>(today), &y, &m, &d);
        return failWith(outsideLunarRange(formatDate(y, m, d)));
    }

    std::optional<std::int64_t> days;
    if (const std::string* text = p.value("--days")) {
        days = integerArg(*text);
        // Only whole numbers from 0 to 3650 pass. For example, "-1", "4000" or "ten" all fail with
        // the same message.
        if (!days || *days < 0 || *days > 3650) return failWith("天数应为 0–3650 的整数: " + *text);
    }

    DbSession session(options);
    if (const int code = session.Open(ListLoad::Skip, PageCache::Small)) return code;
    // Without --days the window is the settings' NotifyDays, which is available only after Open;
    // that is why the range check on the window's end comes after Open.
    const int window = days ? static_cast<int>(*days) : session.Settings().NotifyDays;
    // The window's end must lie in the lunar calendar too.
    if (!LunarDateOf(today + window)) return failWith("提醒天数超出农历范围");
    const std::string* search = p.value("--search");
    try {
        // An absent --search is passed to the statement builder as an empty string.
        const store::UpcomingStatement statement =
            store::BuildUpcomingStatement(lunar->year, today, lunar->month, lunar->day, lunar->leap,
                                          window, search ? *search : "", "");
        printUpcoming(std::cout, session.Dm().TotalADOConnection.Database(), statement, today,
                      window, p.has("--json"));
    } catch (const std::exception& e) {
        return failWith(store::DescribeError(e));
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
    // Exactly one of --gregorian and --lunar must be given; giving both or neither fails.
    if ((gregorian == nullptr) == (lunar == nullptr))
        return failWith("需要 --gregorian 或 --lunar 两者之一");
    const bool leap = p.has("--leap");
    if (leap && !lunar) return failWith("--leap 只用于 --lunar");

    const std::string& dateText = gregorian ? *gregorian : *lunar;
    const CheckedDate d = gregorian ? readGregorianArg(dateText) : readLunarArg(dateText, leap);
    if (!d.date) return failWith(d.error);

    store::TPersonInfoRecord record;
    record.FName = *name;
    record.BYear = std::to_string(d.date->year);
    // A leap month is stored as a negative month. For example, --lunar 2023-2-10 --leap stores
    // BMonth "-2".
    record.BMonth = std::to_string(leap ? -d.date->month : d.date->month);
    record.BDay = std::to_string(d.date->day);
    // FGregorian records which calendar BYear, BMonth and BDay are written in.
    record.FGregorian = gregorian != nullptr;
    if (const std::string* v = p.value("--note")) record.FCaption = *v;
    if (const std::string* v = p.value("--phone")) record.TelNum1 = *v;
    if (const std::string* v = p.value("--card")) record.cardnum = *v;
    if (const std::string* v = p.value("--points")) record.accountvalue = *v;
    if (const std::string* v = p.value("--sex")) {
        // Only the exact strings 男 and 女 are accepted; the value is stored in EMail2.
        if (*v != "男" && *v != "女") return failWith("性别应为 男 或 女: " + *v);
        record.EMail2 = *v;
    }
    CliDialogs ui;
    // The record is checked before the database is opened, using the birth day converted to
    // Gregorian and today. A failed check returns kExitBadInput without writing anything.
    if (!store::CheckNewRecord({record.FName, record.TelNum1, record.accountvalue,
                                gregorianDay(*d.date, gregorian != nullptr, leap), todayArg()},
                               ui))
        return kExitBadInput;

    DbSession session(options);
    if (const int code = session.Open(ListLoad::Skip, PageCache::Small)) return code;
    try {
        store::TPersonInfoRecord stored;
        // A record with the same name only produces a notice; the new record is still saved.
        if (session.Dm().FindDuplicate(record.FName, record, stored) != 0)
            ui.ShowInformation("已经有名为“" + record.FName + "”的记录，仍然添加这一条新记录");
        // When the save is refused, WriteRefusal's message is shown if it has one, and a generic
        // message otherwise.
        if (!session.Dm().SavePersonRecord(record.FName, record, false))
            return failWith(session.WriteRefusal().value_or("保存记录失败"));
        // The new record's number is printed as the connection's LastInsertRowId, read right after
        // the save.
        std::cout << session.Dm().TotalADOConnection.Database().LastInsertRowId() << '\n';
    } catch (const std::exception& e) {
        return failWith(store::DescribeError(e));
    }
    return 0;
}

int runDelete(const GlobalOptions& options, CommandArgs args) {
    // No flags or value options are accepted, so any word starting with "--" is an unknown-option
    // error.
    const Parsed p = parseArgs(args, {}, {});
    if (!p.error.empty()) return failWith(p.error);
    if (p.positional.size() != 1) return failWith("需要一个记录编号，" + usageOf("delete"));
    const auto iid = integerArg(p.positional.front());
    if (!iid) return failWith("记录编号应为整数: " + p.positional.front());

    DbSession session(options);
    if (const int code = session.Open(ListLoad::Skip, PageCache::Small)) return code;
    try {
        // Each RowHit outcome has its own message. Only Found leads to exit code 0.
        switch (store::DeletePerson(session.Dm(), *iid)) {
        case store::RowHit::Busy:
            return failWith("删除失败");
        case store::RowHit::Absent:
            return failWith("没有编号为 " + p.positional.front() + " 的记录");
        case store::RowHit::Found:
            break;
        }
    } catch (const std::exception& e) {
        return failWith(store::DescribeError(e));
    }
    return 0;
}

} // namespace tessaly::cli
