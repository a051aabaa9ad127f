// The main window over 100,000 records (or TESSALY_BENCH_RECORDS): from opening the database to a
// painted window, one keystroke in the search edit (requery and repaint), adding a record as the
// add command does (the name lookup, insert, post and the panel showing it; target: under 50 ms)
// and one keystroke in the record panel (no statement runs).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <memory>

#include "MainF.h"
#include "RecordForm.h"
#include "SandboxedStore.h"
#include "TDM1.h"
#include "WorkQuery.h"
#include "lunacore.h"

using namespace tessaly;

namespace {

const int kRecords = bench::RecordCount();

struct Machine : bench::SandboxedStore {
    Machine() {
        const std::unique_ptr<store::TDM1> dm = OpenStore();
        auto& db = dm->TotalADOConnection.Database();
        db.Exec("BEGIN");
        store::SqlStatement insert =
            db.Prepare("insert into BirthDay(FName,BYear,BMonth,BDay,FGregorian,TelNum1,FCaption) "
                       "values(?1,?2,?3,?4,?5,?6,?7)");
        for (int i = 0; i < kRecords; ++i) {
            insert.Reset();
            insert.Bind(1, "张" + std::to_string(i));
            insert.Bind(2, std::int64_t{1940 + i % 80});
            insert.Bind(3, std::int64_t{i % 7 == 0 ? -(1 + i % 12) : 1 + i % 12});
            insert.Bind(4, std::int64_t{1 + i % 28});
            insert.Bind(5, std::int64_t{i % 2});
            insert.Bind(6, "1380000" + std::to_string(i));
            insert.Bind(7, "备注" + std::to_string(i));
            insert.Step();
        }
        db.Exec("COMMIT");
    }
};

Machine& TheMachine() {
    static Machine machine;
    return machine;
}

void BM_OpenDatabaseAndShowWindow(benchmark::State& state) {
    Machine& m = TheMachine();
    for (auto _ : state) {
        store::TDM1 dm(m.settings, m.ui, m.launcher);
        if (!dm.LoadDB(store::DatabaseKey(""), "")) state.SkipWithError("LoadDB failed");
        TMainF window(m.settings, dm, m.ui, "1.0.0.0");
        window.show();
        if (!QTest::qWaitForWindowExposed(&window)) state.SkipWithError("no window");
        QApplication::processEvents();
    }
    state.counters["records"] = kRecords;
}
BENCHMARK(BM_OpenDatabaseAndShowWindow)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SearchKeystroke(benchmark::State& state) {
    Machine& m = TheMachine();
    const std::unique_ptr<store::TDM1> dm = m.OpenStore();
    TMainF window(m.settings, *dm, m.ui, "1.0.0.0");
    window.show();
    window.SearchActionExecute();
    if (!QTest::qWaitFor([&] { return !window.SearchAnimating(); }, 5000))
        state.SkipWithError("the search bar did not open");
    const char* keys[] = {"张1", "张12", "张1", "备注9"};
    int i = 0;
    for (auto _ : state) {
        window.findChild<QLineEdit*>("Edit1")->setText(QString::fromUtf8(keys[i++ % 4]));
        QApplication::processEvents();
    }
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond)->Iterations(8);

// The add command after its dialog closed with OK, over the full list shown in the window.
void BM_AddRecordToList(benchmark::State& state) {
    Machine& m = TheMachine();
    const std::unique_ptr<store::TDM1> dm = m.OpenStore();
    TMainF window(m.settings, *dm, m.ui, "1.0.0.0");
    window.show();
    QApplication::processEvents();
    store::RecordFormValues form;
    form.phone = "13800138000";
    form.memo = "新朋友";
    form.date = static_cast<double>(EncodeDate(1990, 5, 3));
    store::Query& list = dm->BtdNtyADOQuery;
    int i = 0;
    for (auto _ : state) {
        form.name = "新" + std::to_string(i++);
        {
            store::WorkQuery work(*dm);
            if (!work.Run("SELECT IID FROM BirthDay WHERE FName=? LIMIT 1", {form.name}) ||
                !work.query().IsEmpty())
                state.SkipWithError("the name lookup failed");
        }
        list.Insert();
        store::StoreFormToRecord(list, form, store::LocalNow());
        list.Post();
        QApplication::processEvents();
    }
    if (list.RecordCount() != kRecords + i) state.SkipWithError("records were not added");
}
BENCHMARK(BM_AddRecordToList)->Unit(benchmark::kMillisecond)->Iterations(20);

// One character typed into the name of the current record (the first puts the list into edit
// mode; the following ones only change the edit).
void BM_PanelKeystroke(benchmark::State& state) {
    Machine& m = TheMachine();
    const std::unique_ptr<store::TDM1> dm = m.OpenStore();
    TMainF window(m.settings, *dm, m.ui, "1.0.0.0");
    window.show();
    QApplication::processEvents();
    auto* name = window.findChild<QLineEdit*>("Edit1a");
    if (!name) state.SkipWithError("no name edit");
    for (auto _ : state) {
        QTest::keyClick(name, Qt::Key_A);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_PanelKeystroke)->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace
