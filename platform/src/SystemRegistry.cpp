// The Linux registry: HKEY_CURRENT_USER in the user's hive file, the machine's Run key in the XDG
// autostart folder.
#include "platform/Registry.h"

#include "FileUtil.h"
#include "Hive.h"
#include "platform/Paths.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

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

bool Registry::HasValues(RootKey) {
    return false;
}
RegStatus Registry::KeepUserHiveCopy() {
    return RegStatus::Ok;
}
std::unique_ptr<Registry> Registry::OpenUserHiveCopy() {
    return nullptr;
}
RegStatus Registry::RestoreUserHiveCopy() {
    return RegStatus::NotFound;
}

const char* ToString(RegStatus status) {
    switch (status) {
    case RegStatus::Ok:
        return "ok";
    case RegStatus::NotFound:
        return "not found";
    case RegStatus::WrongType:
        return "value of another type";
    case RegStatus::Unreadable:
        return "registry cannot be read";
    case RegStatus::AccessDenied:
        return "access denied";
    case RegStatus::WriteFailed:
        return "registry cannot be written";
    }
    return "unknown";
}

std::string UserHivePath() {
    return ConfigHome() + "/rlk2009/user.reg";
}
std::vector<std::string> AutostartFolders() {
    std::vector<std::string> folders{ConfigHome() + "/autostart"};
    for (const std::string& f : ConfigDirs())
        folders.push_back(f + "/autostart");
    return folders;
}

namespace {

std::string NormalizeKey(std::string key) {
    while (!key.empty() && key.front() == '\\')
        key.erase(key.begin());
    while (!key.empty() && key.back() == '\\')
        key.pop_back();
    return key;
}

bool ValidText(const std::string& s) {
    return s.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}

RegStatus FromErrno(int err) {
    return (err == EACCES || err == EPERM || err == EROFS) ? RegStatus::AccessDenied
                                                           : RegStatus::WriteFailed;
}

// ---- HKEY_CURRENT_USER: the hive file -------------------------------------------------------

// The identity and version of a file: a rewrite (by rename) or an edit in place changes it.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    static std::optional<FileStamp> Of(const struct stat& st) {
        return FileStamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
    }
    bool operator==(const FileStamp& o) const {
        return device == o.device && inode == o.inode && size == o.size &&
               modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
               changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
    }
};

class UserHive {
public:
    // `path`: the hive file; empty: the user's hive, found from the environment at each call.
    explicit UserHive(std::string path = {}) : fixedPath_(std::move(path)) {}

    std::string Path() const { return fixedPath_.empty() ? UserHivePath() : fixedPath_; }

    // The hive as its file holds it now. The file is parsed once for each version of it: the
    // many reads of a program's start cost one parse, and a change by another program is seen
    // at the next read.
    RegStatus Load(std::shared_ptr<const hive::Hive>& out) {
        const std::lock_guard<std::mutex> guard(mutex_);
        const std::string path = Path();
        struct stat st {};
        if (stat(path.c_str(), &st) != 0) {
            if (errno != ENOENT && errno != ENOTDIR) return RegStatus::Unreadable;
            Forget();
            out = std::make_shared<const hive::Hive>();
            return RegStatus::Ok;
        }
        const auto stamp = FileStamp::Of(st);
        if (cached_ && stamp_ == stamp && cachedPath_ == path) {
            out = cached_;
            return RegStatus::Ok;
        }
        auto parsed = std::make_shared<hive::Hive>();
        std::string bytes;
        const RegStatus st2 = Read(*parsed, bytes);
        if (st2 != RegStatus::Ok) return st2;
        // A change after the stat gives the file a new stamp, so the next read parses it again.
        stamp_ = stamp;
        cachedPath_ = path;
        cached_ = std::move(parsed);
        out = cached_;
        return RegStatus::Ok;
    }

