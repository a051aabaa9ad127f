// Record interchange over 100,000 records (or TESSALY_BENCH_RECORDS of them, to compare sizes
// such as 10,000 and 1,000,000), in a plain and in an encrypted database: export of the whole
// table to a record file and to CSV, import into an empty table, and import of the same file
// again (every record identical). Everything lives in a sandboxed home.
//
// peak_MB is the process's peak resident memory so far, the sandboxed store and the file's
// writing included: run one benchmark at a time (--benchmark_filter) to read it for that
// benchmark alone.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "DatabaseFileKind.h"
#include "RecordFileWriter.h"
#include "RecordImport.h"
#include "SandboxedStore.h"
#include "TableExport.h"

using namespace tessaly;

namespace {

const int kRecords = bench::RecordCount();

// The people of the file, made one at a time as the writer asks for them: a million records held
// at once would set the process's peak memory before any import or export is measured.
class People final : public interchange::RecordRowSource {
public:
    void First() override { i_ = 0; }
    bool Eof() const override { return i_ >= kRecords; }
    void Next() override { ++i_; }
    store::TPersonInfoRecord Current() const override {
        const int i = i_;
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
        return r;
    }

private:
    int i_ = 0;
};

void ReportPeakMemory(benchmark::State& state) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The benchmarks' argument for the database: 0 plain, 1 encrypted with a password.
enum Cipher { kPlain = 0, kEncrypted = 1 };

struct Machine : bench::SandboxedStore {
    std::unique_ptr<store::TDM1> dm;
    std::string file = sandbox.root() + "/people.ntd";

    explicit Machine(Cipher cipher) {
        dm = std::make_unique<store::TDM1>(settings, ui, launcher);
        if (!dm->LoadDB(store::DatabaseKey(cipher == kEncrypted ? "bench-secret" : ""), ""))
            throw std::runtime_error("cannot open the database");
        const auto kind = store::ClassifyDatabaseFile(settings.DBFileName);
        if (kind != (cipher == kEncrypted ? store::DatabaseFileKind::Encrypted
                                          : store::DatabaseFileKind::Plain))
            throw std::runtime_error("the database is not of the kind asked for");
        People rows;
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

// One machine at a time: a million records of each kind would not fit side by side.
Machine& TheMachine(benchmark::State& state) {
    static std::unique_ptr<Machine> machine;
    static Cipher cipher = kPlain;
    const auto wanted = static_cast<Cipher>(state.range(0));
    if (!machine || cipher != wanted) {
        machine.reset();
        machine = std::make_unique<Machine>(wanted);
        cipher = wanted;
    }
    return *machine;
}

// An import benchmark once on each database, three runs of the whole file each.
void PlainAndEncrypted(benchmark::internal::Benchmark* b) {
    b->Arg(kPlain)
        ->Arg(kEncrypted)
        ->ArgName("encrypted")
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(3);
}

void BM_ExportAll(benchmark::State& state) {
    Machine& m = TheMachine(state);
    m.Fill(state);
    const auto kind = static_cast<interchange::FileKind>(state.range(1));
    const std::string out =
        m.sandbox.root() + (kind == interchange::FileKind::Csv ? "/all.csv" : "/all.ntd");
    for (auto _ : state) {
        std::string message;
        long long rows = 0;
        if (!interchange::ExportAllRecords(*m.dm, out, kind, message, rows) || rows != kRecords)
            state.SkipWithError("export failed");
    }
    ReportPeakMemory(state);
}
BENCHMARK(BM_ExportAll)
    ->Args({kPlain, 0})
    ->Args({kPlain, 1})
    ->Args({kEncrypted, 0})
    ->Args({kEncrypted, 1})
    ->ArgNames({"encrypted", "csv"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

void BM_ImportIntoEmpty(benchmark::State& state) {
    Machine& m = TheMachine(state);
    for (auto _ : state) {
        state.PauseTiming();
        m.Empty();
        state.ResumeTiming();
        m.Import(state, kRecords);
    }
    ReportPeakMemory(state);
}
BENCHMARK(BM_ImportIntoEmpty)->Apply(PlainAndEncrypted);

void BM_ImportAgainAllIdentical(benchmark::State& state) {
    Machine& m = TheMachine(state);
    m.Fill(state);
    for (auto _ : state)
        m.Import(state, 0);
    ReportPeakMemory(state);
}
BENCHMARK(BM_ImportAgainAllIdentical)->Apply(PlainAndEncrypted);

} // namespace

BENCHMARK_MAIN();
