// The reminder check without a window: which birthdays are due on which real day, the texts the
// user reads, the settings it reads without writing, and bad input.
#include "FakePlatform.h"
#include "ManagerWindow.h"
#include "NotifierPeople.h"
#include "ReminderCheck.h"
#include "ReminderTexts.h"
#include "Sandbox.h"
#include "Schema.h"
#include "Settings.h"
#include "ShownToday.h"
#include "SqlCipher.h"
#include "lunacore.h"
#include "platform/MessagePort.h"
#include "platform/Registry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tessaly::notifier {
namespace {

using test::Sandbox;

// A check's result that lists every birthday due.
DueBirthdays Listed(std::vector<DueBirthday> due) {
    // Builds a check result with nothing past the list, for the ShownToday tests that feed Select
    // by hand.
    DueBirthdays out;
    // The count is taken before the move, since a moved-from vector's size is unspecified.
    out.total = due.size();
    out.listed = std::move(due);
    return out;
}

// Every test starts from a fresh sandbox holding a newly created encrypted database. It is filled
// with the fixture's people, all under the one password used throughout.
class ReminderCheckTest : public ::testing::Test {
protected:
    ReminderCheckTest() {
        store::CreateDatabaseFile(path, "密码");
        test::AddNotifierPeople(path, "密码");
    }
    // Runs one check on the given date with a window of days ahead, at the default list length.
    // Each listed birthday becomes the line the user reads, so cases compare exact texts.
    std::vector<std::string> Lines(int y, int m, int d, int days) {
        std::vector<std::string> lines;
        for (const DueBirthday& b :
             FindDueBirthdays(path, "密码", days, EncodeDate(y, m, d)).listed)
            lines.push_back(FactsLine(b));
        return lines;
    }

