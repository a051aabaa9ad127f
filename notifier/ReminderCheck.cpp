#include "ReminderCheck.h"

#include "Connection.h"
#include "PageCacheTuning.h"
#include "Settings.h"
#include "platform/Registry.h"

#include <algorithm>

namespace tessaly::notifier {

CheckSettings ReadCheckSettings(platform::Registry& registry, platform::SecretStore& secrets,
                                const std::string& programFolder) {
    TAppSettings settings(kSettingsKey, registry, secrets);
    // Loading opens the key with "create"; a missing key keeps the defaults instead, so that
    // reading never writes the settings file.
    if (registry.KeyExists(platform::RootKey::CurrentUser, kSettingsKey) == platform::RegStatus::Ok)
        settings.Load();
    else
        settings.DBFileName = GetDataFolder() + "/BirthNty.Dat";
    settings.BaseFolder = programFolder;

    CheckSettings out;
    // The options dialog keeps it within a year; a hand-edited value is held there too.
    out.notifyDays = std::clamp(settings.NotifyDays, 0, kMaxNotifyDays);
    out.delayShowNotify = settings.DelayShowNotify;
    out.wspsah = settings.wspsah;
    out.noNotifyNoPsw = settings.NoNotifyNoPsw;
    const DatabaseOpenParams params = settings.GetConnectionParams(settings.wsp);
    out.dbPath = params.path;
    out.password = params.password;
    if (const auto damage = registry.TakeHiveDamage()) out.hiveDamage = HiveDamageMessage(*damage);
    return out;
}

DueBirthdays FindDueBirthdays(const std::string& dbPath, const std::string& password, int days,
                              std::int64_t today, std::size_t keep) {
    store::Connection connection;
    connection.Open(dbPath, password, store::SqlDatabase::OpenMode::ReadOnly);
    // A plain file is read through a memory map rather than copied page by page (the cipher
    // reads an encrypted one as before).
    store::MapFileIntoMemory(connection.Database(), 256LL << 20);
    DueBirthdays due = store::ReadSoonestBirthdays(connection.Database(), today, days, keep);
    connection.Close();
    return due;
}

Disclosure DisclosureFor(const CheckSettings& settings) {
    if (!settings.wspsah) return Disclosure::Full;
    return settings.noNotifyNoPsw ? Disclosure::Nothing : Disclosure::CountOnly;
}

} // namespace tessaly::notifier
