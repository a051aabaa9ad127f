#include "UserDialogs.h"

namespace tessaly {

UserDialogs::~UserDialogs() = default;

} // namespace tessaly
