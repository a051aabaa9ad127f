// Runs the record-file reader's fuzz target over every byte fixture.
#include "FuzzReplay.h"

namespace {

TEST(FuzzFindings, EveryFixtureReadsAndRoundTrips) {
    EXPECT_GT(tessaly::test::ReplayFuzzTarget(TESSALY_FIXTURES), 10);
}

} // namespace
