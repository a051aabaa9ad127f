// The manager's single-instance guard: the named mutex "rlkmgr", taken before anything else.
#pragma once

#include "UserDialogs.h"
#include "platform/NamedMutex.h"

namespace tessaly {

// Whether this start of the manager goes on, given how taking the mutex went. A manager that runs
// already ends this one without a word. A guard that could not be taken safely (an unsafe or
// missing runtime folder) ends it too, after telling the user: two managers never run at once.
bool MayRunManager(platform::NamedMutex::Outcome guard, UserDialogs& dialogs);

} // namespace tessaly
