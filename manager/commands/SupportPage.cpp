#include "SupportPage.h"

#include "Manual.h"

#include <algorithm>
#include <cctype>

namespace tessaly {

namespace {

std::string Trimmed(const std::string& s) {
    const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    const auto first = std::find_if_not(s.begin(), s.end(), blank);
    const auto last = std::find_if_not(s.rbegin(), s.rend(), blank).base();
    // For an all-blank text, first stands at the end and last at the start, so first < last fails
    // and the result is empty. For example, "  a " gives "a".
    return first < last ? std::string(first, last) : std::string();
}

// Only the characters of `s` are lowered, so `prefix` must be written in lower case.
bool StartsWithNoCase(const std::string& s, const std::string& prefix) {
    return s.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), s.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(b)) == a;
           });
}

} // namespace

std::string SupportAddress(const std::string& page, const std::string& manualHelpPage) {
    const std::string address = Trimmed(page);
    return address.empty() ? manualHelpPage : address;
}

void OpenSupportPage(const std::string& page, const std::string& manualHelpPage,
                     platform::Launcher& launcher, UserDialogs& dialogs) {
    std::string address = Trimmed(page);
    if (address.empty()) {
        if (manualHelpPage.empty())
            dialogs.ShowInformation(
                "还没有设定软件支持网站的网址，也找不到使用手册，请重新安装程序。");
        else
            OpenManualPage(manualHelpPage, launcher, dialogs);
        return;
    }
    if (!StartsWithNoCase(address, "http://") && !StartsWithNoCase(address, "https://")) {
        // Anything else the default program would open (a file, a program's own scheme) is not
        // a web page; a bare host name, with or without a port, is one.
        const std::string beforeColon = address.substr(0, address.find(':'));
        const bool otherScheme = address.find("://") != std::string::npos ||
                                 (beforeColon.size() < address.size() &&
                                  beforeColon.find_first_of("./") == std::string::npos);
        if (otherScheme) {
            dialogs.ShowInformation("软件支持网站的网址不是网页地址，无法打开：\r" + address);
            return;
        }
        address = "https://" + address;
    }
    if (!launcher.Open(address))
        dialogs.ShowInformation("无法打开网页：\r" + address +
                                "\r\r系统中没有可以打开网页的程序（xdg-open）。");
}

} // namespace tessaly
