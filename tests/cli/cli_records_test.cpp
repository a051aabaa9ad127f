// Runs the real tessaly program on database files in a sandboxed home: the record commands, the
// password handling of --db and --password-stdin, and compact and passwd.
#include "CliFixture.h"
#include "Connection.h"
#include "ListSearch.h"
#include "Query.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

namespace {

using tessaly::test::ReadFile;
using tessaly::test::WriteFile;

using Outcome = tessaly::test::CommandOutcome;
using CliRecords = tessaly::test::CliFixture;

TEST_F(CliRecords, AddListUpcomingDelete) {
    EXPECT_EQ(
        Run("add --name \"O'Brien 100%\" --lunar 2020-4-12 --leap --note 'a\"b' --sex 男").out,
        "1\n");
    EXPECT_EQ(Run("add --name 张三 --gregorian 1990-03-12 --phone 138 --points 7").out, "2\n");
    EXPECT_TRUE(tessaly::test::Exists(ConfiguredDb()));

    Outcome r = Run("list");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "1\tO'Brien 100%\t农历 2020-闰4-12\t\ta\"b\n2\t张三\t公历 1990-3-12\t138\t\n");
    EXPECT_EQ(Run("list --search 100%").out, "1\tO'Brien 100%\t农历 2020-闰4-12\t\ta\"b\n");

    r = Run("list --json --search 张");
    EXPECT_EQ(r.out, "[{\"IID\":2,\"FName\":\"张三\",\"BYear\":1990,\"BMonth\":3,\"BDay\":12,"
                     "\"FGregorian\":true,\"FCaption\":\"\",\"TelNum1\":\"138\",\"TelNum2\":\"\","
                     "\"EMail1\":\"\",\"EMail2\":\"\",\"cardnum\":\"\",\"accountvalue\":7}]\n");

    // 2020-06-01 is leap 4-10 of 2020: the leap 4-12 of 2020 is the day of birth, no birthday.
    EXPECT_EQ(Run("upcoming --today 2020-06-01 --days 3").out, "");
    // 2022-05-11 is 4-11 of 2022, a year without a leap month 4.
    EXPECT_EQ(Run("upcoming --today 2022-05-11 --days 3").out,
              "1\tO'Brien 100%\t农历 2020-闰4-12\t\ta\"b\t2022-05-12\t1天后\t2岁\n");
    EXPECT_EQ(Run("upcoming --today 2021-03-10 --days 2").out,
              "2\t张三\t公历 1990-3-12\t138\t\t2021-03-12\t2天后\t31岁\n");
    EXPECT_EQ(Run("upcoming --today 2021-03-10").out,
              "2\t张三\t公历 1990-3-12\t138\t\t2021-03-12\t2天后\t31岁\n");
    EXPECT_EQ(Run("upcoming --today 2021-03-10 --days 1").out, "");

    EXPECT_EQ(Run("delete 1").exitCode, 0);
    r = Run("delete 1");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("没有编号为 1 的记录"), std::string::npos);
    EXPECT_EQ(Run("list").out, "2\t张三\t公历 1990-3-12\t138\t\n");
}

// The record numbers at the start of the lines of `list`'s output.
std::set<long long> ListedIids(const std::string& out) {
    std::set<long long> iids;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        iids.insert(std::stoll(line.substr(0, line.find('\t'))));
    return iids;
}

