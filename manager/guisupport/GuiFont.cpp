/*
 * Returns a font whose family list is tried in order, sized in pixels rather than points.
 */
#include "GuiFont.h"

#include <QStringList>

namespace tessaly {

QFont SongFont(int pixelSize) {
    QFont font;
    font.setFamilies(QStringList{"宋体", "SimSun", "AR PL UMing CN", "AR PL UMing TW",
                                 "Noto Sans CJK SC", "Noto Serif CJK SC"});
    font.setPixelSize(pixelSize);
    return font;
}

} // namespace tessaly
