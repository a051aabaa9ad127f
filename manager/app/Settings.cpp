#include "Settings.h"

#include <filesystem>
#include <memory>

namespace tessaly {

TAppSettings::TAppSettings(const std::string& keyPath_, platform::Registry& backend,
                           platform::SecretStore& secrets)
    : registry(backend, platform::RootKey::CurrentUser), keyPath(keyPath_), secrets_(secrets) {}

namespace {

using platform::RegStatus;
using platform::RootKey;

bool HasDatabaseEntry(platform::Registry& registry, const std::string& key) {
    return registry.ReadString(RootKey::CurrentUser, key, "DBFileName").status !=
           RegStatus::NotFound;
}

// The key cannot be opened when the settings file cannot be read, locked or written.
std::string SettingsKeyUnavailableText(const std::string& key) {
    return "无法打开设置文件 " + platform::UserHivePath() + " 中的设置项“" + key +
           "”：请检查该文件和它所在的文件夹是否存在并且可以读写。";
}

} // namespace

bool TAppSettings::CheckFile() {
    platform::Registry& backend = registry.Backend();
    const std::string file = platform::UserHivePath();
    // A file that another program saved while this one restored is looked at once more.
    for (int look = 0; look < 2; ++look) {
        if (!backend.HasValues(RootKey::CurrentUser) || HasDatabaseEntry(backend, keyPath))
            return true;
        const bool keyMissing = backend.KeyExists(RootKey::CurrentUser, keyPath) != RegStatus::Ok;
        const std::string lacks =
            keyMissing ? "其中没有本程序的设置项 [HKEY_CURRENT_USER\\" + keyPath + "]"
                       : std::string("其中没有数据库文件的设置（DBFileName）");
        const std::unique_ptr<platform::Registry> copy = backend.OpenUserHiveCopy();
        if (!copy || !copy->ReadString(RootKey::CurrentUser, keyPath, "DBFileName").ok()) {
            // The previous version's settings without ours: the first run after an upgrade.
            if (keyMissing &&
                backend.KeyExists(RootKey::CurrentUser, kPreviousSettingsKey) == RegStatus::Ok)
                return true;
            SettingsDamage = "设置文件已损坏：" + file + "\r" + lacks + "，也没有可用的设置备份（" +
                             file + ".bak）。";
            return false;
        }
        const RegStatus restored = backend.RestoreUserHiveCopy();
        if (restored == RegStatus::NotFound) continue;
        if (restored != RegStatus::Ok) {
            SettingsDamage = "设置文件已损坏：" + file + "\r" + lacks + "。\r用备份 " + file +
                             ".bak 恢复它失败（" + platform::ToString(restored) + "）。";
            return false;
        }
        const auto damage = backend.TakeHiveDamage();
        SettingsDamage = "设置文件已损坏：" + file + "\r" + lacks +
                         "。\r已恢复为最近一次完整保存的设置：" +
                         (damage ? damage->restoredFrom : file + ".bak");
        if (damage && !damage->copy.empty())
            SettingsDamage += "\r损坏的文件已另存为：" + damage->copy;
        return true;
    }
    // Changed under this program at each look: whatever it holds now is read, but a default
    // database is never written over a file still without the entry.
    if (!backend.HasValues(RootKey::CurrentUser) || HasDatabaseEntry(backend, keyPath)) return true;
    SettingsDamage = "设置文件已损坏：" + file + "\r其中没有数据库文件的设置（DBFileName）。";
    return false;
}

void TAppSettings::Load(LoadMode mode) {
    SettingsDamage.clear();
    DatabasePathLost = false;
    lostPathDefault_.clear();
    const bool whole = CheckFile();
    const bool opened = mode == LoadMode::ReadOnly ? registry.OpenKeyReadOnly(keyPath)
                                                   : registry.OpenKey(keyPath, true);
    if (!opened) {
        NotifyDays = 5;
        DBFileName = GetDataFolder() + "/BirthNty.Dat";
        wsp.clear();
        DelayShowNotify = wspsah = NoNotifyNoPsw = m_total_count_readonly = false;
        AutoStartup = autodaemon = orderasc = auto_check_update = true;
        orderindex = lastsaverecordcount = 0;
        UpdateServer1.clear();
        UpdateServer2.clear();
        SupportPage.clear();
        CalendarYears = 10;
        CalendarFeed.clear();
        CalendarRscale = false;
        FirstRun = true;
        return;
    }
    ReadValues();
    registry.CloseKey();
    if (!whole) {
        // The file shows that the program ran before; the database it used is unknown.
        FirstRun = false;
        DatabasePathLost = true;
        lostPathDefault_ = DBFileName;
    }
}

std::string TAppSettings::DamageNotice() const {
    if (!DatabasePathLost) return SettingsDamage;
    return SettingsDamage + "\r这次使用默认的数据库文件：" + lostPathDefault_ +
           "\r请在“设置”的“数据管理”页重新指定您的数据库文件；在此之前，设置文件中不会写入默认的数"
           "据库文件。";
}

void TAppSettings::ReadValues() {
    try {
        registry.ReadBool("runonce");
        FirstRun = false;
    } catch (const ERegistryException&) {
        FirstRun = true;
    }
    m_total_count_readonly = registry.ReadBoolDef("m_total_count_readonly", false);
    DelayShowNotify = registry.ReadBoolDef("DelayShowNotify", false);
    AutoStartup = registry.ReadBoolDef("AutoStartup", true);
    auto_check_update = registry.ReadBoolDef("auto_check_update", true);
    autodaemon = registry.ReadBoolDef("autodaemon", true);
    orderindex = registry.ReadIntegerDef("orderindex", 0);
    lastsaverecordcount = registry.ReadIntegerDef("lastsaverecordcount", 0);
    orderasc = registry.ReadBoolDef("orderasc", true);
    NoNotifyNoPsw = registry.ReadBoolDef("NoNotifyNoPsw", false);
    wspsah = registry.ReadBoolDef("wspsah", false);
    NotifyDays = registry.ReadIntegerDef("NotifyDays", 5);

    DBFileName = registry.ReadStringDef("DBFileName", "");
    if (DBFileName.empty()) DBFileName = GetDataFolder() + "/BirthNty.Dat";

    // A hive carried over from Windows may hold the password in the clear; the keyring wins,
    // and the next Save moves a carried-over password into the keyring.
    const auto secret = secrets_.Lookup(keyPath, "wsp");
    wsp = secret ? *secret : registry.ReadStringDef("wsp", "");

    UpdateServer1 = registry.ReadStringDef("UpdateServer1", "");
    UpdateServer2 = registry.ReadStringDef("UpdateServer2", "");
    SupportPage = registry.ReadStringDef("SupportPage", "");
    CalendarYears = registry.ReadIntegerDef("CalendarYears", 10);
    CalendarFeed = registry.ReadStringDef("CalendarFeed", "");
    CalendarRscale = registry.ReadBoolDef("CalendarRscale", false);
}

bool TAppSettings::Save(SavePassword password) {
    if (!registry.OpenKey(keyPath, true))
        throw ERegistryException(SettingsKeyUnavailableText(keyPath));
    // Every value in one write, so the settings file is rewritten once rather than once a value.
    const auto flag = [](bool yes) { return std::uint32_t{yes ? 1u : 0u}; };
    const auto number = [](std::int32_t n) { return static_cast<std::uint32_t>(n); };
    const std::string module = GetModuleFilePath();
    std::vector<platform::RegValue> values = {
        {"DelayShowNotify", flag(DelayShowNotify)},
        {"AutoStartup", flag(AutoStartup)},
        {"auto_check_update", flag(auto_check_update)},
        {"autodaemon", flag(autodaemon)},
        {"orderindex", number(orderindex)},
        {"lastsaverecordcount", number(lastsaverecordcount)},
        {"orderasc", flag(orderasc)},
        {"NoNotifyNoPsw", flag(NoNotifyNoPsw)},
        {"wspsah", flag(wspsah)},
        {"NotifyDays", number(NotifyDays)},
        {"DBFileName", DBFileName},
        {"apppath", module.substr(0, module.rfind('/') + 1)},
    };
    // The default file given for a lost database entry is not the user's choice.
    const bool complete = !DatabasePathLost || DBFileName != lostPathDefault_;
    if (!complete)
        std::erase_if(values, [](const platform::RegValue& v) { return v.name == "DBFileName"; });
    if (FirstRun) values.push_back({"runonce", flag(false)});
    values.push_back({"m_total_count_readonly", flag(m_total_count_readonly)});
    values.push_back({"UpdateServer1", UpdateServer1});
    values.push_back({"UpdateServer2", UpdateServer2});
    values.push_back({"SupportPage", SupportPage});
    values.push_back({"CalendarYears", number(CalendarYears)});
    values.push_back({"CalendarFeed", CalendarFeed});
    values.push_back({"CalendarRscale", flag(CalendarRscale)});
    registry.WriteValues(values);

    const bool passwordKept = password == SavePassword::No || KeepPassword();
    registry.CloseKey();
    if (complete) {
        DatabasePathLost = false;
        const RegStatus kept = registry.Backend().KeepUserHiveCopy();
        if (kept != RegStatus::Ok)
            throw ERegistryException("设置已保存，但无法写入设置文件的备份 " +
                                     platform::UserHivePath() + ".bak（" +
                                     platform::ToString(kept) + "）");
    }
    return passwordKept;
}

bool TAppSettings::KeepPassword() {
    const bool opened = registry.HasCurrentKey();
    if (!opened && !registry.OpenKey(keyPath, true))
        throw ERegistryException(SettingsKeyUnavailableText(keyPath));
    bool kept = true;
    if (wsp.empty())
        secrets_.Clear(keyPath, "wsp"); // nothing to keep; a keyring that is not there holds none
    else
        kept = secrets_.Store(keyPath, "wsp", wsp);
    // The hive never keeps a password in the clear; one carried over from Windows is removed only
    // once the keyring holds the password, so that it is not lost without a keyring.
    if (kept) registry.DeleteValue("wsp");
    if (!opened) registry.CloseKey();
    return kept;
}

std::string TAppSettings::DatabasePath() const {
    std::filesystem::path file(DBFileName);
    if (file.is_relative() && !BaseFolder.empty()) file = std::filesystem::path(BaseFolder) / file;
    std::error_code ec;
    auto full = std::filesystem::absolute(file, ec);
    if (ec) full = file;
    return full.lexically_normal().string();
}

DatabaseOpenParams TAppSettings::GetConnectionParams(const std::string& password) const {
    return {DatabasePath(), password};
}

std::string HiveDamageMessage(const platform::HiveDamage& damage) {
    std::string text = "设置文件已损坏：" + damage.file + "\r其中 " +
                       std::to_string(damage.damagedLines) +
                       " 行无法完整读取，读不出的设置使用默认值。";
    if (damage.copy.empty())
        text += "\r保存设置之前会先保留损坏文件的副本。";
    else
        text += "\r损坏的原文件已另存为：" + damage.copy;
    return text;
}

} // namespace tessaly