    // Declared before path, so the sandbox and its root exist when path is initialized from it.
    Sandbox sandbox;
    std::string path = sandbox.root() + "/BirthNty.Dat";
};

// Each case picks a day and a window so that one rule shows. Windows count inclusively: from
// 2025-08-08 a birthday 3 days off, on 08-11, appears in a 3-day window. A 29 February birthday in
// 2026 falls on the 28th, 2 days after 02-26. A lunar 30th in a month of 29 days falls on its
// 29th.
TEST_F(ReminderCheckTest, EachBirthdayOnItsRealDay) {
    const struct {
        const char* what;
        int y, m, d, days;
        std::vector<std::string> lines;
    } cases[] = {
        {"Gregorian today, window 0",
         2026,
         3,
         10,
         0,
         {"张三：今天，2026年3月10日，36岁生日。备注：老同学"}},
        {"leap month 6 of a year that has it, in 3 days",
         2025,
         8,
         8,
         3,
         {"李四：3天后，农历闰六月十八（2025年8月11日），38岁生日。"}},
        {"regular month 6 in that year: the regular month only",
         2025,
         7,
         10,
         5,
         {"钱七：2天后，农历六月十八（2025年7月12日），35岁生日。"}},
        {"leap month born, year without it: the regular month, once",
         2027,
         7,
         19,
         3,
         {"李四：2天后，农历六月十八（2027年7月21日），40岁生日。",
          "钱七：2天后，农历六月十八（2027年7月21日），37岁生日。"}},
        {"29 February in a common year: on the 28th",
         2026,
         2,
         26,
         5,
         {"王五：2天后，2026年2月28日，38岁生日。"}},
        {"29 February in a leap year", 2028, 2, 29, 0, {"王五：今天，2028年2月29日，40岁生日。"}},
        {"lunar 30th of a 29-day month, window 0 on the 29th",
         2026,
         9,
         10,
         0,
         {"赵六：今天，农历七月廿九（2026年9月10日），25岁生日。"}},
        {"nobody", 2026, 3, 11, 0, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Lines(c.y, c.m, c.d, c.days), c.lines) << c.what;
}

TEST_F(ReminderCheckTest, AWholeYearHoldsEveryoneOnceSoonestFirst) {
    // A 365-day window from 2026-03-11 reaches 2027-03-10, since no 29 February lies between, so
    // everyone falls in it once.
    const auto due = FindDueBirthdays(path, "密码", 365, EncodeDate(2026, 3, 11)).listed;
    std::vector<std::string> names;
    for (const DueBirthday& b : due)
        names.push_back(b.name);
    // 钱七 and 李四 2026-07-31 (no leap month 6 in 2026), 赵六 2026-09-10, 王五 2027-02-28,
    // 张三 2027-03-10 (364 days).
    EXPECT_EQ(names, (std::vector<std::string>{"李四", "钱七", "赵六", "王五", "张三"}));
    // Pins soonest-first out to the far end: the last entry is the one 364 days away, not one
    // wrapped round to the start.
    EXPECT_EQ(due.back().daysAway, 364);
}

// A check keeps only the first few birthdays and counts the rest. Three more people are due
// tomorrow, two of them with one name, so the cut falls among equal days and equal names.
TEST_F(ReminderCheckTest, AShortListKeepsTheSoonestInOrderAndCountsAll) {
    {
        // The scope closes this connection before the checks below open the same file.
        store::SqlDatabase db;
        db.Open(path, "密码");
        // Three Gregorian birthdays on 03-12, one day after the check date. The two sharing a name
        // differ only in birth year and note.
        for (const char* row :
             {"('甲',1990,3,12,1,'第一')", "('乙',1991,3,12,1,'')", "('甲',1992,3,12,1,'第二')"})
            db.Exec(std::string("INSERT INTO BirthDay(FName,BYear,BMonth,BDay,FGregorian,FCaption) "
                                "VALUES") +
                    row);
    }
    const std::int64_t day = EncodeDate(2026, 3, 11);
    const auto all = FindDueBirthdays(path, "密码", 365, day, 1000);
    // Five fixture people plus the three rows just added.
    ASSERT_EQ(all.total, 8u);
    std::vector<std::string> names;
    for (const DueBirthday& b : all.listed)
        names.push_back(b.name + b.note);
    // Joining name and note tells the two people with one name apart. This order fixes where ties
    // fall, and every cut below is checked against it.
    EXPECT_EQ(names, (std::vector<std::string>{"乙", "甲第一", "甲第二", "李四", "钱七", "赵六",
                                               "王五", "张三老同学"}));

    // Cuts at zero, at each point among the three tied birthdays, just short of the total, and at
    // the total. In each, total stays 8 and the list is the first keep entries of the full one;
    // keep 2, for example, gives the first two of the tied three.
    for (const std::size_t keep : {0u, 1u, 2u, 3u, 4u, 7u, 8u}) {
        SCOPED_TRACE(keep);
        const auto some = FindDueBirthdays(path, "密码", 365, day, keep);
        EXPECT_EQ(some.total, 8u);
        ASSERT_EQ(some.listed.size(), std::min<std::size_t>(keep, 8));
        for (std::size_t i = 0; i < some.listed.size(); ++i) {
            // iid, text and phone together show that each place holds the very same record, not
            // another with equal text.
            EXPECT_EQ(some.listed[i].iid, all.listed[i].iid) << i;
            EXPECT_EQ(FactsLine(some.listed[i]), FactsLine(all.listed[i])) << i;
            EXPECT_EQ(some.listed[i].phone1, all.listed[i].phone1) << i;
        }
    }
}

TEST_F(ReminderCheckTest, NotificationTexts) {
    // A window of 0 on 2026-03-10 finds only the one birthday that day, so the summary names the
    // person.
    const auto one = FindDueBirthdays(path, "密码", 0, EncodeDate(2026, 3, 10));
    NotificationText t = NotificationFor(one, Disclosure::Full);
    EXPECT_EQ(t.summary, "张三今天过生日");
    EXPECT_EQ(t.body, "张三：今天，2026年3月10日，36岁生日。备注：老同学");

    // With two birthdays due, the summary counts them and the body holds one facts line each,
    // joined by a newline.
    const auto two = FindDueBirthdays(path, "密码", 3, EncodeDate(2027, 7, 19));
    t = NotificationFor(two, Disclosure::Full);
    EXPECT_EQ(t.summary, "2个生日快到了");
    EXPECT_EQ(t.body, "李四：2天后，农历六月十八（2027年7月21日），40岁生日。\n"
                      "钱七：2天后，农历六月十八（2027年7月21日），37岁生日。");

    // CountOnly keeps the count but keeps every name out of the body.
    t = NotificationFor(two, Disclosure::CountOnly);
    EXPECT_EQ(t.summary, "有2个生日快到了");
    EXPECT_EQ(t.body.find("李四"), std::string::npos);
    EXPECT_EQ(t.body.find("钱七"), std::string::npos);
}

// The texts count every birthday due, also those past the list.
TEST_F(ReminderCheckTest, NotificationTextsCountPastTheList) {
    DueBirthdays due = FindDueBirthdays(path, "密码", 0, EncodeDate(2026, 3, 10));
    // The total is raised above the one listed birthday, as a shortened check returns it. The body
    // then adds a line for 3 - 1 = 2 not listed.
    due.total = 3;
    NotificationText t = NotificationFor(due, Disclosure::Full);
    EXPECT_EQ(t.summary, "3个生日快到了");
    EXPECT_EQ(t.body, "张三：今天，2026年3月10日，36岁生日。备注：老同学\n"
                      "另有2个生日没有列出，请在生日管理中查看。");
    EXPECT_EQ(NotificationFor(due, Disclosure::CountOnly).summary, "有3个生日快到了");

    // With nothing listed and a total of 1, the body is only the count of those not listed.
    due.listed.clear();
    due.total = 1;
    t = NotificationFor(due, Disclosure::Full);
    EXPECT_EQ(t.summary, "1个生日快到了");
    EXPECT_EQ(t.body, "有1个生日没有列出，请在生日管理中查看。");
}

TEST_F(ReminderCheckTest, BadFilesThrowAndAreNeverWritten) {
    // Time and bytes are taken before any check, so the last asserts show that no check, failing
    // or not, wrote to the file.
    const auto before = std::filesystem::last_write_time(path);
    const std::string bytes = test::ReadFile(path);
    try {
        // A wrong password must fail as a wrong password, not as some other database error.
        FindDueBirthdays(path, "错误", 5, EncodeDate(2026, 3, 10));
        ADD_FAILURE() << "a wrong password was accepted";
    } catch (const store::SqlError& e) {
        EXPECT_TRUE(e.IsWrongPassword());
    }
    EXPECT_THROW(FindDueBirthdays(path, "", 5, EncodeDate(2026, 3, 10)), store::SqlError);
    // A missing file fails, and the attempt does not create it.
    EXPECT_THROW(FindDueBirthdays(sandbox.root() + "/none.Dat", "密码", 5, EncodeDate(2026, 3, 10)),
                 store::SqlError);
    EXPECT_FALSE(test::Exists(sandbox.root() + "/none.Dat"));
    // A full-year check that succeeds still leaves the file untouched.
    FindDueBirthdays(path, "密码", 365, EncodeDate(2026, 3, 10));
    EXPECT_EQ(std::filesystem::last_write_time(path), before);
    EXPECT_EQ(test::ReadFile(path), bytes);
}

// Later checks open the file with its key derived once; a re-keyed file, a wrong password and a
// file in the older cipher settings (which the derived key cannot open) still go by the password.
TEST_F(ReminderCheckTest, LaterChecksReuseTheDerivedKeyAndFallBackToThePassword) {
    const std::int64_t day = EncodeDate(2026, 3, 10);
    // The first successful check derives the key; the count read after it is the base for the next
    // check.
    ASSERT_EQ(FindDueBirthdays(path, "密码", 0, day).total, 1u);
    const auto derivations = store::SqlDatabase::KeyDerivationCount();
    EXPECT_EQ(FindDueBirthdays(path, "密码", 0, day).total, 1u);
    // A second check with the same password opens the file without deriving again.
    EXPECT_EQ(store::SqlDatabase::KeyDerivationCount(), derivations);
    // A password that does not match still fails, even though a key is kept.
    EXPECT_THROW(FindDueBirthdays(path, "错误", 0, day), store::SqlError);
    {
        // The scope closes this connection after the rekey, before the checks reopen the file.
        store::SqlDatabase db;
        db.Open(path, "密码");
        db.Exec("PRAGMA rekey = '新密码'");
    }
    EXPECT_EQ(FindDueBirthdays(path, "新密码", 0, day).total, 1u);
    // The old password, whose key was derived earlier, no longer opens the re-keyed file.
    EXPECT_THROW(FindDueBirthdays(path, "密码", 0, day), store::SqlError);

    const std::string old = sandbox.root() + "/v3.Dat";
    // The test works on a copy, so the stored fixture stays as it is. The check must open it by
    // password and leave its bytes unchanged.
    std::filesystem::copy_file(std::string(TESSALY_STORE_FIXTURES) + "/v3_password.Dat", old);
    const std::string bytes = test::ReadFile(old);
    EXPECT_NO_THROW(FindDueBirthdays(old, "旧密码1", 365, day));
    EXPECT_EQ(test::ReadFile(old), bytes);
}

// With no settings file, the read falls back to defaults and must not create the file.
TEST(ReminderSettings, ReadWithoutWritingAndWithDefaults) {
    Sandbox sandbox;
    test::MemorySecrets secrets;
    auto registry = platform::OpenSystemRegistry();
    CheckSettings s = ReadCheckSettings(*registry, secrets, sandbox.programFolder());
    EXPECT_EQ(s.notifyDays, 5);
    EXPECT_FALSE(s.wspsah);
    EXPECT_EQ(s.dbPath, GetDataFolder() + "/BirthNty.Dat");
    EXPECT_FALSE(test::Exists(sandbox.hivePath())) << "reading made a settings file";

    // NotifyDays is hexadecimal 16d, that is 365. DBFileName is a bare name, later joined to the
    // program folder.
    test::WriteFile(sandbox.hivePath(),
                    "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Orvelle\\WendelMgr09]\r\n"
                    "\"NotifyDays\"=dword:0000016d\r\n\"wspsah\"=dword:00000001\r\n"
                    "\"NoNotifyNoPsw\"=dword:00000000\r\n\"DelayShowNotify\"=dword:00000001\r\n"
                    "\"DBFileName\"=\"my.Dat\"\r\n",
                    0600);
    secrets.Store(kSettingsKey, "wsp", "秘密");
    const std::string hive = test::ReadFile(sandbox.hivePath());
    // The secret stored above comes back as the password. The hive's bytes are compared afterwards
    // to show the read wrote nothing.
    s = ReadCheckSettings(*registry, secrets, sandbox.programFolder());
    EXPECT_EQ(s.notifyDays, 365);
    EXPECT_TRUE(s.delayShowNotify);
    // wspsah on with NoNotifyNoPsw off gives CountOnly; turning NoNotifyNoPsw on gives Nothing.
    EXPECT_EQ(DisclosureFor(s), Disclosure::CountOnly);
    EXPECT_EQ(s.dbPath, sandbox.programFolder() + "my.Dat");
    EXPECT_EQ(s.password, "秘密");
    EXPECT_EQ(test::ReadFile(sandbox.hivePath()), hive);
    s.noNotifyNoPsw = true;
    EXPECT_EQ(DisclosureFor(s), Disclosure::Nothing);

    // A hand-edited window beyond a year (or below zero) is held within one.
    const std::pair<const char*, int> windows[] = {{"dword:00002710", kMaxNotifyDays},
                                                   {"dword:ffffffff", 0}};
    // Each pass rewrites the whole hive with NotifyDays alone. Hexadecimal 2710, that is 10000, is
    // cut to kMaxNotifyDays.
    for (const auto& [value, expected] : windows) {
        test::WriteFile(
            sandbox.hivePath(),
            std::string("REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Orvelle\\WendelMgr09]\r\n"
                        "\"NotifyDays\"=") +
                value + "\r\n",
            0600);
        EXPECT_EQ(ReadCheckSettings(*registry, secrets, sandbox.programFolder()).notifyDays,
                  expected)
            << value;
    }
    // noNotifyNoPsw is still true from above, yet with wspsah off the disclosure is Full.
    s.wspsah = false;
    EXPECT_EQ(DisclosureFor(s), Disclosure::Full);
}

// Select(due, day, asked) keeps only birthdays not yet shown that day: first a, then only the new
// b, then none. Asking shows all, and day 101 starts afresh. A silenced day shows none unless
// asked, and the silence does not reach day 102.
TEST(ReminderShownToday, OncePerDayUnlessAsked) {
    DueBirthday a, b;
    a.iid = 1;
    b.iid = 2;
    test::Sandbox box;
    ShownToday shown(box.root() + "/state/silenced-day");
    EXPECT_EQ(shown.Select(Listed({a}), 100, false).listed.size(), 1u);
    const auto later = shown.Select(Listed({a, b}), 100, false);
    ASSERT_EQ(later.listed.size(), 1u);
    EXPECT_EQ(later.listed[0].iid, 2);
    EXPECT_TRUE(shown.Select(Listed({a, b}), 100, false).listed.empty());
    EXPECT_EQ(shown.Select(Listed({a, b}), 100, true).listed.size(), 2u);
    EXPECT_EQ(shown.Select(Listed({a, b}), 101, false).listed.size(), 2u);
    shown.SilenceDay(101);
    EXPECT_TRUE(shown.Select(Listed({a, b}), 101, false).listed.empty());
    EXPECT_EQ(shown.Select(Listed({a, b}), 101, true).listed.size(), 2u);
    EXPECT_EQ(shown.Select(Listed({a}), 102, false).listed.size(), 1u);
}

// Birthdays past the list have no names to remember: a grown total is what is new.
TEST(ReminderShownToday, ATotalPastTheListCountsWhatIsNew) {
    DueBirthday a, b;
    a.iid = 1;
    b.iid = 2;
    test::Sandbox box;
    ShownToday shown(box.root() + "/state/silenced-day");
    // Each step gives the listed birthdays, the full total and whether the user asked. It expects
    // how many listed ones are new and which total is reported. A total rising from 3 to 4 past
    // the list reports 1 and a drop reports 0. A shown birthday coming back onto the list is not
    // new.
    const struct {
        const char* what;
        std::vector<DueBirthday> listed;
        std::size_t total;
        bool userAsked;
        std::size_t newListed, newTotal;
    } steps[] = {
        {"first check", {a}, 3, false, 1, 3},
        {"nothing changed", {a}, 3, false, 0, 0},
        {"one more past the list", {a}, 4, false, 0, 1},
        {"one fewer", {a}, 3, false, 0, 0},
        {"asked", {a}, 3, true, 1, 3},
        {"a new one pushes a shown one off the list", {b}, 4, false, 1, 1},
        {"the shown one back on the list", {a}, 4, false, 0, 0},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        // Every step selects on day 100 with the same ShownToday, so each builds on what earlier
        // ones showed.
        const DueBirthdays selected = shown.Select({step.listed, step.total}, 100, step.userAsked);
        EXPECT_EQ(selected.listed.size(), step.newListed);
        EXPECT_EQ(selected.total, step.newTotal);
    }
    EXPECT_EQ(shown.Select({{a}, 3}, 101, false).total, 3u) << "a new day starts afresh";
}

// "今天不再提醒" holds for the reminder program started again the same day, and only that day.
TEST(ReminderShownToday, ASilencedDayOutlivesARestart) {
    // The silenced day is kept in a file, so a fresh ShownToday on the same path finds it.
    test::Sandbox box;
    const std::string file = box.root() + "/state/rlk2009/silenced-day";
    DueBirthday a;
    a.iid = 1;
    ASSERT_TRUE(ShownToday(file).SilenceDay(100));
    ShownToday restarted(file);
    EXPECT_TRUE(restarted.Select(Listed({a}), 100, false).listed.empty());
    EXPECT_EQ(restarted.Select(Listed({a}), 100, true).listed.size(), 1u);
    // Day 101 is not silenced by the kept day 100.
    EXPECT_EQ(ShownToday(file).Select(Listed({a}), 101, false).listed.size(), 1u);
    // A day that cannot be kept holds for this run and says so.
    ShownToday unkept(box.root() + "/state/rlk2009/silenced-day/inside");
    EXPECT_FALSE(unkept.SilenceDay(100));
    EXPECT_TRUE(unkept.Silenced(100));
}

// "打开生日管理" with the manager running brings its window to the front: a second manager
// would only end at once.
TEST(ReminderOpenManager, ARunningManagerIsAskedToComeToTheFront) {
    test::Sandbox box;
    std::unique_ptr<platform::MessagePort> manager;
    // Creating a port under the manager's window class plays the part of the running manager.
    ASSERT_EQ(platform::MessagePort::Create(kManagerWindowClass, manager),
              platform::MessagePort::Outcome::Created);
    // The program folder holds no manager: only the running one can answer.
    EXPECT_TRUE(OpenManager(box.root() + "/"));
    // The running manager receives exactly one message, the raise request.
    EXPECT_EQ(manager->Receive(), std::vector<std::string>{kManagerRaiseMessage});
    manager.reset();
    // With the port gone and no manager program in the folder, nothing can be opened.
    EXPECT_FALSE(OpenManager(box.root() + "/"));
}

TEST(ReminderShownToday, TheSilenceFileLivesInTheStateFolder) {
    test::Sandbox box;
    // SilenceFilePath follows XDG_STATE_HOME when it is set, and falls back to .local/state in the
    // home folder when it is unset.
    box.SetEnv("XDG_STATE_HOME", box.root() + "/state");
    EXPECT_EQ(SilenceFilePath(), box.root() + "/state/rlk2009/silenced-day");
    box.SetEnv("XDG_STATE_HOME", std::nullopt);
    EXPECT_EQ(SilenceFilePath(), box.home() + "/.local/state/rlk2009/silenced-day");
}

} // namespace
} // namespace tessaly::notifier
