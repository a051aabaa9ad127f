#include "ApplicationTitle.h"
#include "Companions.h"
#include "KeeperDaemon.h"
#include "Sandbox.h"
#include "ScriptedDialogs.h"
#include "platform/MessagePort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace tessaly {
namespace {

using platform::RootKey;
using test::Sandbox;

// Records what would be started; `startable` lists the programs that exist.
class RecordingLauncher : public platform::Launcher {
public:
    bool elevation = true;
    std::vector<std::string> started;
    std::vector<std::string> opened;
    bool startSucceeds = false;

    static std::string Line(const std::string& p, const std::vector<std::string>& args) {
        std::string line = p;
        for (const auto& a : args)
            line += " [" + a + "]";
        return line;
    }
    bool Start(const std::string& p, const std::vector<std::string>& args) override {
        if (!startSucceeds) return false;
        started.push_back(Line(p, args));
        return true;
    }
    std::optional<platform::Started> StartElevated(const std::string& p,
                                                   const std::vector<std::string>& args,
                                                   bool captureOutput) override {
        started.push_back("elevated " + Line(p, args));
        EXPECT_TRUE(captureOutput);
        // a helper that has ended at once without a word
        return platform::Launch("/bin/true", {}, {.captureOutput = true});
    }
    bool Open(const std::string& url) override {
        opened.push_back(url);
        return true;
    }
    bool NeedsElevation() override { return elevation; }
};

class Companions : public ::testing::Test {
protected:
    Sandbox box;
    std::unique_ptr<platform::Registry> reg = platform::OpenSystemRegistry();
    RecordingLauncher launcher;
    ScriptedDialogs ui;
    CompanionContext ctx{box.programFolder(), *reg, launcher, ui};