// The command line finds, for each keyword, the records the window's search statement finds: the
// keyword in the name, the memo, the first phone number, the card number or the points.
TEST_F(CliRecords, SearchFindsWhatTheWindowsSearchStatementFinds) {
    for (const char* add : {"--name 张三 --gregorian 1985-6-3 --note 老同学 --phone 13800138000",
                            "--name 张三丰 --gregorian 1990-1-2 --phone 555",
                            "--name Tom --gregorian 1970-2-3 --note TOMATO --points 1380",
                            "--name 王五 --gregorian 1960-3-4 --note 张家的 --card VIP-380",
                            "--name 赵六 --gregorian 1961-3-4 --note '打九折 50%'"})
        ASSERT_EQ(Run(std::string("add ") + add).exitCode, 0) << add;

    tessaly::store::Connection connection;
    connection.Open(ConfiguredDb(), "");
    tessaly::store::Query statement(&connection);
    statement.SetSQL(tessaly::store::kListSearchSql);
    const int iid = [&] {
        statement.SetParameters({tessaly::store::SqlValue("%%")});
        statement.Open();
        return statement.FindField("IID");
    }();
    for (const char* keyword :
         {"张", "张三丰", "tom", "138", "380", "1380", "VIP", "家", "九%", "5_", "没有", ""}) {
        statement.SetParameters({tessaly::store::SqlValue(std::string("%") + keyword + "%")});
        statement.Open();
        std::set<long long> expected;
        for (int row = 0; row < statement.RecordCount(); ++row)
            expected.insert(std::get<std::int64_t>(statement.ValueAt(row, iid)));
        const Outcome listed = Run(std::string("list --search '") + keyword + "'");
        EXPECT_EQ(listed.exitCode, 0) << keyword << ": " << listed.err;
        EXPECT_EQ(ListedIids(listed.out), expected) << keyword;
    }
}

// Settings that lost the database entry are restored from their last good copy, which is said
// once; without a copy the command stops rather than list the default database.
TEST_F(CliRecords, DamagedSettingsAreRestoredOrStopTheCommand) {
    const std::string mine = Path("mine.Dat");
    ASSERT_EQ(Run("--db '" + mine + "' init").exitCode, 0);
    ASSERT_EQ(Run("--db '" + mine + "' add --name 张三 --gregorian 1990-3-12").exitCode, 0);
    const std::string section =
        "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Orvelle\\WendelMgr09]\r\n"
        "\"NotifyDays\"=dword:00000005\r\n";
    const std::string good =
        section + "\"DBFileName\"=\"" + mine + "\"\r\n\"runonce\"=dword:00000000\r\n";
    WriteFile(sandbox.hivePath(), section, 0600);
    WriteFile(sandbox.hivePath() + ".bak", good, 0600);

    Outcome r = Run("list");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "1\t张三\t公历 1990-3-12\t\t\n");
    EXPECT_NE(r.err.find("已恢复为最近一次完整保存的设置：" + sandbox.hivePath() + ".bak"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(ReadFile(sandbox.hivePath()), good);
    r = Run("list");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "1\t张三\t公历 1990-3-12\t\t\n");

    std::filesystem::remove(sandbox.hivePath() + ".bak");
    WriteFile(sandbox.hivePath(), section, 0600);
    r = Run("list");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "tessaly: 设置文件已损坏：" + sandbox.hivePath() +
                  "\n其中没有数据库文件的设置（DBFileName），也没有可用的设置备份（" +
                  sandbox.hivePath() +
                  ".bak）。\n请用 --db 指定数据库文件，或者在生日管理器的“设置”中重新指定它。\n");
    EXPECT_FALSE(tessaly::test::Exists(ConfiguredDb()));
    EXPECT_EQ(ReadFile(sandbox.hivePath()), section);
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

