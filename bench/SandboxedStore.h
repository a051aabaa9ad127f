// A throw-away machine for the benchmarks: a sandboxed home with the settings in it, the database
// file in its shared data folder, a scripted user and stand-ins for the keyring and the launcher.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "FakePlatform.h"
#include "SampleBirthdays.h"
#include "Sandbox.h"
#include "ScriptedDialogs.h"
#include "Settings.h"
#include "TDM1.h"
#include "Takeover.h"
#include "platform/Registry.h"

namespace tessaly::bench {

struct SandboxedStore {
    test::Sandbox sandbox;
    std::unique_ptr<platform::Registry> registry = platform::OpenSystemRegistry();
    test::MemorySecrets secrets;
    TAppSettings settings{kSettingsKey, *registry, secrets};
    ScriptedDialogs ui;
    test::RecordingLauncher launcher;

    SandboxedStore() {
        settings.Load();
        settings.DBFileName = sandbox.dataHome() + "/rlk2009/BirthNty.Dat";
        store::EnsureDataFolder(settings);
    }

    // A data module with the database open (created when missing); throws with what the user
    // was told when it cannot be opened.
    std::unique_ptr<store::TDM1> OpenStore() {
        auto dm = std::make_unique<store::TDM1>(settings, ui, launcher);
        if (!dm->LoadDB(store::DatabaseKey(""), "")) {
            std::string said;
            for (const std::string& t : ui.Texts())
                said += t + "\n";
            throw std::runtime_error("cannot open the database: " + said);
        }
        return dm;
    }
};

} // namespace tessaly::bench
