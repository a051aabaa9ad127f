// SecretStore on the Secret Service (gnome-keyring, KeePassXC, ...) through libsecret.
#include "platform/SecretStore.h"
#include "platform/SessionBus.h"

#include <libsecret/secret.h>

namespace tessaly::platform {

namespace {

// Built once as a function-local static and shared by every call. The two string attributes "key"
// and "value" pick out one item, and the entry with a null name ends the attribute list. With
// SECRET_SCHEMA_NONE as its flags, libsecret also matches items on the schema name, so items
// stored under another schema are never found here.
const SecretSchema* Schema() {
    static const SecretSchema schema = {
        "org.orvelle.Tessaly.Setting",
        SECRET_SCHEMA_NONE,
        {
            {"key", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"value", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
        0,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
    };
    return &schema;
}

// A Secret Service client that declines every prompt the service asks for (creating a keyring,
// unlocking one): the operation that needed it fails at once, and no dialog opens.
struct NoPromptService {
    // The parent instance must be the first member, as G_DEFINE_TYPE and GObject casts require;
    // the class struct below keeps the same rule.
    SecretService parent;
};
struct NoPromptServiceClass {
    SecretServiceClass parent_class;
};

// Fails the synchronous call that needed a prompt by setting a permission-denied error and
// returning no reply.
GVariant* DeclinePromptSync(SecretService*, SecretPrompt*, GCancellable*, const GVariantType*,
                            GError** error) {
    g_set_error_literal(error, G_IO_ERROR, G_IO_ERROR_PERMISSION_DENIED, "keyring prompt declined");
    return nullptr;
}

// The task is completed with the same permission-denied error, and the caller's callback receives
// it. The task keeps itself alive until that callback runs, so the unref here only drops this
// function's reference.
void DeclinePromptAsync(SecretService* self, SecretPrompt*, const GVariantType*, GCancellable*,
                        GAsyncReadyCallback callback, gpointer userData) {
    GTask* task = g_task_new(self, nullptr, callback, userData);
    g_task_return_new_error(task, G_IO_ERROR, G_IO_ERROR_PERMISSION_DENIED,
                            "keyring prompt declined");
    g_object_unref(task);
}

// Hands on the task's error; since the task never holds a reply, the result is always null.
GVariant* DeclinePromptFinish(SecretService*, GAsyncResult* result, GError** error) {
    return static_cast<GVariant*>(g_task_propagate_pointer(G_TASK(result), error));
}

G_DEFINE_TYPE(NoPromptService, no_prompt_service, SECRET_TYPE_SERVICE)

void no_prompt_service_init(NoPromptService*) {}

// Replacing all three prompt entry points makes every prompt path of the service decline, whether
// synchronous or asynchronous.
void no_prompt_service_class_init(NoPromptServiceClass* klass) {
    klass->parent_class.prompt_sync = DeclinePromptSync;
    klass->parent_class.prompt_async = DeclinePromptAsync;
    klass->parent_class.prompt_finish = DeclinePromptFinish;
}

// Owns the attribute table built for one key and name pair. Copying is deleted so the table is
// unreffed exactly once.
struct Attributes {
    explicit Attributes(const std::string& key, const std::string& name)
        : table(secret_attributes_build(Schema(), "key", key.c_str(), "value", name.c_str(),
                                        nullptr)) {}
    ~Attributes() { g_hash_table_unref(table); }
    Attributes(const Attributes&) = delete;
    Attributes& operator=(const Attributes&) = delete;
    GHashTable* table;
};

class KeyringSecretStore final : public SecretStore {
public:
    explicit KeyringSecretStore(KeyringPrompts prompts) : prompts_(prompts) {}
    ~KeyringSecretStore() override {
        if (service_) g_object_unref(service_);
    }

    // Returns nullopt both when no item matches and when the service reports an error. The value
    // is copied with its explicit length, so a secret containing NUL bytes survives intact.
    std::optional<std::string> Lookup(const std::string& key, const std::string& name) override {
        SecretService* service = Service();
        if (!service) return std::nullopt;
        GError* error = nullptr;
        const Attributes attributes(key, name);
        SecretValue* value =
            secret_service_lookup_sync(service, Schema(), attributes.table, nullptr, &error);
        if (error) g_error_free(error); // a keyring that is locked or gone: no password known
        if (!value) return std::nullopt;
        gsize length = 0;
        const gchar* data = secret_value_get(value, &length);
        std::string out(data, length);
        secret_value_unref(value);
        return out;
    }

    // The item goes into the default collection with the label "Tessaly <name>". An existing item
    // with the same attributes there is updated rather than duplicated.
    bool Store(const std::string& key, const std::string& name,
               const std::string& secret) override {
        SecretService* service = Service();
        if (!service) return false;
        GError* error = nullptr;
        const Attributes attributes(key, name);
        const std::string label = "Tessaly " + name;
        SecretValue* value =
            secret_value_new(secret.data(), static_cast<gssize>(secret.size()), "text/plain");
        const gboolean ok = secret_service_store_sync(service, Schema(), attributes.table,
                                                      SECRET_COLLECTION_DEFAULT, label.c_str(),
                                                      value, nullptr, &error);
        secret_value_unref(value);
        if (error) g_error_free(error); // reported by the result: nothing was kept
        return ok;
    }

    // Only an error yields false. When nothing matches, libsecret returns without an error, so
    // clearing a missing secret still counts as success.
    bool Clear(const std::string& key, const std::string& name) override {
        SecretService* service = Service();
        if (!service) return false;
        GError* error = nullptr;
        const Attributes attributes(key, name);
        secret_service_clear_sync(service, Schema(), attributes.table, nullptr, &error);
        if (error) {
            g_error_free(error);
            return false;
        }
        return true;
    }

private:
    // Connects on first use; nullptr when no Secret Service answers.
    SecretService* Service() {
        // Both success and failure are cached, so a missing service is tried only once for the
        // life of this store.
        if (service_ || failed_) return service_;
        if (prompts_ == KeyringPrompts::Never && !SessionBusReachable()) {
            failed_ = true;
            return nullptr;
        }
        GError* error = nullptr;
        // With prompts allowed, libsecret's shared service is used. Otherwise a private instance
        // of NoPromptService is opened, so its declining prompt handlers are the ones called.
        service_ = prompts_ == KeyringPrompts::Allowed
                       ? secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error)
                       : secret_service_open_sync(no_prompt_service_get_type(), nullptr,
                                                  SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
        if (error) g_error_free(error); // no Secret Service: the callers see it in their results
        failed_ = service_ == nullptr;
        return service_;
    }

    KeyringPrompts prompts_;
    SecretService* service_ = nullptr;
    bool failed_ = false;
};

} // namespace

std::unique_ptr<SecretStore> OpenKeyringSecretStore(KeyringPrompts prompts) {
    return std::make_unique<KeyringSecretStore>(prompts);
}

} // namespace tessaly::platform
