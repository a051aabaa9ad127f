// What the render tools share: the settings and a data module over the database of the
// environment they run in (point HOME and the XDG variables at a scratch folder first).
// Made after the QApplication.
#pragma once

#include <memory>
#include <string>

#include "QtUserDialogs.h"
#include "Settings.h"
#include "TDM1.h"
#include "Takeover.h"
#include "platform/Launch.h"
#include "platform/Registry.h"
#include "platform/SecretStore.h"

namespace tessaly {

struct RenderMachine {
    QtUserDialogs dialogs;
    std::unique_ptr<platform::Registry> registry = platform::OpenSystemRegistry();
    std::unique_ptr<platform::Launcher> launcher = platform::SystemLauncher();
    std::unique_ptr<platform::SecretStore> secrets = platform::OpenKeyringSecretStore();
    TAppSettings settings{kSettingsKey, *registry, *secrets};
    std::unique_ptr<store::TDM1> dm;

    RenderMachine() {
        settings.Load();
        store::EnsureDataFolder(settings);
        dm = std::make_unique<store::TDM1>(settings, dialogs, *launcher);
    }

    bool AddSample(store::TPersonInfoRecord record) { return dm->InsertPersonRecord(record); }
};

// A record of the sample pictures.
inline store::TPersonInfoRecord SampleRecord(const char* name, int y, int m, int d, bool gregorian,
                                             const char* phone = "", const char* note = "",
                                             const char* card = "", const char* points = "") {
    store::TPersonInfoRecord r;
    r.FName = name;
    r.BYear = std::to_string(y);
    r.BMonth = std::to_string(m);
    r.BDay = std::to_string(d);
    r.FGregorian = gregorian;
    r.TelNum1 = phone;
    r.FCaption = note;
    r.cardnum = card;
    r.accountvalue = points;
    return r;
}

} // namespace tessaly
