// Secrets kept outside the settings hive. The Linux implementation (OpenKeyringSecretStore, in the
// library tessaly_secretstore) uses the user's Secret Service keyring through libsecret; a secret
// is named by a registry key path and a value name.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace tessaly::platform {

class SecretStore {
public:
    virtual ~SecretStore();
    // The secret, or nothing when none is stored or no keyring answers.
    virtual std::optional<std::string> Lookup(const std::string& key, const std::string& name) = 0;
    // False when no keyring answers or it refuses; nothing is kept then.
    virtual bool Store(const std::string& key, const std::string& name,
                       const std::string& secret) = 0;
    // Removes the secret; true when none is stored afterwards.
    virtual bool Clear(const std::string& key, const std::string& name) = 0;
};

// Secrets held in memory for the life of the object: a command run on another database file,
// and the tests.
class MemorySecretStore : public SecretStore {
public:
    std::map<std::string, std::string> items; // "key|name" -> secret
    std::optional<std::string> Lookup(const std::string& key, const std::string& name) override;
    bool Store(const std::string& key, const std::string& name, const std::string& secret) override;
    bool Clear(const std::string& key, const std::string& name) override;
};

// Whether the keyring may ask the user something (choose a password for a new keyring, unlock
// one). Never: what would need a dialog fails at once instead, for programs without a window.
enum class KeyringPrompts { Allowed, Never };

// The user's Secret Service keyring (libsecret); defined in tessaly_secretstore.
std::unique_ptr<SecretStore>
OpenKeyringSecretStore(KeyringPrompts prompts = KeyringPrompts::Allowed);

} // namespace tessaly::platform
