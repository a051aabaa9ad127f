// What the render tools share: the settings and a data module over the database of the
// environment they run in (point HOME and the XDG variables at a scratch folder first).
// Made after the QApplication.
#pragma once

#include <memory>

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
};

} // namespace tessaly
