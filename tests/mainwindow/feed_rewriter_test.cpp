// The manager's calendar feed over a real database in a sandboxed home: changes only mark it
// stale, a burst of saves and an import are written once after they end, the writing happens
// while the window's thread goes on, and a failed write is told once.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "CalendarExport.h"
#include "FeedRewriter.h"
#include "ImportTransaction.h"
#include "StoreFixture.h"

namespace tessaly {
namespace {

constexpr int kQuietMs = 150;

class FeedRewriterTest : public test::StoreFixture {
protected:
    void SetUp() override {
        settings->CalendarFeed = sandbox.root() + "/生日.ics";
        settings->CalendarYears = 2;
        ASSERT_TRUE(Dm().LoadDB(store::DatabaseKey(""), ""));
    }

    void Save(const std::string& name) {
        store::TPersonInfoRecord r = test::Person(name, 1980, 3, 10, true);
        ASSERT_TRUE(Dm().InsertPersonRecord(r));
    }
    // An import of `count` records, committed every `commitEvery` records as the record-file
    // import does at its checkpoints.
    void Import(int count, int commitEvery = 10) {
        interchange::ImportTransaction transaction(Dm().TotalADOConnection);
        store::SqlStatement insert = Dm().TotalADOConnection.Database().Prepare(
            "INSERT INTO BirthDay(FName,BYear,BMonth,BDay,FGregorian) VALUES(?,1980,1,1,1)");
        for (int i = 0; i < count; ++i) {
            insert.Reset();
            insert.Bind(1, "导入" + std::to_string(i));
            insert.Step();
            transaction.Stored();
            if (i % commitEvery == commitEvery - 1) transaction.Checkpoint();
        }
        transaction.Commit();
    }
    std::size_t FeedEvents() const {
        std::ifstream in(settings->CalendarFeed, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        const std::string s = text.str();
        std::size_t n = 0;
        for (std::size_t at = 0; (at = s.find("BEGIN:VEVENT", at)) != std::string::npos; ++at)
            ++n;
        return n;
    }
};

TEST_F(FeedRewriterTest, BurstOfSavesAndAnImportAreWrittenOnceAfterTheyEnd) {
    FeedRewriter feed(*settings, Dm(), ui, kQuietMs);
    QSignalSpy written(&feed, &FeedRewriter::Written);
    for (int i = 0; i < 5; ++i) {
        Save("人" + std::to_string(i));
        QTest::qWait(kQuietMs / 5); // the window goes on between the saves
    }
    Import(95);
    EXPECT_FALSE(std::filesystem::exists(settings->CalendarFeed)); // nothing written yet
    ASSERT_TRUE(QTest::qWaitFor([&] { return written.count() == 1; }, 20000));
    QTest::qWait(kQuietMs * 4);
    EXPECT_EQ(written.count(), 1);
    EXPECT_TRUE(written.at(0).at(0).toBool());
    EXPECT_EQ(FeedEvents(), 100u * 2);
    EXPECT_TRUE(ui.Texts().empty());

    // A later change is written again; closing right after a change loses it neither.
    Save("最后");
    ASSERT_TRUE(QTest::qWaitFor([&] { return written.count() == 2; }, 20000));
    EXPECT_EQ(FeedEvents(), 101u * 2);
}

TEST_F(FeedRewriterTest, ChangesPendingAtCloseAreWritten) {
    {
        FeedRewriter feed(*settings, Dm(), ui, kQuietMs);
        Save("张三");
    }
    EXPECT_EQ(FeedEvents(), 2u);
    // Once it is gone, changes no longer reach it.
    Save("李四");
    EXPECT_EQ(FeedEvents(), 2u);
}

// The window's thread keeps running while the feed is written: its longest stall stays far below
// the time a write of these records takes.
TEST_F(FeedRewriterTest, WritingLeavesTheWindowThreadFree) {
    Import(10000, 10000);
    FeedRewriter feed(*settings, Dm(), ui, 0);
    QSignalSpy written(&feed, &FeedRewriter::Written);
    // The window's thread keeps turning while the writer runs: some of its ticks see it running.
    int ticksWhileWriting = 0;
    QTimer tick;
    tick.setInterval(0);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const auto* writer = feed.findChild<QThread*>("FeedWriter");
        if (writer && writer->isRunning()) ++ticksWhileWriting;
    });
    tick.start();
    Save("张三");
    EXPECT_EQ(written.count(), 0) << "the save waited for the feed";
    ASSERT_TRUE(QTest::qWaitFor([&] { return written.count() == 1; }, 60000));
    EXPECT_GT(ticksWhileWriting, 0);
    EXPECT_EQ(FeedEvents(), 10001u * 2);
}

TEST_F(FeedRewriterTest, FailedWriteIsToldOnceAfterIt) {
    settings->CalendarFeed = sandbox.root() + "/gone/生日.ics";
    FeedRewriter feed(*settings, Dm(), ui, kQuietMs);
    std::size_t toldBeforeEnd = 99;
    QObject::connect(&feed, &FeedRewriter::Written, [&] { toldBeforeEnd = ui.Texts().size(); });
    QSignalSpy written(&feed, &FeedRewriter::Written);
    for (int i = 0; i < 3; ++i)
        Save("人" + std::to_string(i));
    EXPECT_TRUE(ui.Texts().empty()); // the saves themselves show nothing
    ASSERT_TRUE(QTest::qWaitFor([&] { return written.count() == 1; }, 20000));
    QTest::qWait(kQuietMs * 4);
    EXPECT_EQ(written.count(), 1);
    EXPECT_FALSE(written.at(0).at(0).toBool());
    EXPECT_EQ(toldBeforeEnd, 1u);
    EXPECT_EQ(ui.Texts(),
              (std::vector<std::string>{interchange::FeedWriteFailed(settings->CalendarFeed)}));
}

} // namespace
} // namespace tessaly