    // Re-reads the hive under the lock, applies `change` and writes the result whole. Another
    // process's change made in between is read here first, so concurrent writers lose nothing.
    // A hive that was not read whole is copied aside first: what could not be read is not lost.
    // A change that leaves the file's bytes as they are writes nothing, so the file keeps its
    // time and other programs watching it are not woken for nothing.
    RegStatus Modify(const std::function<RegStatus(hive::Hive&)>& change) {
        if (!fixedPath_.empty()) return RegStatus::AccessDenied; // a copy is only read
        return Locked([&](const std::string& path) {
            hive::Hive h;
            std::string bytes;
            std::size_t damaged = 0;
            RegStatus st = Read(h, bytes, &damaged);
            if (st == RegStatus::Unreadable)
                st = RegStatus::WriteFailed; // never overwrite what we could not read
            if (st == RegStatus::Ok) st = change(h);
            std::string serialized;
            if (st == RegStatus::Ok) serialized = hive::Serialize(h);
            const bool same = damaged == 0 && !bytes.empty() && serialized == bytes;
            if (st == RegStatus::Ok && damaged > 0) st = KeepCopy(path, bytes);
            if (st == RegStatus::Ok && !same) {
                const int err = ReplaceFileAtomically(path, serialized, 0600);
                if (err != 0) st = err == EACCES ? RegStatus::AccessDenied : RegStatus::WriteFailed;
            }
            return st;
        });
    }

    // Writes the hive's bytes as they are to "<hive>.bak".
    RegStatus KeepBackup() {
        if (!fixedPath_.empty()) return RegStatus::AccessDenied;
        return Locked([&](const std::string& path) {
            std::string bytes;
            switch (ReadWholeFile(path, bytes)) {
            case ReadOutcome::Missing:
                return RegStatus::NotFound;
            case ReadOutcome::Failed:
                return RegStatus::Unreadable;
            case ReadOutcome::Ok:
                break;
            }
            const int err = ReplaceFileAtomically(BackupPath(path), bytes, 0600);
            return err == 0 ? RegStatus::Ok : FromErrno(err);
        });
    }

    // Puts "<hive>.bak" in the place of the hive, whose bytes are kept in a copy beside it, when
    // the hive is still the version this object last read: one changed meanwhile (another program
    // saved its settings) stays, and the result is NotFound.
    RegStatus RestoreBackup() {
        if (!fixedPath_.empty()) return RegStatus::AccessDenied;
        return Locked([&](const std::string& path) {
            struct stat st {};
            if (stat(path.c_str(), &st) != 0 || !cached_ || !(stamp_ == FileStamp::Of(st)))
                return RegStatus::NotFound;
            std::string backup, damaged;
            if (ReadWholeFile(BackupPath(path), backup) != ReadOutcome::Ok ||
                ReadWholeFile(path, damaged) != ReadOutcome::Ok)
                return RegStatus::Unreadable;
            RegStatus result = KeepCopy(path, damaged);
            if (result != RegStatus::Ok) return result;
            const int err = ReplaceFileAtomically(path, backup, 0600);
            if (err != 0) return FromErrno(err);
            damage_->restoredFrom = BackupPath(path);
            return RegStatus::Ok;
        });
    }

    std::optional<HiveDamage> TakeDamage() {
        const std::lock_guard<std::mutex> guard(mutex_);
        return std::exchange(damage_, std::nullopt);
    }

private:
    static std::string BackupPath(const std::string& path) { return path + ".bak"; }

    void Forget() {
        cached_.reset();
        stamp_.reset();
    }

    // Runs `work` on the hive's path under the hive's lock, which every writer takes.
    RegStatus Locked(const std::function<RegStatus(const std::string&)>& work) {
        const std::lock_guard<std::mutex> guard(mutex_);
        const std::string path = Path();
        if (!MakeFolders(FolderOf(path), 0700)) return FromErrno(errno);
        const int lock = open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (lock < 0) return FromErrno(errno);
        while (flock(lock, LOCK_EX) != 0 && errno == EINTR) {
        }
        const RegStatus st = work(path);
        Forget();    // the next read parses what is there now
        close(lock); // releases the lock
        return st;
    }

