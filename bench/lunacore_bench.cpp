// Conversions per second over every day of the lunar range, one core.
#include <benchmark/benchmark.h>

#include <vector>

#include "lunacore.h"

namespace {

struct Day {
    std::int32_t y, m, d;
};

// Built once, on the first call, into a function-local static; the benchmark calls it before its
// timed loop, so building it is never timed. It holds every day from 1900-01-31 to 2100-12-31
// inclusive.
const std::vector<Day>& gregorianDays() {
    static const std::vector<Day> days = [] {
        std::vector<Day> v;
        // Walks day serial numbers one by one and decodes each, so no calendar day is skipped or
        // repeated.
        for (std::int64_t n = EncodeDate(1900, 1, 31); n <= EncodeDate(2100, 12, 31); ++n) {
            std::uint16_t y = 0, m = 0, d = 0;
            DecodeDate(n, &y, &m, &d);
            v.push_back({y, m, d});
        }
        return v;
    }();
    return days;
}

struct LunarDay {
    std::int32_t y, m, d, leap;
};

// Converts each Gregorian day once, in the same order. GDateToPDate's return value is ignored;
// `l{}` starts every field at zero.
const std::vector<LunarDay>& lunarDays() {
    static const std::vector<LunarDay> days = [] {
        std::vector<LunarDay> v;
        for (const Day& g : gregorianDays()) {
            LunarDay l{};
            GDateToPDate(g.y, g.m, g.d, &l.y, &l.m, &l.d, &l.leap);
            v.push_back(l);
        }
        return v;
    }();
    return days;
}

void BM_GDateToPDate(benchmark::State& state) {
    const auto& days = gregorianDays();
    for (auto _ : state) {
        for (const Day& g : days) {
            std::int32_t y, m, d, leap;
            // Passing both the result and `d` to DoNotOptimize keeps the compiler from dropping
            // the conversion.
            benchmark::DoNotOptimize(GDateToPDate(g.y, g.m, g.d, &y, &m, &d, &leap));
            benchmark::DoNotOptimize(d);
        }
    }
    // Items are iterations times days, so the report reads as conversions per second.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * days.size()));
}
BENCHMARK(BM_GDateToPDate);

void BM_PDateToGDate(benchmark::State& state) {
    const auto& days = lunarDays();
    for (auto _ : state) {
        for (const LunarDay& l : days) {
            std::int32_t y, m, d;
            benchmark::DoNotOptimize(PDateToGDate(l.y, l.m, l.d, l.leap, &y, &m, &d));
            benchmark::DoNotOptimize(d);
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * days.size()));
}
BENCHMARK(BM_PDateToGDate);

} // namespace

BENCHMARK_MAIN();
