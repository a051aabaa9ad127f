/*
 * Hooks the data module so that every open stores the opening key's Reveal text as wsp and saves
 * the settings.
 */
#include "SettingsKeeping.h"

#include "Settings.h"
#include "TDM1.h"

namespace tessaly::store {

void KeepOpensInSettings(TDM1& dm) {
    TAppSettings& settings = dm.Settings();
    dm.KeepSettingsHook = [&settings](const DatabaseKey& opened) {
        settings.wsp = opened.Reveal();
        settings.Save();
    };
}

} // namespace tessaly::store
