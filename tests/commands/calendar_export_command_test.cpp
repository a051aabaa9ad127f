// "导出到日历(.ics)..." over a real database with a scripted user: all records or the rows
// shown, the extension, the overwrite question, and a cancel that leaves the old file.
#include <gtest/gtest.h>

#include <libical/ical.h>

#include <memory>
#include <set>

#include "CalendarExportCommand.h"
#include "InterchangeFixtures.h"
#include "StoreFixture.h"

namespace tessaly {
namespace {

using interchange::test::MakeRecord;

// Three people are inserted: two Gregorian and one lunar in leap month 4. Reloading puts all three
// in the list. CalendarYears = 2 gives two events per person, six in all. The fixed moment is
// 2026-03-05 09:07; its date starts the file dialog's suggested name.
class CalendarCommand : public test::StoreFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dm().LoadDB(store::DatabaseKey(""), ""));
        for (const auto& r : {MakeRecord("张三", "1990", "5", "3", true),
                              MakeRecord("李四", "1985", "-4", "12", false),
                              MakeRecord("王五", "2001", "11", "30", true)}) {
            auto record = r;
            ASSERT_TRUE(Dm().InsertPersonRecord(record));
        }
        ASSERT_TRUE(Dm().LoadDB(store::DatabaseKey(""), ""));
        settings->CalendarYears = 2;
        context = std::make_unique<CommandContext>(CommandContext{
            Dm(), *settings, ui, sandbox.root(), false, Moment{2026, 3, 5, 9, 7}, {}, {}, {}});
    }
    std::string Path(const std::string& name) const { return sandbox.root() + "/" + name; }

    // The people of the events in the calendar file, parsed with libical.
    static std::multiset<std::string> PeopleIn(const std::string& path) {
        const std::string text = test::ReadFile(path);
        std::unique_ptr<icalcomponent, void (*)(icalcomponent*)> calendar(
            icalparser_parse_string(text.c_str()), icalcomponent_free);
        EXPECT_TRUE(calendar) << path;
        std::multiset<std::string> people;
        if (!calendar) return people;
        for (icalcomponent* e =
                 icalcomponent_get_first_component(calendar.get(), ICAL_VEVENT_COMPONENT);
             e; e = icalcomponent_get_next_component(calendar.get(), ICAL_VEVENT_COMPONENT)) {
            const std::string summary = icalcomponent_get_summary(e);
            people.insert(summary.substr(0, summary.find(' ')));
        }
        return people;
    }

    std::unique_ptr<CommandContext> context;
};

TEST_F(CalendarCommand, WritesEveryRecordAndAddsTheExtension) {
    // The answered path has no extension; the command writes "生日.ics". Two log entries are
    // expected: the file dialog and the completion message.
    ui.AnswerFile(Path("生日"), 1);
    ExportCalendarCommand(*context);
    ASSERT_EQ(ui.Log().size(), 2u);
    const FileDialogRequest& request = *ui.Log()[0].request;
    EXPECT_EQ(request.initialName, "2026-03-05-生日日历");
    EXPECT_EQ(request.filter, "iCalendar日历文件(*.ics)|*.ics|所有文件(*.*)|*.*");
    EXPECT_EQ(ui.Texts()[1], "导出完成！一共导出3个人的6个生日日程");
    EXPECT_EQ(PeopleIn(Path("生日.ics")),
              (std::multiset<std::string>{"张三", "张三", "李四", "李四", "王五", "王五"}));
}

TEST_F(CalendarCommand, AsksWhetherOnlyTheRowsShownGo) {
    // Reopening the list without 李四 shows 2 of the 3 stored people, so the command asks first. Yes
    // exports only the two shown, No exports all six events, and Cancel ends the command before
    // any file dialog.
    store::Query& list = Dm().BtdNtyADOQuery;
    list.Close();
    list.SetSQL("SELECT * FROM BirthDay WHERE FName<>'李四'");
    list.Open();
    ui.Answer(DialogButton::Yes).AnswerFile(Path("shown.ics"), 1);
    ExportCalendarCommand(*context);
    EXPECT_EQ(ui.Texts()[0], "列表中现在显示2个人，共有3个人的生日记录。\r只把列表中显示的人导出到"
                             "日历吗？\r（选“否”导出所有人）");
    EXPECT_EQ(PeopleIn(Path("shown.ics")),
              (std::multiset<std::string>{"张三", "张三", "王五", "王五"}));

    ui.Clear();
    ui.Answer(DialogButton::No).AnswerFile(Path("all.ics"), 1);
    ExportCalendarCommand(*context);
    EXPECT_EQ(PeopleIn(Path("all.ics")).size(), 6u);

    ui.Clear();
    ui.Answer(DialogButton::Cancel);
    ExportCalendarCommand(*context);
    EXPECT_EQ(ui.Log().size(), 1u); // no file dialog after a cancel
}

TEST_F(CalendarCommand, OverwriteIsAskedAndCancelKeepsTheOldFile) {
    test::WriteFile(Path("old.ics"), "keep");
    // "old" gains the extension and names the existing file. The command asks about overwriting
    // itself, so the file dialog's own overwrite confirmation is off. No keeps the content.
    ui.AnswerFile(Path("old"), 1).Answer(DialogButton::No);
    ExportCalendarCommand(*context);
    EXPECT_EQ(ui.Texts().back(), "你要指定的文件已经存在，可能包含有以前的记录，要覆盖它吗？");
    EXPECT_EQ(test::ReadFile(Path("old.ics")), "keep");
    EXPECT_FALSE(ui.Log()[0].request->confirmOverwrite);

    ui.Clear();
    std::uint64_t reported = 0;
    // Returning false once done reaches 3 cancels the export partway. The total is still reported
    // as 6. The old file stays intact, and the two log entries are the file dialog and the
    // overwrite question, with no completion message.
    context->exportProgress = [&](std::uint64_t done, std::uint64_t total) {
        EXPECT_EQ(total, 6u);
        reported = done;
        return done < 3;
    };
    ui.AnswerFile(Path("old.ics"), 1).Answer(DialogButton::Yes);
    ExportCalendarCommand(*context);
    EXPECT_EQ(reported, 3u);
    EXPECT_EQ(test::ReadFile(Path("old.ics")), "keep"); // a cancelled export replaces nothing
    EXPECT_EQ(ui.Log().size(), 2u);                     // no completion message

    ui.Clear();
    // With no progress callback the export runs to the end and replaces the file with all six
    // events.
    context->exportProgress = {};
    ui.AnswerFile(Path("old.ics"), 1).Answer(DialogButton::Yes);
    ExportCalendarCommand(*context);
    EXPECT_EQ(PeopleIn(Path("old.ics")).size(), 6u);
}

} // namespace
} // namespace tessaly
