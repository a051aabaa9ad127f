// Halvine: the environment helper, started elevated (pkexec) by the manager. It has no window:
// each message is one line on standard output, which the manager shows in a message box.
#include "HalvineCommands.h"
#include "platform/Paths.h"

#include <cstdio>
#include <ctime>
#include <iostream>

int main(int argc, char** argv) {
    using namespace tessaly;
    const auto registry = platform::OpenSystemRegistry();

    char today[16] = "";
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(today, sizeof today, "%Y%m%d", &local);

    halvine::Environment env{
        platform::GetProgramFolder(),
        platform::GetSpecialFolderPath(platform::CSIDL_COMMON_APPDATA),
        today,
        *registry,
        [](const std::string& message) { std::cout << message << '\n'
                                                   << std::flush; },
    };
    halvine::Run(halvine::ScanWords(std::vector<std::string>(argv + 1, argv + argc)), env);
    return 0;
}
