// lunar, solar, terms: the calendar library from the command line.
#include <array>
#include <iostream>
#include <string>
#include <vector>

#include "cli_output.h"
#include "commands.h"
#include "date_args.h"
#include "lunacore.h"

namespace tessaly::cli {

namespace {

// These are indexed by term number 0 to 23, starting with 小寒, the same order as the terms in
// solar_terms.h.
constexpr std::array<std::string_view, 24> kTermNames = {
    "小寒", "大寒", "立春", "雨水", "惊蛰", "春分", "清明", "谷雨", "立夏", "小满", "芒种", "夏至",
    "小暑", "大暑", "立秋", "处暑", "白露", "秋分", "寒露", "霜降", "立冬", "小雪", "大雪", "冬至"};

struct Flags {
    bool json = false;
    bool leap = false;
    std::vector<std::string> positional;
    std::string unknown; // the first option not understood, if any
};

// Sorts the arguments in one pass. --json always sets its flag, and --leap sets its flag only when
// leapAllowed is true; otherwise --leap counts as an unknown option. Only the first unknown option
// is kept, so later ones are ignored. Anything not starting with "--" is positional, and repeated
// flags are harmless.
Flags splitFlags(CommandArgs args, bool leapAllowed) {
    Flags f;
    for (const std::string& a : args) {
        if (a == "--json")
            f.json = true;
        else if (a == "--leap" && leapAllowed)
            f.leap = true;
        else if (a.starts_with("--") && f.unknown.empty())
            f.unknown = a;
        else if (!a.starts_with("--"))
            f.positional.push_back(a);
    }
    return f;
}

} // namespace

// Every date that converts is printed; each one that does not is reported on standard error,
// and then the exit code says that not all went through.
int runLunar(const GlobalOptions&, CommandArgs args) {
    const Flags f = splitFlags(args, false);
    if (!f.unknown.empty()) return failWith("未知选项: " + f.unknown);
    if (f.positional.empty()) return failWith("缺少日期，" + usageOf("lunar"));

    // leap keeps GDateToPDate's raw value, and any nonzero value counts as a leap month when
    // printing.
    struct Row {
        std::string date;
        int year, month, day, leap;
    };
    std::vector<Row> rows;
    int exitCode = 0;
    for (const std::string& text : f.positional) {
        const CheckedDate d = readGregorianArg(text);
        if (!d.date) {
            // failWith always returns 2, so one bad date fixes the exit code at 2 while the loop
            // goes on with the remaining dates.
            exitCode = failWith(d.error);
            continue;
        }
        Row r{formatDate(d.date->year, d.date->month, d.date->day), 0, 0, 0, 0};
        // GDateToPDate signals success with 1; any other result is reported as a date outside the
        // lunar range.
        if (GDateToPDate(d.date->year, d.date->month, d.date->day, &r.year, &r.month, &r.day,
                         &r.leap) != 1) {
            exitCode = failWith(outsideLunarRange(text));
            continue;
        }
        rows.push_back(r);
    }
    if (f.json) {
        std::cout << '[';
        // A comma goes before every element except the first, so the output is a valid JSON array,
        // [] when no date converted.
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const Row& r = rows[i];
            std::cout << (i ? "," : "") << "{\"date\":" << jsonString(r.date)
                      << ",\"year\":" << r.year << ",\"month\":" << r.month << ",\"day\":" << r.day
                      << ",\"leap\":" << (r.leap ? "true" : "false") << '}';
        }
        std::cout << "]\n";
    } else {
        // Plain output marks a leap month by negating it, so leap month 4 prints as -4.
        for (const Row& r : rows)
            std::cout << r.year << ' ' << (r.leap ? -r.month : r.month) << ' ' << r.day << '\n';
    }
    return exitCode;
}

int runSolar(const GlobalOptions&, CommandArgs args) {
    const Flags f = splitFlags(args, true);
    if (!f.unknown.empty()) return failWith("未知选项: " + f.unknown);
    if (f.positional.size() != 1) return failWith("需要一个农历日期，" + usageOf("solar"));
    const CheckedDate d = readLunarArg(f.positional.front(), f.leap);
    if (!d.date) return failWith(d.error);
    std::int32_t y = 0, m = 0, day = 0;
    PDateToGDate(d.date->year, d.date->month, d.date->day, f.leap ? 1 : 0, &y, &m, &day);
    const std::string out = formatDate(y, m, day);
    if (f.json)
        std::cout << "{\"date\":" << jsonString(out) << "}\n";
    else
        std::cout << out << '\n';
    return 0;
}

int runTerms(const GlobalOptions&, CommandArgs args) {
    const Flags f = splitFlags(args, false);
    if (!f.unknown.empty()) return failWith("未知选项: " + f.unknown);
    if (f.positional.size() != 1) return failWith("需要一个年份，" + usageOf("terms"));
    const auto year = parseYearArg(f.positional.front());
    if (!year) return failWith("年份格式错误: " + f.positional.front());
    // This range matches kFirstYear and kLastYear, the years the solar-term table is generated
    // for.
    if (*year < 1900 || *year > 2100)
        return failWith("年份超出 1900–2100: " + f.positional.front());

    if (f.json) std::cout << '[';
    for (std::uint32_t term = 0; term < kTermNames.size(); ++term) {
        std::int32_t y = 0, m = 0, d = 0;
        // The term day comes back as a minute-encoded time, and only its date parts are wanted, so
        // the trailing output pointers are null.
        DecodeMinuteTime(getLunarTermDay(*year, term).asUInt64(), &y, &m, &d, nullptr, nullptr,
                         nullptr);
        const std::string date = formatDate(y, m, d);
        if (f.json)
            std::cout << (term ? "," : "") << "{\"date\":" << jsonString(date)
                      << ",\"name\":" << jsonString(kTermNames[term]) << '}';
        else
            std::cout << date << ' ' << kTermNames[term] << '\n';
    }
    if (f.json) std::cout << "]\n";
    return 0;
}

} // namespace tessaly::cli
