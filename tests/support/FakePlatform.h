// Stand-ins for the platform services a test or benchmark must not reach for real: a keyring held
// in memory and a launcher that records what it would start elevated instead of starting it.
#pragma once

#include "platform/Launch.h"
#include "platform/SecretStore.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tessaly::test {

using MemorySecrets = platform::MemorySecretStore;

// A keyring that never answers, as without a Secret Service: nothing is found, nothing is kept.
class AbsentSecrets : public platform::SecretStore {
public:
    std::optional<std::string> Lookup(const std::string&, const std::string&) override {
        return std::nullopt;
    }
    bool Store(const std::string&, const std::string&, const std::string&) override {
        return false;
    }
    bool Clear(const std::string&, const std::string&) override { return false; }
};

class RecordingLauncher : public platform::Launcher {
public:
    bool elevation = true;                          // what NeedsElevation answers
    std::vector<std::vector<std::string>> elevated; // program followed by its arguments
    std::vector<std::vector<std::string>> started;  // the same, of plain starts
    std::vector<std::string> opened;                // documents and addresses
    bool opens = true;                              // what Open answers
    bool startWorks = true;                         // what Start answers
    bool Start(const std::string& program, const std::vector<std::string>& args) override;
    std::optional<platform::Started> StartElevated(const std::string& program,
                                                   const std::vector<std::string>& args,
                                                   bool captureOutput) override;
    bool Open(const std::string& pathOrUrl) override {
        opened.push_back(pathOrUrl);
        return opens;
    }
    bool NeedsElevation() override { return elevation; }
};

} // namespace tessaly::test
