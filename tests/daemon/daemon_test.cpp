#include "KeeperCounter.h"
#include "Sandbox.h"
#include "platform/Launch.h"
#include "platform/MessagePort.h"
#include "platform/NamedMutex.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <signal.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tessaly {
namespace {

using namespace std::chrono_literals;
using keeper::CheckResult;
using test::Sandbox;

// The counter after `ticks` ticks from `counter`, with each due check giving `result`; the number
// of checks made is added to `checks`.
unsigned RunTicks(unsigned counter, int ticks, CheckResult result, int& checks) {
    for (int i = 0; i < ticks; ++i)
        if (keeper::Tick(counter)) {
            ++checks;
            counter = keeper::CounterAfter(result);
        }
    return counter;
}

TEST(KeeperCounter, ChecksEveryThreeTicksWhileFoundAndWaitsSixHoursAfterAStart) {
    int checks = 0;
    // notifier running: a check every three ticks
    unsigned c = RunTicks(keeper::CounterAfter(CheckResult::NotifierFound), 30,
                          CheckResult::NotifierFound, checks);
    EXPECT_EQ(checks, 10);
    EXPECT_EQ(c, 357u);
    // a failed start is tried again three ticks later
    checks = 0;
    RunTicks(keeper::CounterAfter(CheckResult::StartFailed), 9, CheckResult::StartFailed, checks);
    EXPECT_EQ(checks, 3);
    // after a start the next look comes after 360 ticks, not one earlier
    checks = 0;
    c = RunTicks(keeper::CounterAfter(CheckResult::Started), 359, CheckResult::Started, checks);
    EXPECT_EQ(checks, 0);
    RunTicks(c, 1, CheckResult::Started, checks);
    EXPECT_EQ(checks, 1);
    // "nostartcheck": no check at start, the counter starts at 0
    EXPECT_FALSE(keeper::StartCheckWanted(true));
    EXPECT_TRUE(keeper::StartCheckWanted(false));
}

class Daemon : public ::testing::Test {
protected:
    Sandbox box;
    std::string daemon = box.programFolder() + "RolarkDaemonP";
    std::string startLog = box.root() + "/notifier-starts";

    void SetUp() override {
        std::filesystem::copy_file(DAEMON_PATH, daemon);
        // the notifier records each start
        test::WriteFile(box.programFolder() + "WendelNtyP",
                        "#!/bin/sh\necho start >> '" + startLog + "'\n", 0755);
    }

    pid_t Start(const std::vector<std::string>& args) {
        const auto started = platform::Launch(daemon, args);
        EXPECT_TRUE(started);
        for (int i = 0; i < 200 && !platform::FindWindowClass("rolarkdm"); ++i)
            std::this_thread::sleep_for(10ms);
        return started ? started->pid : -1;
    }

    // The exit code, or -1 when it has not ended within the time (it is killed then).
    static int ExitCode(pid_t pid, std::chrono::milliseconds within = 5000ms) {
        for (auto waited = 0ms; waited < within; waited += 10ms) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid)
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
            std::this_thread::sleep_for(10ms);
        }
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return -1;
    }

    int NotifierStarts() {
        for (int i = 0; i < 100 && !test::Exists(startLog); ++i)
            std::this_thread::sleep_for(10ms);
        const std::string log = test::ReadFile(startLog);
        return static_cast<int>(std::count(log.begin(), log.end(), '\n'));
    }
};

TEST_F(Daemon, StartsTheNotifierAtStartRefusesASecondInstanceAndEndsOnABroadcast) {
    const pid_t pid = Start({});
    ASSERT_TRUE(platform::FindWindowClass("rolarkdm"));
    EXPECT_EQ(NotifierStarts(), 1);

    const pid_t second = Start({});
    EXPECT_EQ(ExitCode(second), 1);

    EXPECT_GE(platform::BroadcastMessage("RLKNotify"), 1);
    EXPECT_EQ(ExitCode(pid), 0);
    EXPECT_FALSE(platform::FindWindowClass("rolarkdm"));
    EXPECT_FALSE(platform::NamedMutex::Exists("rolarkdmmutex"));

    // a new daemon after the quit runs normally
    const pid_t again = Start({"nostartcheck"});
    EXPECT_TRUE(platform::FindWindowClass("rolarkdm"));
    EXPECT_TRUE(platform::PostToClass("rolarkdm", "RLKNotify"));
    EXPECT_EQ(ExitCode(again), 0);
}

