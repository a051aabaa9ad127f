// Where a drop-down goes: below its anchor, above it when the screen ends below, and moved
// sideways so that it stays on the anchor's screen.
#pragma once

namespace tessaly::datectl {

struct ScreenRect {
    int left, top, width, height;
    int Right() const { return left + width; }
    int Bottom() const { return top + height; }
};

struct ScreenPoint {
    int x, y;
    bool operator==(const ScreenPoint&) const = default;
};

// `anchor` and `screen` in global coordinates; the result is the popup's top-left corner.
ScreenPoint PlacePopup(const ScreenRect& anchor, int popupWidth, int popupHeight,
                       const ScreenRect& screen);

} // namespace tessaly::datectl
