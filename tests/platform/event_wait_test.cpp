// The keeper's wait: a message, the periodic tick and a stop signal each wake it and are told
// apart; a stop request stands.
#include "platform/EventWait.h"

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

namespace tessaly::platform {
namespace {

class EventWaitTest : public ::testing::Test {
protected:
    EventWaitTest() { EXPECT_EQ(pipe(pipe_), 0); }
    ~EventWaitTest() override {
        close(pipe_[0]);
        close(pipe_[1]);
    }
    int pipe_[2] = {-1, -1};
};

TEST_F(EventWaitTest, TellsAMessageApartFromATickAndAStop) {
    // A period long enough that no tick comes before the first two waits.
    const auto wait = EventWait::Create(pipe_[0], std::chrono::hours(1));
    ASSERT_NE(wait, nullptr);

    ASSERT_EQ(write(pipe_[1], "x", 1), 1);
    EventWait::Events e = wait->Next();
    EXPECT_TRUE(e.message);
    EXPECT_EQ(e.ticks, 0u);
    EXPECT_FALSE(e.stop);
    EXPECT_FALSE(e.failed);
    char byte = 0;
    ASSERT_EQ(read(pipe_[0], &byte, 1), 1);

    // Blocked by the wait, the signal is queued for it instead of ending the test.
    ASSERT_EQ(kill(getpid(), SIGTERM), 0);
    e = wait->Next();
    EXPECT_TRUE(e.stop);
    EXPECT_FALSE(e.message);
    EXPECT_TRUE(wait->Next().stop);
}

TEST_F(EventWaitTest, CountsThePeriodsThatPassed) {
    const auto wait = EventWait::Create(pipe_[0], std::chrono::milliseconds(20));
    ASSERT_NE(wait, nullptr);
    usleep(100 * 1000);
    const EventWait::Events e = wait->Next();
    EXPECT_GE(e.ticks, 3u);
    EXPECT_FALSE(e.message);
    EXPECT_FALSE(e.stop);
}

TEST_F(EventWaitTest, SigIntStopsToo) {
    const auto wait = EventWait::Create(pipe_[0], std::chrono::hours(1));
    ASSERT_NE(wait, nullptr);
    ASSERT_EQ(kill(getpid(), SIGINT), 0);
    EXPECT_TRUE(wait->Next().stop);
}

} // namespace
} // namespace tessaly::platform
