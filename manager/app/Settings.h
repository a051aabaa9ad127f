// TAppSettings: the manager's settings, held in memory and mirrored in one registry key of the
// current user. The database password is the one setting kept in the user's keyring instead.
#pragma once

#include "RegistryEx.h"
#include "platform/SecretStore.h"

#include <cstdint>
#include <string>

namespace tessaly {

inline constexpr char kSettingsKey[] = "Software\\Orvelle\\WendelMgr09";
// The previous version's key: a hive holding it without ours is a first run after an upgrade.
inline constexpr char kPreviousSettingsKey[] = "Software\\Orvelle\\WendelMgr07";

// What opening the database needs. The password stays apart from the path and is never put into
// a text that something parses.
struct DatabaseOpenParams {
    std::string path;     // absolute
    std::string password; // empty: a database without password
};

class TAppSettings {
public:
    TAppSettings(const std::string& keyPath, platform::Registry& registry,
                 platform::SecretStore& secrets);

    TRegistryEx registry;
    std::string keyPath;

    std::int32_t NotifyDays = 5;
    std::string DBFileName = "BirthNty.Dat";
    std::string wsp;
    bool DelayShowNotify = false;
    bool wspsah = false;
    bool AutoStartup = false;
    bool autodaemon = true;
    bool NoNotifyNoPsw = false;
    std::int32_t orderindex = 0;
    bool orderasc = true;
    bool FirstRun = false;
    bool auto_check_update = true;
    std::int32_t lastsaverecordcount = 0;
    // The birthday calendar: how many years its events cover (1-50), the feed file rewritten
    // after every change of the records (empty: none), and whether it carries the repeating
    // Chinese-calendar events.
    std::int32_t CalendarYears = 10;
    std::string CalendarFeed;
    bool CalendarRscale = false;
    bool m_total_count_readonly = false;
    // The maker's two update servers (each holds /update/rlk2009/updateconfig.ini) and the
    // support web page opened after a failed update; empty: none.
    std::string UpdateServer1;
    std::string UpdateServer2;
    std::string SupportPage;
    // The folder a relative DBFileName belongs to; empty: the current folder, which the manager's
    // start-up makes the program folder. Not a stored setting.
    std::string BaseFolder;
    // Set by Load: what the user is told about a damaged settings file; empty when it was whole.
    std::string SettingsDamage;
    // Set by Load when the damaged file's database entry could not be restored: DBFileName is the
    // default file for now, and Save does not write it until it is changed.
    bool DatabasePathLost = false;
    // SettingsDamage with what the manager does about it; empty when the file was whole.
    std::string DamageNotice() const;

    // Whether Load makes the settings key when it is missing (the manager, which saves at every
    // start) or leaves the settings file as it is (the command line).
    enum class LoadMode { CreateKey, ReadOnly };
    // Reads every setting; a missing or wrong-typed value gives its default. A settings file
    // with content but without the settings key or its database entry is damaged (every save
    // writes both): it is replaced by the last good copy when there is one, and
    // SettingsDamage tells the user what happened.
    void Load(LoadMode mode = LoadMode::CreateKey);
    // Whether a save keeps the password too. A command-line command that changed another
    // setting leaves the password where it is: the one it opened the file with is not the
    // user's to keep.
    enum class SavePassword { Yes, No };
    // Writes every setting; raises ERegistryException when the registry refuses a write. False
    // when the password could not be kept in the keyring: it is then kept nowhere, and a
    // password carried over in the hive stays there until a keyring takes it. A complete save
    // is kept as the last good copy of the settings file.
    bool Save(SavePassword password = SavePassword::Yes);
    // Only the password part of Save: true when the keyring keeps wsp (or wsp is empty).
    bool KeepPassword();
    // The database file as an absolute path: a relative DBFileName resolves against BaseFolder.
    std::string DatabasePath() const;
    // The database file's path and the password to open it with.
    DatabaseOpenParams GetConnectionParams(const std::string& password) const;

private:
    void ReadValues();
    // Looks at the settings file before it is read; restores it when it is damaged and a good
    // copy exists. False when it is damaged and nothing could be restored.
    bool CheckFile();

    platform::SecretStore& secrets_;
    std::string lostPathDefault_; // DBFileName given for a lost database entry
};

// What the user is told about a settings file that could not be read whole.
std::string HiveDamageMessage(const platform::HiveDamage& damage);

} // namespace tessaly
