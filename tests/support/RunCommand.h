// Runs a program the way a user types it in a shell, for tests of whole programs.
#pragma once

#include <string>

namespace tessaly::test {

struct CommandOutcome {
    int exitCode = -1; // -1 when the program did not end normally
    std::string out;
    std::string err;
};

// Runs "<program> <shellArgs>" through /bin/sh, so tests can quote arguments as a user does,
// with `input` on standard input. Each call uses its own temp files: tests may run in parallel.
CommandOutcome RunCommand(const std::string& program, const std::string& shellArgs,
                          const std::string& input = "");

} // namespace tessaly::test
