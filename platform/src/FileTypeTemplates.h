// The texts of packaging/tessaly-record.xml.in and packaging/tessaly.desktop.in, built into the
// program so that the per-user registration writes what the package installs.
#pragma once

namespace tessaly::platform {

// Placeholders: @RECORD_COMMENT@ (the type's Chinese name, XML text) and @RECORD_GLOB@.
extern const char kRecordTypeTemplate[];
// Placeholder: @MANAGER_EXEC@ (the Exec value).
extern const char kDesktopEntryTemplate[];

} // namespace tessaly::platform
