#include "Sandbox.h"
#include "platform/Registry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tessaly::platform {
namespace {

using test::Sandbox;
constexpr RootKey HKCU = RootKey::CurrentUser;
constexpr RootKey HKLM = RootKey::LocalMachine;
const char kKey[] = "Software\\Orvelle\\WendelMgr09";

TEST(UserHive, TypedValuesAndTheirFailures) {
    Sandbox box;
    auto reg = OpenSystemRegistry();
    EXPECT_EQ(reg->KeyExists(HKCU, kKey), RegStatus::NotFound);
    EXPECT_EQ(reg->ReadString(HKCU, kKey, "x").status, RegStatus::NotFound);

    ASSERT_EQ(reg->WriteString(HKCU, kKey, "DBFileName", "/d/生日.Dat"), RegStatus::Ok);
    ASSERT_EQ(reg->WriteDword(HKCU, kKey, "NotifyDays", 0xFFFFFFFFu), RegStatus::Ok);
    EXPECT_EQ(reg->KeyExists(HKCU, "software\\orvelle"), RegStatus::Ok);
    EXPECT_EQ(reg->ReadString(HKCU, kKey, "dbfilename").value, "/d/生日.Dat");
    EXPECT_EQ(reg->ReadDword(HKCU, kKey, "NotifyDays").value, 0xFFFFFFFFu);
    EXPECT_EQ(reg->ReadDword(HKCU, kKey, "DBFileName").status, RegStatus::WrongType);
    EXPECT_EQ(reg->ReadString(HKCU, kKey, "NotifyDays").status, RegStatus::WrongType);
    EXPECT_EQ(reg->WriteString(HKCU, kKey, "Bad", "two\nlines"), RegStatus::WriteFailed);

    struct stat st{};
    ASSERT_EQ(stat(box.hivePath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(test::ReadFile(box.hivePath()).rfind("REGEDIT4\r\n", 0), 0u);

    EXPECT_EQ(reg->DeleteValue(HKCU, kKey, "NOTIFYDAYS"), RegStatus::Ok);
    EXPECT_EQ(reg->DeleteValue(HKCU, kKey, "NotifyDays"), RegStatus::NotFound);
}

TEST(UserHive, DamagedHiveIsCopiedAsItWasBeforeItIsRewritten) {
    Sandbox box;
    const std::string damaged =
        "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Orvelle\\WendelMgr09\r\n"
        "\"NotifyDays\"=dword:00000009\r\n"
        "what is this line\r\n";
    std::filesystem::create_directories(box.configHome() + "/rlk2009");
    test::WriteFile(box.hivePath(), damaged, 0600);
    auto reg = OpenSystemRegistry();
    EXPECT_EQ(reg->ReadDword(HKCU, kKey, "NotifyDays").value, 9u);
    auto report = reg->TakeHiveDamage();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->file, box.hivePath());
    EXPECT_EQ(report->damagedLines, 2u);
    EXPECT_EQ(report->copy, ""); // nothing rewritten yet
    EXPECT_EQ(test::ReadFile(box.hivePath()), damaged);

    ASSERT_EQ(reg->WriteDword(HKCU, kKey, "orderindex", 2), RegStatus::Ok);
    report = reg->TakeHiveDamage();
    ASSERT_TRUE(report);
    ASSERT_NE(report->copy, "");
    EXPECT_EQ(report->copy.rfind(box.hivePath() + ".damaged-", 0), 0u);
    EXPECT_EQ(test::ReadFile(report->copy), damaged);
    struct stat st {};
    ASSERT_EQ(stat(report->copy.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(reg->ReadDword(HKCU, kKey, "NotifyDays").value, 9u);
    EXPECT_EQ(reg->ReadDword(HKCU, kKey, "orderindex").value, 2u);

    // the rewritten hive reads whole: no more copies, nothing more to report
    ASSERT_EQ(reg->WriteDword(HKCU, kKey, "orderindex", 3), RegStatus::Ok);
    EXPECT_FALSE(reg->TakeHiveDamage());
    std::size_t copies = 0;
    for (const auto& e : std::filesystem::directory_iterator(box.configHome() + "/rlk2009"))
        copies += e.path().filename().string().find(".damaged-") != std::string::npos;
    EXPECT_EQ(copies, 1u);
}

TEST(UserHive, UnreadableHiveIsReportedAndNeverOverwritten) {
    Sandbox box;
    // A folder in the hive's place cannot be read, whoever we are.
    std::filesystem::create_directories(box.hivePath() + "/inner");
    auto reg = OpenSystemRegistry();
    EXPECT_EQ(reg->ReadString(HKCU, kKey, "x").status, RegStatus::Unreadable);
    EXPECT_EQ(reg->KeyExists(HKCU, kKey), RegStatus::Unreadable);
    EXPECT_NE(reg->WriteDword(HKCU, kKey, "x", 1), RegStatus::Ok);
    EXPECT_TRUE(std::filesystem::is_directory(box.hivePath() + "/inner"));
}

TEST(UserHive, ConcurrentWritersLoseNoValue) {
    Sandbox box;
    constexpr int kWriters = 4, kValues = 40;
    std::vector<pid_t> children;
    for (int w = 0; w < kWriters; ++w) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            auto reg = OpenSystemRegistry();
            bool ok = true;
            for (int i = 0; i < kValues; ++i)
                ok &= reg->WriteDword(HKCU, kKey, "w" + std::to_string(w) + "_" + std::to_string(i),
                                      static_cast<std::uint32_t>(i)) == RegStatus::Ok;
            _exit(ok ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (const pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    auto reg = OpenSystemRegistry();
    for (int w = 0; w < kWriters; ++w)
        for (int i = 0; i < kValues; ++i) {
            const auto r = reg->ReadDword(HKCU, kKey, "w" + std::to_string(w) + "_" + std::to_string(i));
            ASSERT_TRUE(r.ok()) << w << " " << i;
            EXPECT_EQ(r.value, static_cast<std::uint32_t>(i));
        }
    // no temp file is left beside the hive
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(box.configHome() + "/rlk2009"))
        files += e.path().filename() != "user.reg.lock";
    EXPECT_EQ(files, 1);
}

TEST(RunKey, ValuesAreAutostartEntries) {
    Sandbox box;
    auto reg = OpenSystemRegistry();
    const std::string data = "\"/opt/tes saly/50%/RolarkDaemonP\"";
    EXPECT_EQ(reg->KeyExists(HKLM, kRunKey), RegStatus::NotFound);
    EXPECT_EQ(reg->DeleteValue(HKLM, kRunKey, "QMVNTLarkDae"), RegStatus::NotFound);
    // the folder is created when writing
    ASSERT_EQ(reg->WriteString(HKLM, "software\\microsoft\\windows\\currentversion\\run",
                               "QMVNTLarkDae", data),
              RegStatus::Ok);
    const std::string entryPath = box.autostartFolder() + "/QMVNTLarkDae.desktop";
    const std::string entry = test::ReadFile(entryPath);
    EXPECT_NE(entry.find("[Desktop Entry]\nType=Application\n"), std::string::npos);
    EXPECT_NE(entry.find("\nExec=\"/opt/tes saly/50%%/RolarkDaemonP\"\n"), std::string::npos);
    EXPECT_EQ(reg->ReadString(HKLM, kRunKey, "QMVNTLarkDae").value, data);
    EXPECT_EQ(reg->ReadDword(HKLM, kRunKey, "QMVNTLarkDae").status, RegStatus::WrongType);
    EXPECT_EQ(reg->ReadString(HKLM, kRunKey, "QMVNTLark").status, RegStatus::NotFound);
    EXPECT_EQ(reg->WriteString(HKLM, "SOFTWARE\\Other", "x", "y"), RegStatus::AccessDenied);

    // a valid autostart entry by the freedesktop.org validator
    EXPECT_EQ(system(("desktop-file-validate '" + entryPath + "'").c_str()), 0);

    EXPECT_EQ(reg->DeleteValue(HKLM, kRunKey, "QMVNTLarkDae"), RegStatus::Ok);
    EXPECT_FALSE(test::Exists(entryPath));
}

TEST(RunKey, ExecLineOfAHandWrittenEntryIsTheValue) {
    Sandbox box;
    test::WriteFile(box.autostartFolder() + "/QMVNTLark.desktop",
                    "[Desktop Action x]\nExec=wrong\n[Desktop Entry]\nName=n\nExecute=no\n"
                    "Exec = \"/a\\\\b/WendelNtyP\"\n");
    test::WriteFile(box.autostartFolder() + "/NoExec.desktop", "[Desktop Entry]\nName=n\n");
    auto reg = OpenSystemRegistry();
    EXPECT_EQ(reg->ReadString(HKLM, kRunKey, "QMVNTLark").value, "\"/a\\b/WendelNtyP\"");
    EXPECT_EQ(reg->ReadString(HKLM, kRunKey, "NoExec").status, RegStatus::WrongType);
}

TEST(RunKey, FolderListFollowsXdgConfigDirs) {
    Sandbox box;
    const struct {
        std::optional<std::string> value;
        std::vector<std::string> folders;
    } cases[] = {
        {std::nullopt, {"/etc/xdg/autostart"}},
        {"", {"/etc/xdg/autostart"}},
        {"relative:also/relative", {"/etc/xdg/autostart"}},
        {"/etc/xdg/xdg-ubuntu:/etc/xdg", {"/etc/xdg/xdg-ubuntu/autostart", "/etc/xdg/autostart"}},
        {"/a/:rel::/b:/a", {"/a/autostart", "/b/autostart"}},
    };
    for (const auto& c : cases) {
        box.SetEnv("XDG_CONFIG_DIRS", c.value);
        EXPECT_EQ(AutostartFolders(), c.folders) << c.value.value_or("(unset)");
    }
}

// A session that puts its own folder before the base one, as Ubuntu's does
// (XDG_CONFIG_DIRS=/etc/xdg/xdg-ubuntu:/etc/xdg), and a writer started through pkexec, which sees
// no XDG_CONFIG_DIRS and so only the base folder.
TEST(RunKey, TheSessionsSearchFindsWhatAWriterWithoutTheSessionsFoldersWrote) {
    Sandbox box;
    const std::string desktopFolder = box.root() + "/etc/xdg/xdg-ubuntu";
    const std::string session = desktopFolder + ":" + box.configDir();
    const std::string inDesktop = desktopFolder + "/autostart/QMVNTLarkDae.desktop";
    const std::string inBase = box.autostartFolder() + "/QMVNTLarkDae.desktop";
    auto reg = OpenSystemRegistry();

    box.SetEnv("XDG_CONFIG_DIRS", box.configDir());
    ASSERT_EQ(reg->WriteString(HKLM, kRunKey, "QMVNTLarkDae", "\"/p/RolarkDaemonP\""),
              RegStatus::Ok);
    box.SetEnv("XDG_CONFIG_DIRS", session);
    EXPECT_EQ(reg->KeyExists(HKLM, kRunKey), RegStatus::Ok);
    EXPECT_EQ(reg->ReadString(HKLM, kRunKey, "QMVNTLarkDae").value, "\"/p/RolarkDaemonP\"");
    // with the session's folders, a new value goes where the session found the old one
    ASSERT_EQ(reg->WriteString(HKLM, kRunKey, "QMVNTLarkDae", "\"/q/RolarkDaemonP\""),
              RegStatus::Ok);
    EXPECT_FALSE(test::Exists(inDesktop));
    EXPECT_NE(test::ReadFile(inBase).find("Exec=\"/q/RolarkDaemonP\""), std::string::npos);
    // and a new entry goes into the base folder too
    ASSERT_EQ(reg->WriteString(HKLM, kRunKey, "QMVNTLark", "\"/q/WendelNtyP\""), RegStatus::Ok);
    EXPECT_TRUE(test::Exists(box.autostartFolder() + "/QMVNTLark.desktop"));

    // An entry in the more important folder hides the other: it is the one read and rewritten.
    test::WriteFile(inDesktop, "[Desktop Entry]\nExec=\"/old/RolarkDaemonP\"\n");
    EXPECT_EQ(reg->ReadString(HKLM, kRunKey, "QMVNTLarkDae").value, "\"/old/RolarkDaemonP\"");
    ASSERT_EQ(reg->WriteString(HKLM, kRunKey, "QMVNTLarkDae", "\"/r/RolarkDaemonP\""),
              RegStatus::Ok);
    EXPECT_EQ(reg->ReadString(HKLM, kRunKey, "QMVNTLarkDae").value, "\"/r/RolarkDaemonP\"");
    EXPECT_NE(test::ReadFile(inBase).find("Exec=\"/q/RolarkDaemonP\""), std::string::npos);

    // Deleting removes it from every folder, so no older entry comes to light.
    EXPECT_EQ(reg->DeleteValue(HKLM, kRunKey, "QMVNTLarkDae"), RegStatus::Ok);
    EXPECT_FALSE(test::Exists(inDesktop));
    EXPECT_FALSE(test::Exists(inBase));
    EXPECT_EQ(reg->ReadString(HKLM, kRunKey, "QMVNTLarkDae").status, RegStatus::NotFound);
    EXPECT_EQ(reg->DeleteValue(HKLM, kRunKey, "QMVNTLarkDae"), RegStatus::NotFound);
}

} // namespace
} // namespace tessaly::platform
