/*
 * Tests the registry that OpenSystemRegistry returns, each test inside a fresh Sandbox whose paths
 * point into a private tree. Current-user keys live in a text hive file, and the tests check its
 * typed values, case-blind names, file mode, damaged and unreadable files, and writers in forked
 * processes. The local-machine run key is kept as autostart desktop entries. Those tests check the
 * entry format, the folder order taken from XDG_CONFIG_DIRS, and that entries in system folders
 * are read but never changed.
 */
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
// Short aliases for the two root keys the tests use.
constexpr RootKey HKCU = RootKey::CurrentUser;
constexpr RootKey HKLM = RootKey::LocalMachine;
// Backslash-separated key path shared by the user-hive tests.
const char kKey[] = "Software\\Orvelle\\WendelMgr09";

TEST(UserHive, TypedValuesAndTheirFailures) {
    Sandbox box;
    auto reg = OpenSystemRegistry();
    // Nothing has been written in the fresh sandbox, so the key and its values both report
    // NotFound rather than an error.
    EXPECT_EQ(reg->KeyExists(HKCU, kKey), RegStatus::NotFound);
    EXPECT_EQ(reg->ReadString(HKCU, kKey, "x").status, RegStatus::NotFound);

    // The value holds non-ASCII text, so its encoding must survive being written to the hive and
    // read back.
    ASSERT_EQ(reg->WriteString(HKCU, kKey, "DBFileName", "/d/生日.Dat"), RegStatus::Ok);
    // 0xFFFFFFFF is the largest dword, so a signed or narrower store would show up on the read
    // below.
    ASSERT_EQ(reg->WriteDword(HKCU, kKey, "NotifyDays", 0xFFFFFFFFu), RegStatus::Ok);
    // A parent of kKey, spelled in another case, counts as existing: key names match without case
    // and parents exist once a child is written.
    EXPECT_EQ(reg->KeyExists(HKCU, "software\\orvelle"), RegStatus::Ok);
    // Value names also match without case.
    EXPECT_EQ(reg->ReadString(HKCU, kKey, "dbfilename").value, "/d/生日.Dat");
    EXPECT_EQ(reg->ReadDword(HKCU, kKey, "NotifyDays").value, 0xFFFFFFFFu);
    // Each typed getter refuses a value of the other type with WrongType instead of converting it.
    EXPECT_EQ(reg->ReadDword(HKCU, kKey, "DBFileName").status, RegStatus::WrongType);
    EXPECT_EQ(reg->ReadString(HKCU, kKey, "NotifyDays").status, RegStatus::WrongType);
    // A newline in string data is refused, because the hive keeps one entry per line.
    EXPECT_EQ(reg->WriteString(HKCU, kKey, "Bad", "two\nlines"), RegStatus::WriteFailed);

    struct stat st {};
    // The hive is created readable and writable by its owner only (mode 0600).
    ASSERT_EQ(stat(box.hivePath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // rfind with position 0 is a starts-with test: the hive must begin with its header line and a
    // CRLF ending.
    EXPECT_EQ(test::ReadFile(box.hivePath()).rfind("REGEDIT4\r\n", 0), 0u);

    // Deleting also matches the value name without case; the second delete finds nothing.
    EXPECT_EQ(reg->DeleteValue(HKCU, kKey, "NOTIFYDAYS"), RegStatus::Ok);
    EXPECT_EQ(reg->DeleteValue(HKCU, kKey, "NotifyDays"), RegStatus::NotFound);
}

TEST(UserHive, DamagedHiveIsCopiedAsItWasBeforeItIsRewritten) {
    Sandbox box;
    // Two lines are damaged: the key header lacks its closing bracket, and the last line is
    // neither header nor value. The dword line between them still reads as 9.
    const std::string damaged =
        "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Orvelle\\WendelMgr09\r\n"
        "\"NotifyDays\"=dword:00000009\r\n"
        "what is this line\r\n";
    // The hive's folder is created first so WriteFile can place the damaged hive where the
    // registry looks for it.
    std::filesystem::create_directories(box.configHome() + "/rlk2009");
    test::WriteFile(box.hivePath(), damaged, 0600);
    auto reg = OpenSystemRegistry();
    EXPECT_EQ(reg->ReadDword(HKCU, kKey, "NotifyDays").value, 9u);
    // Only reading has happened, so the report names the file and counts its two bad lines, but no
    // copy exists yet.
    auto report = reg->TakeHiveDamage();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->file, box.hivePath());
    EXPECT_EQ(report->damagedLines, 2u);
    EXPECT_EQ(report->copy, ""); // nothing rewritten yet
    // Reading leaves the damaged file byte for byte as it was.
    EXPECT_EQ(test::ReadFile(box.hivePath()), damaged);

    // The first write rewrites the hive, so the damaged bytes are first kept in a file named after
    // the hive plus ".damaged-" and a suffix, with the same 0600 mode.
    ASSERT_EQ(reg->WriteDword(HKCU, kKey, "orderindex", 2), RegStatus::Ok);
    report = reg->TakeHiveDamage();
    ASSERT_TRUE(report);
    ASSERT_NE(report->copy, "");
    EXPECT_EQ(report->copy.rfind(box.hivePath() + ".damaged-", 0), 0u);
    EXPECT_EQ(test::ReadFile(report->copy), damaged);
    struct stat st {};
    ASSERT_EQ(stat(report->copy.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The rewrite keeps the value salvaged from the damaged hive next to the new one.
    EXPECT_EQ(reg->ReadDword(HKCU, kKey, "NotifyDays").value, 9u);
    EXPECT_EQ(reg->ReadDword(HKCU, kKey, "orderindex").value, 2u);

    // the rewritten hive reads whole: no more copies, nothing more to report
    ASSERT_EQ(reg->WriteDword(HKCU, kKey, "orderindex", 3), RegStatus::Ok);
    // This write found a whole hive, so it makes no report and no second copy.
    EXPECT_FALSE(reg->TakeHiveDamage());
    std::size_t copies = 0;
    // Counts the damaged copies in the hive folder: two writes must still have left exactly one.
    for (const auto& e : std::filesystem::directory_iterator(box.configHome() + "/rlk2009"))
        copies += e.path().filename().string().find(".damaged-") != std::string::npos;
    EXPECT_EQ(copies, 1u);
}

TEST(UserHive, UnreadableHiveIsReportedAndNeverOverwritten) {
    Sandbox box;
    // A folder in the hive's place cannot be read, whoever we are.
    std::filesystem::create_directories(box.hivePath() + "/inner");
    auto reg = OpenSystemRegistry();
    // A hive that exists but cannot be read gives Unreadable, not NotFound, so callers do not take
    // it for an empty hive.
    EXPECT_EQ(reg->ReadString(HKCU, kKey, "x").status, RegStatus::Unreadable);
    EXPECT_EQ(reg->KeyExists(HKCU, kKey), RegStatus::Unreadable);
    // Any failing status will do, as long as the write does not replace the folder; the next line
    // checks that the folder is still there.
    EXPECT_NE(reg->WriteDword(HKCU, kKey, "x", 1), RegStatus::Ok);
    EXPECT_TRUE(std::filesystem::is_directory(box.hivePath() + "/inner"));
}

// Four forked processes each write 40 distinct values into the same key. All 160 values must be
// present afterwards, so no writer may drop values that another wrote in between.
TEST(UserHive, ConcurrentWritersLoseNoValue) {
    Sandbox box;
    constexpr int kWriters = 4, kValues = 40;
    std::vector<pid_t> children;
    for (int w = 0; w < kWriters; ++w) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Each child opens its own registry after the fork, so no open instance is shared
            // across processes.
            auto reg = OpenSystemRegistry();
            bool ok = true;
            for (int i = 0; i < kValues; ++i)
                ok &= reg->WriteDword(HKCU, kKey, "w" + std::to_string(w) + "_" + std::to_string(i),
                                      static_cast<std::uint32_t>(i)) == RegStatus::Ok;
            // _exit ends the child without atexit handlers or stdio flushing, which would
            // otherwise run copies of the parent's state. The exit code tells the parent whether
            // every write returned Ok.
            _exit(ok ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (const pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        // The test fails if a child crashed or if any of its writes failed.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // A fresh instance in the parent reads the hive that all the children wrote.
    auto reg = OpenSystemRegistry();
    for (int w = 0; w < kWriters; ++w)
        for (int i = 0; i < kValues; ++i) {
            const auto r =
                reg->ReadDword(HKCU, kKey, "w" + std::to_string(w) + "_" + std::to_string(i));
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
    // The data is quoted and holds a space and a percent sign, to test escaping: the Exec line
    // must double the % as desktop entries require, and reading must undo that.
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
    // Reading gives back the data as written, with the single %.
    EXPECT_EQ(reg->ReadString(HKLM, kRunKey, "QMVNTLarkDae").value, data);
    // Run values are strings only.
    EXPECT_EQ(reg->ReadDword(HKLM, kRunKey, "QMVNTLarkDae").status, RegStatus::WrongType);
    // Entry names must match whole; a prefix of an existing name is not found.
    EXPECT_EQ(reg->ReadString(HKLM, kRunKey, "QMVNTLark").status, RegStatus::NotFound);
    // Every local-machine key other than the run key is refused with AccessDenied.
    EXPECT_EQ(reg->WriteString(HKLM, "SOFTWARE\\Other", "x", "y"), RegStatus::AccessDenied);

    // a valid autostart entry by the freedesktop.org validator
    EXPECT_EQ(system(("desktop-file-validate '" + entryPath + "'").c_str()), 0);

    // Writing never creates the system autostart folder; only the user's folder is written.
    EXPECT_FALSE(test::Exists(box.systemAutostartFolder()));

    EXPECT_EQ(reg->DeleteValue(HKLM, kRunKey, "QMVNTLarkDae"), RegStatus::Ok);
    // With no system entry of that name, deleting removes the user's file.
    EXPECT_FALSE(test::Exists(entryPath));
}

TEST(RunKey, ExecLineOfAHandWrittenEntryIsTheValue) {
    Sandbox box;
    // The Exec under a different group and the Execute key must be ignored, and spaces around "="
    // are allowed. The doubled backslash in the file unescapes to one backslash in the value.
    test::WriteFile(box.autostartFolder() + "/QMVNTLark.desktop",
                    "[Desktop Action x]\nExec=wrong\n[Desktop Entry]\nName=n\nExecute=no\n"
                    "Exec = \"/a\\\\b/WendelNtyP\"\n");
    test::WriteFile(box.autostartFolder() + "/NoExec.desktop", "[Desktop Entry]\nName=n\n");
    auto reg = OpenSystemRegistry();
    EXPECT_EQ(reg->ReadString(HKLM, kRunKey, "QMVNTLark").value, "\"/a\\b/WendelNtyP\"");
    // An entry that exists but has no Exec line reads as WrongType, not NotFound.
    EXPECT_EQ(reg->ReadString(HKLM, kRunKey, "NoExec").status, RegStatus::WrongType);
}

TEST(RunKey, FolderListIsTheUsersFolderThenXdgConfigDirs) {
    Sandbox box;
    const std::string own = box.configHome() + "/autostart";
    const struct {
        std::optional<std::string> value;
        std::vector<std::string> folders;
    } cases[] = {
        {std::nullopt, {own, "/etc/xdg/autostart"}},
        {"", {own, "/etc/xdg/autostart"}},
        {"relative:also/relative", {own, "/etc/xdg/autostart"}},
        {"/etc/xdg/xdg-ubuntu:/etc/xdg",
         {own, "/etc/xdg/xdg-ubuntu/autostart", "/etc/xdg/autostart"}},
        {"/a/:rel::/b:/a", {own, "/a/autostart", "/b/autostart"}},
    };
    for (const auto& c : cases) {
        // SetEnv with nullopt unsets the variable.
        box.SetEnv("XDG_CONFIG_DIRS", c.value);
        EXPECT_EQ(AutostartFolders(), c.folders) << c.value.value_or("(unset)");
    }
    // Without XDG_CONFIG_HOME, the user's folder is .config/autostart under the home directory.
    box.SetEnv("XDG_CONFIG_HOME", std::nullopt);
    EXPECT_EQ(AutostartFolders().front(), box.home() + "/.config/autostart");
}

// Entries that earlier versions wrote into a system folder are found (the takeover reads the old
// program folder from them) but never changed: the user's own entry of that name replaces them,
// and a hidden one switches them off for this user.
TEST(RunKey, SystemEntriesAreReadButOnlyTheUsersFolderIsWritten) {
    Sandbox box;
    const std::string systemEntry = box.systemAutostartFolder() + "/QMVNTLarkDae.desktop";
    const std::string own = box.autostartFolder() + "/QMVNTLarkDae.desktop";
    const std::string old = "[Desktop Entry]\nExec=\"/old/RolarkDaemonP\"\n";
    test::WriteFile(systemEntry, old);
    auto reg = OpenSystemRegistry();
    // With no user entry, reading falls through to the system folder.
    EXPECT_EQ(reg->ReadString(HKLM, kRunKey, "QMVNTLarkDae").value, "\"/old/RolarkDaemonP\"");

    // The write goes to the user's folder, and that entry shadows the system one of the same name.
    ASSERT_EQ(reg->WriteString(HKLM, kRunKey, "QMVNTLarkDae", "\"/p/RolarkDaemonP\""),
              RegStatus::Ok);
    EXPECT_EQ(reg->ReadString(HKLM, kRunKey, "QMVNTLarkDae").value, "\"/p/RolarkDaemonP\"");
    EXPECT_NE(test::ReadFile(own).find("Exec=\"/p/RolarkDaemonP\""), std::string::npos);

    // With a system entry beneath it, deleting leaves a Hidden=true user entry instead of a
    // missing file. The session then skips the system entry too, so reading gives NotFound.
    EXPECT_EQ(reg->DeleteValue(HKLM, kRunKey, "QMVNTLarkDae"), RegStatus::Ok);
    EXPECT_EQ(reg->ReadString(HKLM, kRunKey, "QMVNTLarkDae").status, RegStatus::NotFound);
    EXPECT_NE(test::ReadFile(own).find("\nHidden=true\n"), std::string::npos);
    EXPECT_EQ(system(("desktop-file-validate '" + own + "'").c_str()), 0);
    // A hidden entry is already no value, so a second delete reports NotFound.
    EXPECT_EQ(reg->DeleteValue(HKLM, kRunKey, "QMVNTLarkDae"), RegStatus::NotFound);
    // The system entry is never changed.
    EXPECT_EQ(test::ReadFile(systemEntry), old);

    // writing again brings the value back over the hidden entry
    ASSERT_EQ(reg->WriteString(HKLM, kRunKey, "QMVNTLarkDae", "\"/q/RolarkDaemonP\""),
              RegStatus::Ok);
    EXPECT_EQ(reg->ReadString(HKLM, kRunKey, "QMVNTLarkDae").value, "\"/q/RolarkDaemonP\"");

    // without a system entry below, deleting removes the user's entry
    std::filesystem::remove(systemEntry);
    EXPECT_EQ(reg->DeleteValue(HKLM, kRunKey, "QMVNTLarkDae"), RegStatus::Ok);
    EXPECT_FALSE(test::Exists(own));
}

// An entry the session would not start is no value, in whichever folder it decides.
TEST(RunKey, EntriesTheSessionSkipsAreNoValue) {
    Sandbox box;
    auto reg = OpenSystemRegistry();
    const struct {
        const char* keys;
        RegStatus read;
    } cases[] = {
        {"Exec=/p/RolarkDaemonP\nHidden=true\n", RegStatus::NotFound},
        {"Exec=/p/RolarkDaemonP\nX-GNOME-Autostart-enabled=false\n", RegStatus::NotFound},
        {"Exec=/p/RolarkDaemonP\nHidden=false\nX-GNOME-Autostart-enabled=true\n", RegStatus::Ok},
    };
    // The same rules hold whether the entry sits in the user's folder or in a system folder.
    for (const std::string& folder : {box.autostartFolder(), box.systemAutostartFolder()}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(folder + ": " + c.keys);
            test::WriteFile(folder + "/QMVNTLarkDae.desktop",
                            std::string("[Desktop Entry]\n") + c.keys);
            EXPECT_EQ(reg->ReadString(HKLM, kRunKey, "QMVNTLarkDae").status, c.read);
        }
        // Removed after each pass, so the user's leftover entry does not shadow the system-folder
        // entries in the next pass.
        std::filesystem::remove(folder + "/QMVNTLarkDae.desktop");
    }
}

} // namespace
} // namespace tessaly::platform
