// Runs the real tessaly program on database files that are new, missing or wrong, and on file
// names relative to the caller's folder.
#include "CliFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace {

namespace fs = std::filesystem;

using tessaly::test::Exists;
using tessaly::test::ReadFile;
using tessaly::test::WriteFile;

using Outcome = tessaly::test::CommandOutcome;
using CliDatabaseFile = tessaly::test::CliFixture;

unsigned ModeOf(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return 0;
    return st.st_mode & 07777;
}

std::string ProgramFolder() {
    return fs::path(TESSALY_BIN).parent_path().string();
}

TEST_F(CliDatabaseFile, InitMakesAPrivateDatabaseAndNeverOverwrites) {
    const std::string work = WorkIn("work");
    fs::create_directories(work + "/folder");
    fs::create_symlink(work + "/target.dat", work + "/link.dat");

    const struct {
        const char* args;
        const char* input;
        int exitCode;
        std::string out;
        std::string err;
    } cases[] = {
        {"--db new.dat init", "", 0, "已新建数据库: " + work + "/new.dat\n", ""},
        {"--db new.dat init", "", 2, "",
         "tessaly: 文件已经存在，不会覆盖它: " + work + "/new.dat\n"},
        {"--db new.dat --create list", "", 2, "",
         "tessaly: 文件已经存在，不会覆盖它: " + work + "/new.dat\n"},
        {"--db new.dat list", "", 0, "", ""},
        {"--db enc.dat --password-stdin init", "pw\n", 0, "已新建数据库: " + work + "/enc.dat\n",
         ""},
        {"--db enc.dat --password-stdin list", "pw\n", 0, "", ""},
        {"--db made.dat --create add --name 甲 --gregorian 1990-1-1", "", 0, "1\n", ""},
        {"--db made.dat list", "", 0, "1\t甲\t公历 1990-1-1\t\t\n", ""},
        {"--db alone.dat --create", "", 0, "已新建数据库: " + work + "/alone.dat\n", ""},
        {"--create list", "", 2, "",
         "tessaly: --create 需要 --db FILE 指定要新建的文件（设置中的数据库用 tessaly init）\n"},
        {"--db no/such/x.dat init", "", 2, "", "tessaly: 文件夹不存在: " + work + "/no/such\n"},
        {"--db folder init", "", 2, "",
         "tessaly: 这是一个文件夹，不能新建数据库: " + work + "/folder\n"},
        // A link is never followed to make its target.
        {"--db link.dat init", "", 2, "",
         "tessaly: 文件已经存在，不会覆盖它: " + work + "/link.dat\n"},
        {"--db extra.dat init now", "", 2, "", "tessaly: 多余的参数: now\n"},
    };
    for (const auto& c : cases) {
        const Outcome r = Run(c.args, c.input);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args;
        EXPECT_EQ(r.out, c.out) << c.args;
        EXPECT_EQ(r.err, c.err) << c.args;
    }
    for (const char* made : {"new.dat", "enc.dat", "made.dat", "alone.dat"})
        EXPECT_EQ(ModeOf(work + "/" + made), 0600u) << made;
    EXPECT_FALSE(Exists(work + "/target.dat"));
    EXPECT_FALSE(Exists(work + "/extra.dat"));

    // The password protects the new file.
    EXPECT_EQ(ReadFile(work + "/enc.dat").find("SQLite format 3"), std::string::npos);
    EXPECT_NE(Run("--db enc.dat list").err.find("数据库密码错误"), std::string::npos);
}

TEST_F(CliDatabaseFile, InitMakesTheConfiguredDatabaseOnce) {
    const Outcome first = Run("init");
    EXPECT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(first.out, "已新建数据库: " + ConfiguredDb() + "\n");
    EXPECT_EQ(ModeOf(ConfiguredDb()), 0600u);
    ASSERT_EQ(Run("add --name 乙 --gregorian 1990-1-1").out, "1\n");

    const std::string before = ReadFile(ConfiguredDb());
    const Outcome again = Run("init");
    EXPECT_EQ(again.exitCode, 2);
    EXPECT_EQ(again.err, "tessaly: 文件已经存在，不会覆盖它: " + ConfiguredDb() + "\n");
    EXPECT_EQ(ReadFile(ConfiguredDb()), before);
    EXPECT_EQ(Run("list").out, "1\t乙\t公历 1990-1-1\t\t\n");
}