TEST_F(CliRecords, UpcomingShowsTheDayAndTheDaysLeftInDateOrder) {
    const char* records[] = {
        "--name 元旦生 --gregorian 1980-01-02",   "--name 除夕前 --gregorian 1985-12-31",
        "--name 闰年生 --gregorian 1988-02-29",   "--name 闰四月 --lunar 2020-4-12 --leap",
        "--name 四月三十 --lunar 2001-4-30",      "--name 四月廿九 --lunar 2002-4-29",
        "--name 五月初二 --lunar 2003-5-2",       "--name 六月八日 --gregorian 1990-06-08",
        "--name 闰六月 --lunar 1987-6-18 --leap",
    };
    for (const char* r : records)
        ASSERT_EQ(Run(std::string("add ") + r).exitCode, 0) << r;

    const struct {
        const char* args;
        const char* out;
    } cases[] = {
        // Across New Year, and the earlier birthday first although it was added later.
        {"--today 2021-12-30 --days 5", "2\t除夕前\t公历 1985-12-31\t\t\t2021-12-31\t1天后\t36岁\n"
                                        "1\t元旦生\t公历 1980-1-2\t\t\t2022-01-02\t3天后\t42岁\n"},
        {"--today 2024-02-27 --days 3", "3\t闰年生\t公历 1988-2-29\t\t\t2024-02-29\t2天后\t36岁\n"},
        // A common year's 28 February.
        {"--today 2023-02-25 --days 3", "3\t闰年生\t公历 1988-2-29\t\t\t2023-02-28\t3天后\t35岁\n"},
        // 2021-06-08 is lunar 4-28 of a year whose month 4 has 29 days and no leap month 4:
        // the 30th comes on the 29th (2021-06-09). The leap month's birthday came on regular 4-12
        // already: it is not listed.
        {"--today 2021-06-08 --days 3",
         "8\t六月八日\t公历 1990-6-8\t\t\t2021-06-08\t今天\t31岁\n"
         "5\t四月三十\t农历 2001-4-30\t\t\t2021-06-09\t1天后\t20岁\n"
         "6\t四月廿九\t农历 2002-4-29\t\t\t2021-06-09\t1天后\t19岁\n"
         "7\t五月初二\t农历 2003-5-2\t\t\t2021-06-11\t3天后\t18岁\n"},
        // 2027 has no leap month 6: the leap 6-18 birthday is on regular 6-18 (2027-07-21), not
        // on the first day the statement's key reaches (7-1, 2027-08-02).
        {"--today 2027-07-18 --days 6",
         "9\t闰六月\t农历 1987-闰6-18\t\t\t2027-07-21\t3天后\t40岁\n"},
        {"--today 2027-07-28 --days 6", ""},
    };
    for (const auto& c : cases) {
        const Outcome r = Run(std::string("upcoming ") + c.args);
        EXPECT_EQ(r.exitCode, 0) << c.args << ": " << r.err;
        EXPECT_EQ(r.out, c.out) << c.args;
    }

    // JSON keeps the table's columns and adds the day, the days left and the age.
    const Outcome json = Run("upcoming --json --today 2021-12-30 --days 5");
    EXPECT_TRUE(json.out.starts_with("[{\"IID\":2,\"FName\":\"除夕前\",")) << json.out;
    EXPECT_NE(json.out.find(
                  "\"accountvalue\":0,\"nextBirthday\":\"2021-12-31\",\"daysUntil\":1,\"age\":36}"),
              std::string::npos)
        << json.out;
    EXPECT_NE(json.out.find("\"nextBirthday\":\"2022-01-02\",\"daysUntil\":3,\"age\":42}]\n"),
              std::string::npos)
        << json.out;
}

