// Several real tessaly processes on one database file at once: a record that an add reports is
// in the file afterwards, and an add that reports a failure stored nothing.
#include "CliFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

using tessaly::test::Exists;
using tessaly::test::ReadFile;
using tessaly::test::WriteFile;

using Outcome = tessaly::test::CommandOutcome;
using CliConcurrency = tessaly::test::CliFixture;

// Rounds of each race: few enough for the test run; scripts/stress-races runs many more.
int Rounds(int usual) {
    const char* asked = std::getenv("TESSALY_RACE_ROUNDS");
    return asked && std::atoi(asked) > 0 ? std::atoi(asked) : usual;
}
constexpr char kOldPassword[] = "旧密码1";

// The IID of every listed record, by name.
std::map<std::string, std::string> IidsByName(const std::string& listing) {
    std::map<std::string, std::string> iids;
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);) {
        const auto tab = line.find('\t');
        const auto next = line.find('\t', tab + 1);
        if (tab != std::string::npos && next != std::string::npos)
            iids[line.substr(tab + 1, next - tab - 1)] = line.substr(0, tab);
    }
    return iids;
}

std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

// Two programs open a file of the older cipher library for the first time at once; one adds a
// record. Only one of them may migrate the file, and never over what the other wrote.
TEST_F(CliConcurrency, FirstOpensOfAnOldFileAtOnceKeepTheAddedRecord) {
    const std::string file = Path("old.dat");
    const std::string fixture = std::string(TESSALY_STORE_FIXTURES) + "/v3_password.Dat";
    const std::string bin = TESSALY_BIN;
    const std::string feed = std::string("printf '") + kOldPassword + "\\n' | ";
    const std::string script =
        "cp " + fixture + " " + file + "; ( " + feed + bin + " --db " + file +
        " --password-stdin add --name 新人 --gregorian 2001-1-1 >" + Path("add.out") + " 2>" +
        Path("add.err") + "; echo $? >" + Path("add.rc") + " ) & ( " + feed + bin + " --db " +
        file + " --password-stdin list >/dev/null 2>" + Path("list.err") + " ) & wait";
    WriteFile(Path("round.sh"), script);
    // Each program derives the key of the encrypted file: a round takes a second or two.
    const int rounds = Rounds(20);
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_EQ(tessaly::test::RunCommand("/bin/sh", Path("round.sh")).exitCode, 0);
        ASSERT_EQ(Trimmed(ReadFile(Path("add.rc"))), "0") << ReadFile(Path("add.err"));
        EXPECT_EQ(ReadFile(Path("list.err")), "");
        const std::string iid = Trimmed(ReadFile(Path("add.out")));
        const Outcome after =
            Run("--db " + file + " --password-stdin list", std::string(kOldPassword) + "\n");
        ASSERT_EQ(after.exitCode, 0) << after.err;
        const auto iids = IidsByName(after.out);
        ASSERT_EQ(iids.count("新人"), 1u) << "reported as " << iid << ", lost:\n" << after.out;
        EXPECT_EQ(iids.at("新人"), iid);
        EXPECT_EQ(iids.size(), 4u) << after.out;
        EXPECT_FALSE(Exists(file + ".migrating"));
    }
}

// Adds while one program compacts the file again and again and another opens it again and
// again: each add's report matches the file.
TEST_F(CliConcurrency, AddsDuringCompactionReportWhatWasStored) {
    const std::string file = Path("busy.dat");
    const std::string bin = TESSALY_BIN;
    ASSERT_EQ(Run("--db " + file + " init").exitCode, 0);
    const std::string stop = Path("stop");
    // Each loop ends by itself after a while even if the test does not get to stop it.
    const auto loop = [&](const std::string& command, const std::string& done) {
        return "i=0; while [ ! -e " + stop + " ] && [ $i -lt 5000 ]; do " + bin + " --db " + file +
               " " + command + " >/dev/null 2>&1; i=$((i+1)); done; touch " + done;
    };
    WriteFile(Path("compact.sh"), loop("compact", Path("compact.done")));
    WriteFile(Path("list.sh"), loop("list", Path("list.done")));
    for (const char* name : {"compact.sh", "list.sh"})
        ASSERT_EQ(tessaly::test::RunCommand("/bin/sh", "-c '/bin/sh " + Path(name) +
                                                           " </dev/null >/dev/null 2>&1 &'")
                      .exitCode,
                  0);

    std::map<std::string, std::string> reported; // name -> IID
    std::map<std::string, std::string> failed;   // name -> message
    const int rounds = Rounds(100);
    for (int round = 0; round < rounds; ++round) {
        const std::string name = "人" + std::to_string(round);
        const Outcome r = Run("--db " + file + " add --name " + name + " --gregorian 1990-1-1");
        if (r.exitCode == 0)
            reported[name] = Trimmed(r.out);
        else
            failed[name] = r.err;
    }
    WriteFile(stop, "");
    for (const char* done : {"compact.done", "list.done"}) {
        for (int wait = 0; wait < 600 && !Exists(Path(done)); ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ASSERT_TRUE(Exists(Path(done))) << done;
    }

    const Outcome after = Run("--db " + file + " list");
    ASSERT_EQ(after.exitCode, 0) << after.err;
    const auto stored = IidsByName(after.out);
    for (const auto& [name, iid] : reported) {
        ASSERT_EQ(stored.count(name), 1u) << name << " reported as " << iid << " but lost";
        EXPECT_EQ(stored.at(name), iid) << name;
    }
    for (const auto& [name, message] : failed)
        EXPECT_EQ(stored.count(name), 0u)
            << name << " reported failed (" << message << ") but stored";
    // Compaction holds the file for a moment only; an add waits for it.
    EXPECT_TRUE(failed.empty()) << failed.begin()->first << ": " << failed.begin()->second;
}

} // namespace
