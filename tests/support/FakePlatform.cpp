#include "FakePlatform.h"

namespace tessaly::test {

std::optional<std::string> MemorySecrets::Lookup(const std::string& key, const std::string& name) {
    const auto it = items.find(key + "|" + name);
    if (it == items.end()) return std::nullopt;
    return it->second;
}

bool MemorySecrets::Store(const std::string& key, const std::string& name,
                          const std::string& secret) {
    items[key + "|" + name] = secret;
    return true;
}

bool MemorySecrets::Clear(const std::string& key, const std::string& name) {
    items.erase(key + "|" + name);
    return true;
}

std::optional<platform::Started> RecordingLauncher::StartElevated(
    const std::string& program, const std::vector<std::string>& args, bool) {
    std::vector<std::string> line{program};
    line.insert(line.end(), args.begin(), args.end());
    elevated.push_back(line);
    return platform::Started{};
}

} // namespace tessaly::test
