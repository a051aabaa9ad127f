// The calendar sync against a real Radicale: what it puts, replaces and deletes, what it leaves
// alone, and that a sync with nothing changed sends nothing.
#include "RadicaleServer.h"
#include "Sandbox.h"
#include "sync/CalendarSync.h"
#include "sync/SyncState.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tessaly::sync {
namespace {

using test::RadicaleServer;
using test::ServerEvent;

// Lines end in CRLF as iCalendar requires; the stamp becomes the DTSTAMP line.
std::string Calendar(const std::string& uid, const std::string& day, const std::string& summary,
                     const std::string& stamp = "20260101T000000Z") {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//Test//EN\r\nBEGIN:VEVENT\r\nUID:" +
           uid + "\r\nDTSTAMP:" + stamp + "\r\nDTSTART;VALUE=DATE:" + day +
           "\r\nSUMMARY:" + summary + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

SyncEvent Birthday(const std::string& uid, const std::string& person, const std::string& day,
                   const std::string& stamp = "20260101T000000Z") {
    // The last text differs from the third only by an empty DTSTAMP. Two events that differ just
    // in their stamp therefore share that field, and the stamp-only tests below expect them to
    // count as unchanged.
    return {uid, person, Calendar(uid, day, person + " 生日", stamp),
            Calendar(uid, day, person + " 生日", "")};
}

class CalendarSyncTest : public ::testing::Test {
protected:
    // The index-based checks rely on this listing coming back sorted by resource name.
    std::vector<ServerEvent> Held() { return server.Events(server.CalendarUrl()); }
    SyncCounts Sync(const std::vector<SyncEvent>& events) {
        // The account is user, password, a 10-second timeout and no extra CA file.
        DavClient client(server.CalendarUrl(), {server.User(), server.Password(), 10, ""});
        return SyncCalendar(client, events, statePath);
    }

    test::Sandbox sandbox;
    RadicaleServer server;
    // The state file persists between Sync calls within one test, so each sync compares against
    // the previous one; deleting it simulates a machine that lost its state.
    std::string statePath = sandbox.dataHome() + "/rlk2009/caldav/test.state";
};

TEST_F(CalendarSyncTest, AddsChangesAndDeletesOnlyItsOwnEvents) {
    // Someone's own event in the same calendar.
    ASSERT_EQ(server.Curl("PUT", server.CalendarUrl() + "dentist.ics",
                          Calendar("dentist", "20270305", "牙医"),
                          "-H 'Content-Type: text/calendar'"),
              201);
    // EventResourceName turns each uid into "tessaly-<uid>.ics". After the untouched dentist.ics,
    // the sorted names are li, wang and zhang, so held[1] is 李娜's event.
    const SyncCounts first =
        Sync({Birthday("zhang-2027", "张三", "20270110"), Birthday("li-2027", "李娜", "20270802"),
              Birthday("wang-2027", "王五", "20271201")});
    EXPECT_EQ(first.created, 3u);
    auto held = Held();
    ASSERT_EQ(held.size(), 4u);
    EXPECT_EQ(held[0].name, "dentist.ics");
    EXPECT_EQ(held[1].name, "tessaly-li-2027.ics");
    EXPECT_EQ(held[1].start, "2027-08-02");

    // The next sync: 张三 moved, 李娜 deleted, 赵六 added; new time stamps everywhere.
    const SyncCounts second = Sync({Birthday("zhang-2027", "张三", "20270111", "20260202T000000Z"),
                                    Birthday("wang-2027", "王五", "20271201", "20260202T000000Z"),
                                    Birthday("zhao-2027", "赵六", "20270404", "20260202T000000Z")});
    // Traced against the first sync: zhao is new (created 1), zhang's day moved (replaced 1), li
    // is gone (deleted 1), wang changed only its stamp (unchanged 1).
    EXPECT_EQ(second.created, 1u);
    EXPECT_EQ(second.replaced, 1u);
    EXPECT_EQ(second.deleted, 1u);
    EXPECT_EQ(second.unchanged, 1u);
    held = Held();
    ASSERT_EQ(held.size(), 4u);
    // The foreign event keeps its name and summary, so only resources this sync created were
    // deleted or rewritten.
    EXPECT_EQ(held[0].name, "dentist.ics");
    EXPECT_EQ(held[0].summary, "牙医");
    EXPECT_EQ(held[1].name, "tessaly-wang-2027.ics");
    EXPECT_EQ(held[2].name, "tessaly-zhang-2027.ics");
    EXPECT_EQ(held[2].start, "2027-01-11");
    EXPECT_EQ(held[3].name, "tessaly-zhao-2027.ics");
}

TEST_F(CalendarSyncTest, NothingChangedSendsNoPut) {
    const std::vector<SyncEvent> events = {Birthday("a-2027", "甲", "20270101"),
                                           Birthday("b-2027", "乙", "20270202")};
    Sync(events);
    // Two new events mean two PUTs; that count is the baseline the second sync must not raise.
    const int puts = server.RequestCount("PUT");
    ASSERT_EQ(puts, 2);
    // Only the stamps differ from the first sync.
    const SyncCounts again = Sync({Birthday("a-2027", "甲", "20270101", "20261231T120000Z"),
                                   Birthday("b-2027", "乙", "20270202", "20261231T120000Z")});
    EXPECT_EQ(again.unchanged, 2u);
    EXPECT_EQ(server.RequestCount("PUT"), puts);
    EXPECT_EQ(server.RequestCount("DELETE"), 0);
}

TEST_F(CalendarSyncTest, AnEventEditedOnTheServerOrALostStateIsReplacedNotDuplicated) {
    // The server-side PUT overwrites the resource this sync made, so 204 is the expected answer;
    // 201 is accepted as well.
    Sync({Birthday("a-2027", "甲", "20270101"), Birthday("b-2027", "乙", "20270202")});
    // A phone moves 甲's event; then this machine loses its state.
    const int edited =
        server.Curl("PUT", server.CalendarUrl() + "tessaly-a-2027.ics",
                    Calendar("a-2027", "20270909", "甲 生日"), "-H 'Content-Type: text/calendar'");
    ASSERT_TRUE(edited == 201 || edited == 204) << edited;
    SyncCounts counts =
        Sync({Birthday("a-2027", "甲", "20270101"), Birthday("b-2027", "乙", "20270202")});
    // 甲's server copy no longer matches the stored state, so the sync rewrites it back to
    // 2027-01-01; 乙 is untouched.
    EXPECT_EQ(counts.replaced, 1u);
    EXPECT_EQ(counts.unchanged, 1u);
    EXPECT_EQ(Held()[0].start, "2027-01-01");

    // With no state, both existing resources are replaced under their same names rather than
    // created again, so the calendar still holds two events.
    std::filesystem::remove(statePath);
    counts = Sync({Birthday("a-2027", "甲", "20270101"), Birthday("b-2027", "乙", "20270202")});
    EXPECT_EQ(counts.replaced, 2u);
    EXPECT_EQ(Held().size(), 2u);
}

TEST_F(CalendarSyncTest, ErrorsNameTheCalendarOrThePerson) {
    // The sync's 404 message names the calendar URL, unlike the plain client's message in
    // dav_client_test.
    const std::string missing = server.Origin() + "/" + server.User() + "/nothing/";
    DavClient nowhere(missing, {server.User(), server.Password(), 10, ""});
    try {
        SyncCalendar(nowhere, {Birthday("a-2027", "甲", "20270101")}, statePath);
        FAIL() << "no error";
    } catch (const DavError& e) {
        EXPECT_EQ(std::string(e.what()), "服务器上没有这个日历：" + missing + "（HTTP 404）");
    }

    DavClient wrong(server.CalendarUrl(), {server.User(), "wrong", 10, ""});
    try {
        SyncCalendar(wrong, {Birthday("a-2027", "甲", "20270101")}, statePath);
        FAIL() << "no error";
    } catch (const DavError& e) {
        EXPECT_EQ(std::string(e.what()), "服务器拒绝登录：用户名或密码不对（HTTP 401）");
    }

    // The server refuses 乙's broken event; 甲's, put before, is kept in the state.
    SyncEvent broken = Birthday("b-2027", "乙", "20270202");
    // An invalid calendar body makes the server answer 400, and the error names the person whose
    // event was refused.
    broken.calendar = "no calendar at all";
    try {
        Sync({Birthday("a-2027", "甲", "20270101"), broken});
        FAIL() << "no error";
    } catch (const DavError& e) {
        EXPECT_EQ(std::string(e.what()), "服务器不接受 乙 的生日（HTTP 400）");
    }
    // 甲 was put before 乙 failed, and that put stays recorded. The next sync with only 甲 therefore
    // finds it unchanged instead of creating it again.
    EXPECT_EQ(LoadSyncState(statePath, server.CalendarUrl()).objects.size(), 1u);
    EXPECT_EQ(Sync({Birthday("a-2027", "甲", "20270101")}).unchanged, 1u);
}

// A uid made of plain characters keeps its text. One with characters such as '/' or '@' is
// replaced by a digest that is the same for the same uid, differs between uids and never contains
// '/'.
TEST(EventResourceName, KeepsPlainUidsAndDigestsOthers) {
    EXPECT_EQ(EventResourceName("abc-2027"), "tessaly-abc-2027.ics");
    EXPECT_EQ(EventResourceName("a/b@host"), EventResourceName("a/b@host"));
    EXPECT_NE(EventResourceName("a/b@host"), EventResourceName("a/c@host"));
    EXPECT_EQ(EventResourceName("a/b@host").find('/'), std::string::npos);
}

} // namespace
} // namespace tessaly::sync
