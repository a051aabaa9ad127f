/*
 * The Sandbox constructor makes a temp root and its folders and points HOME and the XDG variables
 * at them. SetEnv records each variable's earlier value the first time it is touched, and the
 * destructor restores those values and deletes the tree. Whole-file read, write and existence
 * helpers follow.
 */
#include "Sandbox.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <vector>

namespace tessaly::test {

namespace fs = std::filesystem;

Sandbox::Sandbox() {
    std::string tmpl = (fs::temp_directory_path() / "tessaly-test-XXXXXX").string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
    root_ = buf.data();
    for (const auto& d :
         {home(), configHome(), dataHome(), configDir(), runtimeDir(), programFolder()})
        fs::create_directories(d);
    // The runtime folder is restricted to its owner.
    chmod(runtimeDir().c_str(), 0700);
    SetEnv("HOME", home());
    SetEnv("XDG_CONFIG_HOME", configHome());
    SetEnv("XDG_DATA_HOME", dataHome());
    SetEnv("XDG_CONFIG_DIRS", configDir());
    SetEnv("XDG_RUNTIME_DIR", runtimeDir());
    // PKEXEC_UID is removed for the test and restored afterwards.
    SetEnv("PKEXEC_UID", std::nullopt);
}

Sandbox::~Sandbox() {
    for (const auto& [name, value] : saved_) {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
    std::error_code ec;
    // Owner permissions are put back on the root so remove_all can enter it; error_code keeps the
    // destructor from throwing.
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root_, ec);
}

void Sandbox::SetEnv(const std::string& name, const std::optional<std::string>& value) {
    // Only the first change saves a value, so after SetEnv("HOME", a) and then SetEnv("HOME", b)
    // the value from before the sandbox is restored.
    if (!saved_.count(name)) {
        const char* old = std::getenv(name.c_str());
        saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value)
        setenv(name.c_str(), value->c_str(), 1);
    else
        unsetenv(name.c_str());
}

std::string ReadFile(const std::string& path) {
    // A file that cannot be opened yields an empty string.
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

void WriteFile(const std::string& path, const std::string& content, unsigned mode) {
    fs::create_directories(fs::path(path).parent_path());
    {
        std::ofstream f(path, std::ios::binary | std::ios::trunc);
        f << content;
    }
    // The file is first created with the process umask, so `mode` takes effect only here, after
    // the stream is closed.
    chmod(path.c_str(), mode);
}

bool Exists(const std::string& path) {
    std::error_code ec;
    // symlink_status does not follow links, so a dangling symlink counts as existing.
    return fs::exists(fs::symlink_status(path, ec));
}

} // namespace tessaly::test
