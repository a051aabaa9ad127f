// Rewriting a file without ever leaving half of it: the new content goes to a private work file
// beside it, which then takes the file's place in one rename.
#pragma once

#include <string>

namespace tessaly::platform {

// Creates an empty work file "<prefix>XXXXXX" (the prefix is a path: the folder and the start of
// the name) with mode 0600; its path goes to `path`. Returns 0 or the errno of the failure.
int CreateWorkFile(const std::string& prefix, std::string& path);

// Puts `staged`, a file in the folder of `target`, in place of `target`: flushed to disk, then in
// one rename, so `target` is the old file or the new one, never a mix. `staged` keeps its own
// permission bits. Returns 0 or the errno of the failing step;
// on failure `staged` stays where it was.
int ReplaceWithFile(const std::string& staged, const std::string& target);

} // namespace tessaly::platform
