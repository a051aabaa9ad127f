#include "FakePlatform.h"

namespace tessaly::test {

std::optional<platform::Started> RecordingLauncher::StartElevated(
    const std::string& program, const std::vector<std::string>& args, bool) {
    std::vector<std::string> line{program};
    line.insert(line.end(), args.begin(), args.end());
    elevated.push_back(line);
    return platform::Started{};
}

} // namespace tessaly::test
