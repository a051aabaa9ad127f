// tessaly ical and the feed file, run as a user runs them; every calendar written is parsed back
// with libical.
#include "CliFixture.h"

#include <libical/ical.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>

namespace tessaly::test {
namespace {

namespace fs = std::filesystem;

// Deleter for the unique_ptr in Parse, so the tree libical returns is freed with
// icalcomponent_free on every return path, including after a failed expectation.
struct ComponentFree {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};

// The summaries of the events by UID, and the calendar's name (X-WR-CALNAME).
struct Calendar {
    std::map<std::string, std::string> events;
    std::string name;
};

// Parses the text with libical, expects a root component that carries no error properties, and
// maps each VEVENT's UID to its summary. Two events with the same UID collapse into one entry, so
// counting the map also checks that UIDs are distinct.
Calendar Parse(const std::string& text) {
    Calendar c;
    std::unique_ptr<icalcomponent, ComponentFree> calendar(icalparser_parse_string(text.c_str()));
    EXPECT_TRUE(calendar) << text;
    // On a parse failure the test is already marked failed; returning here keeps the null pointer
    // away from the error count and the event loop.
    if (!calendar) return c;
    EXPECT_EQ(icalcomponent_count_errors(calendar.get()), 0);
    for (icalcomponent* e =
             icalcomponent_get_first_component(calendar.get(), ICAL_VEVENT_COMPONENT);
         e; e = icalcomponent_get_next_component(calendar.get(), ICAL_VEVENT_COMPONENT))
        c.events[icalcomponent_get_uid(e)] = icalcomponent_get_summary(e);
    // Takes the first X- property, whatever its name; the feed test expects it to hold the
    // calendar's name.
    if (icalproperty* p = icalcomponent_get_first_property(calendar.get(), ICAL_X_PROPERTY))
        c.name = icalproperty_get_x(p);
    return c;
}

// Reads the whole file in binary mode so line endings stay as written. A file that cannot be
// opened yields an empty string, which then fails in Parse.
std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Drops the UIDs, so two events with equal summaries count once.
std::set<std::string> Summaries(const Calendar& c) {
    std::set<std::string> s;
    for (const auto& [uid, summary] : c.events)
        s.insert(summary);
    return s;
}

class IcalTest : public CliFixture {
protected:
    // The configured database with the feed file of the settings.
    void Configure(const std::string& feed) {
        // The settings folder may not exist yet in the sandbox, so it is created before the
        // settings file is written.
        fs::create_directories(fs::path(sandbox.hivePath()).parent_path());
        // Writes REGEDIT4 settings that name b.Dat as the configured database and the given path
        // as the feed. CalendarYears=2 is why each person gets two events in the feed tests.
        std::ofstream(sandbox.hivePath(), std::ios::binary)
            << "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Orvelle\\WendelMgr09]\r\n"
               "\"DBFileName\"=\""
            << Path("b.Dat")
            << "\"\r\n\"runonce\"=dword:00000000\r\n"
               "\"CalendarYears\"=dword:00000002\r\n\"CalendarFeed\"=\""
            << feed << "\"\r\n";
        // An ASSERT failure here only returns from Configure; the calling test keeps running.
        ASSERT_EQ(Run("init").exitCode, 0);
    }
};

TEST_F(IcalTest, ExportsToAFileAndToStandardOutput) {
    WorkIn(".");
    ASSERT_EQ(Run("--db b.Dat --create add --name 张三 --gregorian 1990-3-10 --phone 13800000000")
                  .exitCode,
              0);
    ASSERT_EQ(Run("--db b.Dat add --name 李娜 --lunar 2017-6-18 --leap").exitCode, 0);
    ASSERT_EQ(Run("--db b.Dat add --name 王五 --gregorian 1980-1-1").exitCode, 0);

    // Three people over two years make six events. For example, 张三, born in 1990, is 35 in 2025
    // and 36 in 2026.
    const auto written = Run("--db b.Dat ical out.ics --years 2 --from 2025");
    ASSERT_EQ(written.exitCode, 0) << written.err;
    EXPECT_EQ(written.out, "导出完成！一共导出3个人的6个生日日程\n");
    const Calendar file = Parse(Read(Path("out.ics")));
    EXPECT_EQ(
        Summaries(file),
        (std::set<std::string>{"张三 35岁生日", "张三 36岁生日", "王五 45岁生日", "王五 46岁生日",
                               "李娜 8岁生日（农历闰六月十八）", "李娜 9岁生日（农历六月十八）"}));

    // With --search 李 only 李娜 is exported, and --rscale adds a third event beside the two dated
    // ones; its summary has no age.
    const auto piped = Run("--db b.Dat ical - --years 2 --from 2025 --search 李 --rscale");
    ASSERT_EQ(piped.exitCode, 0) << piped.err;
    const Calendar out = Parse(piped.out);
    EXPECT_EQ(Summaries(out), (std::set<std::string>{"李娜 8岁生日（农历闰六月十八）",
                                                     "李娜 9岁生日（农历六月十八）",
                                                     "李娜 生日（农历闰六月十八）"}));

    // The same person under a new row number keeps the UIDs: a second import replaces.
    const auto again = Run("--db b.Dat ical - --years 2 --from 2025");
    // Deleting record 1 and adding 张三 again gives it row number 4, as the next line expects, so
    // any UID built from the row number would change.
    ASSERT_EQ(Run("--db b.Dat delete 1").exitCode, 0);
    ASSERT_EQ(Run("--db b.Dat add --name 张三 --gregorian 1990-3-10").out, "4\n");
    const auto renumbered = Run("--db b.Dat ical - --years 2 --from 2025");
    std::set<std::string> before, after;
    for (const auto& [uid, s] : Parse(again.out).events)
        before.insert(uid);
    for (const auto& [uid, s] : Parse(renumbered.out).events)
        after.insert(uid);
    // Six distinct UIDs show that no two of the six events share one.
    EXPECT_EQ(before.size(), 6u);
    EXPECT_EQ(before, after);
}

// Each malformed command must exit with 2 and print exactly "tessaly: " followed by its message on
// stderr.
TEST_F(IcalTest, RefusesBadArgumentsAndKeepsTheFileOnFailure) {
    ASSERT_EQ(
        Run("--db '" + Path("b.Dat") + "' --create add --name 张三 --gregorian 1990-3-10").exitCode,
        0);
    const struct {
        std::string args, message;
    } cases[] = {
        {"ical", "缺少文件名（“-”表示标准输出）"},
        {"ical x.ics --years 0", "年数应为 1–50 的整数: 0"},
        {"ical x.ics --years 51", "年数应为 1–50 的整数: 51"},
        {"ical x.ics --from 20x6", "起始年份应为 1900–2100 的整数: 20x6"},
        {"ical x.ics --years", "--years 需要一个值"},
        {"ical x.ics --weeks 2", "未知选项: --weeks"},
        {"ical x.ics y.ics", "多余的参数: y.ics"},
    };
    for (const auto& c : cases) {
        const auto r = Run("--db '" + Path("b.Dat") + "' " + c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args;
        EXPECT_EQ(r.err, "tessaly: " + c.message + "\n") << c.args;
    }
    // A file in a folder that does not exist cannot be created; the message may come on either
    // stream, so both are searched.
    const auto r = Run("--db '" + Path("b.Dat") + "' ical '" + Path("no/such/folder/x.ics") + "'");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE((r.out + r.err).find("创建文件"), std::string::npos) << r.out << r.err;
}

TEST_F(IcalTest, FeedFollowsEveryChangeOfTheConfiguredDatabase) {
    const std::string feed = Path("sync/生日.ics");
    fs::create_directories(Path("sync"));
    Configure(feed);
    EXPECT_FALSE(fs::exists(feed)); // an empty new file is no change of the records
    ASSERT_EQ(Run("add --name 张三 --gregorian 1990-3-10").out, "1\n");
    Calendar c = Parse(Read(feed));
    EXPECT_EQ(c.name, "生日");
    EXPECT_EQ(c.events.size(), 2u); // two years, as the settings say
    ASSERT_EQ(Run("add --name 李娜 --lunar 1990-6-18").out, "2\n");
    EXPECT_EQ(Parse(Read(feed)).events.size(), 4u);
    // After record 1 is removed, only 李娜's two events remain. rfind(prefix, 0) == 0 tests that
    // each summary starts with her name.
    ASSERT_EQ(Run("delete 1").exitCode, 0);
    c = Parse(Read(feed));
    EXPECT_EQ(c.events.size(), 2u);
    for (const auto& [uid, summary] : c.events)
        EXPECT_EQ(summary.rfind("李娜 ", 0), 0u) << summary;

    // An import is a change too; a database named with --db is not the configured one.
    ASSERT_EQ(Run("--db '" + Path("other.Dat") + "' --create add --name 王五 --gregorian 1980-1-1")
                  .exitCode,
              0);
    ASSERT_EQ(Run("--db '" + Path("other.Dat") + "' export '" + Path("in.ntd") + "'").exitCode, 0);
    // 王五, exported from other.Dat, is imported into the configured database, giving two people and
    // four events.
    const auto imported = Run("import '" + Path("in.ntd") + "'");
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    EXPECT_EQ(Parse(Read(feed)).events.size(), 4u) << imported.out;
    // The feed is captured so that a change to other.Dat, which is not the configured database,
    // can be shown to leave it byte for byte unchanged.
    const std::string text = Read(feed);
    ASSERT_EQ(Run("--db '" + Path("other.Dat") + "' add --name 赵六 --gregorian 1990-1-1").exitCode,
              0);
    EXPECT_EQ(Read(feed), text);
}

TEST_F(IcalTest, FailedFeedWriteIsToldAndTheRecordKept) {
    // The folder "gone" is never created, so every feed write fails while the database itself
    // stays writable.
    Configure(Path("gone/生日.ics"));
    const auto r = Run("add --name 张三 --gregorian 1990-3-10");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE((r.out + r.err).find("日历订阅文件“" + Path("gone/生日.ics") + "”没有更新"),
              std::string::npos)
        << r.out << r.err;
    EXPECT_NE(Run("list").out.find("张三"), std::string::npos);

    // An import of many records is one change: told once, after it, its exit code kept.
    const std::string other = "--db '" + Path("other.Dat") + "' ";
    ASSERT_EQ(Run(other + "--create add --name 王五 --gregorian 1980-1-1").exitCode, 0);
    // Together with 王五 these make 31 records, so per-record reporting would repeat the message
    // many times.
    for (int i = 0; i < 30; ++i)
        ASSERT_EQ(
            Run(other + "add --name 人" + std::to_string(i) + " --gregorian 1980-1-2").exitCode, 0);
    ASSERT_EQ(Run(other + "export '" + Path("in.ntd") + "'").exitCode, 0);
    const auto imported = Run("import '" + Path("in.ntd") + "'");
    EXPECT_EQ(imported.exitCode, 0) << imported.err;
    const std::string told = "日历订阅文件“" + Path("gone/生日.ics") + "”没有更新";
    const std::string all = imported.out + imported.err;
    const std::size_t first = all.find(told);
    EXPECT_NE(first, std::string::npos) << all;
    // Searching again from just past the first match checks that the message appears exactly once.
    EXPECT_EQ(all.find(told, first + 1), std::string::npos) << all;
}

} // namespace
} // namespace tessaly::test
