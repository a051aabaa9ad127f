// Where a window may stand: wholly on the screen's work area, whatever size and place were stored.
#pragma once

#include <QRect>

namespace tessaly {

// The window's outer rectangle (frame included) made to fit the work area: a side longer than
// the area's is shortened to it, then the rectangle is moved the least distance that brings it
// wholly onto the area.
QRect FitOnWorkArea(const QRect& frame, const QRect& area);

} // namespace tessaly
