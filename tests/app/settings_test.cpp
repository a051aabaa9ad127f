/*
 * Tests TAppSettings against the platform registry, with the user's settings file kept inside a
 * sandbox and a keyring held in memory. MemorySecrets stands in for the Secret Service and can be
 * made to refuse. RewriteCounter wraps the real registry and counts how often a write left the
 * settings file changed, so the tests can check that a Save with nothing new writes nothing.
 * Together the cases cover defaults before and after Load, values of the wrong type, a hive that
 * cannot be read or written, damaged files restored from the ".bak" copy or reported, passwords
 * kept out of the hive, and the plain TRegistryEx reads and writes.
 */
#include "Sandbox.h"
#include "Settings.h"
#include "platform/Paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace tessaly {
namespace {

using platform::RegStatus;
using platform::RootKey;
using test::Sandbox;

// A keyring in memory; `answers` false stands for "no Secret Service".
class MemorySecrets : public platform::SecretStore {
public:
    // When false, Lookup finds nothing and Store keeps nothing and returns false. Clear still
    // erases but also returns false.
    bool answers = true;
    // Entries are keyed by the key and the name joined with "|", for example kSettingsKey +
    // "|wsp".
    std::map<std::string, std::string> items;
    std::optional<std::string> Lookup(const std::string& key, const std::string& name) override {
        // count is checked before operator[], so a miss does not insert an empty entry.
        if (!answers || !items.count(key + "|" + name)) return std::nullopt;
        return items[key + "|" + name];
    }
    bool Store(const std::string& key, const std::string& name, const std::string& s) override {
        if (answers) items[key + "|" + name] = s;
        return answers;
    }
    bool Clear(const std::string& key, const std::string& name) override {
        items.erase(key + "|" + name);
        return answers;
    }
};

// Passes every call to the real registry and counts how often the settings file was replaced or
// rewritten, looking at it after each change.
class RewriteCounter : public platform::Registry {
public:
    // last_ starts as the file's state when the counter is built, so the first counted write is
    // compared against that.
    explicit RewriteCounter(platform::Registry& real) : real_(real), last_(State()) {}
    int rewrites = 0;

    // Reads and KeyExists pass straight through uncounted. Only calls that can change the file go
    // through Counted.
    RegStatus KeyExists(RootKey r, const std::string& k) override { return real_.KeyExists(r, k); }
    RegStatus CreateKey(RootKey r, const std::string& k) override {
        return Counted(real_.CreateKey(r, k));
    }
    platform::RegResult<std::string> ReadString(RootKey r, const std::string& k,
                                                const std::string& n) override {
        return real_.ReadString(r, k, n);
    }
    platform::RegResult<std::uint32_t> ReadDword(RootKey r, const std::string& k,
                                                 const std::string& n) override {
        return real_.ReadDword(r, k, n);
    }
    RegStatus WriteString(RootKey r, const std::string& k, const std::string& n,
                          const std::string& v) override {
        return Counted(real_.WriteString(r, k, n, v));
    }
    RegStatus WriteDword(RootKey r, const std::string& k, const std::string& n,
                         std::uint32_t v) override {
        return Counted(real_.WriteDword(r, k, n, v));
    }
    RegStatus DeleteValue(RootKey r, const std::string& k, const std::string& n) override {
        return Counted(real_.DeleteValue(r, k, n));
    }
    RegStatus WriteValues(RootKey r, const std::string& k,
                          const std::vector<platform::RegValue>& v) override {
        return Counted(real_.WriteValues(r, k, v));
    }

private:
    // Fingerprints the hive by inode, modification time to the nanosecond, and size. Replacing the
    // file changes the inode, and rewriting it in place changes the time or size. Gives "missing"
    // when the file is absent.
    static std::string State() {
        struct stat st {};
        if (stat(platform::UserHivePath().c_str(), &st) != 0) return "missing";
        return std::to_string(st.st_ino) + ":" + std::to_string(st.st_mtim.tv_sec) + "." +
               std::to_string(st.st_mtim.tv_nsec) + ":" + std::to_string(st.st_size);
    }
    // Counts one rewrite for each call after which the fingerprint differs from the one before,
    // whatever status the call returned.
    RegStatus Counted(RegStatus status) {
        std::string now = State();
        if (now != last_) ++rewrites;
        last_ = std::move(now);
        return status;
    }

