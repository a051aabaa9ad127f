// Keeps the birthday events in one CalDAV calendar current: puts new events, replaces changed
// ones, deletes the ones it put there earlier that are no longer wanted, and leaves every other
// object of the calendar alone. Ours are the objects whose resource names start with
// kOwnResourcePrefix; an unchanged event costs no request (see SyncState).
#pragma once

#include "sync/DavClient.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace tessaly::sync {

inline constexpr char kOwnResourcePrefix[] = "tessaly-";

struct SyncEvent {
    std::string uid;      // stable across syncs and machines
    std::string person;   // named when the server refuses the event
    std::string calendar; // one VCALENDAR holding the event, as it is put
    // What tells a change: the calendar without what differs on every writing (its time stamp).
    std::string content;
};

struct SyncCounts {
    std::size_t created = 0;
    std::size_t replaced = 0;
    std::size_t deleted = 0;
    std::size_t unchanged = 0;
    // Set when the state could not be kept: the sync is done, the next one uploads again.
    std::string stateProblem;
};

// The resource name of the event with this UID.
std::string EventResourceName(const std::string& uid);

// Called after each event or deletion with the number done and the number to do.
using SyncProgress = std::function<void(std::size_t done, std::size_t total)>;

// Brings the calendar of `client` to hold exactly `events` among our objects. `statePath` is where
// this machine keeps what it last sent there. Throws DavError: a listing's 404 says there is no
// such calendar, a refused event names its person.
SyncCounts SyncCalendar(DavClient& client, const std::vector<SyncEvent>& events,
                        const std::string& statePath, const SyncProgress& progress = {});

// "新增 3 个，更新 1 个，删除 2 个，未变 10 个" and the state's problem, if any.
std::string CountsText(const SyncCounts& counts);

} // namespace tessaly::sync
