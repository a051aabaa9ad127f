// `tessaly caldav sync` end to end: records added with the command line go to a real Radicale,
// read back with python3-caldav, each birthday on the day the calendar library gives for it.
#include "CliFixture.h"
#include "RadicaleServer.h"

#include "lunacore.h"
#include "lunar_helpers.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using tessaly::test::RadicaleServer;
using tessaly::test::ServerEvent;
using Outcome = tessaly::test::CommandOutcome;

// The integer part of the date serial is decoded and printed as yyyy-mm-dd, the same form as
// ServerEvent::start.
std::string DayText(double date) {
    std::uint16_t y = 0, m = 0, d = 0;
    DecodeDate(static_cast<std::int64_t>(date), &y, &m, &d);
    char text[32];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u", y, m, d);
    return text;
}
std::string Solar(int y, int m, int d) {
    // The date goes through the library's own encoder and back, so expected solar days use the
    // same conversion as lunar ones.
    return DayText(static_cast<double>(EncodeDate(y, m, d)));
}
// The Gregorian day of a lunar date, as the calendar library converts it.
std::string Lunar(int y, int m, int d, bool leap = false) {
    // A 0 result is treated as a date the library could not convert, so a wrong expectation fails
    // here instead of comparing against a meaningless day.
    const double date = LunarToDate(y, m, d, leap ? 1 : 0);
    EXPECT_NE(date, 0) << y << "-" << m << "-" << d << (leap ? " leap" : "");
    return DayText(date);
}

class CliCalDav : public tessaly::test::CliFixture {
protected:
    // The password is sent on stdin ending in a newline. The window starts at `from` and spans
    // three years, so the default 2027 gives 2027, 2028 and 2029 for each person.
    Outcome Sync(const std::string& password, const std::string& url = "", int from = 2027) {
        return Run("caldav sync '" + (url.empty() ? server.CalendarUrl() : url) + "' --user " +
                       server.User() + " --password-stdin --from " + std::to_string(from) +
                       " --years 3",
                   password + "\n");
    }
    // The start dates of the events whose summary begins with the person's name.
    std::vector<std::string> StartsOf(const std::vector<ServerEvent>& events,
                                      const std::string& name) {
        std::vector<std::string> starts;
        // Matching name plus a space separates names that are prefixes of others. Sorting the
        // yyyy-mm-dd texts puts them in date order, matching each Person's days list.
        for (const ServerEvent& e : events)
            if (e.summary.starts_with(name + " ")) starts.push_back(e.start);
        std::sort(starts.begin(), starts.end());
        return starts;
    }

    RadicaleServer server;
};

TEST_F(CliCalDav, EveryBirthdayLandsOnTheCalendarLibrarysDay) {
    struct Person {
        const char* name;
        const char* add;
        std::vector<std::string> days; // 2027, 2028, 2029
    };
    // The 29 February birthday falls on 28 February in 2027 and 2029. The lunar 30th falls on the
    // 29th in 2028, when that month has 29 days.
    const std::vector<Person> people = {
        {"公历甲",
         "--gregorian 1990-03-12",
         {Solar(2027, 3, 12), Solar(2028, 3, 12), Solar(2029, 3, 12)}},
        {"农历乙",
         "--lunar 1985-8-15",
         {Lunar(2027, 8, 15), Lunar(2028, 8, 15), Lunar(2029, 8, 15)}},
        // 2028 has a leap fifth month, 2027 and 2029 have none.
        {"闰月丙",
         "--lunar 2009-5-18 --leap",
         {Lunar(2027, 5, 18), Lunar(2028, 5, 18, true), Lunar(2029, 5, 18)}},
        {"五月丁",
         "--lunar 1990-5-18",
         {Lunar(2027, 5, 18), Lunar(2028, 5, 18), Lunar(2029, 5, 18)}},
        {"闰日戊",
         "--gregorian 2000-02-29",
         {Solar(2027, 2, 28), Solar(2028, 2, 29), Solar(2029, 2, 28)}},
        // The fourth lunar month has 30 days in 2027 and 2029, 29 in 2028.
        {"三十己",
         "--lunar 1993-4-30",
         {Lunar(2027, 4, 30), Lunar(2028, 4, 29), Lunar(2029, 4, 30)}},
    };
    for (const Person& p : people)
        ASSERT_EQ(Run(std::string("add --name ") + p.name + " " + p.add).exitCode, 0) << p.name;

    const Outcome r = Sync(server.Password());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Six people over three years make 18 events.
    EXPECT_NE(r.out.find("新增 18 个"), std::string::npos) << r.out;
    const auto events = server.Events(server.CalendarUrl());
    EXPECT_EQ(events.size(), 18u);
    for (const Person& p : people)
        EXPECT_EQ(StartsOf(events, p.name), p.days) << p.name;
    for (const ServerEvent& e : events) {
        EXPECT_TRUE(e.name.starts_with("tessaly-")) << e.name;
        EXPECT_EQ(e.ownMark, "Tessaly") << e.name;
    }
}

