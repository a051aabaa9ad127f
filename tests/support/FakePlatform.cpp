/*
 * RecordingLauncher records each start as one line of the program followed by its arguments
 * instead of running anything. Plain starts go to `started` and answer `startWorks`; elevated ones
 * go to `elevated` and always answer a default `Started`, whatever `captureOutput` says.
 */
#include "FakePlatform.h"

namespace tessaly::test {

bool RecordingLauncher::Start(const std::string& program, const std::vector<std::string>& args) {
    std::vector<std::string> line{program};
    line.insert(line.end(), args.begin(), args.end());
    started.push_back(line);
    return startWorks;
}

std::optional<platform::Started>
RecordingLauncher::StartElevated(const std::string& program, const std::vector<std::string>& args,
                                 bool) {
    std::vector<std::string> line{program};
    line.insert(line.end(), args.begin(), args.end());
    elevated.push_back(line);
    return platform::Started{};
}

} // namespace tessaly::test
