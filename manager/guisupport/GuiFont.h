// The manager's Song face: 宋体 where it exists, else AR PL UMing, then Noto Sans CJK.
#pragma once

#include <QFont>

namespace tessaly {

QFont SongFont(int pixelSize);

} // namespace tessaly
