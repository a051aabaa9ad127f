// Compiled into every program (object library tessaly_version): the version record that
// GetFileVersionText reads back from the file.
#include "platform/VersionText.h"

#ifndef TESSALY_VERSION_TEXT
#error "TESSALY_VERSION_TEXT must be defined by the build"
#endif

namespace tessaly::platform {

extern const EmbeddedVersion tessalyEmbeddedVersion;

__attribute__((used, retain, section(".tessaly_version")))
const EmbeddedVersion tessalyEmbeddedVersion = {
    "TSLYVER",
    {TESSALY_VERSION_MAJOR, TESSALY_VERSION_MINOR, TESSALY_VERSION_PATCH, TESSALY_VERSION_TWEAK},
    TESSALY_VERSION_TEXT,
};

} // namespace tessaly::platform
