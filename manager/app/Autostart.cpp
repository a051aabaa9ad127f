/*
 * Builds and checks the quoted-path autostart values for the two companion programs in the machine
 * Run key. The name and data helpers feed Check, Write and Delete, which all go through the
 * supplied Registry under the local-machine root.
 */
#include "Autostart.h"

#include <algorithm>
#include <cctype>

namespace tessaly {

using platform::RegStatus;
using platform::RootKey;

std::string AutostartValueName(CompanionProgram program) {
    return program == CompanionProgram::Daemon ? "QMVNTLarkDae" : "QMVNTLark";
}

std::string CompanionFileName(CompanionProgram program) {
    return program == CompanionProgram::Daemon ? "RolarkDaemonP" : "WendelNtyP";
}

std::string ExpectedAutostartData(const std::string& programFolder, CompanionProgram program) {
    return "\"" + programFolder + CompanionFileName(program) + "\"";
}

namespace {

// Compares byte by byte with std::tolower, so under the default C locale only ASCII letters fold,
// and differing lengths fail at once.
bool EqualsNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

} // namespace

bool CheckAutostartValue(platform::Registry& registry, const std::string& programFolder,
                         CompanionProgram program) {
    // A missing Run key answers false before any read is tried.
    if (registry.KeyExists(RootKey::LocalMachine, platform::kRunKey) != RegStatus::Ok) return false;
    const auto value =
        registry.ReadString(RootKey::LocalMachine, platform::kRunKey, AutostartValueName(program));
    // For example, folder "/opt/t/" expects "\"/opt/t/RolarkDaemonP\"" for the daemon; a value
    // that cannot be read counts as not matching.
    return value.ok() && EqualsNoCase(value.value, ExpectedAutostartData(programFolder, program));
}

bool WriteAutostartValue(platform::Registry& registry, const std::string& programFolder,
                         CompanionProgram program) {
    // Unlike check and delete, this creates the key when it is missing.
    if (registry.CreateKey(RootKey::LocalMachine, platform::kRunKey) != RegStatus::Ok) return false;
    return registry.WriteString(RootKey::LocalMachine, platform::kRunKey,
                                AutostartValueName(program),
                                ExpectedAutostartData(programFolder, program)) == RegStatus::Ok;
}

bool DeleteAutostartValue(platform::Registry& registry, CompanionProgram program) {
    if (registry.KeyExists(RootKey::LocalMachine, platform::kRunKey) != RegStatus::Ok) return false;
    return registry.DeleteValue(RootKey::LocalMachine, platform::kRunKey,
                                AutostartValueName(program)) == RegStatus::Ok;
}

} // namespace tessaly
