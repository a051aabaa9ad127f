// Fitting a stored window rectangle onto the work area.
#include <gtest/gtest.h>

#include "WindowPlacement.h"

namespace tessaly {
namespace {

TEST(WindowPlacement, FitsSizeThenPlaceOntoTheWorkArea) {
    // A work area below a 30-pixel panel, as on a 1366 x 768 screen.
    const QRect area(0, 30, 1366, 738);
    const struct {
        QRect frame, fitted;
        const char* what;
    } cases[] = {
        {{100, 100, 800, 600}, {100, 100, 800, 600}, "on the area: unchanged"},
        {{0, 30, 1366, 738}, {0, 30, 1366, 738}, "exactly the area"},
        {{200, 300, 800, 635}, {200, 133, 800, 635}, "bottom below the area: moved up"},
        {{900, 100, 800, 600}, {566, 100, 800, 600}, "right of the area: moved left"},
        {{-50, 0, 800, 600}, {0, 30, 800, 600}, "above and left: moved in"},
        {{100, 100, 1920, 1080}, {0, 30, 1366, 738}, "larger than the area: shrunk"},
        {{300, 50, 700, 1000}, {300, 30, 700, 738}, "too tall only: width and x kept"},
        {{5000, 5000, 400, 300}, {966, 468, 400, 300}, "on a screen that is gone"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FitOnWorkArea(c.frame, area), c.fitted) << c.what;
    // A work area that does not start at the origin (a second screen).
    EXPECT_EQ(FitOnWorkArea({0, 0, 800, 600}, {1366, 0, 1920, 1050}), QRect(1366, 0, 800, 600));
}

} // namespace
} // namespace tessaly
