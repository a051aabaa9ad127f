// What this machine last put into one collection: each resource's name with the ETag the server
// gave it and a digest of the content sent. A sync compares it with the server's listing, so an
// unchanged object costs no request at all; a lost or foreign state file only costs one more
// upload of each object (with If-Match on the server's ETag), never a duplicate.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace tessaly::sync {

struct SentObject {
    std::string etag;
    std::string digest;
};

struct SyncState {
    std::map<std::string, SentObject> objects; // by resource name
};

// A short digest of a content, to tell whether it changed (not a cryptographic hash).
std::string ContentDigest(std::string_view content);

// The state kept for `collectionUrl` at `path`; empty when there is none, it belongs to another
// address, or it cannot be read.
SyncState LoadSyncState(const std::string& path, const std::string& collectionUrl);
// Writes the state in one piece (creating its folder); 0 or the errno of the failure.
int SaveSyncState(const std::string& path, const std::string& collectionUrl,
                  const SyncState& state);

} // namespace tessaly::sync
