#include "FileChangeWatch.h"

#include <exception>

#include "Connection.h"

namespace tessaly {

bool FileChangeWatch::Look(store::Connection& connection, bool refillable) {
    if (!connection.Connected()) return false;
    std::int64_t version = 0;
    try {
        version = connection.DataVersion();
    } catch (const std::exception&) {
        // A file busy with another program's write is looked at again at the next look.
        return false;
    }
    const bool first = version_ < 0;
    if (version != version_) pending_ = !first;
    version_ = version;
    if (!pending_ || !refillable) return false;
    pending_ = false;
    return true;
}

} // namespace tessaly
