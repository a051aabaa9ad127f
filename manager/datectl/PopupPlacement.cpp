#include "PopupPlacement.h"

#include <algorithm>

namespace tessaly::datectl {

ScreenPoint PlacePopup(const ScreenRect& anchor, int popupWidth, int popupHeight,
                       const ScreenRect& screen) {
    ScreenPoint p{anchor.left, anchor.Bottom()};
    if (p.y + popupHeight > screen.Bottom()) p.y = anchor.top - popupHeight;
    // The right edge first, so that a popup wider than the screen keeps its left edge visible.
    p.x = std::min(p.x, screen.Right() - popupWidth);
    p.x = std::max(p.x, screen.left);
    p.y = std::max(p.y, screen.top);
    return p;
}

} // namespace tessaly::datectl
