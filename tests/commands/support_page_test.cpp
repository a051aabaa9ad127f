// The support page: which addresses open, the manual in their stead, and what the user is told
// when nothing can be opened.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakePlatform.h"
#include "ScriptedDialogs.h"
#include "SupportPage.h"

namespace tessaly {
namespace {

TEST(SupportPage, AddressesThatOpenAndThoseThatDoNot) {
    const std::string none = "还没有设定软件支持网站的网址，也找不到使用手册，请重新安装程序。";
    const struct {
        std::string page;
        std::string opened;      // empty: nothing opened
        std::string message;     // empty: none
        // The default lets cases without a manual leave it out; for them an unusable page ends in
        // the message and not in the manual.
        std::string manual = {}; // the manual's help page; empty: missing
    } cases[] = {
        {"http://example.org/help", "http://example.org/help", ""},
        {"", "/m/help.html", "", "/m/help.html"},
        {" \t", "/m/help.html", "", "/m/help.html"},
        {"example.org", "https://example.org", "", "/m/help.html"}, // a set page wins
        {"  HTTPS://Example.org ", "HTTPS://Example.org", ""},
        {"www.example.org/bbs", "https://www.example.org/bbs", ""},
        {"example.org:8080/bbs", "https://example.org:8080/bbs", ""},
        {"", "", none},
        {" \t", "", none},
        {"file:///etc/passwd", "",
         "软件支持网站的网址不是网页地址，无法打开：\rfile:///etc/passwd"},
        {"javascript:alert(1)", "",
         "软件支持网站的网址不是网页地址，无法打开：\rjavascript:alert(1)"},
    };
    for (const auto& c : cases) {
        // A fresh launcher and dialog script for each case keep opens and messages from carrying
        // over between cases.
        test::RecordingLauncher launcher;
        ScriptedDialogs ui;
        OpenSupportPage(c.page, c.manual, launcher, ui);
        EXPECT_EQ(launcher.opened, c.opened.empty() ? std::vector<std::string>{}
                                                    : std::vector<std::string>{c.opened})
            << c.page;
        EXPECT_EQ(ui.Texts(), c.message.empty() ? std::vector<std::string>{}
                                                : std::vector<std::string>{c.message})
            << c.page;
    }

    // A launcher whose opens fail: each failure is told with its target and a hint that no program
    // can open web pages, and the page and manual messages have different leading text.
    test::RecordingLauncher noBrowser;
    noBrowser.opens = false;
    ScriptedDialogs ui;
    OpenSupportPage("example.org", "", noBrowser, ui);
    OpenSupportPage("", "/m/help.html", noBrowser, ui);
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"无法打开网页：\rhttps://example.org\r\r"
                                                    "系统中没有可以打开网页的程序（xdg-open）。",
                                                    "无法打开使用手册：\r/m/help.html\r\r"
                                                    "系统中没有可以打开网页的程序（xdg-open）。"}));
}

} // namespace
} // namespace tessaly
