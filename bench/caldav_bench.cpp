// The CalDAV sync of 500 people over 3 years (1,500 events) to a local Radicale: the first sync,
// which puts every event, and a second one with nothing changed, which must send no PUT and take
// at most 5 % of the first. Reported as counters of one run: first_s, second_s, second_share (the
// second's part of the first) and second_puts (PUT requests the server saw during the second).
#include "RadicaleServer.h"
#include "Sandbox.h"
#include "sync/BirthdaySync.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace tessaly;

// 500 people, half Gregorian and half lunar, some lunar ones born in a leap month, each with a
// phone and a note; the same people every run.
std::vector<store::TPersonInfoRecord> People(int count) {
    std::mt19937 random(42);
    std::vector<store::TPersonInfoRecord> people;
    for (int i = 0; i < count; ++i) {
        const bool gregorian = random() % 2 == 0;
        const int month = 1 + static_cast<int>(random() % 12);
        store::TPersonInfoRecord r;
        r.FName = "人" + std::to_string(i);
        r.BYear = std::to_string(1950 + random() % 60);
        r.BMonth = std::to_string(!gregorian && random() % 30 == 0 ? -month : month);
        r.BDay = std::to_string(1 + random() % 28);
        r.FGregorian = gregorian;
        r.FCaption = "生日快乐，记得买蛋糕";
        r.TelNum1 = "13800138000";
        people.push_back(r);
    }
    return people;
}

double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

void BM_CalDavSync500x3(benchmark::State& state) {
    interchange::CalendarOptions options;
    options.firstYear = 2027;
    options.years = 3;
    const auto events = sync::BirthdaySyncEvents(People(500), options, 1800000000);
    for (auto _ : state) {
        test::Sandbox sandbox;
        test::RadicaleServer server;
        const std::string statePath = sandbox.dataHome() + "/caldav.state";
        sync::DavClient client(server.CalendarUrl(), {server.User(), server.Password(), 60, ""});

        auto start = std::chrono::steady_clock::now();
        const auto first = sync::SyncCalendar(client, events, statePath);
        const double firstSeconds = Seconds(std::chrono::steady_clock::now() - start);
        const int puts = server.RequestCount("PUT");

        start = std::chrono::steady_clock::now();
        const auto second = sync::SyncCalendar(client, events, statePath);
        const double secondSeconds = Seconds(std::chrono::steady_clock::now() - start);

        state.SetIterationTime(firstSeconds + secondSeconds);
        state.counters["events"] = static_cast<double>(events.size());
        state.counters["first_created"] = static_cast<double>(first.created);
        state.counters["first_s"] = firstSeconds;
        state.counters["second_s"] = secondSeconds;
        state.counters["second_share"] = secondSeconds / firstSeconds;
        state.counters["second_unchanged"] = static_cast<double>(second.unchanged);
        state.counters["second_puts"] = server.RequestCount("PUT") - puts;
    }
}
BENCHMARK(BM_CalDavSync500x3)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
