#include "HelperWatch.h"
#include "Sandbox.h"
#include "ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace tessaly {
namespace {

// The state letter of /proc/<pid>/stat; '\0' when the process is gone.
char ProcessState(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return '\0';
    const auto close = line.rfind(')');
    return close + 2 < line.size() ? line[close + 2] : '\0';
}

TEST(HelperWatch, AHelperStillRunningWhenItsWatchEndsIsCollectedLater) {
    test::Sandbox box;
    ScriptedDialogs ui;
    const auto started =
        platform::Launch("/bin/sh", {"-c", "echo 完成; sleep 0.3"}, {.captureOutput = true});
    ASSERT_TRUE(started);
    {
        HelperWatch watch(*started);
        while (ui.Log().empty())
            watch.Pump(ui);
    } // the watch ends while the helper still sleeps
    EXPECT_EQ(ui.Log().at(0).text, "完成");
    char state = ProcessState(started->pid);
    for (int i = 0; i < 100 && state != '\0'; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        state = ProcessState(started->pid);
    }
    EXPECT_EQ(state, '\0') << "the ended helper stays a zombie";
}

// pkexec ends with 126 when the user dismissed the authorisation and 127 when it was refused:
// the helper never ran, and the user hears so after anything printed.
TEST(HelperWatch, AHelperThatDidNotRunIsTold) {
    test::Sandbox box;
    const struct {
        int exitCode;
        std::vector<std::string> told;
    } cases[] = {
        {0, {"完成"}},
        {1, {"完成"}},
        {126, {"完成", kHelperNotRun}},
        {127, {"完成", kHelperNotRun}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exitCode);
        ScriptedDialogs ui;
        const auto started =
            platform::Launch("/bin/sh", {"-c", "echo 完成; exit " + std::to_string(c.exitCode)},
                             {.captureOutput = true});
        ASSERT_TRUE(started);
        HelperWatch watch(*started);
        watch.Wait(ui);
        EXPECT_EQ(ui.Texts(), c.told);
    }
}

} // namespace
} // namespace tessaly
