// One table of edge dates through every view that places a person on a day: the recent list
// (its birthday column and its age), `tessaly upcoming --json`, the calendar's marks, the plain
// list's age and the reminder check. Each must find the same birthday on the same day, or none.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

#include "BirthdayListModel.h"
#include "BirthdayMarker.h"
#include "ListSearch.h"
#include "ListTexts.h"
#include "ReminderCheck.h"
#include "RunCommand.h"
#include "StoreFixture.h"
#include "lunacore.h"

namespace tessaly {
namespace {

struct Ymd {
    int y, m, d;
};

std::int64_t Day(const Ymd& date) {
    return EncodeDate(date.y, date.m, date.d);
}

Ymd Gregorian(int y, int m, int d) {
    return {y, m, d};
}

// The Gregorian day of a lunar date, from the calendar library.
Ymd Lunar(int y, int m, int d, bool leap = false) {
    std::int32_t gy = 0, gm = 0, gd = 0;
    EXPECT_EQ(PDateToGDate(y, m, d, leap ? 1 : 0, &gy, &gm, &gd), 1);
    return {gy, gm, gd};
}

struct Case {
    const char* name; // the record's name, one per case
    bool gregorian;
    int birthYear, month, day; // month negative for a lunar leap month
    Ymd today;
    int days;
    std::optional<Ymd> birthday; // the real birthday in the window; nothing: none
    int age;                     // reached that day
};

const Case kCases[] = {
    {"闰月有闰年", false, 1987, -6, 18, {2025, 8, 8}, 5, Lunar(2025, 6, 18, true), 38},
    {"闰月无闰年", false, 1988, -6, 18, {2026, 7, 28}, 5, Lunar(2026, 6, 18), 38},
    {"闰年生平年", true, 1988, 2, 29, {2026, 2, 25}, 5, Gregorian(2026, 2, 28), 38},
    {"闰年生闰年", true, 1989, 2, 29, {2028, 2, 27}, 3, Gregorian(2028, 2, 29), 39},
    {"三十小月", false, 1990, 7, 30, {2026, 9, 8}, 3, Lunar(2026, 7, 29), 36},
    {"腊月三十", false, 1980, 12, 30, {2027, 2, 1}, 5, Lunar(2026, 12, 29), 46},
    {"平月闰年", false, 1991, 6, 18, {2025, 8, 8}, 5, std::nullopt, 0},
    {"今年出生", true, 2026, 3, 12, {2026, 3, 10}, 5, std::nullopt, 0},
    {"将来出生", true, 2030, 3, 13, {2026, 3, 10}, 5, std::nullopt, 0},
    {"去年出生", true, 2025, 3, 14, {2026, 3, 10}, 5, Gregorian(2026, 3, 14), 1},
};

class BirthdayRuleTest : public test::StoreFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dm().LoadDB(store::DatabaseKey(""), ""));
        for (const Case& c : kCases) {
            store::TPersonInfoRecord record =
                test::Person(c.name, c.birthYear, c.month, c.day, c.gregorian);
            ASSERT_TRUE(Dm().InsertPersonRecord(record));
        }
        sandbox.SetEnv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + sandbox.root() + "/no-bus");
    }
};

struct RecentRow {
    std::string first, second; // the birthday column and the age
    std::string title;         // the age column's title
};

// The recent list's birthday column and age for the case's record; nothing when it is not listed.
std::optional<RecentRow> RecentList(store::TDM1& dm, const Case& c) {
    std::int32_t ly = 0, lm = 0, ld = 0, leap = 0;
    EXPECT_EQ(GDateToPDate(c.today.y, c.today.m, c.today.d, &ly, &lm, &ld, &leap), 1);
    store::Query list(&dm.TotalADOConnection);
    BirthdayListModel model(list);
    dm.GetGSCLNBirthdayQuery(list, ly, static_cast<double>(Day(c.today)) + 0.4, lm, ld, leap,
                             c.days, "", "");
    for (int row = 0; row < model.rowCount(); ++row)
        if (model.CellText(row, 0).toStdString() == c.name)
            return RecentRow{
                model.CellText(row, 1).toStdString(),
                model.CellText(row, BirthdayListModel::kAgeColumn).toStdString(),
                model.headerData(BirthdayListModel::kAgeColumn, Qt::Horizontal, Qt::DisplayRole)
                    .toString()
                    .toStdString()};
    return std::nullopt;
}

