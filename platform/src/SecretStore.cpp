#include "platform/SecretStore.h"

namespace tessaly::platform {

SecretStore::~SecretStore() = default;

std::optional<std::string> MemorySecretStore::Lookup(const std::string& key,
                                                     const std::string& name) {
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

std::optional<std::string> OverlaySecretStore::Lookup(const std::string& key,
                                                      const std::string& name) {
    const auto it = changed_.find(key + "|" + name);
    if (it == changed_.end()) return under_.Lookup(key, name);
    return it->second;
}

bool OverlaySecretStore::Store(const std::string& key, const std::string& name,
                               const std::string& secret) {
    if (through_) {
        changed_.erase(key + "|" + name);
        return under_.Store(key, name, secret);
    }
    changed_[key + "|" + name] = secret;
    return false;
}

bool OverlaySecretStore::Clear(const std::string& key, const std::string& name) {
    if (through_) {
        changed_.erase(key + "|" + name);
        return under_.Clear(key, name);
    }
    changed_[key + "|" + name] = std::nullopt;
    return false;
}

} // namespace tessaly::platform