TEST_F(CliDatabaseFile, MessagesSayWhatIsWrongWithTheFile) {
    const std::string work = WorkIn("work");
    fs::create_directories(work + "/folder");
    WriteFile(work + "/notes.txt", "这不是数据库\n");
    WriteFile(work + "/empty.dat", "");

    const struct {
        const char* args;
        std::string err;
    } cases[] = {
        {"--db folder list", "tessaly: 这是一个文件夹，不是数据库文件: " + work + "/folder\n"},
        {"--db notes.txt list",
         "tessaly: " + work + "/notes.txt: 这是一个文本文件，不是数据库文件。\n"},
        {"--db empty.dat list", "tessaly: 文件是空的，不是数据库文件: " + work + "/empty.dat\n"},
        {"--db none.dat add --name 甲 --gregorian 1990-1-1",
         "tessaly: 数据库文件不存在: " + work + "/none.dat\n"},
        {"import none.ntd", "tessaly: 要导入的文件不存在: none.ntd\n"},
        {"import folder", "tessaly: 要导入的是一个文件夹，不是文件: folder\n"},
    };
    for (const auto& c : cases) {
        const Outcome r = Run(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args;
        EXPECT_EQ(r.out, "") << c.args;
        EXPECT_EQ(r.err, c.err) << c.args;
    }
    // Nothing was made on the way: not the file, not the configured database.
    EXPECT_FALSE(Exists(work + "/none.dat"));
    EXPECT_FALSE(Exists(ConfiguredDb()));
    EXPECT_EQ(ReadFile(work + "/empty.dat"), "");

    // The configured database is checked the same way.
    fs::create_directories(ConfiguredDb());
    const Outcome folder = Run("list");
    EXPECT_EQ(folder.exitCode, 2);
    EXPECT_EQ(folder.err, "tessaly: 这是一个文件夹，不是数据库文件: " + ConfiguredDb() + "\n");
}

// A path longer than the system takes, made of names of allowed length.
std::string TooLongPath(const std::string& root) {
    std::string path = root;
    while (path.size() <= 4200)
        path += "/" + std::string(200, 'd');
    return path + "/BirthNty.Dat";
}

// Runs tessaly as an ordinary user: the user the tests run as, or nobody when that is root (who
// may enter every folder).
std::string AsOrdinaryUser() {
    if (geteuid() != 0) return TESSALY_BIN;
    return std::string("setpriv --reuid=65534 --regid=65534 --clear-groups ") + TESSALY_BIN;
}

// A database path that cannot be looked at, given with --db or as the configured file: the
// command says which path and why, in Chinese, and changes nothing.
TEST_F(CliDatabaseFile, PathsThatCannotBeLookedAtAreExplained) {
    // An ordinary user must be able to reach the sandbox to meet the locked folder in it.
    fs::permissions(sandbox.root(), fs::perms::others_exec | fs::perms::group_exec,
                    fs::perm_options::add);
    const std::string loop = Path("loop.dat");
    fs::create_symlink(loop, loop);
    fs::create_directories(Path("locked"));
    WriteFile(Path("locked/BirthNty.Dat"), "");
    fs::permissions(Path("locked"), fs::perms::owner_all);
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
        {loop, "符号链接太多，可能是一个链接的循环"},
        {Path(std::string(300, 'n') + ".dat"), "文件名太长"},
        {TooLongPath(sandbox.root()), "文件名太长"},
        {Path("locked/BirthNty.Dat"), "没有权限"},
    };
    const std::string hiveStart =
        "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Orvelle\\WendelMgr09]\r\n";
    fs::create_directories(fs::path(sandbox.hivePath()).parent_path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.substr(0, 80));
        const std::string hive = hiveStart + "\"DBFileName\"=\"" + c.path + "\"\r\n";
        WriteFile(sandbox.hivePath(), hive, 0644);
        for (const std::string& args : {"--db '" + c.path + "' list", std::string("list")}) {
            const Outcome r = tessaly::test::RunCommand(AsOrdinaryUser(), args);
            EXPECT_EQ(r.exitCode, 2) << args << "\n" << r.err;
            EXPECT_NE(r.err.find(c.path + ": 无法访问这个路径：" + c.reason), std::string::npos)
                << args << "\n"
                << r.err;
        }
        EXPECT_EQ(ReadFile(sandbox.hivePath()), hive);
    }
}

// A command that may not write the database file reports it with the command that repairs it,
// and never starts anything that asks for administrator rights.
TEST_F(CliDatabaseFile, ReadOnlyDatabaseIsReportedWithTheRepairCommand) {
    fs::permissions(sandbox.root(), fs::perms::others_exec | fs::perms::group_exec,
                    fs::perm_options::add);
    const std::string file = Path("shared/BirthNty.Dat");
    fs::create_directories(Path("shared"));
    fs::permissions(Path("shared"),
                    fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    ASSERT_EQ(Run("--db " + file + " init").exitCode, 0);
    fs::permissions(file, fs::perms::owner_read | fs::perms::others_read);
    // A stand-in for pkexec that leaves a mark when it is started.
    const std::string bin = Path("bin");
    fs::create_directories(bin);
    WriteFile(bin + "/pkexec", "#!/bin/sh\ntouch " + Path("pkexec-ran") + "\n", 0755);
    sandbox.SetEnv("PATH", bin + ":" + std::getenv("PATH"));

    const std::string before = ReadFile(file);
    const Outcome r = tessaly::test::RunCommand(
        AsOrdinaryUser(), "--db " + file + " add --name 甲 --gregorian 1990-1-1");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("没有写入数据库文件的权限: " + file), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("setfacl"), std::string::npos) << r.err;
    EXPECT_FALSE(Exists(Path("pkexec-ran")));
    EXPECT_EQ(ReadFile(file), before);
}

