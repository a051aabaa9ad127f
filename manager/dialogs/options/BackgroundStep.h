// Runs a long step (the file work of a compaction, a password change or a move) on a thread of
// its own while the caller's event loop keeps going, so the windows repaint and the busy
// indicator moves. Returns when the step has ended and passes on what it threw.
#pragma once

#include <functional>

namespace tessaly {

void RunInBackground(const std::function<void()>& step);

} // namespace tessaly