    // The wrapped registry is not owned and must outlive the counter.
    platform::Registry& real_;
    std::string last_;
};

class Settings : public ::testing::Test {
protected:
    // box is declared first, so it is constructed before the registry is opened and the secret
    // store is made.
    Sandbox box;
    std::unique_ptr<platform::Registry> reg = platform::OpenSystemRegistry();
    MemorySecrets secrets;

    // Each call builds and loads a new object, so it shows what is stored at that moment.
    TAppSettings Loaded() {
        TAppSettings s(kSettingsKey, *reg, secrets);
        s.Load();
        return s;
    }
    // An ASSERT failure inside these helpers returns only from the helper, not from the calling
    // test.
    void PutString(const std::string& name, const std::string& v) {
        ASSERT_EQ(reg->WriteString(RootKey::CurrentUser, kSettingsKey, name, v), RegStatus::Ok);
    }
    void PutDword(const std::string& name, std::uint32_t v) {
        ASSERT_EQ(reg->WriteDword(RootKey::CurrentUser, kSettingsKey, name, v), RegStatus::Ok);
    }
};

// Before Load, FirstRun and AutoStartup are false and DBFileName is a bare name. Loading for a new
// user sets all three differently, as the next test shows.
TEST_F(Settings, ConstructorDefaultsBeforeLoad) {
    TAppSettings s(kSettingsKey, *reg, secrets);
    EXPECT_EQ(s.NotifyDays, 5);
    EXPECT_EQ(s.DBFileName, "BirthNty.Dat");
    EXPECT_TRUE(s.orderasc && s.autodaemon && s.auto_check_update);
    EXPECT_FALSE(s.AutoStartup || s.wspsah || s.DelayShowNotify || s.NoNotifyNoPsw || s.FirstRun ||
                 s.m_total_count_readonly);
    EXPECT_EQ(s.orderindex + s.lastsaverecordcount, 0);
    EXPECT_TRUE(s.wsp.empty());
}

TEST_F(Settings, FreshUserGetsDefaultsAndTheFirstSaveWritesEveryValue) {
    TAppSettings s = Loaded();
    EXPECT_TRUE(s.FirstRun);
    EXPECT_EQ(reg->KeyExists(RootKey::CurrentUser, kSettingsKey), RegStatus::Ok);
    EXPECT_EQ(s.DBFileName, box.dataHome() + "/rlk2009/BirthNty.Dat");
    EXPECT_TRUE(s.AutoStartup && s.autodaemon && s.auto_check_update && s.orderasc);
    EXPECT_EQ(s.NotifyDays, 5);

    s.NotifyDays = 9;
    s.wspsah = true;
    s.orderindex = 3;
    s.Save();
    // Save stores runonce 0, but the object keeps reporting a first run until it is loaded again.
    EXPECT_TRUE(s.FirstRun); // stays for the rest of the run

    const auto dword = [&](const char* n) {
        return reg->ReadDword(RootKey::CurrentUser, kSettingsKey, n);
    };
    EXPECT_EQ(dword("runonce").value, 0u);
    EXPECT_TRUE(dword("runonce").ok());
    for (const char* name : {"DelayShowNotify", "AutoStartup", "auto_check_update", "autodaemon",
                             "orderindex", "lastsaverecordcount", "orderasc", "NoNotifyNoPsw",
                             "wspsah", "NotifyDays", "m_total_count_readonly"})
        EXPECT_TRUE(dword(name).ok()) << name;
    EXPECT_EQ(dword("NotifyDays").value, 9u);
    const std::string module = platform::GetModuleFilePath();
    // apppath is the module's folder with its trailing slash, for example "/opt/t/app" gives
    // "/opt/t/".
    EXPECT_EQ(reg->ReadString(RootKey::CurrentUser, kSettingsKey, "apppath").value,
              module.substr(0, module.rfind('/') + 1));
    EXPECT_EQ(reg->ReadString(RootKey::CurrentUser, kSettingsKey, "DBFileName").value,
              box.dataHome() + "/rlk2009/BirthNty.Dat");

    TAppSettings again = Loaded();
    EXPECT_FALSE(again.FirstRun);
    EXPECT_EQ(again.NotifyDays, 9);
    EXPECT_TRUE(again.wspsah);
    EXPECT_EQ(again.orderindex, 3);
}

TEST_F(Settings, SaveRewritesTheFileOnceAndNotAtAllWhenNothingChanged) {
    // Loading first creates the key, so that file change happens before the counter exists and is
    // not counted.
    TAppSettings first = Loaded(); // a fresh user: loading makes the settings key
    ASSERT_TRUE(first.FirstRun);
    RewriteCounter counter(*reg);
    TAppSettings s(kSettingsKey, counter, secrets);
    s.Load();
    // Forcing FirstRun makes this Save write every value, yet the file changes only once.
    s.FirstRun = true;
    s.Save();
    EXPECT_EQ(counter.rewrites, 1);

    // Each case loads anew through the counter and applies its change. Only Save's effect is then
    // counted. "the same values again" follows "several values" to show that storing equal values
    // leaves the file alone.
    const struct {
        const char* what;
        std::function<void(TAppSettings&)> change;
        int rewrites;
    } cases[] = {
        {"nothing changed", [](TAppSettings&) {}, 0},
        {"one number", [](TAppSettings& t) { t.NotifyDays = 12; }, 1},
        {"several values",
         [](TAppSettings& t) {
             t.orderasc = false;
             t.SupportPage = "页";
             t.orderindex = 2;
         },
         1},
        {"the same values again", [](TAppSettings&) {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TAppSettings t(kSettingsKey, counter, secrets);
        t.Load();
        c.change(t);
        // Reset after Load and the change, so only the writes from Save are counted.
        counter.rewrites = 0;
        t.Save();
        EXPECT_EQ(counter.rewrites, c.rewrites);
    }
    // The last two cases change nothing, so the values written by the earlier cases remain.
    TAppSettings read = Loaded();
    EXPECT_EQ(read.NotifyDays, 12);
    EXPECT_EQ(read.SupportPage, "页");
    EXPECT_FALSE(read.orderasc);
}

// A string where a DWORD is expected, or a DWORD where a string is expected, reads as the default.
// An empty DBFileName gives the default path, and any non-zero DWORD reads as true.
TEST_F(Settings, StoredValuesOfTheWrongTypeOrEmptyGiveTheirDefaults) {
    PutString("NotifyDays", "12");
    PutString("runonce", "0");
    PutString("DBFileName", "");
    PutString("orderasc", "0");
    PutDword("autodaemon", 7); // any non-zero DWORD is true
    PutDword("AutoStartup", 0);
    TAppSettings s = Loaded();
    EXPECT_EQ(s.NotifyDays, 5);
    // runonce stored as a string does not count, so this is still a first run.
    EXPECT_TRUE(s.FirstRun);
    EXPECT_EQ(s.DBFileName, box.dataHome() + "/rlk2009/BirthNty.Dat");
    EXPECT_TRUE(s.orderasc);
    EXPECT_TRUE(s.autodaemon);
    EXPECT_FALSE(s.AutoStartup);
    // a first run until a save rewrites "runonce" as a DWORD
    s.Save();
    EXPECT_FALSE(Loaded().FirstRun);
}

TEST_F(Settings, UnreadableHiveGivesDefaultsAndAFirstRun) {
    PutDword("NotifyDays", 30);
    PutDword("runonce", 0);
    std::filesystem::remove(box.hivePath());
    // A folder at the hive's path cannot be read, so Load falls back to defaults and Save raises.
    std::filesystem::create_directories(box.hivePath()); // a folder cannot be read as a hive
    TAppSettings s = Loaded();
    EXPECT_TRUE(s.FirstRun);
    EXPECT_EQ(s.NotifyDays, 5);
    EXPECT_TRUE(s.AutoStartup);
    EXPECT_THROW(s.Save(), ERegistryException);
}

TEST_F(Settings, RefusedWriteRaisesAndLeavesTheObjectAlone) {
    TAppSettings s = Loaded();
    s.NotifyDays = 40;
    // the settings folder replaced by a file: nothing can be written
    std::filesystem::remove_all(box.configHome() + "/rlk2009");
    test::WriteFile(box.configHome() + "/rlk2009", "not a folder");
    EXPECT_THROW(s.Save(), ERegistryException);
    // The failed Save leaves the in-memory value as it was set.
    EXPECT_EQ(s.NotifyDays, 40);
}

TEST_F(Settings, DamagedSettingsFileKeepsTheUserValuesAndACopy) {
    const std::string key = "[HKEY_CURRENT_USER\\Software\\Orvelle\\WendelMgr09]";
    const std::string values = "\"runonce\"=dword:00000000\r\n"
                               "\"NotifyDays\"=dword:0000000c\r\n"
                               "\"orderindex\"=dword:00000003\r\n"
                               "\"orderasc\"=dword:00000000\r\n"
                               "\"DBFileName\"=\"/srv/生日/BirthNty.Dat\"\r\n";
    std::string nulAtLineEnds;
    // Puts a NUL before every '\r', for example "x\r\n" becomes "x\0\r\n", so each line carries an
    // extra byte.
    for (const char c : "REGEDIT4\r\n\r\n" + key + "\r\n" + values) {
        if (c == '\r') nulAtLineEnds += '\0';
        nulAtLineEnds += c;
    }
    // The first case replaces the key line's closing bracket with byte 0x03. The value lines that
    // follow are still read.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"damaged key line",
         "REGEDIT4\r\n\r\n" + key.substr(0, key.size() - 1) + "\x03\r\n" + values},
        {"a NUL at each line end", nulAtLineEnds},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a new settings folder, so copies left by an earlier case do not
        // mix in.
        std::filesystem::remove_all(box.configHome() + "/rlk2009");
        std::filesystem::create_directories(box.configHome() + "/rlk2009");
        test::WriteFile(box.hivePath(), c.bytes, 0600);

        TAppSettings s = Loaded();
        EXPECT_FALSE(s.FirstRun);
        EXPECT_EQ(s.NotifyDays, 12);
        EXPECT_EQ(s.orderindex, 3);
        EXPECT_FALSE(s.orderasc);
        EXPECT_EQ(s.DBFileName, "/srv/生日/BirthNty.Dat");
        // Taking the report clears it, so the report taken after Save is the one that names the
        // saved copy.
        reg->TakeHiveDamage(); // the reading's report; the one after Save names the copy

        s.Save();
        const auto damage = reg->TakeHiveDamage();
        ASSERT_TRUE(damage);
        // The copy holds the damaged bytes unchanged, while the hive itself is rewritten whole.
        EXPECT_EQ(test::ReadFile(damage->copy), c.bytes);
        EXPECT_EQ(
            HiveDamageMessage(*damage),
            "设置文件已损坏：" + box.hivePath() + "\r其中 " + std::to_string(damage->damagedLines) +
                " 行无法完整读取，读不出的设置使用默认值。\r损坏的原文件已另存为：" + damage->copy);
        TAppSettings again = Loaded();
        EXPECT_EQ(again.NotifyDays, 12);
        EXPECT_EQ(again.DBFileName, "/srv/生日/BirthNty.Dat");
    }
}

// A settings file whose every line is well-formed but which lacks the settings key or its
// database entry lost what every save writes: the last good copy takes its place, the user is
// told once, and without a copy the default database never replaces the user's in the file.
TEST_F(Settings, DamagedSettingsWithoutTheDatabaseEntryAreRestoredFromTheLastGoodCopy) {
    {
        TAppSettings s = Loaded();
        s.DBFileName = "/srv/生日/BirthNty.Dat";
        s.NotifyDays = 12;
        // This Save writes the hive and a ".bak" copy equal to it.
        s.Save();
    }
    const std::string good = test::ReadFile(box.hivePath());
    ASSERT_EQ(test::ReadFile(box.hivePath() + ".bak"), good);
    const std::string section = "[HKEY_CURRENT_USER\\Software\\Orvelle\\WendelMgr09]";
    ASSERT_NE(good.find(section), std::string::npos);
    const std::size_t entry = good.find("\"DBFileName\"");
    // entryEnd lies just past the entry's CRLF, so the two substrings cut out exactly that line.
    const std::size_t entryEnd = good.find("\r\n", entry) + 2;
    const struct {
        const char* what;
        std::string bytes;
        std::string lacks;
    } cases[] = {
        {"a letter of the section name changed",
         std::string(good).replace(good.find("Orvelle"), 7, "Orvelie"),
         "其中没有本程序的设置项 [HKEY_CURRENT_USER\\Software\\Orvelle\\WendelMgr09]"},
        {"cut off at a line end before the database entry", good.substr(0, entry),
         "其中没有数据库文件的设置（DBFileName）"},
        {"the database entry missing", good.substr(0, entry) + good.substr(entryEnd),
         "其中没有数据库文件的设置（DBFileName）"},
    };
    // With a ".bak" present, Load restores it over the damaged hive, keeps the damaged bytes at a
    // path that ends SettingsDamage, and reports this only once.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::WriteFile(box.hivePath(), c.bytes, 0600);
        TAppSettings s = Loaded();
        EXPECT_EQ(s.DBFileName, "/srv/生日/BirthNty.Dat");
        EXPECT_EQ(s.NotifyDays, 12);
        EXPECT_FALSE(s.FirstRun);
        EXPECT_FALSE(s.DatabasePathLost);
        const std::string prefix = "设置文件已损坏：" + box.hivePath() + "\r" + c.lacks +
                                   "。\r已恢复为最近一次完整保存的设置：" + box.hivePath() +
                                   ".bak\r损坏的文件已另存为：";
        ASSERT_EQ(s.SettingsDamage.substr(0, prefix.size()), prefix);
        EXPECT_EQ(test::ReadFile(s.SettingsDamage.substr(prefix.size())), c.bytes);
        EXPECT_EQ(test::ReadFile(box.hivePath()), good);
        EXPECT_EQ(Loaded().SettingsDamage, ""); // told once
    }

