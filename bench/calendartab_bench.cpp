// The calendar tab's birthday marks over 100,000 records: the computation itself, the same read
// from the database file on a connection of its own, the first paint of the tab, and the time
// until the marks are shown.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <vector>

#include "BirthdayMarker.h"
#include "CalendarMarks.h"
#include "CalendarTab.h"
#include "SandboxedStore.h"
#include "TXCalendar.h"

using namespace tessaly;

namespace {

constexpr int kRecords = 100000;

// Every seventh record lunar, every 49th in a leap month, spread over all months and days.
store::MarkedRecord Record(int i) {
    const bool lunar = i % 7 == 0;
    const std::int64_t month = 1 + i % 12;
    return {!lunar, lunar && i % 49 == 0 ? -month : month, 1 + (i / 12) % (lunar ? 30 : 31), 1980};
}

struct Machine : bench::SandboxedStore {
    Machine() {
        const std::unique_ptr<store::TDM1> dm = OpenStore();
        auto& db = dm->TotalADOConnection.Database();
        db.Exec("BEGIN");
        store::SqlStatement insert = db.Prepare(
            "insert into BirthDay(FName,BYear,BMonth,BDay,FGregorian) values(?1,1980,?2,?3,?4)");
        for (int i = 0; i < kRecords; ++i) {
            const store::MarkedRecord r = Record(i);
            insert.Reset();
            insert.Bind(1, "张" + std::to_string(i));
            insert.Bind(2, r.month);
            insert.Bind(3, r.day);
            insert.Bind(4, std::int64_t{r.gregorian ? 1 : 0});
            insert.Step();
        }
        db.Exec("COMMIT");
        // The same records in a file with a password, whose key is derived at every open.
        store::SqlDatabase().Open(Encrypted().path, Encrypted().password,
                                  store::SqlDatabase::OpenMode::ReadWriteCreate);
        db.Exec("ATTACH DATABASE '" + Encrypted().path + "' AS enc KEY '" + Encrypted().password +
                "'");
        db.Exec("SELECT sqlcipher_export('enc')");
        db.Exec("DETACH DATABASE enc");
    }
    DatabaseOpenParams File() const { return settings.GetConnectionParams(""); }
    DatabaseOpenParams Encrypted() const { return {File().path + ".enc", "geheim"}; }
};

Machine& TheMachine() {
    static Machine machine;
    return machine;
}

void BM_MarkRecordsInMemory(benchmark::State& state) {
    std::vector<store::MarkedRecord> records;
    for (int i = 0; i < kRecords; ++i)
        records.push_back(Record(i));
    for (auto _ : state) {
        store::BirthdayMarker marker(2025);
        for (const store::MarkedRecord& r : records)
            marker.Add(r);
        benchmark::DoNotOptimize(marker.Marks().Count());
    }
    state.counters["records"] = kRecords;
}
BENCHMARK(BM_MarkRecordsInMemory)->Unit(benchmark::kMillisecond);

// What the worker does for one request: open the file, read every record, mark, close.
// Argument 1: the file has a password.
void BM_MarkBirthdayDaysFromFile(benchmark::State& state) {
    Machine& m = TheMachine();
    const DatabaseOpenParams file = state.range(0) ? m.Encrypted() : m.File();
    for (auto _ : state) {
        const auto marks = store::MarkBirthdayDays(2025, file, {});
        if (!marks) state.SkipWithError("no marks");
        benchmark::DoNotOptimize(marks->Count());
    }
    state.counters["records"] = kRecords;
}
BENCHMARK(BM_MarkBirthdayDaysFromFile)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// The tab made and painted once, as when the user first opens it: the year view drawn, the
// marks asked for (not awaited).
void BM_CalendarTabFirstPaint(benchmark::State& state) {
    Machine& m = TheMachine();
    for (auto _ : state) {
        CalendarTab tab([&m] { return m.File(); }, m.ui);
        tab.resize(900, 600);
        tab.show();
        if (!QTest::qWaitForWindowExposed(&tab)) state.SkipWithError("no window");
        tab.Calendar()->repaint();
        state.PauseTiming();
        QSignalSpy computed(&tab, &CalendarTab::MarksComputed);
        computed.wait(20000);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CalendarTabFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(10);

// From making the tab to the marks of 100,000 records painted.
void BM_CalendarTabUntilMarksShown(benchmark::State& state) {
    Machine& m = TheMachine();
    for (auto _ : state) {
        CalendarTab tab([&m] { return m.File(); }, m.ui);
        tab.resize(900, 600);
        QSignalSpy computed(&tab, &CalendarTab::MarksComputed);
        tab.show();
        if (!computed.wait(20000)) state.SkipWithError("no marks");
        tab.Calendar()->repaint();
    }
}
BENCHMARK(BM_CalendarTabUntilMarksShown)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