// The daemon makes its start check before it serves its window class, so once it has ended on
// the quit message every start it would make has been made: the starts are counted after its end.
TEST_F(Daemon, NoStartCheckOrARunningNotifierStartsNothing) {
    const pid_t quiet = Start({"--x=nostartcheck-anywhere"});
    EXPECT_TRUE(platform::PostToClass("rolarkdm", "something else"));
    std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(platform::FindWindowClass("rolarkdm")) << "an unknown message ended the daemon";
    EXPECT_TRUE(platform::PostToClass("rolarkdm", "RLKNotify"));
    EXPECT_EQ(ExitCode(quiet), 0);
    EXPECT_EQ(NotifierStarts(), 0);

    std::unique_ptr<platform::MessagePort> notifier;
    ASSERT_EQ(platform::MessagePort::Create("TRLKNotifyF", notifier),
              platform::MessagePort::Outcome::Created);
    const pid_t pid = Start({});
    EXPECT_TRUE(platform::PostToClass("rolarkdm", "RLKNotify"));
    EXPECT_EQ(ExitCode(pid), 0);
    EXPECT_EQ(NotifierStarts(), 0);
}

TEST_F(Daemon, EndsOnTheMessagePostedFromTheCommandLine) {
    const pid_t pid = Start({"nostartcheck"});
    const auto run = [](const std::string& args) {
        return std::system(
            (std::string("'") + TESSALY_BIN + "' post " + args + " 2>/dev/null").c_str());
    };
    EXPECT_NE(run("RLKNotify --to NoSuchClass"), 0);
    EXPECT_NE(run(""), 0);
    std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(platform::FindWindowClass("rolarkdm"));
    EXPECT_EQ(run("RLKNotify --to rolarkdm"), 0);
    EXPECT_EQ(ExitCode(pid), 0);

    const pid_t broadcastTarget = Start({"nostartcheck"});
    EXPECT_EQ(run("RLKNotify"), 0);
    EXPECT_EQ(ExitCode(broadcastTarget), 0);
}

TEST_F(Daemon, WindowClassTakenEndsWithTwo) {
    std::unique_ptr<platform::MessagePort> squatter;
    ASSERT_EQ(platform::MessagePort::Create("rolarkdm", squatter),
              platform::MessagePort::Outcome::Created);
    const auto started = platform::Launch(daemon, {});
    ASSERT_TRUE(started);
    EXPECT_EQ(ExitCode(started->pid), 2);
}

// The processor time a process has used so far, in seconds.
double CpuSeconds(pid_t pid) {
    const std::string stat = test::ReadFile("/proc/" + std::to_string(pid) + "/stat");
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
        if (i >= 14) ticks += std::stod(field); // utime, stime
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// On a clock set past 2038 the daemon sleeps between its events as on any other date.
TEST_F(Daemon, SleepsOnAClockPast2038) {
    const char* asan = std::getenv("ASAN_OPTIONS");
    setenv("LD_PRELOAD", CLOCK_AHEAD_PATH, 1);
    // The sanitizers' runtime would refuse a library loaded before it.
    setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":verify_asan_link_order=0").c_str(),
           1);
    const pid_t pid = Start({"nostartcheck"});
    unsetenv("LD_PRELOAD");
    if (asan)
        setenv("ASAN_OPTIONS", asan, 1);
    else
        unsetenv("ASAN_OPTIONS");
    ASSERT_GT(pid, 0);
    const double before = CpuSeconds(pid);
    std::this_thread::sleep_for(1s);
    // Asleep it uses no measurable time; a spinning loop uses every share of a processor it gets.
    EXPECT_LT(CpuSeconds(pid) - before, 0.03) << "the daemon does not sleep";
    EXPECT_TRUE(platform::PostToClass("rolarkdm", "RLKNotify"));
    EXPECT_EQ(ExitCode(pid), 0);
}

TEST_F(Daemon, MissingNotifierIsNoError) {
    std::filesystem::remove(box.programFolder() + "WendelNtyP");
    const pid_t pid = Start({});
    std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(platform::FindWindowClass("rolarkdm"));
    EXPECT_TRUE(platform::PostToClass("rolarkdm", "RLKNotify"));
    EXPECT_EQ(ExitCode(pid), 0);
}

} // namespace
} // namespace tessaly
