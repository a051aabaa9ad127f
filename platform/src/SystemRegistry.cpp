// The Linux registry: HKEY_CURRENT_USER in the user's hive file, the machine's Run key in the XDG
// autostart folder.
#include "platform/Registry.h"

#include "FileUtil.h"
#include "Hive.h"
#include "platform/Paths.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <ctime>
#include <functional>
#include <vector>
#include <utility>

namespace tessaly::platform {

Registry::~Registry() = default;

RegStatus Registry::WriteValues(RootKey root, const std::string& key,
                                const std::vector<RegValue>& values) {
    for (const RegValue& v : values) {
        const auto* text = std::get_if<std::string>(&v.data);
        const RegStatus st = text ? WriteString(root, key, v.name, *text)
                                  : WriteDword(root, key, v.name, std::get<std::uint32_t>(v.data));
        if (st != RegStatus::Ok) return st;
    }
    return RegStatus::Ok;
}

std::optional<HiveDamage> Registry::TakeHiveDamage() {
    return std::nullopt;
}

const char* ToString(RegStatus status) {
    switch (status) {
    case RegStatus::Ok: return "ok";
    case RegStatus::NotFound: return "not found";
    case RegStatus::WrongType: return "value of another type";
    case RegStatus::Unreadable: return "registry cannot be read";
    case RegStatus::AccessDenied: return "access denied";
    case RegStatus::WriteFailed: return "registry cannot be written";
    }
    return "unknown";
}

std::string UserHivePath() {
    return ConfigHome() + "/rlk2009/user.reg";
}
std::vector<std::string> AutostartFolders() {
    std::vector<std::string> folders = ConfigDirs();
    for (std::string& f : folders)
        f += "/autostart";
    return folders;
}

namespace {

std::string NormalizeKey(std::string key) {
    while (!key.empty() && key.front() == '\\') key.erase(key.begin());
    while (!key.empty() && key.back() == '\\') key.pop_back();
    return key;
}

bool ValidText(const std::string& s) {
    return s.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}

// ---- HKEY_CURRENT_USER: the hive file -------------------------------------------------------

class UserHive {
public:
    RegStatus Load(hive::Hive& out) {
        std::string bytes;
        return Load(out, bytes);
    }

    // Re-reads the hive under the lock, applies `change` and writes the result whole. Another
    // process's change made in between is read here first, so concurrent writers lose nothing.
    // A hive that was not read whole is copied aside first: what could not be read is not lost.
    // A change that leaves the file's bytes as they are writes nothing, so the file keeps its
    // time and other programs watching it are not woken for nothing.
    RegStatus Modify(const std::function<RegStatus(hive::Hive&)>& change) {
        const std::string path = UserHivePath();
        const std::string folder = FolderOf(path);
        if (!MakeFolders(folder, 0700)) return errno == EACCES ? RegStatus::AccessDenied : RegStatus::WriteFailed;
        const int lock = open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (lock < 0) return errno == EACCES ? RegStatus::AccessDenied : RegStatus::WriteFailed;
        while (flock(lock, LOCK_EX) != 0 && errno == EINTR) {}
        hive::Hive h;
        std::string bytes;
        std::size_t damaged = 0;
        RegStatus st = Load(h, bytes, &damaged);
        if (st == RegStatus::Unreadable) st = RegStatus::WriteFailed; // never overwrite what we could not read
        if (st == RegStatus::Ok) st = change(h);
        std::string serialized;
        if (st == RegStatus::Ok) serialized = hive::Serialize(h);
        const bool same = damaged == 0 && !bytes.empty() && serialized == bytes;
        if (st == RegStatus::Ok && damaged > 0) st = KeepCopy(path, bytes);
        if (st == RegStatus::Ok && !same) {
            const int err = ReplaceFileAtomically(path, serialized, 0600);
            if (err != 0) st = err == EACCES ? RegStatus::AccessDenied : RegStatus::WriteFailed;
        }
        close(lock); // releases the lock
        return st;
    }

