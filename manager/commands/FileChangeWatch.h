// FileChangeWatch: notices that another program changed the database file, by the connection's
// data version, and keeps a change seen while the list could not be refilled until it can.
#pragma once

#include <cstdint>

namespace tessaly {

namespace store {
class Connection;
}

class FileChangeWatch {
public:
    // Looks at the file; true when the list is to be read again now. `refillable`: the list is
    // open and no edit is under way. The first look only learns the version; a closed connection
    // or a file busy with another program's write is looked at again next time.
    bool Look(store::Connection& connection, bool refillable);
    // A change waits for the list to become refillable.
    bool Pending() const { return pending_; }

private:
    std::int64_t version_ = -1;
    bool pending_ = false;
};

} // namespace tessaly