    RegStatus Read(hive::Hive& out, std::string& bytes, std::size_t* damagedOut = nullptr) {
        const std::string path = Path();
        switch (ReadWholeFile(path, bytes)) {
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
            if (!damage_) damage_ = HiveDamage{path, 0, {}, {}};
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
            if (err != 0) return FromErrno(err);
            if (!damage_) damage_ = HiveDamage{path, 0, {}, {}};
            damage_->copy = copy;
            return RegStatus::Ok;
        }
        return RegStatus::WriteFailed;
    }

    std::string fixedPath_;
    std::mutex mutex_; // the parsed hive and the damage report are shared by the threads
    std::optional<HiveDamage> damage_;
    std::shared_ptr<const hive::Hive> cached_;
    std::optional<FileStamp> stamp_;
    std::string cachedPath_;
};

// ---- HKEY_LOCAL_MACHINE\...\Run: the autostart folder ---------------------------------------

// Desktop-entry string escapes (\\ \n \t \r \s) and the Exec field's "%%".
std::string EscapeExec(const std::string& s) {
    std::string out;
    for (const char c : s) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '%')
            out += "%%";
        else
            out += c;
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

// The value of `key` in the [Desktop Entry] group, unescaped; false when there is none.
bool FindEntryKey(const std::string& entry, const std::string& key, std::string& value) {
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
        } else if (inMain && line.rfind(key, 0) == 0) {
            const auto eq = line.find('=');
            if (eq == std::string::npos) continue;
            std::string k = line.substr(0, eq);
            while (!k.empty() && k.back() == ' ')
                k.pop_back();
            if (k != key) continue;
            std::size_t v = eq + 1;
            while (v < line.size() && line[v] == ' ')
                ++v;
            value = UnescapeExec(line.substr(v));
            return true;
        }
    }
    return false;
}

// An entry the session skips: hidden (the XDG way to switch off an entry of a folder further
// down) or switched off by the desktop's own autostart settings.
bool IsSwitchedOff(const std::string& entry) {
    std::string value;
    return (FindEntryKey(entry, "Hidden", value) && value == "true") ||
           (FindEntryKey(entry, "X-GNOME-Autostart-enabled", value) && value == "false");
}

// The Run values are the autostart entries <name>.desktop, found as a desktop session finds
// them: the first autostart folder (AutostartFolders: the user's own, then the system's) that
// holds the entry decides, and hides entries of that name in the folders after it. An entry the
// session skips is no value.
//
// Values are written into the user's own folder only: a program's autostart belongs to the user
// who runs it, and the user can write there without administrator rights. An entry of the same
// name in a system folder (left there by earlier versions) is not touched: writing replaces it for
// this user, and deleting hides it with a hidden entry in the user's folder.
class RunFolder {
public:
    static bool IsRunKey(const std::string& key) { return hive::EqualsNoCase(key, kRunKey); }

    RegStatus Exists() {
        for (const std::string& folder : AutostartFolders())
            if (access(folder.c_str(), F_OK) == 0) return RegStatus::Ok;
        return RegStatus::NotFound;
    }

    RegStatus Create() {
        return MakeFolders(UserFolder(), 0755) ? RegStatus::Ok : FromErrno(errno);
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
            if (IsSwitchedOff(entry)) return {RegStatus::NotFound, {}};
            std::string exec;
            if (!FindEntryKey(entry, "Exec", exec)) return {RegStatus::WrongType, {}};
            return {RegStatus::Ok, exec};
        }
        return {RegStatus::NotFound, {}};
    }

    RegStatus Write(const std::string& name, const std::string& data) {
        if (!IsSafeName(name) || !ValidText(data)) return RegStatus::WriteFailed;
        return WriteEntry(name, "Exec=" + EscapeExec(data) +
                                    "\n"
                                    "X-GNOME-Autostart-enabled=true\n");
    }

    RegStatus Delete(const std::string& name) {
        if (!IsSafeName(name)) return RegStatus::NotFound;
        const std::string own = EntryPath(UserFolder(), name);
        std::string entry;
        const ReadOutcome ownEntry = ReadWholeFile(own, entry);
        if (ownEntry == ReadOutcome::Failed) return RegStatus::Unreadable;
        const bool ownHidden = ownEntry == ReadOutcome::Ok && IsSwitchedOff(entry);
        if (HeldBelowUserFolder(name)) {
            if (ownHidden) return RegStatus::NotFound;
            return WriteEntry(name, "Hidden=true\n");
        }
        if (ownEntry == ReadOutcome::Missing) return RegStatus::NotFound;
        if (unlink(own.c_str()) != 0) return FromErrno(errno);
        return ownHidden ? RegStatus::NotFound : RegStatus::Ok;
    }