    void PutRunValue(const std::string& data) {
        ASSERT_EQ(reg->WriteString(RootKey::LocalMachine, platform::kRunKey, "QMVNTLarkDae", data),
                  platform::RegStatus::Ok);
    }
};

TEST_F(Companions, AutostartValueIsCheckedWrittenRepairedAndDeleted) {
    const std::string folder = box.programFolder();
    EXPECT_FALSE(CheckAutostartValue(*reg, folder, CompanionProgram::Daemon));
    EXPECT_FALSE(DeleteAutostartValue(*reg, CompanionProgram::Daemon)); // no folder yet
    struct Case {
        std::string data;
        bool counts;
    };
    for (const Case& c : std::vector<Case>{
             {"\"" + folder + "RolarkDaemonP\"", true},
             {"\"" + folder + "ROLARKDAEMONP\"", true}, // letter case does not matter
             {folder + "RolarkDaemonP", false},         // without quotes
             {"\"/elsewhere/RolarkDaemonP\"", false},   // another folder
             {"\"" + folder + "RolarkDaemonP\" nostartcheck", false},
         }) {
        PutRunValue(c.data);
        EXPECT_EQ(CheckAutostartValue(*reg, folder, CompanionProgram::Daemon), c.counts) << c.data;
    }
    // repair: writing puts the expected quoted path back
    ASSERT_TRUE(WriteAutostartValue(*reg, folder, CompanionProgram::Daemon));
    EXPECT_TRUE(CheckAutostartValue(*reg, folder, CompanionProgram::Daemon));
    EXPECT_FALSE(CheckAutostartValue(*reg, folder, CompanionProgram::Notifier));
    EXPECT_TRUE(DeleteAutostartValue(*reg, CompanionProgram::Daemon));
    EXPECT_FALSE(test::Exists(box.autostartFolder() + "/QMVNTLarkDae.desktop"));
    EXPECT_FALSE(DeleteAutostartValue(*reg, CompanionProgram::Daemon));
}

// The entry is the user's own: even where the launcher would need elevation, no helper is
// started and the system's autostart folder is not touched.
TEST_F(Companions, SwitchingChangesTheUsersOwnEntryWithoutElevation) {
    SetAutostart(true, ctx);
    EXPECT_TRUE(CheckAutostartValue(*reg, box.programFolder(), CompanionProgram::Daemon));
    EXPECT_TRUE(test::Exists(box.autostartFolder() + "/QMVNTLarkDae.desktop"));
    SetAutostart(false, ctx);
    EXPECT_FALSE(test::Exists(box.autostartFolder() + "/QMVNTLarkDae.desktop"));
    EXPECT_EQ(ui.Log().size(), 2u);
    SetAutostart(false, ctx); // nothing left to delete
    // the autostart folder cannot be made: writing fails
    std::filesystem::remove_all(box.autostartFolder());
    test::WriteFile(box.autostartFolder(), "a file in the way");
    SetAutostart(true, ctx);
    const auto texts = ui.Texts();
    ASSERT_EQ(texts.size(), 6u);
    EXPECT_EQ(texts[0],
              "温馨提示：\rTessaly2012将添加开机自动启动项以实现自动提醒功能。\r点击确定按钮继续");
    EXPECT_EQ(texts[1],
              "温馨提示：\rTessaly2012将删除开机自动启动项以关闭自动提醒功能。\r点击确定按钮继续");
    EXPECT_EQ(texts[3], "删除开机自动启动项失败！\r请检查开机自动启动项所在文件夹的权限");
    EXPECT_EQ(
        texts[5],
        "设定开机自动启动项失败，这会导致生日提醒功能失效！\r请检查开机自动启动项所在文件夹的权限");
    EXPECT_TRUE(launcher.started.empty());
    EXPECT_FALSE(test::Exists(box.systemAutostartFolder()));
}

// An entry an earlier version left in the system folder with another program path does not
// count as on; switching on writes the user's entry over it, switching off hides it.
TEST_F(Companions, AnOldSystemEntryIsReplacedForTheUserAndLeftInPlace) {
    const std::string old = "[Desktop Entry]\nExec=\"/old/RolarkDaemonP\"\n";
    test::WriteFile(box.systemAutostartFolder() + "/QMVNTLarkDae.desktop", old);
    EXPECT_FALSE(CheckAutostartValue(*reg, box.programFolder(), CompanionProgram::Daemon));
    SetAutostart(true, ctx);
    EXPECT_TRUE(CheckAutostartValue(*reg, box.programFolder(), CompanionProgram::Daemon));
    SetAutostart(false, ctx);
    EXPECT_FALSE(CheckAutostartValue(*reg, box.programFolder(), CompanionProgram::Daemon));
    EXPECT_EQ(test::ReadFile(box.systemAutostartFolder() + "/QMVNTLarkDae.desktop"), old);
    EXPECT_EQ(ui.Texts().size(), 2u);
    EXPECT_TRUE(launcher.started.empty());
}

// Real-time reminders need both the daemon and the reminder program: the daemon started by the
// manager looks for the reminder program only hours later, so the manager starts what is missing.
TEST_F(Companions, StartingRemindersStartsWhatIsNotRunning) {
    launcher.startSucceeds = true;
    const std::string daemon = box.programFolder() + "RolarkDaemonP [nostartcheck]";
    const std::string notifier = box.programFolder() + "WendelNtyP";
    struct Case {
        bool daemonRuns, notifierRuns;
        std::vector<std::string> started;
    };
    const Case cases[] = {
        {false, false, {daemon, notifier}},
        {true, false, {notifier}},
        {false, true, {daemon}},
        {true, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.daemonRuns) + std::to_string(c.notifierRuns));
        std::unique_ptr<platform::MessagePort> daemonPort, notifierPort;
        if (c.daemonRuns) {
            ASSERT_EQ(platform::MessagePort::Create(kDaemonWindowClass, daemonPort),
                      platform::MessagePort::Outcome::Created);
        }
        if (c.notifierRuns) {
            ASSERT_EQ(platform::MessagePort::Create(kNotifierWindowClass, notifierPort),
                      platform::MessagePort::Outcome::Created);
        }
        launcher.started.clear();
        StartReminders(box.programFolder(), launcher);
        EXPECT_EQ(launcher.started, c.started);
    }
}

TEST_F(Companions, StoppingRemindersEndsTheDaemonAndTheReminderProgram) {
    std::unique_ptr<platform::MessagePort> daemonPort, notifierPort;
    ASSERT_EQ(platform::MessagePort::Create(kDaemonWindowClass, daemonPort),
              platform::MessagePort::Outcome::Created);
    ASSERT_EQ(platform::MessagePort::Create(kNotifierWindowClass, notifierPort),
              platform::MessagePort::Outcome::Created);
    StopReminders();
    EXPECT_EQ(daemonPort->Receive(), std::vector<std::string>{kDaemonStopMessage});
    const auto heard = notifierPort->Receive();
    EXPECT_NE(std::find(heard.begin(), heard.end(), kNotifierQuitMessage), heard.end());
}

} // namespace
} // namespace tessaly
