// The birthday store with bench::RecordCount() records, plain and encrypted: opening the database
// with the list filled, the upcoming-birthday statement in the manager and in a one-shot command,
// the key derivation of an encrypted file, and the duplicate lookup by name.
// Everything lives in a temporary folder that the environment variables point at.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

#include "FakePlatform.h"
#include "RawKey.h"
#include "SampleBirthdays.h"
#include "SandboxedStore.h"
#include "Schema.h"
#include "ScriptedDialogs.h"
#include "Settings.h"
#include "TDM1.h"
#include "UpcomingQuery.h"
#include "lunacore.h"
#include "platform/Registry.h"

namespace {

namespace fs = std::filesystem;
using namespace tessaly;

// A sandboxed machine and one database file per password, made once.
struct Machine {
    std::string root;
    std::unique_ptr<platform::Registry> registry;
    test::MemorySecrets secrets;
    test::RecordingLauncher launcher;
    ScriptedDialogs ui;
    std::map<std::string, std::string> files; // password -> file

    Machine() {
        root =
            (fs::temp_directory_path() / ("tessaly-bench-" + std::to_string(::getpid()))).string();
        fs::create_directories(root + "/home");
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CONFIG_DIRS"})
            setenv(name, (root + "/home").c_str(), 1);
        registry = platform::OpenSystemRegistry();
    }
    ~Machine() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    const std::string& File(const std::string& password) {
        auto it = files.find(password);
        if (it != files.end()) return it->second;
        const std::string path = root + "/db" + std::to_string(files.size()) + ".dat";
        store::CreateDatabaseFile(path, password);
        store::SqlDatabase db;
        db.Open(path, password);
        bench::InsertSampleBirthdays(db, bench::RecordCount());
        return files.emplace(password, path).first->second;
    }
};

Machine& TheMachine() {
    static Machine machine;
    return machine;
}

const char* PasswordOf(const benchmark::State& state) {
    return state.range(0) ? "密码" : "";
}

struct Opened {
    TAppSettings settings;
    store::TDM1 dm;
    explicit Opened(Machine& m, const std::string& password)
        : settings(kSettingsKey, *m.registry, m.secrets), dm(settings, m.ui, m.launcher) {
        settings.DBFileName = m.File(password);
    }
};

// Start-up's open: file check, connection, the whole list fetched and sorted by name.
void BM_OpenAndFillList(benchmark::State& state) {
    Machine& m = TheMachine();
    const std::string password = PasswordOf(state);
    m.File(password);
    for (auto _ : state) {
        auto o = std::make_unique<Opened>(m, password);
        o->dm.BtdNtyADOQuery.SetSort("FName ASC");
        if (!o->dm.LoadDB(store::DatabaseKey(password), "")) state.SkipWithError("open failed");
        benchmark::DoNotOptimize(o->dm.BtdNtyADOQuery.RecordCount());
        // Closing is the end of the run, not part of the open.
        state.PauseTiming();
        o.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenAndFillList)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_UpcomingStatement(benchmark::State& state) {
    Machine& m = TheMachine();
    const std::string password = PasswordOf(state);
    Opened o(m, password);
    o.dm.LoadDB(store::DatabaseKey(password), "");
    int ly = 0, lm = 0, ld = 0, leap = 0;
    GDateToPDate(2024, 3, 10, &ly, &lm, &ld, &leap);
    const double start = static_cast<double>(EncodeDate(2024, 3, 10));
    for (auto _ : state) {
        o.dm.GetGSCLNBirthdayQuery(o.dm.BtdNtyADOQuery, ly, start, lm, ld, leap, 5, "", "");
        benchmark::DoNotOptimize(o.dm.BtdNtyADOQuery.RecordCount());
    }
    state.counters["rows"] = o.dm.BtdNtyADOQuery.RecordCount();
}
BENCHMARK(BM_UpcomingStatement)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The statement as a one-shot command runs it (tessaly upcoming, a reminder check): on a file
// just opened with the small page cache, every row read from the file; the window is range(1)
// days. The open, with its key derivation, is not counted (BM_DeriveKey is).
void BM_UpcomingStatementOnce(benchmark::State& state) {
    Machine& m = TheMachine();
    const std::string password = PasswordOf(state);
    Opened o(m, password);
    o.dm.TotalADOConnection.SetPageCache(store::SqlDatabase::PageCache::Small);
    int ly = 0, lm = 0, ld = 0, leap = 0;
    GDateToPDate(2024, 3, 10, &ly, &lm, &ld, &leap);
    const store::UpcomingStatement statement =
        store::BuildUpcomingStatement(ly, static_cast<double>(EncodeDate(2024, 3, 10)), lm, ld,
                                      leap, static_cast<int>(state.range(1)), "", "");
    std::int64_t rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!o.dm.LoadDB(store::DatabaseKey(password), "", store::TDM1::ListLoad::Skip))
            state.SkipWithError("open failed");
        state.ResumeTiming();
        store::SqlStatement read = o.dm.TotalADOConnection.Database().Prepare(statement.sql);
        for (rows = 0; read.Step(); ++rows)
            for (int c = 0; c < read.ColumnCount(); ++c)
                benchmark::DoNotOptimize(read.Column(c));
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_UpcomingStatementOnce)
    ->Args({0, 5})
    ->Args({1, 5})
    ->Args({0, 30})
    ->Args({1, 30})
    ->Unit(benchmark::kMillisecond);

// The fixed cost of every open of an encrypted file: its key derived from the password.
void BM_DeriveKey(benchmark::State& state) {
    const std::string salt(16, 's');
    for (auto _ : state)
        benchmark::DoNotOptimize(store::RawKeyText("密码", salt));
}
BENCHMARK(BM_DeriveKey)->Unit(benchmark::kMillisecond);

void BM_FindDuplicate(benchmark::State& state) {
    Machine& m = TheMachine();
    const std::string password = PasswordOf(state);
    Opened o(m, password);
    o.dm.LoadDB(store::DatabaseKey(password), "");
    store::TPersonInfoRecord incoming, stored;
    incoming.FName = "人54321";
    for (auto _ : state)
        benchmark::DoNotOptimize(o.dm.FindDuplicate(incoming.FName, incoming, stored));
}
BENCHMARK(BM_FindDuplicate)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
