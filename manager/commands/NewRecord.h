// The new-birthday command after its dialog: asks first when the name is stored already, then
// adds the record as the list's new row; a row the file refuses leaves the list again.
#pragma once

#include <functional>

#include "RecordForm.h"

namespace tessaly {

class UserDialogs;
namespace store {
class TDM1;
}

enum class NewRecordResult {
    Added,    // the list's current row is the new record
    Declined, // the name is taken and the user did not want a second record of it
    NotAdded, // an error, told to the user
};

struct NewRecordHooks {
    std::function<void()> dropping; // before a refused row leaves the list
    std::function<void()> changed;  // records may have changed (before a failure is told)
};

NewRecordResult AddNewRecord(store::TDM1& dm, UserDialogs& dialogs,
                             const store::RecordFormValues& values, const NewRecordHooks& hooks);

} // namespace tessaly
