// A throw-away "machine" for one test: a temp folder with home, config, data, autostart and
// runtime folders, and the environment (HOME, XDG_*) pointed at it. The previous environment and
// the folder are restored and removed at the end.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace tessaly::test {

class Sandbox {
public:
    Sandbox();
    ~Sandbox();
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    const std::string& root() const { return root_; }
    std::string home() const { return root_ + "/home"; }
    std::string configHome() const { return root_ + "/home/.config"; }
    std::string dataHome() const { return root_ + "/home/.local/share"; }
    std::string configDir() const { return root_ + "/etc/xdg"; }
    // The user's own autostart folder, and the system's one below it.
    std::string autostartFolder() const { return configHome() + "/autostart"; }
    std::string systemAutostartFolder() const { return configDir() + "/autostart"; }
    std::string runtimeDir() const { return root_ + "/run"; }
    std::string hivePath() const { return configHome() + "/rlk2009/user.reg"; }
    // A folder for programs, with trailing '/'.
    std::string programFolder() const { return root_ + "/prog/"; }

    // Sets an environment variable for the test's duration.
    void SetEnv(const std::string& name, const std::optional<std::string>& value);

private:
    std::string root_;
    std::map<std::string, std::optional<std::string>> saved_;
};

// Whole-file helpers for tests.
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& content, unsigned mode = 0644);
bool Exists(const std::string& path);

} // namespace tessaly::test
