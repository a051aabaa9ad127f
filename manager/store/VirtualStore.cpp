/*
 * Moves the database copy left in the profile's VirtualStore folder back to the shared data
 * folder, keeping any shared file it replaces under a dated name.
 */
#include "VirtualStore.h"

#include "FileOps.h"
#include "RegistryEx.h"
#include "Schema.h"

namespace tessaly::store {

std::string VirtualStorePath() {
    return GetSpecialFolderPath(40) + "/AppData/Local/VirtualStore/ProgramData/rlk2009/" +
           kDataFileName;
}

std::string SharedDataFilePath() {
    return GetDataFolder() + "/" + kDataFileName;
}

void MoveVirtualStoreCopy() {
    const std::string virtualised = VirtualStorePath();
    if (!FileExists(virtualised)) return;
    const std::string shared = SharedDataFilePath();
    std::error_code error;
    if (FileExists(shared)) {
        // Never overwrite the shared file before a copy of it is safe.
        if (!CopyFileTo(shared, shared + ".rename." + TodayStamp(), true, error)) return;
        RemoveFile(shared);
    }
    // The virtual copy is removed only once it sits in the shared folder, so a failed copy leaves
    // it there for the next run.
    if (CopyFileTo(virtualised, shared, true, error)) RemoveFile(virtualised);
}

} // namespace tessaly::store
