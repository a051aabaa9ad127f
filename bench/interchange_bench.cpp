// Record interchange over 100,000 records (or TESSALY_BENCH_RECORDS of them, to compare sizes
// such as 10,000 and 1,000,000): export of the whole table to a record file and to
// CSV, import into an empty table, and import of the same file again (every record identical).
// Everything lives in a sandboxed home.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "RecordFileWriter.h"
#include "RecordImport.h"
#include "SandboxedStore.h"
#include "TableExport.h"

using namespace tessaly;

namespace {

const int kRecords = bench::RecordCount();

std::vector<store::TPersonInfoRecord> People() {
    std::vector<store::TPersonInfoRecord> people;
    people.reserve(kRecords);
    for (int i = 0; i < kRecords; ++i) {
        store::TPersonInfoRecord r;
        r.FName = "张三" + std::to_string(i);
        r.BYear = std::to_string(1940 + i % 80);
        r.FGregorian = i % 2 == 0;
        r.BMonth = std::to_string(!r.FGregorian && i % 7 == 0 ? -(1 + i % 12) : 1 + i % 12);
        r.BDay = std::to_string(1 + i % 28);
        r.FCaption = i % 3 ? "生日快乐\r\n记得买蛋糕 C:\\礼物" : "";
        r.TelNum1 = "1380000" + std::to_string(i);
        r.EMail1 = "p" + std::to_string(i) + "@example.com";
        r.EMail2 = i % 2 ? "男" : "女";
        r.cardnum = "C" + std::to_string(i);
        r.accountvalue = std::to_string(i % 1000);
        people.push_back(std::move(r));
    }
    return people;
}

struct Machine : bench::SandboxedStore {
    std::unique_ptr<store::TDM1> dm = OpenStore();
    std::string file = sandbox.root() + "/people.ntd";

    Machine() {
        interchange::RecordListSource rows(People());
        std::string message;
        if (!interchange::WriteRecordFile(rows, file, message, interchange::FileKind::RecordFile,
                                          ui))
            throw std::runtime_error("cannot write " + file);
    }

    void Empty() { dm->TotalADOConnection.Database().Exec("DELETE FROM BirthDay"); }
    void Import(benchmark::State& state, long long expectStored) {
        ui.Clear();
        const auto result = interchange::ReadRecordFile(*dm, file, ui);
        if (result.stored != expectStored) state.SkipWithError("unexpected import result");
    }
    void Fill(benchmark::State& state) {
        Empty();
        Import(state, kRecords);
    }
};

Machine& TheMachine() {
    static Machine machine;
    return machine;
}

void BM_ExportAll(benchmark::State& state) {
    Machine& m = TheMachine();
    m.Fill(state);
    const auto kind = static_cast<interchange::FileKind>(state.range(0));
    const std::string out =
        m.sandbox.root() + (kind == interchange::FileKind::Csv ? "/all.csv" : "/all.ntd");
    for (auto _ : state) {
        std::string message;
        long long rows = 0;
        if (!interchange::ExportAllRecords(*m.dm, out, kind, message, rows) || rows != kRecords)
            state.SkipWithError("export failed");
    }
}
BENCHMARK(BM_ExportAll)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("csv")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

void BM_ImportIntoEmpty(benchmark::State& state) {
    Machine& m = TheMachine();
    for (auto _ : state) {
        state.PauseTiming();
        m.Empty();
        state.ResumeTiming();
        m.Import(state, kRecords);
    }
}
BENCHMARK(BM_ImportIntoEmpty)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_ImportAgainAllIdentical(benchmark::State& state) {
    Machine& m = TheMachine();
    m.Fill(state);
    for (auto _ : state)
        m.Import(state, 0);
}
BENCHMARK(BM_ImportAgainAllIdentical)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

BENCHMARK_MAIN();