// Without a session bus, a command uses no keyring: it starts no bus of its own (which would
// outlive it) and says why no password came from the keyring.
TEST_F(CliDatabaseFile, NoSessionBusMeansNoKeyringAndNoBusStarted) {
    ASSERT_EQ(Run("--password-stdin init", "pw\n").exitCode, 0);
    const std::string bin = Path("bin");
    fs::create_directories(bin);
    for (const char* program : {"dbus-launch", "dbus-daemon", "gnome-keyring-daemon"})
        WriteFile(bin + "/" + program, "#!/bin/sh\ntouch " + Path("bus-started") + "\nexit 1\n",
                  0755);
    sandbox.SetEnv("PATH", bin + ":" + std::getenv("PATH"));
    sandbox.SetEnv("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
    sandbox.SetEnv("DISPLAY", ":97");

    const Outcome r = Run("list");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "tessaly: 数据库需要密码，但没有会话总线（D-Bus），所以没有从密钥环读取密码；"
                     "请用 --password-stdin 在标准输入中给出密码: " +
                         ConfiguredDb() + "\n");
    EXPECT_FALSE(Exists(Path("bus-started")));
    EXPECT_EQ(Run("--password-stdin list", "pw\n").exitCode, 0);
}

TEST_F(CliDatabaseFile, FileNamesAreRelativeToTheCallersFolder) {
    const std::string work = WorkIn("work");
    ASSERT_EQ(Run("add --name 甲 --gregorian 1990-1-1 --phone 138").exitCode, 0);

    // Unusual names, so that a run that writes into the program folder harms nothing there.
    const std::string exported = "cli-relative-export.ntd";
    const std::string phones = "cli-relative-phones.txt";
    const Outcome exportRun = Run("export " + exported);
    const Outcome phonesRun = Run("phones " + phones);
    const Outcome importRun = Run("import " + exported);
    const std::string program = ProgramFolder() + "/";
    const bool wroteIntoProgram = Exists(program + exported) || Exists(program + phones);
    fs::remove(program + exported);
    fs::remove(program + phones);

    EXPECT_FALSE(wroteIntoProgram);
    EXPECT_EQ(exportRun.exitCode, 0) << exportRun.err;
    EXPECT_EQ(phonesRun.exitCode, 0) << phonesRun.err;
    EXPECT_TRUE(Exists(work + "/" + exported));
    EXPECT_EQ(ReadFile(work + "/" + phones), "138\r\n");
    EXPECT_EQ(importRun.exitCode, 0) << importRun.err;
    EXPECT_TRUE(importRun.out.starts_with("哈哈哈！导入的记录已经存在并且都是相同的"))
        << importRun.out;

    // --db names a file in the caller's folder too.
    EXPECT_EQ(Run("--db own.dat init").exitCode, 0);
    EXPECT_TRUE(Exists(work + "/own.dat"));
}

// A relative database path in the settings belongs to the program folder, as for the manager,
// and stays relative in the settings.
TEST_F(CliDatabaseFile, ARelativeConfiguredDatabaseBelongsToTheProgramFolder) {
    const std::string db = Path("data/birth.Dat");
    // The folder of a file the user chose is never made: it may be a drive that is away.
    fs::create_directories(fs::path(db).parent_path());
    const std::string relative = fs::relative(db, ProgramFolder()).string();
    ASSERT_FALSE(relative.empty());
    fs::create_directories(fs::path(sandbox.hivePath()).parent_path());
    const std::string hive =
        "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Orvelle\\WendelMgr09]\r\n"
        "\"DBFileName\"=\"" +
        relative + "\"\r\n";
    WriteFile(sandbox.hivePath(), hive);
    const std::string work = WorkIn("elsewhere");

    const Outcome init = Run("init");
    EXPECT_EQ(init.out, "已新建数据库: " + db + "\n") << init.err;
    EXPECT_EQ(Run("add --name 丙 --gregorian 1990-1-1").out, "1\n");
    EXPECT_EQ(Run("list").out, "1\t丙\t公历 1990-1-1\t\t\n");
    EXPECT_TRUE(Exists(db));
    EXPECT_TRUE(fs::is_empty(work));
    EXPECT_NE(ReadFile(sandbox.hivePath()).find("\"DBFileName\"=\"" + relative + "\""),
              std::string::npos);
}

} // namespace
