#include "Settings.h"

#include <filesystem>

namespace tessaly {

TAppSettings::TAppSettings(const std::string& keyPath_, platform::Registry& backend,
                           platform::SecretStore& secrets)
    : registry(backend, platform::RootKey::CurrentUser), keyPath(keyPath_), secrets_(secrets) {}

void TAppSettings::Load() {
    if (!registry.OpenKey(keyPath, true)) {
        NotifyDays = 5;
        DBFileName = GetDataFolder() + "/BirthNty.Dat";
        wsp.clear();
        DelayShowNotify = wspsah = NoNotifyNoPsw = m_total_count_readonly = false;
        AutoStartup = autodaemon = orderasc = auto_check_update = true;
        orderindex = lastsaverecordcount = 0;
        UpdateServer1.clear();
        UpdateServer2.clear();
        SupportPage.clear();
        FirstRun = true;
        return;
    }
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
    registry.CloseKey();
}

void TAppSettings::Save() {
    if (!registry.OpenKey(keyPath, true))
        throw ERegistryException("cannot open the settings key \"" + keyPath + "\"");
    registry.WriteBool("DelayShowNotify", DelayShowNotify);
    registry.WriteBool("AutoStartup", AutoStartup);
    registry.WriteBool("auto_check_update", auto_check_update);
    registry.WriteBool("autodaemon", autodaemon);
    registry.WriteInteger("orderindex", orderindex);
    registry.WriteInteger("lastsaverecordcount", lastsaverecordcount);
    registry.WriteBool("orderasc", orderasc);
    registry.WriteBool("NoNotifyNoPsw", NoNotifyNoPsw);
    registry.WriteBool("wspsah", wspsah);
    registry.WriteInteger("NotifyDays", NotifyDays);
    registry.WriteString("DBFileName", DBFileName);

    const std::string module = GetModuleFilePath();
    registry.WriteString("apppath", module.substr(0, module.rfind('/') + 1));

    // Without a keyring the password is not kept anywhere; the manager asks for it at start.
    if (wsp.empty())
        secrets_.Clear(keyPath, "wsp");
    else
        secrets_.Store(keyPath, "wsp", wsp);
    registry.DeleteValue("wsp"); // never leave a password in the clear in the hive

    if (FirstRun) registry.WriteBool("runonce", false);
    registry.WriteBool("m_total_count_readonly", m_total_count_readonly);
    registry.WriteString("UpdateServer1", UpdateServer1);
    registry.WriteString("UpdateServer2", UpdateServer2);
    registry.WriteString("SupportPage", SupportPage);
    registry.CloseKey();
}

DatabaseOpenParams TAppSettings::GetConnectionParams(const std::string& password) const {
    std::filesystem::path file(DBFileName);
    if (file.is_relative() && !BaseFolder.empty()) file = std::filesystem::path(BaseFolder) / file;
    std::error_code ec;
    auto full = std::filesystem::absolute(file, ec);
    if (ec) full = file;
    return {full.lexically_normal().string(), password};
}

} // namespace tessaly
