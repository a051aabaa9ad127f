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
    const Case cases[] = {
        {"build folder", false, {"gnome-software"}, {}, false, {Kind::Information}, {}, "从源代码构建"},
        {"package, no updater", true, {}, {}, false, {Kind::Information}, {}, "sudo apt update"},
        {"package, GNOME's first", true, {"update-manager", "gnome-software"}, DialogButton::Yes,
         false, {Kind::Confirm}, {{"/bin/gnome-software", "--mode=updates"}}, "现在打开软件更新吗？"},
        {"package, KDE's only", true, {"plasma-discover"}, DialogButton::Yes, false,
         {Kind::Confirm}, {{"/bin/plasma-discover", "--mode", "update"}}, "现在打开软件更新吗？"},
        {"declined", true, {"update-manager"}, DialogButton::No, false, {Kind::Confirm}, {},
         "现在打开软件更新吗？"},
        {"updater does not start", true, {"update-manager"}, DialogButton::Yes, true,
         {Kind::Confirm, Kind::Message}, {{"/bin/update-manager"}}, "软件更新程序update-manager无法启动。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedDialogs ui;
        if (c.answer) ui.Answer(*c.answer);
        test::RecordingLauncher launcher;
        launcher.startWorks = !c.startFails;
        const auto find = [&c](const std::string& name) {
            return c.onPath.count(name) ? "/bin/" + name : std::string();
        };
        ExplainUpdates({"1.2.3.4", c.fromPackage, launcher, ui, find});

        std::vector<Kind> kinds;
        for (const RecordedDialog& d : ui.Log()) kinds.push_back(d.kind);
        EXPECT_EQ(kinds, c.dialogs);
        EXPECT_EQ(launcher.started, c.started);
        ASSERT_FALSE(ui.Log().empty());
        EXPECT_NE(ui.Log().back().text.find(c.lastTextHas), std::string::npos) << ui.Log().back().text;
        EXPECT_NE(ui.Log().front().text.find("1.2.3.4"), std::string::npos) << "the version is told";
        for (const RecordedDialog& d : ui.Log()) EXPECT_EQ(d.text.find("失败"), std::string::npos);
    }
}

TEST(InstalledByPackage, OnlyWhenThePackagesFileListNamesThisManager) {
    test::Sandbox box;
    const std::string list = box.root() + "/tessaly.list";
    test::WriteFile(list, "/.\n/usr\n/usr/lib/tessaly\n/usr/lib/tessaly/WendelMgrP\n/usr/lib/tessaly/tessaly\n");
    EXPECT_TRUE(InstalledByPackage("/usr/lib/tessaly/", list));
    EXPECT_FALSE(InstalledByPackage("/usr/local/lib/tessaly/", list)); // installed by hand
    EXPECT_FALSE(InstalledByPackage("/home/u/tessaly/build/bin/", list));
    EXPECT_FALSE(InstalledByPackage("/usr/lib/tessaly/", box.root() + "/no such list"));
}

TEST(Manual, FoundInstalledOrBesideTheBuildAndOnlyWithItsFirstPage) {
    test::Sandbox box;
    const std::string installed = box.root() + "/usr/lib/tessaly/";
    const std::string built = box.root() + "/build/bin/";
    test::WriteFile(installed + "WendelMgrP", "");
    test::WriteFile(built + "WendelMgrP", "");
    EXPECT_EQ(FindManualFolder(installed), "");
    EXPECT_EQ(ManualPage(built, kManualHelpPage), "");

    test::WriteFile(box.root() + "/usr/share/tessaly/manual/help.html", "");
    EXPECT_EQ(FindManualFolder(installed), "") << "a manual without its first page";
    test::WriteFile(box.root() + "/usr/share/tessaly/manual/index.html", "");
    EXPECT_EQ(ManualPage(installed, kManualHelpPage),
              installed + "../../share/tessaly/manual/help.html");

    test::WriteFile(box.root() + "/build/manual/index.html", "");
    EXPECT_EQ(ManualPage(built, kManualIndexPage), built + "../manual/index.html");
    EXPECT_EQ(FindManualFolder(""), "");
}

} // namespace
} // namespace tessaly
