// Runs the real tessaly program on database files in a sandboxed home: the record commands, the
// password handling of --db and --password-stdin, and compact and passwd.
#include "RunCommand.h"
#include "Sandbox.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using tessaly::test::ReadFile;
using tessaly::test::WriteFile;

using Outcome = tessaly::test::CommandOutcome;

class CliRecords : public ::testing::Test {
protected:
    // No keyring answers here: the real user's keyring is never reached.
    CliRecords() { sandbox.SetEnv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + sandbox.root() + "/no-bus"); }

    // Runs tessaly with `args`, feeding `input` on standard input.
    Outcome Run(const std::string& args, const std::string& input = "") {
        return tessaly::test::RunCommand(TESSALY_BIN, args, input);
    }

    std::string ConfiguredDb() const { return sandbox.dataHome() + "/rlk2009/BirthNty.Dat"; }

    tessaly::test::Sandbox sandbox;
};

TEST_F(CliRecords, AddListUpcomingDelete) {
    EXPECT_EQ(Run("add --name \"O'Brien 100%\" --lunar 2020-4-12 --leap --note 'a\"b' --sex 男").out, "1\n");
    EXPECT_EQ(Run("add --name 张三 --gregorian 1990-03-12 --phone 138 --points 7").out, "2\n");
    EXPECT_TRUE(tessaly::test::Exists(ConfiguredDb()));

    Outcome r = Run("list");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "1\tO'Brien 100%\t农历 2020-闰4-12\t\ta\"b\n2\t张三\t公历 1990-3-12\t138\t\n");
    EXPECT_EQ(Run("list --search 100%").out, "1\tO'Brien 100%\t农历 2020-闰4-12\t\ta\"b\n");

    r = Run("list --json --search 张");
    EXPECT_EQ(r.out,
              "[{\"IID\":2,\"FName\":\"张三\",\"BYear\":1990,\"BMonth\":3,\"BDay\":12,"
              "\"FGregorian\":true,\"FCaption\":\"\",\"TelNum1\":\"138\",\"TelNum2\":\"\","
              "\"EMail1\":\"\",\"EMail2\":\"\",\"cardnum\":\"\",\"accountvalue\":7}]\n");

    // 2020-06-01 is leap 4-10 of 2020.
    EXPECT_EQ(Run("upcoming --today 2020-06-01 --days 3").out,
              "1\tO'Brien 100%\t农历 2020-闰4-12\t\ta\"b\n");
    EXPECT_EQ(Run("upcoming --today 2021-03-10 --days 2").out, "2\t张三\t公历 1990-3-12\t138\t\n");
    EXPECT_EQ(Run("upcoming --today 2021-03-10").out, "2\t张三\t公历 1990-3-12\t138\t\n");
    EXPECT_EQ(Run("upcoming --today 2021-03-10 --days 1").out, "");

    EXPECT_EQ(Run("delete 1").exitCode, 0);
    r = Run("delete 1");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("没有编号为 1 的记录"), std::string::npos);
    EXPECT_EQ(Run("list").out, "2\t张三\t公历 1990-3-12\t138\t\n");
}

TEST_F(CliRecords, BadInputEndsWithExitCodeTwo) {
    const char* cases[] = {
        "add --name x --gregorian 2001-02-29",
        "add --name x --lunar 2021-4-12 --leap",
        "add --gregorian 2001-02-02",
        "add --name x",
        "add --name x --gregorian 2001-1-1 --lunar 2001-1-1",
        "add --name x --gregorian 2001-1-1 --sex 其他",
        "add --name x --gregorian 2001-1-1 --points 1.5",
        "add --name x --gregorian 2001-1-1 --phone",
        "list --bogus",
        "upcoming --days -1",
        "upcoming --today 2021-13-01",
        "delete abc",
        "delete",
        "compact extra",
    };
    for (const char* args : cases) {
        const Outcome r = Run(args);
        EXPECT_EQ(r.exitCode, 2) << args;
        EXPECT_EQ(r.out, "") << args;
        EXPECT_TRUE(r.err.starts_with("tessaly: ")) << args << ": " << r.err;
    }
    EXPECT_FALSE(tessaly::test::Exists(ConfiguredDb()));
}