    // Without a copy, Load uses the default database path in memory and sets DatabasePathLost.
    // Save then leaves DBFileName out of the hive and writes no ".bak".
    std::filesystem::remove(box.hivePath() + ".bak");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ", no copy");
        test::WriteFile(box.hivePath(), c.bytes, 0600);
        TAppSettings s = Loaded();
        EXPECT_TRUE(s.DatabasePathLost);
        EXPECT_FALSE(s.FirstRun);
        EXPECT_EQ(s.SettingsDamage, "设置文件已损坏：" + box.hivePath() + "\r" + c.lacks +
                                        "，也没有可用的设置备份（" + box.hivePath() + ".bak）。");
        EXPECT_EQ(s.DBFileName, box.dataHome() + "/rlk2009/BirthNty.Dat");
        // This Save must not write the default path over the lost one.
        s.Save(); // as the manager does at every start
        EXPECT_EQ(reg->ReadString(RootKey::CurrentUser, kSettingsKey, "DBFileName").status,
                  RegStatus::NotFound);
        EXPECT_FALSE(test::Exists(box.hivePath() + ".bak")) << "an incomplete file is no good copy";
        EXPECT_TRUE(Loaded().DatabasePathLost); // still said at the next start
    }
    // The user names the file again: it is written, and the settings are whole once more.
    TAppSettings s = Loaded();
    // Naming the database again makes Save write the entry, and a new ".bak" equal to the hive
    // follows.
    s.DBFileName = "/srv/生日/BirthNty.Dat";
    s.Save();
    TAppSettings again = Loaded();
    EXPECT_EQ(again.SettingsDamage, "");
    EXPECT_EQ(again.DBFileName, "/srv/生日/BirthNty.Dat");
    EXPECT_EQ(test::ReadFile(box.hivePath() + ".bak"), test::ReadFile(box.hivePath()));
}