    std::optional<HiveDamage> TakeDamage() { return std::exchange(damage_, std::nullopt); }

private:
    RegStatus Load(hive::Hive& out, std::string& bytes, std::size_t* damagedOut = nullptr) {
        switch (ReadWholeFile(UserHivePath(), bytes)) {
        case ReadOutcome::Missing:
            out = {};
            bytes.clear();
            return RegStatus::Ok;
        case ReadOutcome::Failed:
            return RegStatus::Unreadable;
        case ReadOutcome::Ok:
            break;
        }
        std::size_t damaged = 0;
        out = hive::Parse(bytes, &damaged);
        if (damaged > 0) {
            if (!damage_) damage_ = HiveDamage{UserHivePath(), 0, {}};
            damage_->damagedLines = damaged;
        }
        if (damagedOut) *damagedOut = damaged;
        return RegStatus::Ok;
    }

    // Writes the damaged file's bytes to a new file beside it, named with the time.
    RegStatus KeepCopy(const std::string& path, const std::string& bytes) {
        char stamp[32];
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
        for (int n = 1; n < 100; ++n) {
            const std::string copy =
                path + ".damaged-" + stamp + (n > 1 ? "-" + std::to_string(n) : "");
            const int err = WriteNewFile(copy, bytes, 0600);
            if (err == EEXIST) continue;
            if (err != 0) return err == EACCES ? RegStatus::AccessDenied : RegStatus::WriteFailed;
            if (!damage_) damage_ = HiveDamage{path, 0, {}};
            damage_->copy = copy;
            return RegStatus::Ok;
        }
        return RegStatus::WriteFailed;
    }

    std::optional<HiveDamage> damage_;
};

// ---- HKEY_LOCAL_MACHINE\...\Run: the autostart folder ---------------------------------------

// Desktop-entry string escapes (\\ \n \t \r \s) and the Exec field's "%%".
std::string EscapeExec(const std::string& s) {
    std::string out;
    for (const char c : s) {
        if (c == '\\') out += "\\\\";
        else if (c == '%') out += "%%";
        else out += c;
    }
    return out;
}

std::string UnescapeExec(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '\\' && i + 1 < s.size()) {
            const char n = s[++i];
            out += n == 's' ? ' ' : n == 'n' ? '\n' : n == 't' ? '\t' : n == 'r' ? '\r' : n;
        } else if (c == '%' && i + 1 < s.size() && s[i + 1] == '%') {
            out += '%';
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

// The Exec= value of the [Desktop Entry] group; false when there is none.
bool FindExec(const std::string& entry, std::string& exec) {
    bool inMain = false;
    std::size_t pos = 0;
    while (pos < entry.size()) {
        auto nl = entry.find('\n', pos);
        if (nl == std::string::npos) nl = entry.size();
        std::string line = entry.substr(pos, nl - pos);
        pos = nl + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line.front() == '[') {
            inMain = line == "[Desktop Entry]";
        } else if (inMain && line.rfind("Exec", 0) == 0) {
            const auto eq = line.find('=');
            if (eq == std::string::npos) continue;
            std::string k = line.substr(0, eq);
            while (!k.empty() && k.back() == ' ') k.pop_back();
            if (k != "Exec") continue;
            std::size_t v = eq + 1;
            while (v < line.size() && line[v] == ' ') ++v;
            exec = UnescapeExec(line.substr(v));
            return true;
        }
    }
    return false;
}

RegStatus FromErrno(int err) {
    return (err == EACCES || err == EPERM || err == EROFS) ? RegStatus::AccessDenied
                                                           : RegStatus::WriteFailed;
}

// The Run values are the autostart entries <name>.desktop of the system configuration folders,
// found as a desktop session finds them: the first autostart folder (AutostartFolders) that holds
// the entry decides, and hides entries of that name in the folders after it.
//
// A value is written where it is read: into the folder whose entry decides now, so that a changed
// path replaces the entry the session would start; when no folder holds one, into the last
// folder, the base one that desktops put their own folders in front of (/etc/xdg). Halvine,
// started through pkexec, runs without the session's variables: its list is /etc/xdg alone, so it
// writes /etc/xdg/autostart, which the session's search reaches too.
class RunFolder {
public:
    static bool IsRunKey(const std::string& key) { return hive::EqualsNoCase(key, kRunKey); }

    RegStatus Exists() {
        for (const std::string& folder : AutostartFolders())
            if (access(folder.c_str(), F_OK) == 0) return RegStatus::Ok;
        return RegStatus::NotFound;
    }

    RegStatus Create() {
        return MakeFolders(AutostartFolders().back(), 0755) ? RegStatus::Ok : FromErrno(errno);
    }

