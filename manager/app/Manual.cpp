/*
 * Locates the installed or built manual relative to the program folder and opens one of its pages,
 * telling the user when there is no manual or nothing to open it with.
 */
#include "Manual.h"

#include <filesystem>

namespace tessaly {

namespace {

// Relative to the program folder: <prefix>/lib/tessaly/ installed, <build>/bin/ in a build.
const char* const kManualFolders[] = {"../../share/tessaly/manual/", "../manual/"};

} // namespace

std::string FindManualFolder(const std::string& programFolder) {
    // An empty folder would make the candidates relative to the working directory, so it yields no
    // manual.
    if (programFolder.empty()) return {};
    for (const char* folder : kManualFolders) {
        const std::string candidate = programFolder + folder;
        std::error_code error;
        // The error_code overload makes an unreadable path count as absent instead of throwing.
        if (std::filesystem::is_regular_file(candidate + kManualIndexPage, error)) return candidate;
    }
    return {};
}

std::string ManualPage(const std::string& programFolder, const std::string& page) {
    const std::string folder = FindManualFolder(programFolder);
    return folder.empty() ? std::string() : folder + page;
}

void OpenManualPage(const std::string& manualPage, platform::Launcher& launcher,
                    UserDialogs& dialogs) {
    if (manualPage.empty()) {
        dialogs.ShowInformation("找不到使用手册，请重新安装程序。");
        return;
    }
    if (!launcher.Open(manualPage))
        dialogs.ShowInformation("无法打开使用手册：\r" + manualPage +
                                "\r\r系统中没有可以打开网页的程序（xdg-open）。");
}

} // namespace tessaly