// Files that are not damaged: a new user's, one whose first start ended before its first save,
// and the previous version's settings before the first run of this one.
TEST_F(Settings, SettingsWithoutTheDatabaseEntryThatAreNotDamaged) {
    // Three cases with no damage: no file, the settings key with no values, and a file holding
    // only a different key. Each is a first run with nothing reported.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"no file", ""},
        {"only the empty settings key",
         "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Orvelle\\WendelMgr09]\r\n"},
        {"the previous version's settings",
         "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Orvelle\\WendelMgr07]\r\n"
         "\"DBFileName\"=\"C:\\\\old\\\\BirthNty.Dat\"\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(box.hivePath());
        // An empty byte string stands for no file at all, so nothing is written.
        if (!c.bytes.empty()) test::WriteFile(box.hivePath(), c.bytes, 0600);
        TAppSettings s = Loaded();
        EXPECT_EQ(s.SettingsDamage, "");
        EXPECT_FALSE(s.DatabasePathLost);
        EXPECT_TRUE(s.FirstRun);
    }
}

// The password is stored only under kSettingsKey + "|wsp" in the keyring. Neither the value nor a
// "wsp" name appears in the hive.
TEST_F(Settings, PasswordLivesInTheKeyringNeverInTheHive) {
    TAppSettings s = Loaded();
    s.wsp = "pa\"ss";
    s.Save();
    EXPECT_EQ(secrets.items[std::string(kSettingsKey) + "|wsp"], "pa\"ss");
    EXPECT_EQ(test::ReadFile(box.hivePath()).find("pa\"ss"), std::string::npos);
    EXPECT_EQ(test::ReadFile(box.hivePath()).find("\"wsp\""), std::string::npos);
    EXPECT_EQ(Loaded().wsp, "pa\"ss");

    s.wsp.clear();
    // Saving an empty password clears the keyring entry.
    s.Save();
    EXPECT_TRUE(secrets.items.empty());

    // without a Secret Service nothing is kept, and the next start has no password
    secrets.answers = false;
    s.wsp = "lost";
    // Save returns false when the keyring refuses, and the password is not written to the hive
    // instead.
    EXPECT_FALSE(s.Save());
    EXPECT_EQ(Loaded().wsp, "");
    EXPECT_EQ(test::ReadFile(box.hivePath()).find("lost"), std::string::npos);
}

