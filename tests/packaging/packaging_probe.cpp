// What the package test asks of the platform layer about an unpacked package:
//   packaging_probe version FILE     prints the version text embedded in a program file
//   packaging_probe register COMMAND registers record files for the current user, as the
//                                    manager does at start, with COMMAND as its open command
//   packaging_probe manual FOLDER    prints the manual's first page for programs in FOLDER
#include "Manual.h"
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
    if (what == "manual") {
        const std::string page = tessaly::ManualPage(argv[2], tessaly::kManualIndexPage);
        std::cout << page << '\n';
        return page.empty() ? 1 : 0;
    }
    std::cerr << "usage: packaging_probe version FILE | register COMMAND | manual FOLDER\n";
    return 2;
}
