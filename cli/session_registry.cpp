/*
 * Wraps a real settings registry so that a command's writes stay in an in-memory map until
 * WriteThrough is switched on. Reads look first in that map, keyed by a lowercased root, key and
 * name slot, and fall back to the real registry for slots never touched. A deletion is kept as an
 * empty entry, so reads report NotFound instead of the real value. With write-through on, each
 * write erases its slot from the map before reaching the real registry, so later reads see the
 * stored value. Key queries, hive damage and opening or restoring the hive copy always go straight
 * to the real registry.
 */
#include "session_registry.h"

#include <algorithm>
#include <cctype>

using tessaly::platform::RegResult;
using tessaly::platform::RegStatus;
using tessaly::platform::RootKey;

SessionRegistry::SessionRegistry(std::unique_ptr<tessaly::platform::Registry> real)
    : real_(std::move(real)) {}

std::string SessionRegistry::Slot(RootKey root, const std::string& key, const std::string& name) {
    // Any root other than CurrentUser becomes HKLM. Key and name are joined by two backslashes,
    // unlike the one inside a key path, and lowercasing makes slots case-insensitive: CurrentUser,
    // Software\X, Path gives hkcu\software\x\\path.
    std::string slot = (root == RootKey::CurrentUser ? "HKCU\\" : "HKLM\\") + key + "\\\\" + name;
    std::transform(slot.begin(), slot.end(), slot.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return slot;
}

RegStatus SessionRegistry::KeyExists(RootKey root, const std::string& key) {
    return real_->KeyExists(root, key);
}

RegStatus SessionRegistry::CreateKey(RootKey root, const std::string& key) {
    // Without write-through a created key is recorded nowhere, so KeyExists still answers from the
    // real registry.
    return through_ ? real_->CreateKey(root, key) : RegStatus::Ok;
}

RegResult<std::string> SessionRegistry::ReadString(RootKey root, const std::string& key,
                                                   const std::string& name) {
    const auto it = written_.find(Slot(root, key, name));
    if (it == written_.end()) return real_->ReadString(root, key, name);
    // An empty entry means the value was deleted during the session.
    if (!it->second) return {RegStatus::NotFound, {}};
    if (const auto* text = std::get_if<std::string>(&*it->second)) return {RegStatus::Ok, *text};
    // A slot written as a number and read as text reports WrongType rather than falling back to
    // the real value.
    return {RegStatus::WrongType, {}};
}

RegResult<std::uint32_t> SessionRegistry::ReadDword(RootKey root, const std::string& key,
                                                    const std::string& name) {
    const auto it = written_.find(Slot(root, key, name));
    if (it == written_.end()) return real_->ReadDword(root, key, name);
    if (!it->second) return {RegStatus::NotFound, 0};
    if (const auto* number = std::get_if<std::uint32_t>(&*it->second))
        return {RegStatus::Ok, *number};
    return {RegStatus::WrongType, 0};
}

RegStatus SessionRegistry::WriteString(RootKey root, const std::string& key,
                                       const std::string& name, const std::string& value) {
    if (through_) {
        // Erasing the session value first lets later reads reach what the real registry now holds.
        written_.erase(Slot(root, key, name));
        return real_->WriteString(root, key, name, value);
    }
    written_[Slot(root, key, name)] = value;
    return RegStatus::Ok;
}

RegStatus SessionRegistry::WriteDword(RootKey root, const std::string& key, const std::string& name,
                                      std::uint32_t value) {
    if (through_) {
        written_.erase(Slot(root, key, name));
        return real_->WriteDword(root, key, name, value);
    }
    written_[Slot(root, key, name)] = value;
    return RegStatus::Ok;
}

RegStatus SessionRegistry::WriteValues(RootKey root, const std::string& key,
                                       const std::vector<tessaly::platform::RegValue>& values) {
    if (through_) {
        for (const auto& v : values)
            written_.erase(Slot(root, key, v.name));
        return real_->WriteValues(root, key, values);
    }
    for (const auto& v : values) {
        // Each value is stored by its kind: text as a string, anything else through std::get as a
        // 32-bit number.
        if (const auto* text = std::get_if<std::string>(&v.data))
            written_[Slot(root, key, v.name)] = *text;
        else
            written_[Slot(root, key, v.name)] = std::get<std::uint32_t>(v.data);
    }
    return RegStatus::Ok;
}

RegStatus SessionRegistry::DeleteValue(RootKey root, const std::string& key,
                                       const std::string& name) {
    if (through_) {
        written_.erase(Slot(root, key, name));
        return real_->DeleteValue(root, key, name);
    }
    // Stored as an empty entry rather than erased, so the real value stays hidden for the rest of
    // the session.
    written_[Slot(root, key, name)] = std::nullopt;
    return RegStatus::Ok;
}

std::optional<tessaly::platform::HiveDamage> SessionRegistry::TakeHiveDamage() {
    return real_->TakeHiveDamage();
}

bool SessionRegistry::HasValues(RootKey root) {
    return real_->HasValues(root);
}

RegStatus SessionRegistry::KeepUserHiveCopy() {
    return through_ ? real_->KeepUserHiveCopy() : RegStatus::Ok;
}

std::unique_ptr<tessaly::platform::Registry> SessionRegistry::OpenUserHiveCopy() {
    return real_->OpenUserHiveCopy();
}

RegStatus SessionRegistry::RestoreUserHiveCopy() {
    // The session map is left as it is, so values written during the session still hide the
    // restored ones.
    return real_->RestoreUserHiveCopy();
}