// The new-birthday entry's rules: a phone of digits, "-" and "+" (blanks around it allowed) and
// points above 0 refuse the record; an old or future birth year and an existing name only warn.
TEST_F(CliRecords, AddChecksLikeTheNewBirthdayEntry) {
    const struct {
        std::string args;
        int exitCode;
        std::string err;
    } cases[] = {
        {"--name 甲 --gregorian 1990-1-1 --phone ' +86-138 '", 0, ""},
        {"--name 乙 --gregorian 1990-1-1 --phone '138 0013'", 2,
         "tessaly: 似乎号码不对哦!\n号码只能含数字、“-”和“+”，不能有空格或其他字符。\n"},
        {"--name 乙 --gregorian 1990-1-1 --phone 138x", 2,
         "tessaly: 似乎号码不对哦!\n号码只能含数字、“-”和“+”，不能有空格或其他字符。\n"},
        {"--name 乙 --gregorian 1990-1-1 --points 0", 2, "tessaly: 积分必须大于0!\n"},
        {"--name 乙 --gregorian 1990-1-1 --points -5", 2, "tessaly: 积分必须大于0!\n"},
        {"--name 乙 --gregorian 1990-1-1 --points abc", 2, "tessaly: 积分输入错误！\n"},
        {"--name 丙 --gregorian 1929-12-31", 0,
         "tessaly: 生日年份为1929！这似乎老了点，自己检查一下是否输错了！\n"},
        {"--name 丁 --gregorian 1930-01-01", 0, ""},
        // Lunar 1929-12-1 is Gregorian 1929-12-31; lunar 1929-12-2 is 1930-01-01.
        {"--name 戊 --lunar 1929-12-1", 0,
         "tessaly: 生日年份为1929！这似乎老了点，自己检查一下是否输错了！\n"},
        {"--name 戊二 --lunar 1929-12-2", 0, ""},
        {"--name 己 --gregorian 2999-01-01", 0,
         "tessaly: 生日年份还没有到，这似乎神了点吧？\n难道你是上帝？规定别人的生日？\n"
         "自己检查一下是否输错了！\n"},
        {"--name 甲 --gregorian 1991-2-2", 0,
         "tessaly: 已经有名为“甲”的记录，仍然添加这一条新记录\n"},
    };
    int added = 0;
    for (const auto& c : cases) {
        const Outcome r = Run("add " + c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args << ": " << r.err;
        EXPECT_EQ(r.err, c.err) << c.args;
        if (c.exitCode == 0) {
            EXPECT_EQ(r.out, std::to_string(++added) + "\n") << c.args;
        }
    }
    // The phone is stored as typed; a refused record is not stored.
    const Outcome list = Run("list --search 甲");
    EXPECT_EQ(list.out, "1\t甲\t公历 1990-1-1\t +86-138 \t\n7\t甲\t公历 1991-2-2\t\t\n");
}

TEST_F(CliRecords, AddGreetsABirthdayToday) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char today[16];
    std::strftime(today, sizeof today, "%Y-%m-%d", &local);
    const Outcome r = Run(std::string("add --name 小明 --gregorian ") + today);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "tessaly: 小明的生日就是今天！\n祝小明生日快乐！\n");
}

// One word for a day that does not exist, whichever command is given it.
TEST_F(CliRecords, AnImpossibleDateIsCalledSoByEveryCommand) {
    const char* cases[] = {
        "lunar 2023-02-30",
        "lunar 2023-04-31",
        "upcoming --today 2023-02-30",
        "upcoming --today 2021-13-01",
        "add --name x --gregorian 2023-02-30",
        "solar 2023-01-30",
        "add --name x --lunar 2023-01-30",
        "add --name x --lunar 2021-4-12 --leap",
    };
    for (const char* args : cases) {
        const Outcome r = Run(args);
        EXPECT_EQ(r.exitCode, 2) << args;
        EXPECT_NE(r.err.find("日期不存在: "), std::string::npos) << args << ": " << r.err;
    }
}

TEST_F(CliRecords, PasswordProtectedFileGivenWithDb) {
    // Make a protected copy through the configured database, then work on the copy.
    ASSERT_EQ(Run("add --name 秘密的人 --gregorian 1990-1-1").exitCode, 0);
    // no keyring here: the new password is not remembered, and passwd says so
    ASSERT_EQ(Run("passwd", "s3cret\n").exitCode, 1);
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
    const std::string hive =
        "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Orvelle\\WendelMgr09]\r\n"
        "\"DBFileName\"=\"" +
        away + "\"\r\n";
    std::filesystem::create_directories(std::filesystem::path(sandbox.hivePath()).parent_path());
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