// A "wsp" value found in the hive is loaded. If the keyring takes it, Save deletes it from the
// hive. If not, Save returns false and the hive keeps it for the next start.
TEST_F(Settings, PasswordCarriedOverInAWindowsExportLeavesTheHiveOnlyForTheKeyring) {
    for (const bool keyring : {true, false}) {
        SCOPED_TRACE(keyring ? "keyring" : "no keyring");
        secrets.items.clear();
        secrets.answers = keyring;
        PutString("wsp", "old");
        TAppSettings s = Loaded();
        EXPECT_EQ(s.wsp, "old");
        EXPECT_EQ(s.Save(), keyring);
        const auto inHive = reg->ReadString(RootKey::CurrentUser, kSettingsKey, "wsp");
        if (keyring) {
            EXPECT_EQ(secrets.items[std::string(kSettingsKey) + "|wsp"], "old");
            EXPECT_EQ(inHive.status, RegStatus::NotFound);
        } else {
            EXPECT_EQ(inHive.value, "old"); // still there for the next start
            EXPECT_EQ(Loaded().wsp, "old");
        }
    }
}

TEST_F(Settings, DatabaseParametersKeepPathAndPasswordApart) {
    TAppSettings s = Loaded();
    s.DBFileName = "BirthNty.Dat";
    s.Save();
    EXPECT_EQ(reg->ReadString(RootKey::CurrentUser, kSettingsKey, "DBFileName").value,
              "BirthNty.Dat");
    const std::string cwd = std::filesystem::current_path().string();
    // A relative DBFileName is resolved against the working folder. The password is returned in
    // its own field, so text in it never changes the path.
    const auto params = s.GetConnectionParams("a\";Data Source=/etc/passwd");
    EXPECT_EQ(params.path, cwd + "/BirthNty.Dat");
    EXPECT_EQ(params.password, "a\";Data Source=/etc/passwd");
    s.DBFileName = "/data/../data/x.Dat";
    // DatabasePath removes ".." steps by reading the path alone, without touching the filesystem.
    EXPECT_EQ(s.DatabasePath(), "/data/x.Dat");
}

