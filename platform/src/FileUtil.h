// Small file helpers of the platform layer.
#pragma once

#include <string>

namespace tessaly::platform {

enum class ReadOutcome { Ok, Missing, Failed };

// Reads a whole file (at most 16 MiB). Missing: ENOENT/ENOTDIR. Failed: anything else, errno set.
ReadOutcome ReadWholeFile(const std::string& path, std::string& out);

// Writes all of `data` to `fd`; 0 or the errno of the failing write.
int WriteAll(int fd, const std::string& data);

// Writes `data` to a new temp file in the folder of `path`, with `mode`, flushed to disk, and
// renames it over `path`, so readers see the old or the new file, never a part. Returns 0 or the
// errno of the failing step.
int ReplaceFileAtomically(const std::string& path, const std::string& data, unsigned mode);

// Renames `from` over `to` and flushes their folder, so the rename survives a crash. Returns 0 or
// the errno of the rename.
int RenameDurably(const std::string& from, const std::string& to);

// Creates `path` (which must not exist yet, not even as a link) with `data` and exactly `mode`,
// flushed to disk. Returns 0 or
// the errno of the failing step (EEXIST when the file exists); a part written is removed.
int WriteNewFile(const std::string& path, const std::string& data, unsigned mode);

// The folder part of a path (without trailing '/'); "." when there is none.
std::string FolderOf(const std::string& path);

} // namespace tessaly::platform