    RegResult<std::string> Read(const std::string& name) {
        if (!IsSafeName(name)) return {RegStatus::NotFound, {}};
        for (const std::string& folder : AutostartFolders()) {
            std::string entry;
            switch (ReadWholeFile(EntryPath(folder, name), entry)) {
            case ReadOutcome::Missing:
                continue;
            case ReadOutcome::Failed:
                return {RegStatus::Unreadable, {}};
            case ReadOutcome::Ok:
                break;
            }
            std::string exec;
            if (!FindExec(entry, exec)) return {RegStatus::WrongType, {}};
            return {RegStatus::Ok, exec};
        }
        return {RegStatus::NotFound, {}};
    }

    RegStatus Write(const std::string& name, const std::string& data) {
        if (!IsSafeName(name) || !ValidText(data)) return RegStatus::WriteFailed;
        const std::string folder = FolderToWrite(name);
        if (!MakeFolders(folder, 0755)) return FromErrno(errno);
        const std::string entry = "[Desktop Entry]\n"
                                  "Type=Application\n"
                                  "Name=" + EscapeExec(name) + "\n"
                                  "Exec=" + EscapeExec(data) + "\n"
                                  "NoDisplay=true\n"
                                  "X-GNOME-Autostart-enabled=true\n";
        // autostart entries are read by every user's session
        const int err = ReplaceFileAtomically(EntryPath(folder, name), entry, 0644);
        return err == 0 ? RegStatus::Ok : FromErrno(err);
    }

    // Deletes the entry from every folder, so that none further down takes its place.
    RegStatus Delete(const std::string& name) {
        if (!IsSafeName(name)) return RegStatus::NotFound;
        RegStatus result = RegStatus::NotFound;
        for (const std::string& folder : AutostartFolders()) {
            if (unlink(EntryPath(folder, name).c_str()) == 0) {
                if (result == RegStatus::NotFound) result = RegStatus::Ok;
            } else if (errno != ENOENT && errno != ENOTDIR) {
                result = FromErrno(errno);
            }
        }
        return result;
    }

private:
    static std::string EntryPath(const std::string& folder, const std::string& name) {
        return folder + "/" + name + ".desktop";
    }

    static std::string FolderToWrite(const std::string& name) {
        const std::vector<std::string> folders = AutostartFolders();
        for (const std::string& folder : folders)
            if (access(EntryPath(folder, name).c_str(), F_OK) == 0) return folder;
        return folders.back();
    }
};

class SystemRegistry final : public Registry {
public:
    RegStatus KeyExists(RootKey root, const std::string& key) override {
        const std::string k = NormalizeKey(key);
        if (root == RootKey::LocalMachine)
            return RunFolder::IsRunKey(k) ? run_.Exists() : RegStatus::NotFound;
        hive::Hive h;
        const RegStatus st = user_.Load(h);
        if (st != RegStatus::Ok) return st;
        return h.HasKeyOrBelow(UserPath(k)) ? RegStatus::Ok : RegStatus::NotFound;
    }

    RegStatus CreateKey(RootKey root, const std::string& key) override {
        const std::string k = NormalizeKey(key);
        if (root == RootKey::LocalMachine)
            return RunFolder::IsRunKey(k) ? run_.Create() : RegStatus::AccessDenied;
        if (KeyExists(root, k) == RegStatus::Ok) return RegStatus::Ok;
        return user_.Modify([&](hive::Hive& h) {
            h.EnsureKey(UserPath(k));
            return RegStatus::Ok;
        });
    }

    RegResult<std::string> ReadString(RootKey root, const std::string& key,
                                      const std::string& name) override {
        const std::string k = NormalizeKey(key);
        if (root == RootKey::LocalMachine) {
            if (!RunFolder::IsRunKey(k)) return {RegStatus::NotFound, {}};
            return run_.Read(name);
        }
        hive::Value* v = nullptr;
        hive::Hive h;
        const RegStatus st = Find(h, k, name, v);
        if (st != RegStatus::Ok) return {st, {}};
        if (v->kind != hive::Value::Kind::String) return {RegStatus::WrongType, {}};
        return {RegStatus::Ok, v->text};
    }

