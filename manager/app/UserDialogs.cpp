/*
 * Supplies UserDialogs' out-of-line destructor and the fallback duplicate-record answer: skip, not
 * for all.
 */
#include "UserDialogs.h"

namespace tessaly {

UserDialogs::~UserDialogs() = default;

TReplaceAction UserDialogs::AskReplaceRecord(const store::TPersonInfoRecord&,
                                             const store::TPersonInfoRecord&, bool& applyToAll) {
    applyToAll = false;
    return raSkip;
}

} // namespace tessaly
