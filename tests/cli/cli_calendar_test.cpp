// Runs the real tessaly program and checks what it prints and its exit codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "RunCommand.h"

namespace {

// Runs the built program with nothing on standard input and returns its exit code, standard output
// and standard error.
tessaly::test::CommandOutcome runTessaly(const std::string& args) {
    return tessaly::test::RunCommand(TESSALY_BIN, args);
}

TEST(CliCalendar, Conversions) {
    const struct {
        const char* args;
        const char* out;
    } cases[] = {
        {"lunar 2023-03-22", "2023 -2 1\n"},
        {"lunar 2023-04-20 1900-01-31 2100-12-31", "2023 3 1\n1900 1 1\n2100 12 1\n"},
        {"lunar --json 2023-03-22",
         "[{\"date\":\"2023-03-22\",\"year\":2023,\"month\":2,\"day\":1,\"leap\":true}]\n"},
        {"solar 2023-02-01 --leap", "2023-03-22\n"},
        {"solar 2023-2-1", "2023-02-20\n"},
        {"solar 2100-12-29", "2101-01-28\n"},
        {"solar --json 2024-01-01", "{\"date\":\"2024-02-10\"}\n"},
    };
    // A leap lunar month prints as a negative month, -2 for the leap second month of 2023, and as
    // leap true in JSON. solar takes --leap to name that leap month, and a lunar date late in 2100
    // may convert to a Gregorian date in 2101.
    for (const auto& c : cases) {
        const auto r = runTessaly(c.args);
        EXPECT_EQ(r.exitCode, 0) << c.args << ": " << r.err;
        EXPECT_EQ(r.out, c.out) << c.args;
    }
}

TEST(CliCalendar, TermsOfAYear) {
    // Expects one line per solar term, giving the date and then the name, with 24 lines in order
    // through the year.
    const auto r = runTessaly("terms 2023");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(r.out.starts_with("2023-01-05 小寒\n2023-01-20 大寒\n2023-02-04 立春\n")) << r.out;
    EXPECT_TRUE(r.out.ends_with("2023-12-22 冬至\n")) << r.out;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 24);
}

TEST(CliCalendar, BadInputEndsWithCodeTwoAndOneLine) {
    const char* cases[] = {
        "lunar 2023-02-30",
        "lunar 2023/03/22",
        "lunar 23-03-22",
        "lunar 2023-03-22x",
        "lunar 1899-12-31",
        "lunar 2101-01-01",
        "lunar 1900-01-15",
        "lunar",
        "lunar 2023-03-22 --bogus",
        "solar 2023-03-01 --leap",
        "solar 2023-01-30",
        "solar 2101-01-01",
        "solar 1899-12-01",
        "solar 2023-13-01",
        "solar",
        "terms 1899",
        "terms 2101",
        "terms abc",
        "terms",
        "terms 99999",
        "nosuchcommand",
        "--bogus lunar 2023-01-01",
        "",
        "lunar -2023-01-01",
        "lunar 2023--1-01",
        "lunar 2023-+1-01",
    };
    // Each bad input must fail with code 2, print nothing on standard output and write exactly one
    // line of error. The empty command line is exempt from the line count because it prints the
    // whole help to standard error, as the help test below shows.
    for (const char* args : cases) {
        const auto r = runTessaly(args);
        EXPECT_EQ(r.exitCode, 2) << args;
        EXPECT_TRUE(r.out.empty()) << args << ": " << r.out;
        if (*args) {
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << args << ": " << r.err;
        }
    }
}

TEST(CliCalendar, HelpListsTheCommands) {
    // Each command must appear as "tessaly <name>" somewhere in the help.
    const auto r = runTessaly("--help");
    EXPECT_EQ(r.exitCode, 0);
    for (const char* name : {"lunar", "solar", "terms", "init", "help"})
        EXPECT_NE(r.out.find(std::string("tessaly ") + name), std::string::npos) << name;
    // What each command does, solar's direction included.
    EXPECT_NE(r.out.find("把一个农历日期换算成公历日期"), std::string::npos) << r.out;
    EXPECT_TRUE(r.out.ends_with("\n")) << r.out;

    // With no arguments, the same help goes to standard error with exit code 2.
    const auto bare = runTessaly("");
    EXPECT_EQ(bare.exitCode, 2);
    EXPECT_EQ(bare.err, r.out);
}

// A command's own help is printed instead of running it.
TEST(CliCalendar, OneCommandsHelp) {
    const struct {
        const char* args;
        const char* firstLine;
    } cases[] = {
        {"help lunar", "用法: tessaly lunar YYYY-MM-DD... [--json]\n"},
        {"lunar --help", "用法: tessaly lunar YYYY-MM-DD... [--json]\n"},
        {"solar 2023-01-30 -h", "用法: tessaly solar YYYY-MM-DD [--leap] [--json]\n"},
        {"add --name x --help", "用法: tessaly add --name NAME (--gregorian Y-M-D | --lunar Y-M-D"},
        {"help passwd", "用法: tessaly passwd\n修改数据库密码"},
        {"help help", "用法: tessaly help [COMMAND]\n"},
    };
    // A command's help is its usage line plus one line of description, printed to standard output
    // with code 0, wherever the help flag sits among the arguments.
    for (const auto& c : cases) {
        const auto r = runTessaly(c.args);
        EXPECT_EQ(r.exitCode, 0) << c.args;
        EXPECT_TRUE(r.out.starts_with(c.firstLine)) << c.args << ": " << r.out;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 2) << c.args << ": " << r.out;
        EXPECT_EQ(r.err, "") << c.args;
    }
    // An unknown command after help is an error rather than a fall-back to the general help.
    const auto bad = runTessaly("help nosuch");
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_EQ(bad.err, "tessaly: 未知命令: nosuch（tessaly help 列出全部命令）\n");
}

// Every date that converts is printed; each that does not is reported, and the exit code says so.
TEST(CliCalendar, LunarOfSeveralDatesPrintsTheGoodOnes) {
    // Conversion continues past bad dates. The good ones print in order, each bad one adds a line
    // to standard error, and the exit code is 2 if any date failed.
    const auto r = runTessaly("lunar 2023-03-22 2023-02-30 2023-04-20 1800-01-01");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "2023 -2 1\n2023 3 1\n");
    EXPECT_EQ(r.err, "tessaly: 日期不存在: 2023-02-30\n"
                     "tessaly: 日期超出农历范围（1900-01-31 至 2100-12-31）: 1800-01-01\n");

    // With --json, only the good dates enter the array.
    const auto json = runTessaly("lunar --json 2023-13-01 2023-04-20");
    EXPECT_EQ(json.exitCode, 2);
    EXPECT_EQ(json.out,
              "[{\"date\":\"2023-04-20\",\"year\":2023,\"month\":3,\"day\":1,\"leap\":false}]\n");
    EXPECT_EQ(json.err, "tessaly: 日期不存在: 2023-13-01\n");
}

} // namespace
