// The sandbox the database tests of the front end run tessaly in: a home of its own and no
// keyring, so the real user's settings and keyring are never reached.
#pragma once

#include "RunCommand.h"
#include "Sandbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace tessaly::test {

class CliFixture : public ::testing::Test {
protected:
    CliFixture() {
        sandbox.SetEnv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + sandbox.root() + "/no-bus");
    }
    ~CliFixture() override {
        std::error_code ec;
        std::filesystem::current_path(callerFolder_, ec);
    }

    // Runs tessaly with `args`, feeding `input` on standard input.
    CommandOutcome Run(const std::string& args, const std::string& input = "") {
        return RunCommand(TESSALY_BIN, args, input);
    }
    // Makes `folder` (under the sandbox) the working folder of the commands that follow.
    std::string WorkIn(const std::string& folder) {
        const std::string path = sandbox.root() + "/" + folder;
        std::filesystem::create_directories(path);
        std::filesystem::current_path(path);
        return path;
    }
    std::string Path(const std::string& name) const { return sandbox.root() + "/" + name; }
    std::string ConfiguredDb() const { return sandbox.dataHome() + "/rlk2009/BirthNty.Dat"; }

    Sandbox sandbox;

private:
    std::filesystem::path callerFolder_ = std::filesystem::current_path();
};

} // namespace tessaly::test