    RegResult<std::uint32_t> ReadDword(RootKey root, const std::string& key,
                                       const std::string& name) override {
        const std::string k = NormalizeKey(key);
        if (root == RootKey::LocalMachine) {
            if (!RunFolder::IsRunKey(k)) return {RegStatus::NotFound, 0};
            const auto s = run_.Read(name);
            return {s.ok() ? RegStatus::WrongType : s.status, 0};
        }
        hive::Value* v = nullptr;
        hive::Hive h;
        const RegStatus st = Find(h, k, name, v);
        if (st != RegStatus::Ok) return {st, 0};
        if (v->kind != hive::Value::Kind::Dword) return {RegStatus::WrongType, 0};
        return {RegStatus::Ok, v->dword};
    }

    RegStatus WriteString(RootKey root, const std::string& key, const std::string& name,
                          const std::string& value) override {
        const std::string k = NormalizeKey(key);
        if (root == RootKey::LocalMachine)
            return RunFolder::IsRunKey(k) ? run_.Write(name, value) : RegStatus::AccessDenied;
        if (!ValidText(value) || !ValidText(name)) return RegStatus::WriteFailed;
        hive::Value v{name, hive::Value::Kind::String, value, 0};
        return user_.Modify([&](hive::Hive& h) {
            h.Set(UserPath(k), v);
            return RegStatus::Ok;
        });
    }

    RegStatus WriteDword(RootKey root, const std::string& key, const std::string& name,
                         std::uint32_t value) override {
        const std::string k = NormalizeKey(key);
        if (root == RootKey::LocalMachine)
            return RunFolder::IsRunKey(k) ? RegStatus::WrongType : RegStatus::AccessDenied;
        if (!ValidText(name)) return RegStatus::WriteFailed;
        hive::Value v{name, hive::Value::Kind::Dword, {}, value};
        return user_.Modify([&](hive::Hive& h) {
            h.Set(UserPath(k), v);
            return RegStatus::Ok;
        });
    }

    RegStatus WriteValues(RootKey root, const std::string& key,
                          const std::vector<RegValue>& values) override {
        if (root == RootKey::LocalMachine) return Registry::WriteValues(root, key, values);
        std::vector<hive::Value> converted;
        converted.reserve(values.size());
        for (const RegValue& v : values) {
            if (!ValidText(v.name)) return RegStatus::WriteFailed;
            if (const auto* text = std::get_if<std::string>(&v.data)) {
                if (!ValidText(*text)) return RegStatus::WriteFailed;
                converted.push_back({v.name, hive::Value::Kind::String, *text, 0});
            } else {
                converted.push_back(
                    {v.name, hive::Value::Kind::Dword, {}, std::get<std::uint32_t>(v.data)});
            }
        }
        const std::string path = UserPath(NormalizeKey(key));
        return user_.Modify([&](hive::Hive& h) {
            for (hive::Value& v : converted) h.Set(path, std::move(v));
            return RegStatus::Ok;
        });
    }

    RegStatus DeleteValue(RootKey root, const std::string& key, const std::string& name) override {
        const std::string k = NormalizeKey(key);
        if (root == RootKey::LocalMachine)
            return RunFolder::IsRunKey(k) ? run_.Delete(name) : RegStatus::NotFound;
        return user_.Modify([&](hive::Hive& h) {
            return h.Remove(UserPath(k), name) ? RegStatus::Ok : RegStatus::NotFound;
        });
    }

private:
    static std::string UserPath(const std::string& key) {
        return key.empty() ? std::string("HKEY_CURRENT_USER") : "HKEY_CURRENT_USER\\" + key;
    }

    RegStatus Find(hive::Hive& h, const std::string& key, const std::string& name,
                   hive::Value*& out) {
        const RegStatus st = user_.Load(h);
        if (st != RegStatus::Ok) return st;
        hive::Key* k = h.FindKey(UserPath(key));
        out = k ? hive::Hive::FindValue(*k, name) : nullptr;
        return out ? RegStatus::Ok : RegStatus::NotFound;
    }

    UserHive user_;
    RunFolder run_;

public:
    std::optional<HiveDamage> TakeHiveDamage() override { return user_.TakeDamage(); }
};

} // namespace

std::unique_ptr<Registry> OpenSystemRegistry() { return std::make_unique<SystemRegistry>(); }

} // namespace tessaly::platform
