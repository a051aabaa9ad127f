// The birthday calendar export: 10,000 people over 10 years (100,000 events) built and written to
// an .ics file through the staged writer, as the export and the feed write it. Targets: 3 s and
// 100 MB. peak_MB is the process's peak resident memory so far; run this benchmark alone to
// read it.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "CalendarExport.h"
#include "RecordRowSource.h"
#include "UserDialogs.h"

using namespace tessaly;

namespace {

constexpr int kPeople = 10000;
constexpr int kYears = 10;

// Half Gregorian, half lunar, some in leap months and on 29 February or a lunar 30th, every one
// with a phone and a note.
std::vector<store::TPersonInfoRecord> People() {
    std::vector<store::TPersonInfoRecord> people;
    for (int i = 0; i < kPeople; ++i) {
        store::TPersonInfoRecord r;
        r.FName = "张三" + std::to_string(i);
        r.BYear = i % 5 ? std::to_string(1940 + i % 80) : "";
        r.FGregorian = i % 2 == 0;
        r.BMonth = std::to_string(!r.FGregorian && i % 7 == 0 ? -(1 + i % 12) : 1 + i % 12);
        r.BDay = std::to_string(1 + i % (r.FGregorian ? 29 : 30));
        r.TelNum1 = "1380000" + std::to_string(i);
        r.FCaption = i % 3 ? "生日快乐，记得买蛋糕" : "";
        people.push_back(std::move(r));
    }
    return people;
}

class SilentDialogs final : public UserDialogs {
public:
    void ShowInformation(const std::string& text) override { throw std::runtime_error(text); }
    void ShowMessage(const std::string& text, const std::optional<std::string>&) override {
        throw std::runtime_error(text);
    }
    DialogButton Confirm(const std::string&, const std::vector<DialogButton>&) override {
        return DialogButton::Yes;
    }
    std::optional<std::string> AskPassword(const std::string&) override { return std::nullopt; }
    std::optional<FileChoice> ChooseFile(const FileDialogRequest&) override { return std::nullopt; }
};

void BM_ExportCalendar(benchmark::State& state) {
    const std::string folder =
        (std::filesystem::temp_directory_path() / ("tessaly-ics-" + std::to_string(getpid())))
            .string();
    std::filesystem::create_directories(folder);
    const std::string file = folder + "/生日.ics";
    interchange::RecordListSource rows(People());
    interchange::CalendarOptions options;
    options.firstYear = 2026;
    options.years = kYears;
    SilentDialogs ui;
    std::size_t events = 0;
    for (auto _ : state) {
        std::size_t people = 0;
        const auto built = interchange::RowEvents(rows, options, people);
        interchange::CalendarHeader header;
        header.stamp = 1'800'000'000;
        if (interchange::WriteCalendarFile(built, file, options, header, ui) !=
            interchange::CalendarWrite::Written)
            state.SkipWithError("the calendar was not written");
        events = built.size();
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["events"] = static_cast<double>(events);
    state.counters["file_MB"] =
        static_cast<double>(std::filesystem::file_size(file)) / (1024.0 * 1024.0);
    state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ExportCalendar)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
