#include "WindowPlacement.h"

#include <algorithm>

namespace tessaly {

namespace {

// The start of a span of `length` that lies within [areaStart, areaStart + areaLength), as near
// to `start` as it can be; length never exceeds areaLength.
int Fit(int start, int length, int areaStart, int areaLength) {
    return std::clamp(start, areaStart, areaStart + areaLength - length);
}

} // namespace

QRect FitOnWorkArea(const QRect& frame, const QRect& area) {
    const int width = std::min(frame.width(), area.width());
    const int height = std::min(frame.height(), area.height());
    return {Fit(frame.x(), width, area.x(), area.width()),
            Fit(frame.y(), height, area.y(), area.height()), width, height};
}

} // namespace tessaly
