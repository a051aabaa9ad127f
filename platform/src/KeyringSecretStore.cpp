// SecretStore on the Secret Service (gnome-keyring, KeePassXC, ...) through libsecret.
#include "platform/SecretStore.h"

#include <libsecret/secret.h>

namespace tessaly::platform {

namespace {

const SecretSchema* Schema() {
    static const SecretSchema schema = {
        "org.orvelle.Tessaly.Setting",
        SECRET_SCHEMA_NONE,
        {
            {"key", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"value", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    };
    return &schema;
}

class KeyringSecretStore final : public SecretStore {
public:
    std::optional<std::string> Lookup(const std::string& key, const std::string& name) override {
        GError* error = nullptr;
        gchar* secret = secret_password_lookup_sync(Schema(), nullptr, &error, "key", key.c_str(),
                                                    "value", name.c_str(), nullptr);
        if (error) g_error_free(error); // no keyring: the same as no password
        if (!secret) return std::nullopt;
        std::string out(secret);
        secret_password_free(secret);
        return out;
    }

    bool Store(const std::string& key, const std::string& name,
               const std::string& secret) override {
        GError* error = nullptr;
        const std::string label = "Tessaly " + name;
        const gboolean ok = secret_password_store_sync(
            Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), secret.c_str(), nullptr, &error,
            "key", key.c_str(), "value", name.c_str(), nullptr);
        if (error) g_error_free(error);
        return ok;
    }

    bool Clear(const std::string& key, const std::string& name) override {
        GError* error = nullptr;
        secret_password_clear_sync(Schema(), nullptr, &error, "key", key.c_str(), "value",
                                   name.c_str(), nullptr);
        if (error) {
            g_error_free(error);
            return false;
        }
        return true;
    }
};

} // namespace

std::unique_ptr<SecretStore> OpenKeyringSecretStore() {
    return std::make_unique<KeyringSecretStore>();
}

} // namespace tessaly::platform
