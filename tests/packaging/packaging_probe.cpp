// What the package test asks of the platform layer about an unpacked package:
//   packaging_probe version FILE     prints the version text embedded in a program file
//   packaging_probe register COMMAND registers record files for the current user, as the
//                                    manager does at start, with COMMAND as its open command
#include "platform/FileType.h"
#include "platform/VersionText.h"

#include <iostream>
#include <string>

int main(int argc, char** argv) {
    const std::string what = argc == 3 ? argv[1] : "";
    if (what == "version") {
        const std::string text = tessaly::platform::GetFileVersionText(argv[2]);
        std::cout << text << '\n';
        return text.empty() ? 1 : 0;
    }
    if (what == "register")
        return tessaly::platform::RegisterFileType("ntd", "*.ntd", "Tessaly2012生日记录", argv[2])
                   ? 0
                   : 1;
    std::cerr << "usage: packaging_probe version FILE | register COMMAND\n";
    return 2;
}
