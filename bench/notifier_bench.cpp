// One reminder check over 100,000 records (or TESSALY_BENCH_RECORDS), plain and encrypted, for
// a window of 5 and of 365 days: open the file read-only, run the upcoming statement with the
// rows it cannot place, place each birthday on its real day, keep the soonest ones the window
// lists, close. Everything lives in a temporary folder. Its peak memory (`/usr/bin/time -v`,
// --benchmark_filter=BM_ReminderCheck/0/365) is what the resident program needs for its first
// check of a year-long window.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>

#include "ReminderCheck.h"
#include "SampleBirthdays.h"
#include "Schema.h"
#include "SqlCipher.h"
#include "lunacore.h"

namespace {

namespace fs = std::filesystem;
using namespace tessaly;

const int kRecords = bench::RecordCount();

struct Files {
    std::string root =
        (fs::temp_directory_path() / ("tessaly-bench-notifier-" + std::to_string(::getpid())))
            .string();
    std::map<std::string, std::string> byPassword;

    Files() { fs::create_directories(root); }
    ~Files() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // A file of kRecords people, half Gregorian, some born in a leap month or on a lunar 30th.
    const std::string& File(const std::string& password) {
        if (auto it = byPassword.find(password); it != byPassword.end()) return it->second;
        const std::string path = root + "/db" + std::to_string(byPassword.size()) + ".dat";
        store::CreateDatabaseFile(path, password);
        store::SqlDatabase db;
        db.Open(path, password);
        bench::InsertSampleBirthdays(db, kRecords, 30);
        return byPassword.emplace(password, path).first->second;
    }
};

Files& TheFiles() {
    static Files files;
    return files;
}

// Args: encrypted (0/1), the window in days.
void BM_ReminderCheck(benchmark::State& state) {
    const std::string password = state.range(0) ? "密码" : "";
    const std::string& path = TheFiles().File(password);
    const int days = static_cast<int>(state.range(1));
    const std::int64_t today = EncodeDate(2025, 8, 8);
    notifier::DueBirthdays due;
    // As in the resident program: the first check derives the file's key, the others reuse it.
    notifier::FindDueBirthdays(path, password, days, today);
    for (auto _ : state) {
        due = notifier::FindDueBirthdays(path, password, days, today);
        benchmark::DoNotOptimize(due);
    }
    state.counters["due"] = static_cast<double>(due.total);
    state.counters["listed"] = static_cast<double>(due.listed.size());
}
BENCHMARK(BM_ReminderCheck)
    ->Args({0, 5})
    ->Args({1, 5})
    ->Args({0, 365})
    ->Args({1, 365})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