// The ...Def reads return the default for no open key, a missing value, a value of the wrong type,
// or an empty string. ReadInteger raises on a missing value, ReadString returns "" for a missing
// value and raises on the wrong type, and writes raise on a key opened read-only.
TEST(RegistryEx, ReadsWithDefaultsNeverRaise) {
    Sandbox box;
    auto reg = platform::OpenSystemRegistry();
    TRegistryEx r(*reg);
    EXPECT_EQ(r.ReadIntegerDef("x", 4), 4); // no key open
    ASSERT_TRUE(r.OpenKey("Software\\T", true));
    r.WriteInteger("n", -2);
    r.WriteString("s", "text");
    r.WriteString("empty", "");
    EXPECT_EQ(r.ReadIntegerDef("n", 4), -2);
    EXPECT_EQ(r.ReadIntegerDef("s", 4), 4);
    EXPECT_TRUE(r.ReadBoolDef("n", false));
    EXPECT_EQ(r.ReadStringDef("s", "d"), "text");
    EXPECT_EQ(r.ReadStringDef("n", "d"), "d");
    EXPECT_EQ(r.ReadStringDef("empty", "d"), "d");
    EXPECT_EQ(r.ReadStringDef("missing", "d"), "d");
    EXPECT_THROW(r.ReadInteger("missing"), ERegistryException);
    EXPECT_EQ(r.ReadString("missing"), "");
    EXPECT_THROW(r.ReadString("n"), ERegistryException);
    EXPECT_TRUE(r.DeleteValue("n"));
    EXPECT_FALSE(r.DeleteValue("n"));
    EXPECT_FALSE(r.OpenKeyReadOnly("Software\\Missing"));
    ASSERT_TRUE(r.OpenKeyReadOnly("Software\\T"));
    EXPECT_THROW(r.WriteInteger("n", 1), ERegistryException);
}

} // namespace
} // namespace tessaly