// `tessaly upcoming --json`'s day and age for the case's record.
std::optional<std::pair<std::string, std::string>> Command(const std::string& db, const Case& c) {
    char today[16];
    std::snprintf(today, sizeof today, "%04d-%02d-%02d", c.today.y, c.today.m, c.today.d);
    const test::CommandOutcome r =
        test::RunCommand(TESSALY_BIN, "--db '" + db + "' upcoming --json --today " + today +
                                          " --days " + std::to_string(c.days));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::size_t at = r.out.find("\"FName\":\"" + std::string(c.name) + "\"");
    if (at == std::string::npos) return std::nullopt;
    const auto field = [&](const std::string& name) {
        const std::size_t from = r.out.find("\"" + name + "\":", at) + name.size() + 3;
        return r.out.substr(from, r.out.find_first_of(",}", from) - from);
    };
    return std::pair{field("nextBirthday"), field("age")};
}

TEST_F(BirthdayRuleTest, EveryViewPlacesTheEdgeDatesAlike) {
    const std::string db = DbPath();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::int64_t today = Day(c.today);

        // The reminder check.
        std::optional<store::UpcomingBirthday> reminded;
        for (const store::UpcomingBirthday& b :
             notifier::FindDueBirthdays(db, "", c.days, today).listed)
            if (b.name == c.name) reminded = b;
        ASSERT_EQ(reminded.has_value(), c.birthday.has_value());
        if (reminded) {
            EXPECT_EQ(reminded->when.date, Day(*c.birthday));
            EXPECT_EQ(reminded->age, c.age);
        }

        // The recent list.
        const auto recent = RecentList(Dm(), c);
        ASSERT_EQ(recent.has_value(), c.birthday.has_value());
        if (recent) {
            const std::int64_t left = Day(*c.birthday) - today;
            EXPECT_EQ(recent->first, std::to_string(c.birthday->m) + "月" +
                                         std::to_string(c.birthday->d) + "日 " +
                                         std::to_string(left) + "天后");
            EXPECT_EQ(recent->second, std::to_string(c.age) + "岁");
            EXPECT_EQ(recent->title, "届时年龄");
        }

        // The command line.
        const auto command = Command(db, c);
        ASSERT_EQ(command.has_value(), c.birthday.has_value());
        if (command) {
            char date[16];
            std::snprintf(date, sizeof date, "\"%04d-%02d-%02d\"", c.birthday->y, c.birthday->m,
                          c.birthday->d);
            EXPECT_EQ(command->first, date);
            EXPECT_EQ(command->second, std::to_string(c.age));
        }

        // The calendar's marks: the birthday's day and no other day of the window.
        for (std::int64_t day = today; day <= today + c.days; ++day) {
            std::uint16_t y = 0, m = 0, d = 0;
            DecodeDate(day, &y, &m, &d);
            store::BirthdayMarker marker(y);
            marker.Add({c.gregorian, c.month, c.day, c.birthYear});
            EXPECT_EQ(marker.Marks().Marked(m, d), c.birthday && day == Day(*c.birthday))
                << y << "-" << m << "-" << d;
        }

        // The plain list's age of this year counts the birthday of this year, in the birthday's
        // calendar: the same age when that birthday is the one in the window.
        if (c.birthday) {
            std::int32_t ly = 0, lm = 0, ld = 0, leap = 0;
            ASSERT_EQ(GDateToPDate(c.today.y, c.today.m, c.today.d, &ly, &lm, &ld, &leap), 1);
            const auto next = store::NextBirthday(c.gregorian, c.month, c.day, today, c.birthYear);
            ASSERT_TRUE(next);
            if (next->year == (c.gregorian ? c.today.y : ly)) {
                EXPECT_EQ(AgeCellText(c.gregorian, c.birthYear, c.today.y, ly),
                          std::to_string(c.age) + "岁");
            }
        }
    }
}

} // namespace
} // namespace tessaly
