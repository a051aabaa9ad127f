// TRegistry: a registry object in the manner of the VCL class, over the platform registry: a root,
// one open key at a time, reads and writes that raise ERegistryException on failure.
// TRegistryEx adds reads that fall back to a default instead of raising, and the unit's path
// functions.
#pragma once

#include "platform/Registry.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace tessaly {

class ERegistryException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TRegistry {
public:
    explicit TRegistry(platform::Registry& backend,
                       platform::RootKey root = platform::RootKey::CurrentUser)
        : RootKey(root), backend_(backend) {}

    platform::RootKey RootKey;

    // Opens `key` (relative to the root), creating it when asked; false when it cannot.
    bool OpenKey(const std::string& key, bool canCreate);
    bool OpenKeyReadOnly(const std::string& key);
    void CloseKey();
    const std::string& CurrentPath() const { return current_; }
    bool HasCurrentKey() const { return open_; }

    bool ValueExists(const std::string& name);
    // Booleans are DWORDs, true when not 0. A missing value raises, as does one of another type.
    bool ReadBool(const std::string& name);
    std::int32_t ReadInteger(const std::string& name);
    // A missing string value reads as empty; one of another type raises.
    std::string ReadString(const std::string& name);

    void WriteBool(const std::string& name, bool value);
    void WriteInteger(const std::string& name, std::int32_t value);
    void WriteString(const std::string& name, const std::string& value);
    // Writes the values of the open key together (one rewrite of the settings file).
    void WriteValues(const std::vector<platform::RegValue>& values);
    // True when the value was there and is deleted.
    bool DeleteValue(const std::string& name);

    platform::Registry& Backend() { return backend_; }

private:
    void RequireKey(const char* what, const std::string& name) const;
    [[noreturn]] void Fail(const char* what, const std::string& name,
                           platform::RegStatus status) const;

    platform::Registry& backend_;
    std::string current_;
    bool open_ = false;
    bool readOnly_ = false;
};

class TRegistryEx : public TRegistry {
public:
    using TRegistry::TRegistry;

    // The value, or `def` when it is missing, of another type or unreadable.
    bool ReadBoolDef(const std::string& name, bool def);
    std::int32_t ReadIntegerDef(const std::string& name, std::int32_t def);
    // Also `def` when the value reads as empty.
    std::string ReadStringDef(const std::string& name, const std::string& def);
};

// Full path of the running program file.
std::string GetModuleFilePath();
// Path of a shell special folder by CSIDL number (35: common application data, 40: profile).
std::string GetSpecialFolderPath(int csidl);
// The shared data folder: common application data followed by "/rlk2009", no trailing separator.
std::string GetDataFolder();

} // namespace tessaly
