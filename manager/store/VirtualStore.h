// The database copy that Windows' file virtualisation may have left in the user's profile
// (a program without rights writing to the shared data folder). Such a copy is moved back to the
// shared data folder; the shared file it replaces is kept under a dated name.
#pragma once

#include <string>

namespace tessaly::store {

// The profile's virtualised copy:
// <profile>/AppData/Local/VirtualStore/ProgramData/rlk2009/BirthNty.Dat.
std::string VirtualStorePath();
// The shared data folder's file: <data folder>/BirthNty.Dat.
std::string SharedDataFilePath();

// Moves the virtualised copy over the shared file when there is one. The shared file is first
// copied to its path followed by ".rename.<yyyymmdd>" (today) and only then replaced; when that
// copy fails nothing is touched.
void MoveVirtualStoreCopy();

} // namespace tessaly::store
