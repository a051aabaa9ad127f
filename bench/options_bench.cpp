// The options dialog's maintenance on a database of 100,000 records, plain and encrypted:
// compaction and password change as the user starts them. Beside the time of the whole action,
// "stall_ms" is the longest stretch in which the window handled no event: the file work runs
// off the GUI thread, and only the fetch of the list remains there.
#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <string>

#include "Companions.h"
#include "OptionsForm.h"
#include "SandboxedStore.h"
#include "Schema.h"
#include "SqlCipher.h"

namespace {

using namespace tessaly;

constexpr int kRecords = 100000;

void Fill(const std::string& path, const std::string& password) {
    store::CreateDatabaseFile(path, password);
    store::SqlDatabase db;
    db.Open(path, password);
    db.Exec("BEGIN");
    store::SqlStatement insert =
        db.Prepare("insert into BirthDay(FName,BYear,BMonth,BDay,FGregorian,FCaption) "
                   "values(?,1990,5,3,1,?)");
    for (int i = 0; i < kRecords; ++i) {
        insert.Bind(1, "人" + std::to_string(i));
        insert.Bind(2, std::string("生日快乐，记得买蛋糕"));
        insert.Step();
        insert.Reset();
    }
    db.Exec("COMMIT");
}

// Measures the longest gap between two ticks of a short timer of the GUI thread.
class StallMeter {
public:
    StallMeter() {
        timer_.setInterval(2);
        QObject::connect(&timer_, &QTimer::timeout,
                         [this] { longest_ = std::max(longest_, clock_.restart()); });
        clock_.start();
        timer_.start();
    }
    qint64 LongestMs() const { return std::max(longest_, clock_.elapsed()); }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 longest_ = 0;
};

// Runs one action of the dialog (Button1: compaction; Button3: password change) per iteration.
void RunAction(benchmark::State& state, const char* button) {
    bench::SandboxedStore machine;
    const std::string password = state.range(0) ? "密码" : "";
    Fill(machine.settings.DBFileName, password);
    auto dm = std::make_unique<store::TDM1>(machine.settings, machine.ui, machine.launcher);
    if (!dm->LoadDB(store::DatabaseKey(password), "")) return state.SkipWithError("open failed");
    CompanionContext companions{"/nonexistent/", *machine.registry, machine.launcher, machine.ui};
    machine.settings.AutoStartup = false;
    TOptionsForm form(machine.settings, *dm, companions);
    qint64 stall = 0;
    for (auto _ : state) {
        machine.ui.Clear();
        // The password change keeps the password: old, new, again.
        if (!password.empty()) machine.ui.AnswerPassword(password);
        machine.ui.AnswerPassword(password).AnswerPassword(password);
        StallMeter meter;
        form.findChild<QAbstractButton*>(button)->click();
        stall = std::max(stall, meter.LongestMs());
        if (machine.ui.Texts().empty() || machine.ui.Texts().back() != "好像成功了！")
            return state.SkipWithError("the action failed");
    }
    state.counters["stall_ms"] = static_cast<double>(stall);
}

void BM_Compact(benchmark::State& state) {
    RunAction(state, "Button1");
}
void BM_ChangePassword(benchmark::State& state) {
    RunAction(state, "Button3");
}

BENCHMARK(BM_Compact)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ChangePassword)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
