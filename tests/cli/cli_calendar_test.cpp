// Runs the real tessaly program and checks what it prints and its exit codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "RunCommand.h"

namespace {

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
    for (const auto& c : cases) {
        const auto r = runTessaly(c.args);
        EXPECT_EQ(r.exitCode, 0) << c.args << ": " << r.err;
        EXPECT_EQ(r.out, c.out) << c.args;
    }
}

TEST(CliCalendar, TermsOfAYear) {
    const auto r = runTessaly("terms 2023");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(r.out.starts_with("2023-01-05 小寒\n2023-01-20 大寒\n2023-02-04 立春\n")) << r.out;
    EXPECT_TRUE(r.out.ends_with("2023-12-22 冬至\n")) << r.out;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 24);
}

TEST(CliCalendar, BadInputEndsWithCodeTwoAndOneLine) {
    const char* cases[] = {
        "lunar 2023-02-30", "lunar 2023/03/22", "lunar 23-03-22",   "lunar 2023-03-22x",
        "lunar 1899-12-31", "lunar 2101-01-01", "lunar 1900-01-15", "lunar",
        "lunar 2023-03-22 --bogus",
        "solar 2023-03-01 --leap", "solar 2023-01-30", "solar 2101-01-01", "solar 1899-12-01",
        "solar 2023-13-01", "solar", "terms 1899", "terms 2101", "terms abc", "terms",
        "terms 99999", "nosuchcommand", "--bogus lunar 2023-01-01", "",
        "lunar -2023-01-01", "lunar 2023--1-01", "lunar 2023-+1-01",
    };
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
    const auto r = runTessaly("--help");
    EXPECT_EQ(r.exitCode, 0);
    for (const char* name : {"lunar", "solar", "terms"})
        EXPECT_NE(r.out.find(std::string("tessaly ") + name), std::string::npos) << name;
}

}  // namespace
