/*
 * Provides a key-at-a-time registry object over a platform backend. OpenKey or OpenKeyReadOnly
 * selects the current key, later reads and writes apply to it, and CloseKey forgets it. Reads and
 * writes throw ERegistryException on failure, naming the operation, the value and the key.
 * TRegistryEx wraps the reads so they return a default instead, and the closing helpers resolve
 * the program and shared data folders.
 */
#include "RegistryEx.h"

#include "platform/Paths.h"

namespace tessaly {

using platform::RegStatus;

bool TRegistry::OpenKey(const std::string& key, bool canCreate) {
    // Closing first means a failed open leaves no key open, rather than the previous one.
    CloseKey();
    RegStatus st = backend_.KeyExists(RootKey, key);
    if (st == RegStatus::NotFound && canCreate) st = backend_.CreateKey(RootKey, key);
    if (st != RegStatus::Ok) return false;
    current_ = key;
    open_ = true;
    readOnly_ = false;
    return true;
}

bool TRegistry::OpenKeyReadOnly(const std::string& key) {
    const bool ok = OpenKey(key, false);
    // This is set after OpenKey, which clears the flag on both of its paths.
    readOnly_ = ok;
    return ok;
}

void TRegistry::CloseKey() {
    current_.clear();
    open_ = false;
    readOnly_ = false;
}

void TRegistry::Fail(const char* what, const std::string& name, RegStatus status) const {
    // The message takes the form: cannot read "Name" in "Key": followed by the status text.
    throw ERegistryException(std::string(what) + " \"" + name + "\" in \"" + current_ +
                             "\": " + platform::ToString(status));
}

void TRegistry::RequireKey(const char* what, const std::string& name) const {
    if (!open_) Fail(what, name, RegStatus::NotFound);
}

bool TRegistry::ValueExists(const std::string& name) {
    if (!open_) return false;
    // Any status other than NotFound counts as present, and the DWORD read is tried only when the
    // string read finds nothing.
    if (backend_.ReadString(RootKey, current_, name).status != RegStatus::NotFound) return true;
    return backend_.ReadDword(RootKey, current_, name).status != RegStatus::NotFound;
}

bool TRegistry::ReadBool(const std::string& name) {
    return ReadInteger(name) != 0;
}

std::int32_t TRegistry::ReadInteger(const std::string& name) {
    RequireKey("cannot read", name);
    const auto r = backend_.ReadDword(RootKey, current_, name);
    if (!r.ok()) Fail("cannot read", name, r.status);
    // The unsigned DWORD is reinterpreted, so 0xFFFFFFFF reads as -1.
    return static_cast<std::int32_t>(r.value);
}

std::string TRegistry::ReadString(const std::string& name) {
    RequireKey("cannot read", name);
    const auto r = backend_.ReadString(RootKey, current_, name);
    // A missing string reads as empty rather than raising an error, unlike ReadInteger.
    if (r.status == RegStatus::NotFound) return {};
    if (!r.ok()) Fail("cannot read", name, r.status);
    return r.value;
}

void TRegistry::WriteBool(const std::string& name, bool value) {
    WriteInteger(name, value ? 1 : 0);
}

void TRegistry::WriteInteger(const std::string& name, std::int32_t value) {
    RequireKey("cannot write", name);
    if (readOnly_) Fail("cannot write", name, RegStatus::AccessDenied);
    const RegStatus st =
        backend_.WriteDword(RootKey, current_, name, static_cast<std::uint32_t>(value));
    if (st != RegStatus::Ok) Fail("cannot write", name, st);
}

void TRegistry::WriteString(const std::string& name, const std::string& value) {
    RequireKey("cannot write", name);
    if (readOnly_) Fail("cannot write", name, RegStatus::AccessDenied);
    const RegStatus st = backend_.WriteString(RootKey, current_, name, value);
    if (st != RegStatus::Ok) Fail("cannot write", name, st);
}

void TRegistry::WriteValues(const std::vector<platform::RegValue>& values) {
    if (values.empty()) return;
    RequireKey("cannot write", values.front().name);
    // Errors name the first value of the batch, whichever value failed.
    if (readOnly_) Fail("cannot write", values.front().name, RegStatus::AccessDenied);
    const RegStatus st = backend_.WriteValues(RootKey, current_, values);
    if (st != RegStatus::Ok) Fail("cannot write", values.front().name, st);
}

bool TRegistry::DeleteValue(const std::string& name) {
    // Deletion reports failure by returning false instead of throwing.
    if (!open_ || readOnly_) return false;
    return backend_.DeleteValue(RootKey, current_, name) == RegStatus::Ok;
}

bool TRegistryEx::ReadBoolDef(const std::string& name, bool def) {
    try {
        return ReadBool(name);
    } catch (const ERegistryException&) {
        // Any registry failure, including a closed key or a missing value, becomes `def`; other
        // exceptions pass through.
        return def;
    }
}

std::int32_t TRegistryEx::ReadIntegerDef(const std::string& name, std::int32_t def) {
    try {
        return ReadInteger(name);
    } catch (const ERegistryException&) {
        return def;
    }
}

std::string TRegistryEx::ReadStringDef(const std::string& name, const std::string& def) {
    try {
        const std::string s = ReadString(name);
        // An empty stored string also yields `def`, since ReadString cannot tell it apart from a
        // missing one.
        return s.empty() ? def : s;
    } catch (const ERegistryException&) {
        return def;
    }
}

std::string GetModuleFilePath() {
    return platform::GetModuleFilePath();
}

std::string GetSpecialFolderPath(int csidl) {
    return platform::GetSpecialFolderPath(csidl);
}

std::string GetDataFolder() {
    return GetSpecialFolderPath(platform::CSIDL_COMMON_APPDATA) + "/rlk2009";
}

} // namespace tessaly
