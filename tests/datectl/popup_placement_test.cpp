// The drop-down's place on screens that do not start at 0, 0.
#include <gtest/gtest.h>

#include "PopupPlacement.h"

using namespace tessaly::datectl;

namespace {

TEST(PopupPlacement, StaysOnTheAnchorsScreen) {
    const ScreenRect left{0, 0, 1920, 1080}, right{1920, 0, 1280, 1024};
    const ScreenRect lower{-800, 1080, 800, 600};
    const struct {
        ScreenRect anchor, screen;
        ScreenPoint expected;
    } cases[] = {
        {{100, 100, 200, 20}, left, {100, 120}},         // below the picker
        {{100, 1000, 200, 20}, left, {100, 700}},        // above it near the bottom
        {{1800, 100, 200, 20}, left, {1920 - 300, 120}}, // kept inside on the right
        {{1900, 100, 200, 20}, right, {1920, 120}},      // second screen: its own left edge
        {{3100, 500, 100, 20}, right, {3200 - 300, 520}},
        {{-820, 1500, 200, 20}, lower, {-800, 1500 - 300}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlacePopup(c.anchor, 300, 300, c.screen), c.expected)
            << c.anchor.left << "," << c.anchor.top;
}

} // namespace
