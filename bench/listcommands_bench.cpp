// How long the list commands leave the window without a progress report while they export or
// import 100,000 records (or TESSALY_BENCH_RECORDS): each report lets the window repaint and
// answer, so the longest stretch between two of them (the start and the end included) is the
// longest the window can freeze. The counter max_gap_ms is the figure to keep below 100.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "RecordFileCommands.h"
#include "RecordFileWriter.h"
#include "SandboxedStore.h"

using namespace tessaly;

namespace {

using Clock = std::chrono::steady_clock;

// The longest stretch between reports.
struct GapMeter {
    Clock::time_point last = Clock::now();
    double maxMs = 0;
    bool Report() {
        const auto now = Clock::now();
        maxMs = std::max(maxMs, std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
        return true;
    }
};

struct Machine : bench::SandboxedStore {
    std::unique_ptr<store::TDM1> dm = OpenStore();
    std::string file = sandbox.root() + "/people.ntd";

    Machine() {
        std::vector<store::TPersonInfoRecord> people;
        for (int i = 0; i < bench::RecordCount(); ++i) {
            store::TPersonInfoRecord r;
            r.FName = "张三" + std::to_string(i);
            r.BYear = std::to_string(1940 + i % 80);
            r.BMonth = std::to_string(1 + i % 12);
            r.BDay = std::to_string(1 + i % 28);
            r.FCaption = i % 3 ? "生日快乐\r\n记得买蛋糕" : "";
            r.TelNum1 = "1380000" + std::to_string(i);
            people.push_back(std::move(r));
        }
        interchange::RecordListSource rows(std::move(people));
        std::string message;
        interchange::WriteRecordFile(rows, file, message, interchange::FileKind::RecordFile, ui);
    }
    CommandContext Context(GapMeter& meter) {
        const auto report = [&meter](std::uint64_t, std::uint64_t) { return meter.Report(); };
        return CommandContext{*dm,    settings, ui, sandbox.root(), false, Moment{2026, 3, 5, 9, 7},
                              report, report,   {}};
    }
};

void BM_ImportLongestFreeze(benchmark::State& state) {
    Machine m;
    double worst = 0;
    for (auto _ : state) {
        state.PauseTiming();
        m.dm->TotalADOConnection.Database().Exec("DELETE FROM BirthDay");
        m.ui.Clear();
        m.ui.Answer(DialogButton::Yes);
        state.ResumeTiming();
        GapMeter meter;
        CommandContext c = m.Context(meter);
        if (!ConfirmImportFile(c, m.file)) state.SkipWithError("nothing imported");
        meter.Report();
        worst = std::max(worst, meter.maxMs);
    }
    state.counters["max_gap_ms"] = worst;
}
BENCHMARK(BM_ImportLongestFreeze)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_ExportAllLongestFreeze(benchmark::State& state) {
    Machine m;
    m.ui.Answer(DialogButton::Yes);
    GapMeter fill;
    CommandContext c = m.Context(fill);
    ConfirmImportFile(c, m.file);
    double worst = 0;
    for (auto _ : state) {
        state.PauseTiming();
        m.ui.Clear();
        m.ui.AnswerFile(m.sandbox.root() + "/out.ntd", 1).Answer(DialogButton::Yes);
        state.ResumeTiming();
        GapMeter meter;
        CommandContext export_ = m.Context(meter);
        ExportAllRecordsCommand(export_);
        meter.Report();
        worst = std::max(worst, meter.maxMs);
    }
    state.counters["max_gap_ms"] = worst;
}
BENCHMARK(BM_ExportAllLongestFreeze)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

BENCHMARK_MAIN();
