// The record-file type in the desktop's file-type database: the per-user counterpart of the
// ".ntd" shell registration, so that a double-click on a record file starts the manager with it.
#pragma once

#include <string>

namespace tessaly::platform {

// The MIME type of record files and the desktop entry that opens them; the package installs the
// same two under these names.
inline constexpr char kRecordMimeType[] = "application/x-tessaly-record";
inline constexpr char kDesktopEntryName[] = "tessaly.desktop";

// Registers record files for the current user: `extension` ("ntd" or ".ntd") becomes the type's
// file-name pattern, `description` its Chinese name, and `command` (the program between double
// quotes, a blank, and "%1" between double quotes, as the shell's open command reads) the desktop
// entry's command line. Writes a shared-mime-info package and a desktop entry under
// $XDG_DATA_HOME, updates the user's MIME and desktop-entry caches and makes the entry the type's
// default program; all that only when a file changed, so a start with nothing new runs no tool.
// When an installed desktop entry of the same name already starts `command`'s program, the
// system registration serves: the user's own copies, left by a run from a build folder, are
// removed instead, so that they never shadow the installed ones.
// False when the extension or the type key is empty; write failures are not reported.
bool RegisterFileType(const std::string& extension, const std::string& typeKey,
                      const std::string& description, const std::string& command);

} // namespace tessaly::platform