TEST_F(CliCalDav, AddedChangedAndDeletedPeopleBetweenTwoSyncs) {
    // A foreign event placed first must survive every sync unchanged.
    ASSERT_EQ(server.Curl("PUT", server.CalendarUrl() + "meeting.ics",
                          "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//Test//EN\r\n"
                          "BEGIN:VEVENT\r\nUID:meeting\r\nDTSTAMP:20260101T000000Z\r\n"
                          "DTSTART;VALUE=DATE:20270505\r\nSUMMARY:例会\r\nEND:VEVENT\r\n"
                          "END:VCALENDAR\r\n",
                          "-H 'Content-Type: text/calendar'"),
              201);
    // add prints the new record's number, so the two people are records 1 and 2.
    ASSERT_EQ(Run("add --name 张三 --gregorian 1990-03-12").out, "1\n");
    ASSERT_EQ(Run("add --name 李四 --gregorian 1991-04-01").out, "2\n");
    ASSERT_EQ(Sync(server.Password()).exitCode, 0);
    const int puts = server.RequestCount("PUT");

    // With nothing changed, two people over three years give 6 unchanged events and no new PUT.
    Outcome r = Sync(server.Password());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("新增 0 个，更新 0 个，删除 0 个，未变 6 个"), std::string::npos) << r.out;
    EXPECT_EQ(server.RequestCount("PUT"), puts);

    // 李四 goes, 张三's birthday is corrected (a new record), 王五 comes.
    ASSERT_EQ(Run("delete 2").exitCode, 0);
    // Deleting record 1 and adding 张三 again gives a new record. Afterwards the calendar holds the
    // meeting plus three events each for 张三 and 王五, seven in all.
    ASSERT_EQ(Run("delete 1").exitCode, 0);
    ASSERT_EQ(Run("add --name 张三 --gregorian 1990-03-13").exitCode, 0);
    ASSERT_EQ(Run("add --name 王五 --lunar 1980-1-1").exitCode, 0);
    r = Sync(server.Password());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto events = server.Events(server.CalendarUrl());
    EXPECT_EQ(
        StartsOf(events, "张三"),
        (std::vector<std::string>{Solar(2027, 3, 13), Solar(2028, 3, 13), Solar(2029, 3, 13)}));
    EXPECT_TRUE(StartsOf(events, "李四").empty());
    EXPECT_EQ(StartsOf(events, "王五").size(), 3u);
    ASSERT_EQ(events.size(), 7u);
    EXPECT_EQ(events[0].name, "meeting.ics");
    EXPECT_EQ(events[0].summary, "例会");
}

TEST_F(CliCalDav, AYearLeavingTheWindowIsDeleted) {
    ASSERT_EQ(Run("add --name 张三 --gregorian 1990-03-12").exitCode, 0);
    // From 2027 the window is 2027-2029; from 2028 it is 2028-2030. So 2027 is deleted, 2030
    // created, and 2028 and 2029 stay unchanged (1, 0, 1, 2).
    ASSERT_EQ(Sync(server.Password(), "", 2027).exitCode, 0);
    const Outcome r = Sync(server.Password(), "", 2028);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("新增 1 个，更新 0 个，删除 1 个，未变 2 个"), std::string::npos) << r.out;
    EXPECT_EQ(
        StartsOf(server.Events(server.CalendarUrl()), "张三"),
        (std::vector<std::string>{Solar(2028, 3, 12), Solar(2029, 3, 12), Solar(2030, 3, 12)}));
}

TEST_F(CliCalDav, WrongPasswordMissingCalendarAndNoPassword) {
    ASSERT_EQ(Run("add --name 张三 --gregorian 1990-03-12").exitCode, 0);
    Outcome r = Sync("wrong");
    // Failures exit with 2 and print the client's message on stderr after "tessaly: ".
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "tessaly: 服务器拒绝登录：用户名或密码不对（HTTP 401）\n");

    const std::string missing = server.Origin() + "/" + server.User() + "/nothing/";
    r = Sync(server.Password(), missing);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "tessaly: 服务器上没有这个日历：" + missing + "（HTTP 404）\n");

    // The address is checked before anything is read.
    r = Run("caldav sync http://dav.example.org/zhang/birthdays/ --user zhang --password-stdin");
    EXPECT_EQ(r.err, "tessaly: 只能用 https 地址连接其他机器上的服务器（http 会把密码明文送出）: "
                     "http://dav.example.org/zhang/birthdays/\n");

    // No keyring answers in this sandbox, and the command line never asks for one.
    r = Run("caldav sync " + server.CalendarUrl() + " --user " + server.User());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(
        r.err.find("密钥环中没有 " + server.User() + " 在 " + server.CalendarUrl() + " 的密码"),
        std::string::npos)
        << r.err;
    // None of the failed runs left an event on the server.
    EXPECT_TRUE(server.Events(server.CalendarUrl()).empty());
}

} // namespace
