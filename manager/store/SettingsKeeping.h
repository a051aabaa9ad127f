// What the manager keeps of an open: the password that opened the file becomes the setting wsp,
// and the settings are saved with it and with the file chosen. The command line keeps nothing.
#pragma once

namespace tessaly::store {

class TDM1;

// Makes every later open of `dm` keep what opened the file in the data module's settings.
void KeepOpensInSettings(TDM1& dm);

} // namespace tessaly::store
