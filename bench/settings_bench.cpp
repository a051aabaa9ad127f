// Reading the settings at a program's start from a settings file of many sections: 100,000 keys
// of other programs beside ours (3.4 MB), as a carried-over or grown file may hold. One start
// reads about twenty values; the file is parsed once for them. "fresh" opens the registry anew
// for each start (a new process), "again" reads through the same registry an unchanged file.
#include <benchmark/benchmark.h>

#include <string>

#include "FakePlatform.h"
#include "Sandbox.h"
#include "Settings.h"
#include "platform/Registry.h"

namespace {

using namespace tessaly;

constexpr int kSections = 100000;

struct LargeSettings {
    test::Sandbox sandbox;
    test::MemorySecrets secrets;

    LargeSettings() {
        std::string text = "REGEDIT4\r\n";
        for (int i = 0; i < kSections; ++i)
            text += "\r\n[HKEY_CURRENT_USER\\K" + std::to_string(i) + "]\r\n\"V\"=\"x\"\r\n";
        text += "\r\n[HKEY_CURRENT_USER\\Software\\Orvelle\\WendelMgr09]\r\n"
                "\"NotifyDays\"=dword:00000007\r\n"
                "\"DBFileName\"=\"/srv/BirthNty.Dat\"\r\n"
                "\"runonce\"=dword:00000000\r\n";
        test::WriteFile(sandbox.hivePath(), text, 0600);
    }
};

void BM_LoadSettingsFresh(benchmark::State& state) {
    LargeSettings machine;
    for (auto _ : state) {
        auto registry = platform::OpenSystemRegistry();
        TAppSettings settings(kSettingsKey, *registry, machine.secrets);
        settings.Load();
        if (settings.NotifyDays != 7) state.SkipWithError("the settings were not read");
    }
    state.counters["bytes"] =
        static_cast<double>(test::ReadFile(machine.sandbox.hivePath()).size());
}
BENCHMARK(BM_LoadSettingsFresh)->Unit(benchmark::kMillisecond);

void BM_LoadSettingsAgain(benchmark::State& state) {
    LargeSettings machine;
    auto registry = platform::OpenSystemRegistry();
    for (auto _ : state) {
        TAppSettings settings(kSettingsKey, *registry, machine.secrets);
        settings.Load();
        if (settings.NotifyDays != 7) state.SkipWithError("the settings were not read");
    }
}
BENCHMARK(BM_LoadSettingsAgain)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
