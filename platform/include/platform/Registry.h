// Typed registry values (string and DWORD) under keys of a root. A Windows backend would sit on
// the real registry; the Linux backend (OpenSystemRegistry) keeps HKEY_CURRENT_USER in a hive file
// and maps the machine's Run key to the XDG autostart folder. Every failure is a returned status.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tessaly::platform {

enum class RootKey { CurrentUser, LocalMachine };

enum class RegStatus {
    Ok,
    NotFound,     // no such key or value
    WrongType,    // the value exists with another type
    Unreadable,   // the store cannot be read
    AccessDenied, // the store may not be changed by this user
    WriteFailed,  // the change could not be written
};

const char* ToString(RegStatus status);

template <typename T> struct RegResult {
    RegStatus status = RegStatus::NotFound;
    T value{};
    bool ok() const { return status == RegStatus::Ok; }
};

// A hive file that could not be read whole: lines were skipped or mended. Before a write replaces
// such a file, a copy of it as it was is kept beside it.
struct HiveDamage {
    std::string file;             // the hive
    std::size_t damagedLines = 0; // in the last damaged reading
    std::string copy;             // the copy of the damaged file; empty until a write made one
    std::string restoredFrom;     // the last good copy put in its place; empty: none
};

// One value of a key to write: a string or a DWORD.
struct RegValue {
    std::string name;
    std::variant<std::string, std::uint32_t> data;
};

class Registry {
public:
    virtual ~Registry();

    // The damage met in the user's hive since the last call, then forgotten; nothing when every
    // reading was whole.
    virtual std::optional<HiveDamage> TakeHiveDamage();

    // True when some key of the root holds a value: a settings file with content.
    virtual bool HasValues(RootKey root);
    // The last good copy of the user's hive: KeepUserHiveCopy writes it from the hive as it is
    // now, OpenUserHiveCopy reads it (nothing when there is none), RestoreUserHiveCopy puts it in
    // the place of a hive that is still as this object last read it (NotFound when the hive
    // changed meanwhile), keeping the replaced hive in a copy beside it that TakeHiveDamage names.
    virtual RegStatus KeepUserHiveCopy();
    virtual std::unique_ptr<Registry> OpenUserHiveCopy();
    virtual RegStatus RestoreUserHiveCopy();

    // Key paths are given without the root, with '\' between components ("Software\Orvelle\X");
    // key paths and value names compare without regard to ASCII letter case. The name "" is the
    // key's default value.
    virtual RegStatus KeyExists(RootKey root, const std::string& key) = 0;
    virtual RegStatus CreateKey(RootKey root, const std::string& key) = 0;
    virtual RegResult<std::string> ReadString(RootKey root, const std::string& key,
                                              const std::string& name) = 0;
    virtual RegResult<std::uint32_t> ReadDword(RootKey root, const std::string& key,
                                               const std::string& name) = 0;
    virtual RegStatus WriteString(RootKey root, const std::string& key, const std::string& name,
                                  const std::string& value) = 0;
    virtual RegStatus WriteDword(RootKey root, const std::string& key, const std::string& name,
                                 std::uint32_t value) = 0;
    virtual RegStatus DeleteValue(RootKey root, const std::string& key,
                                  const std::string& name) = 0;
    // Writes several values of one key together: the user's hive is rewritten once for all of
    // them. By default they are written one by one, stopping at the first failure.
    virtual RegStatus WriteValues(RootKey root, const std::string& key,
                                  const std::vector<RegValue>& values);
};

// The machine's Run key, whose values start programs at log-on.
inline constexpr char kRunKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";

// HKEY_CURRENT_USER: the hive file $XDG_CONFIG_HOME/rlk2009/user.reg; its last good copy is
// user.reg.bak beside it.
// HKEY_LOCAL_MACHINE\<kRunKey>: the desktop entries <name>.desktop of the autostart folders, the
// first folder holding an entry deciding (see AutostartFolders); written into the user's own
// autostart folder only, so no administrator rights are needed.
// Other machine keys do not exist here (NotFound; writing them is AccessDenied).
// Paths are taken from the environment at each call.
std::unique_ptr<Registry> OpenSystemRegistry();

// The path of the current user's hive file.
std::string UserHivePath();
// The autostart folders, most important first, as the XDG autostart rules search them: the user's
// own $XDG_CONFIG_HOME/autostart (default ~/.config/autostart), then <folder>/autostart for each
// folder of $XDG_CONFIG_DIRS (default /etc/xdg).
std::vector<std::string> AutostartFolders();

} // namespace tessaly::platform
