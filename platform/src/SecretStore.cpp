/*
 * Keeps secrets only in memory, in a map under key and name joined by '|', so they last as long as
 * the object; Store and Clear always report success.
 */
#include "platform/SecretStore.h"

namespace tessaly::platform {

SecretStore::~SecretStore() = default;

std::optional<std::string> MemorySecretStore::Lookup(const std::string& key,
                                                     const std::string& name) {
    // The join merges pairs: key "a|b" with name "c" and key "a" with name "b|c" share one entry.
    const auto it = items.find(key + "|" + name);
    if (it == items.end()) return std::nullopt;
    return it->second;
}

bool MemorySecretStore::Store(const std::string& key, const std::string& name,
                              const std::string& secret) {
    items[key + "|" + name] = secret;
    return true;
}

bool MemorySecretStore::Clear(const std::string& key, const std::string& name) {
    items.erase(key + "|" + name);
    return true;
}

} // namespace tessaly::platform