private:
    static std::string UserFolder() { return AutostartFolders().front(); }

    static std::string EntryPath(const std::string& folder, const std::string& name) {
        return folder + "/" + name + ".desktop";
    }

    // Whether a system folder holds an entry of this name.
    static bool HeldBelowUserFolder(const std::string& name) {
        const std::vector<std::string> folders = AutostartFolders();
        for (std::size_t i = 1; i < folders.size(); ++i)
            if (access(EntryPath(folders[i], name).c_str(), F_OK) == 0) return true;
        return false;
    }

    static RegStatus WriteEntry(const std::string& name, const std::string& keys) {
        const std::string folder = UserFolder();
        if (!MakeFolders(folder, 0755)) return FromErrno(errno);
        const std::string entry = "[Desktop Entry]\n"
                                  "Type=Application\n"
                                  "Name=" +
                                  EscapeExec(name) +
                                  "\n"
                                  "NoDisplay=true\n" +
                                  keys;
        const int err = ReplaceFileAtomically(EntryPath(folder, name), entry, 0644);
        return err == 0 ? RegStatus::Ok : FromErrno(err);
    }
};

class SystemRegistry final : public Registry {
public:
    // `hivePath`: a hive file to read instead of the user's (the copy); it is never written.
    explicit SystemRegistry(std::string hivePath = {}) : user_(std::move(hivePath)) {}

    RegStatus KeyExists(RootKey root, const std::string& key) override {
        const std::string k = NormalizeKey(key);
        if (root == RootKey::LocalMachine)
            return RunFolder::IsRunKey(k) ? run_.Exists() : RegStatus::NotFound;
        std::shared_ptr<const hive::Hive> h;
        const RegStatus st = user_.Load(h);
        if (st != RegStatus::Ok) return st;
        return h->HasKeyOrBelow(UserPath(k)) ? RegStatus::Ok : RegStatus::NotFound;
    }

    bool HasValues(RootKey root) override {
        std::shared_ptr<const hive::Hive> h;
        return root == RootKey::CurrentUser && user_.Load(h) == RegStatus::Ok && h->HasValues();
    }

    RegStatus KeepUserHiveCopy() override { return user_.KeepBackup(); }

    std::unique_ptr<Registry> OpenUserHiveCopy() override {
        const std::string copy = user_.Path() + ".bak";
        if (access(copy.c_str(), F_OK) != 0) return nullptr;
        return std::make_unique<SystemRegistry>(copy);
    }

    RegStatus RestoreUserHiveCopy() override { return user_.RestoreBackup(); }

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
        const hive::Value* v = nullptr;
        std::shared_ptr<const hive::Hive> h;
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
        const hive::Value* v = nullptr;
        std::shared_ptr<const hive::Hive> h;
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
            for (hive::Value& v : converted)
                h.Set(path, std::move(v));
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

    RegStatus Find(std::shared_ptr<const hive::Hive>& h, const std::string& key,
                   const std::string& name, const hive::Value*& out) {
        const RegStatus st = user_.Load(h);
        if (st != RegStatus::Ok) return st;
        const hive::Key* k = h->FindKey(UserPath(key));
        out = k ? hive::Hive::FindValue(*k, name) : nullptr;
        return out ? RegStatus::Ok : RegStatus::NotFound;
    }

    UserHive user_;
    RunFolder run_;

public:
    std::optional<HiveDamage> TakeHiveDamage() override { return user_.TakeDamage(); }
};

} // namespace

std::unique_ptr<Registry> OpenSystemRegistry() {
    return std::make_unique<SystemRegistry>();
}

} // namespace tessaly::platform
