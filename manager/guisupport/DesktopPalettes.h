// The palettes of the Adwaita style and of its dark variant as a desktop hands them to Qt. The
// pictures of the windows are rendered under both, and the tests measure what is painted with
// them.
#pragma once

#include <QPalette>

class QApplication;

namespace tessaly {

QPalette AdwaitaPalette();
QPalette AdwaitaDarkPalette();
// Gives the application the dark palette when TESSALY_PALETTE is "dark"; the picture tools
// call it so that one program renders both variants.
void UsePaletteFromEnvironment(QApplication& app);

} // namespace tessaly
