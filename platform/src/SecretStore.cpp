#include "platform/SecretStore.h"

namespace tessaly::platform {

SecretStore::~SecretStore() = default;

} // namespace tessaly::platform
