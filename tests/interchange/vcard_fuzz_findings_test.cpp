// Runs the vCard reader's fuzz target over every byte fixture of the interchange tests.
#include "FuzzReplay.h"

namespace {

TEST(VCardFuzzFindings, EveryFixtureReadsAndRoundTrips) {
    EXPECT_GT(tessaly::test::ReplayFuzzTarget(TESSALY_FIXTURES), 15);
}

} // namespace
