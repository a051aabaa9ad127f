#include "ApplicationTitle.h"
#include "Companions.h"
#include "Sandbox.h"
#include "ScriptedDialogs.h"

#include <gtest/gtest.h>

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
        for (const auto& a : args) line += " [" + a + "]";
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
             {"\"" + folder + "ROLARKDAEMONP\"", true},          // letter case does not matter
             {folder + "RolarkDaemonP", false},                   // without quotes
             {"\"/elsewhere/RolarkDaemonP\"", false},             // another folder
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

TEST_F(Companions, SwitchingWithElevationGoesThroughHalvine) {
    EXPECT_NE(SetAutostart(true, ctx), nullptr);
    EXPECT_NE(SetAutostart(false, ctx), nullptr);
    EXPECT_EQ(ui.Texts(),
              (std::vector<std::string>{
                  "温馨提示：\rTessaly2012将执行程序Halvine.exe修改注册表以实现自动提醒功能，请注意选择允许其运行！\r点击确定按钮继续",
                  "温馨提示：\rTessaly2012将执行程序Halvine.exe修改注册表以关闭自动提醒功能，请注意选择允许其运行！\r点击确定按钮继续"}));
    EXPECT_EQ(launcher.started,
              (std::vector<std::string>{"elevated " + box.programFolder() + "Halvine",
                                        "elevated " + box.programFolder() + "Halvine [clear_autoupdate]"}));
    EXPECT_FALSE(test::Exists(box.autostartFolder()));
}

TEST_F(Companions, SwitchingWithoutElevationChangesTheValueItself) {
    launcher.elevation = false;
    EXPECT_EQ(SetAutostart(true, ctx), nullptr);
    EXPECT_TRUE(CheckAutostartValue(*reg, box.programFolder(), CompanionProgram::Daemon));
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
    EXPECT_EQ(texts[0], "温馨提示：\rTessaly2012将修改注册表以实现自动提醒功能，若防毒软件拦截，请注意选择允许其运行！\r点击确定按钮继续");
    EXPECT_EQ(texts[1], "温馨提示：\rTessaly2012将修改注册表以关闭自动提醒功能，若防毒软件拦截，请注意选择允许其运行！\r点击确定按钮继续");
    EXPECT_EQ(texts[3], "关闭开机自动启动程序失败！\r这可能是因为防毒软件拦截或者未使用管理员权限打开程序");
    EXPECT_EQ(texts[5], "设定开机自动启动程序失败，这会导致生日提醒功能失效！\r这可能是因为防毒软件拦截或者未使用管理员权限打开程序");
    EXPECT_TRUE(launcher.started.empty());
}

TEST(HelperWatch, EachPrintedLineIsAPlainMessageCaptionedWithTheTitle) {
    Sandbox box;
    test::WriteFile(box.programFolder() + "helper",
                    "#!/bin/sh\nprintf 'first\\rline\\n'\nsleep 0.2\nprintf 'second\\nlast without end'\n",
                    0755);
    auto started = platform::Launch(box.programFolder() + "helper", {}, {.captureOutput = true});
    ASSERT_TRUE(started);
    HelperWatch watch(*started);
    ScriptedDialogs ui;
    EXPECT_TRUE(watch.Pump(ui)); // still running: returns at once
    watch.Wait(ui);
    EXPECT_TRUE(watch.Finished());
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"first\rline", "second", "last without end"}));
    for (const auto& d : ui.Log()) {
        EXPECT_EQ(d.kind, RecordedDialog::Kind::Message);
        EXPECT_EQ(d.caption, ApplicationTitle);
    }
}

} // namespace
} // namespace tessaly
