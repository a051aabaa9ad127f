/*
 * Keeps the sync state as a text file: a header line, the collection address, then one
 * tab-separated line per resource holding name, ETag and digest. Loading yields an empty state
 * unless both first lines match. Saving writes the whole file through a staged file.
 */
#include "sync/SyncState.h"

#include "platform/FileReplace.h"
#include "platform/Paths.h"

#include <cerrno>
#include <cstdint>
#include <fstream>

namespace tessaly::sync {

namespace {

constexpr char kHeader[] = "tessaly-sync-state 1";

// A tab or line break in a name or ETag would break the line format, so such an entry is left out
// of the file.
bool Plain(const std::string& text) {
    return text.find_first_of("\t\r\n") == std::string::npos;
}

} // namespace

std::string ContentDigest(std::string_view content) {
    // FNV-1a, 64 bits.
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const unsigned char c : content) {
        hash ^= c;
        hash *= 0x100000001b3ull;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text(16, '0');
    // The digits are filled from the last one backward, four bits at a time, so the most
    // significant nibble comes first and there are always 16 characters.
    for (int i = 15; i >= 0; --i, hash >>= 4)
        text[i] = kHex[hash & 15];
    return text;
}

SyncState LoadSyncState(const std::string& path, const std::string& collectionUrl) {
    SyncState state;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    if (!std::getline(in, line) || line != kHeader) return state;
    if (!std::getline(in, line) || line != collectionUrl) return state;
    while (std::getline(in, line)) {
        const auto tab1 = line.find('\t');
        const auto tab2 = tab1 == std::string::npos ? tab1 : line.find('\t', tab1 + 1);
        if (tab2 == std::string::npos) return {}; // cut short: trust none of it
        // A name listed twice keeps its last line.
        state.objects[line.substr(0, tab1)] = {line.substr(tab1 + 1, tab2 - tab1 - 1),
                                               line.substr(tab2 + 1)};
    }
    return state;
}

int SaveSyncState(const std::string& path, const std::string& collectionUrl,
                  const SyncState& state) {
    const auto slash = path.rfind('/');
    // A path without '/' skips folder creation; a folder that cannot be made reports ENOENT.
    if (slash != std::string::npos && !platform::MakeFolders(path.substr(0, slash), 0700))
        return ENOENT;
    platform::StagedFile file(path);
    std::string text = std::string(kHeader) + "\n" + collectionUrl + "\n";
    for (const auto& [name, sent] : state.objects)
        if (Plain(name) && Plain(sent.etag))
            text += name + "\t" + sent.etag + "\t" + sent.digest + "\n";
    file.Write(text);
    // Commit runs only when the write left no error.
    return file.Error() ? file.Error() : file.Commit();
}

} // namespace tessaly::sync