TEST_F(CliRecords, PasswordProtectedFileGivenWithDb) {
    // Make a protected copy through the configured database, then work on the copy.
    ASSERT_EQ(Run("add --name 秘密的人 --gregorian 1990-1-1").exitCode, 0);
    ASSERT_EQ(Run("passwd", "s3cret\n").out, "好像成功了！\n");
    EXPECT_EQ(ReadFile(ConfiguredDb()).find("秘密的人"), std::string::npos);
    const std::string copy = sandbox.root() + "/copy.dat";
    WriteFile(copy, ReadFile(ConfiguredDb()));
    const std::string hive = ReadFile(sandbox.hivePath());

    struct Case {
        const char* args;
        const char* input;
        int exitCode;
        const char* error;
    };
    const Case cases[] = {
        {"list", "", 2, "数据库密码错误"},
        {"--password-stdin list", "wrong\n", 2, "数据库密码错误"},
        {"--password-stdin list", "", 2, "标准输入中没有密码"},
        {"--password-stdin list", "s3cret\n", 0, ""},
    };
    for (const Case& c : cases) {
        const Outcome r = Run("--db " + copy + " " + c.args, c.input);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args << " " << r.err;
        EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
    }
    EXPECT_EQ(Run("--db " + copy + " --password-stdin list", "s3cret\n").out,
              "1\t秘密的人\t公历 1990-1-1\t\t\n");

    EXPECT_EQ(Run("--db " + copy + " --password-stdin compact", "s3cret\n").out, "好像成功了！\n");
    EXPECT_EQ(Run("--db " + copy + " --password-stdin passwd", "s3cret\n\n").out, "好像成功了！\n");
    EXPECT_NE(ReadFile(copy).find("秘密的人"), std::string::npos); // no password: plain again
    EXPECT_EQ(Run("--db " + copy + " list").out, "1\t秘密的人\t公历 1990-1-1\t\t\n");
    // Working on another file leaves the configured settings as they were.
    EXPECT_EQ(ReadFile(sandbox.hivePath()), hive);

    const Outcome missing = Run("--db " + sandbox.root() + "/none.dat list");
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.err.find("数据库文件不存在"), std::string::npos);
}

// Files that are no database of ours end with the reason in Chinese, never with a signal and never
// with a password question.
TEST_F(CliRecords, FilesThatAreNotOursGiveTheReason) {
    const std::string fixtures = TESSALY_STORE_FIXTURES;
    struct Case {
        std::string content;
        const char* reason;
    };
    const Case cases[] = {
        {ReadFile(fixtures + "/damaged_schema_1.Dat"),
         "数据库文件已损坏（malformed database schema"},
        {ReadFile(fixtures + "/damaged_schema_2.Dat"),
         "数据库文件已损坏（malformed database schema"},
        {"张三,1980-5-17\n", "这是一个文本文件，不是数据库文件。"},
    };
    const std::string file = sandbox.root() + "/given.dat";
    for (const Case& c : cases) {
        WriteFile(file, c.content);
        const Outcome r = Run("--db " + file + " add --name x --gregorian 1990-1-1");
        EXPECT_EQ(r.exitCode, 2) << r.err;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("数据库密码错误"), std::string::npos) << r.err;
        EXPECT_EQ(ReadFile(file), c.content);
    }
}

TEST_F(CliRecords, OldLibraryFileWithItsPassword) {
    const std::string file = sandbox.root() + "/old.dat";
    WriteFile(file, ReadFile(std::string(TESSALY_STORE_FIXTURES) + "/v3_password.Dat"));
    const Outcome r = Run("--db " + file + " --password-stdin list", "旧密码1\n");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "1\t张三\t公历 1980-5-17\t13800138000\t老同学\n"
                     "2\t李四\t农历 2023-闰2-10\t\t\n"
                     "3\tAlice\t公历 2000-2-29\t\t\n");
    EXPECT_EQ(r.err, "");
}

// A configured file that is away (a drive not mounted) is never replaced by a new empty one.
TEST_F(CliRecords, MissingConfiguredFileStopsAndChangesNothing) {
    ASSERT_EQ(Run("add --name 张三 --gregorian 1990-3-12").exitCode, 0);
    const std::string away = sandbox.root() + "/usb/BirthNty.Dat";
    std::string hive = ReadFile(sandbox.hivePath());
    const std::string line = "\"DBFileName\"=\"" + ConfiguredDb() + "\"";
    ASSERT_NE(hive.find(line), std::string::npos) << hive;
    hive.replace(hive.find(line), line.size(), "\"DBFileName\"=\"" + away + "\"");
    WriteFile(sandbox.hivePath(), hive, 0600);
    const std::string records = ReadFile(ConfiguredDb());

    for (const char* args : {"list", "add --name 李四 --gregorian 1990-3-12"}) {
        const Outcome r = Run(args);
        EXPECT_EQ(r.exitCode, 2) << args;
        EXPECT_NE(r.err.find("找不到数据库文件：" + away), std::string::npos) << r.err;
    }
    EXPECT_EQ(ReadFile(sandbox.hivePath()), hive);
    // Not even the folder appears: it may be where the drive is mounted.
    EXPECT_FALSE(tessaly::test::Exists(sandbox.root() + "/usb"));
    EXPECT_EQ(ReadFile(ConfiguredDb()), records);
}

} // namespace
