/*
 * Tests how the program explains and offers updates, whether it was installed by a package, and
 * where it finds its manual. ExplainUpdates is driven with a scripted dialog answer, a recording
 * launcher and a lookup over the case's set of installed updaters, and the tests then check the
 * dialog kinds, the commands tried and the texts. InstalledByPackage is fed canned dpkg-query
 * output and is also run against the real tool. The manual lookup runs against files written into
 * a sandbox.
 */
#include "FakePlatform.h"
#include "Manual.h"
#include "Sandbox.h"
#include "ScriptedDialogs.h"
#include "SoftwareUpdates.h"

#include <gtest/gtest.h>

#include <set>

namespace tessaly {
namespace {

using Kind = RecordedDialog::Kind;

TEST(ExplainUpdates, TellsHowThisCopyIsUpdatedAndOffersTheInstalledUpdater) {
    struct Case {
        const char* what;
        bool fromPackage;
        std::set<std::string> onPath; // the updaters installed
        std::optional<DialogButton> answer;
        bool startFails;
        std::vector<Kind> dialogs;
        std::vector<std::vector<std::string>> started; // program and arguments, tried
        const char* lastTextHas;
    };
    // In the GNOME case both updaters are present and gnome-software is the one started, so it is
    // preferred over update-manager; a start that fails still appears in started because the
    // launcher records each attempt.
    const Case cases[] = {
        {"build folder",
         false,
         {"gnome-software"},
         {},
         false,
         {Kind::Information},
         {},
         "从源代码构建"},
        {"package, no updater", true, {}, {}, false, {Kind::Information}, {}, "sudo apt update"},
        {"package, GNOME's first",
         true,
         {"update-manager", "gnome-software"},
         DialogButton::Yes,
         false,
         {Kind::Confirm},
         {{"/bin/gnome-software", "--mode=updates"}},
         "现在打开软件更新吗？"},
        {"package, KDE's only",
         true,
         {"plasma-discover"},
         DialogButton::Yes,
         false,
         {Kind::Confirm},
         {{"/bin/plasma-discover", "--mode", "update"}},
         "现在打开软件更新吗？"},
        {"declined",
         true,
         {"update-manager"},
         DialogButton::No,
         false,
         {Kind::Confirm},
         {},
         "现在打开软件更新吗？"},
        {"updater does not start",
         true,
         {"update-manager"},
         DialogButton::Yes,
         true,
         {Kind::Confirm, Kind::Message},
         {{"/bin/update-manager"}},
         "软件更新程序update-manager无法启动。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedDialogs ui;
        if (c.answer) ui.Answer(*c.answer);
        test::RecordingLauncher launcher;
        launcher.startWorks = !c.startFails;
        // Gives "/bin/<name>" for an installed updater and an empty string otherwise, which
        // ExplainUpdates must take as not installed.
        const auto find = [&c](const std::string& name) {
            return c.onPath.count(name) ? "/bin/" + name : std::string();
        };
        ExplainUpdates({"1.2.3.4", c.fromPackage, launcher, ui, find});

        std::vector<Kind> kinds;
        for (const RecordedDialog& d : ui.Log())
            kinds.push_back(d.kind);
        EXPECT_EQ(kinds, c.dialogs);
        EXPECT_EQ(launcher.started, c.started);
        ASSERT_FALSE(ui.Log().empty());
        EXPECT_NE(ui.Log().back().text.find(c.lastTextHas), std::string::npos)
            << ui.Log().back().text;
        EXPECT_NE(ui.Log().front().text.find("1.2.3.4"), std::string::npos)
            << "the version is told";
        // No dialog may use the word 失败, not even the message shown when the updater cannot start.
        for (const RecordedDialog& d : ui.Log())
            EXPECT_EQ(d.text.find("失败"), std::string::npos);
    }
}

TEST(InstalledByPackage, OnlyWhenPackageTessalyHoldsThisVeryManager) {
    const std::string manager = "/usr/lib/tessaly/WendelMgrP";
    // The answer must name the package exactly tessaly, alone, with an architecture suffix or
    // among other comma-separated packages, and the path must match whole up to the newline; a
    // longer package name, a longer path, a diversion line, empty output or no output all count as
    // not packaged.
    const struct {
        std::optional<std::string> answer; // dpkg-query's output; nothing: no package holds it
        bool packaged;
    } cases[] = {
        {"tessaly: /usr/lib/tessaly/WendelMgrP\n", true},
        {"tessaly:amd64: /usr/lib/tessaly/WendelMgrP\n", true},
        {"tessaly-old, tessaly: /usr/lib/tessaly/WendelMgrP\n", true},
        {"tessaly-dev: /usr/lib/tessaly/WendelMgrP\n", false},
        {"tessaly: /usr/lib/tessaly/WendelMgrP.orig\n", false}, // a name that contains ours
        {"diversion by local-tessaly from: /usr/lib/tessaly/WendelMgrP\n", false},
        {"", false},
        {std::nullopt, false},
    };
    for (const auto& c : cases) {
        std::vector<std::string> asked;
        const auto query = [&](const std::string& file) {
            asked.push_back(file);
            return c.answer;
        };
        EXPECT_EQ(InstalledByPackage("/usr/lib/tessaly/", query), c.packaged)
            << c.answer.value_or("-");
        // The query is asked exactly once, about the manager program WendelMgrP inside the given
        // folder.
        EXPECT_EQ(asked, std::vector<std::string>{manager});
    }
}

// The real package manager: it knows its own program and nothing of a build folder.
TEST(InstalledByPackage, AsksTheRealPackageManager) {
    // Needs dpkg-query installed on the test machine; the tool's own file is reported as belonging
    // to the dpkg package.
    const auto dpkg = QueryDpkg("/usr/bin/dpkg-query");
    ASSERT_TRUE(dpkg.has_value());
    EXPECT_NE(dpkg->find("dpkg: /usr/bin/dpkg-query"), std::string::npos) << *dpkg;
    test::Sandbox box;
    // A file in a sandbox belongs to no package, so QueryDpkg gives no value and
    // InstalledByPackage is false.
    EXPECT_FALSE(QueryDpkg(box.programFolder() + "WendelMgrP").has_value());
    EXPECT_FALSE(InstalledByPackage(box.programFolder()));
}

TEST(Manual, FoundInstalledOrBesideTheBuildAndOnlyWithItsFirstPage) {
    test::Sandbox box;
    const std::string installed = box.root() + "/usr/lib/tessaly/";
    const std::string built = box.root() + "/build/bin/";
    test::WriteFile(installed + "WendelMgrP", "");
    test::WriteFile(built + "WendelMgrP", "");
    // With only the programs written, neither layout has a manual, so both lookups give empty
    // strings.
    EXPECT_EQ(FindManualFolder(installed), "");
    EXPECT_EQ(ManualPage(built, kManualHelpPage), "");

    test::WriteFile(box.root() + "/usr/share/tessaly/manual/help.html", "");
    EXPECT_EQ(FindManualFolder(installed), "") << "a manual without its first page";
    test::WriteFile(box.root() + "/usr/share/tessaly/manual/index.html", "");
    // The installed layout finds the manual two levels up under share/tessaly/manual, and the
    // result keeps the relative steps rather than a resolved path.
    EXPECT_EQ(ManualPage(installed, kManualHelpPage),
              installed + "../../share/tessaly/manual/help.html");

    test::WriteFile(box.root() + "/build/manual/index.html", "");
    // A build folder looks one level up in manual/, and an empty folder finds nothing.
    EXPECT_EQ(ManualPage(built, kManualIndexPage), built + "../manual/index.html");
    EXPECT_EQ(FindManualFolder(""), "");
}

} // namespace
} // namespace tessaly
