#include "db_session.h"

#include <filesystem>
#include <iostream>

#include "CalendarExport.h"
#include "ErrorText.h"
#include "Maintenance.h"
#include "Settings.h"
#include "TDM1.h"
#include "Takeover.h"
#include "cli_dialogs.h"
#include "cli_output.h"
#include "db_file.h"
#include "platform/FileRights.h"
#include "platform/Launch.h"
#include "platform/Paths.h"
#include "platform/SessionBus.h"

namespace tessaly::cli {

namespace {

// Starts programs like the system launcher, but never one with administrator rights: a
// command-line program does not ask for them on its own. A file it may not write is reported
// with the command that repairs it (DbSession::WriteRefusal).
class CommandLineLauncher final : public platform::Launcher {
public:
    bool Start(const std::string& program, const std::vector<std::string>& args) override {
        return system_->Start(program, args);
    }
    std::optional<platform::Started> StartElevated(const std::string&,
                                                   const std::vector<std::string>&, bool) override {
        return std::nullopt;
    }
    bool Open(const std::string& pathOrUrl) override { return system_->Open(pathOrUrl); }
    bool NeedsElevation() override { return false; }

private:
    std::unique_ptr<platform::Launcher> system_ = platform::SystemLauncher();
};

} // namespace

struct DbSession::Parts {
    std::unique_ptr<platform::Registry> registry;
    std::unique_ptr<platform::SecretStore> keyring;
    std::unique_ptr<TAppSettings> settings;
    std::unique_ptr<platform::Launcher> launcher = std::make_unique<CommandLineLauncher>();
    CliDialogs dialogs;
    std::unique_ptr<store::TDM1> dm;
    // A committed change of the records since the feed was last written.
    bool feedStale = false;
};

DbSession::DbSession(const GlobalOptions& options)
    : parts_(std::make_unique<Parts>()), options_(options) {}

DbSession::~DbSession() {
    // The feed is written once when the command ends, not at each of its commits; the command's
    // exit code stays what it was, a failure is only told.
    Parts& p = *parts_;
    if (!p.feedStale || !p.dm) return;
    try {
        if (interchange::WriteCalendarFeed(p.dm->TotalADOConnection.Database(), *p.settings))
            return;
        std::cerr << "tessaly: "
                  << terminalLines(interchange::FeedWriteFailed(p.settings->CalendarFeed)) << '\n';
    } catch (const std::exception& e) {
        std::cerr << "tessaly: "
                  << terminalLines(interchange::FeedWriteFailed(p.settings->CalendarFeed) + "\r" +
                                   store::DescribeError(e))
                  << '\n';
    }
}

bool DbSession::ReadLine(std::string& line) {
    if (!std::getline(std::cin, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

int DbSession::Open(store::TDM1::ListLoad list, store::SqlDatabase::PageCache cache) {
    namespace fs = std::filesystem;
    Parts& p = *parts_;
    const bool otherFile = !options_.dbPath.empty();
    // The open keeps nothing in the settings or the keyring (the data module is given no way to
    // keep it; KeepSettings writes, for the commands that change them), and a command never
    // opens a keyring dialog: what would need one fails.
    p.registry = platform::OpenSystemRegistry();
    if (otherFile)
        p.keyring = std::make_unique<platform::MemorySecretStore>();
    else
        p.keyring = platform::OpenKeyringSecretStore(platform::KeyringPrompts::Never);
    p.settings = std::make_unique<TAppSettings>(kSettingsKey, *p.registry, *p.keyring);
    p.settings->Load(TAppSettings::LoadMode::ReadOnly);
    if (const auto damage = p.registry->TakeHiveDamage())
        std::cerr << "tessaly: " << terminalLines(HiveDamageMessage(*damage)) << '\n';
    // The default database stands in for a lost entry only in the manager, which says so.
    if (p.settings->DatabasePathLost && !otherFile)
        return failWith(
            terminalLines(p.settings->SettingsDamage +
                          "\r请用 --db 指定数据库文件，或者在生日管理器的“设置”中重新指定它。"));
    if (!p.settings->SettingsDamage.empty())
        std::cerr << "tessaly: " << terminalLines(p.settings->SettingsDamage) << '\n';

    std::string password;
    if (otherFile) {
        std::error_code ec;
        p.settings->DBFileName = fs::absolute(options_.dbPath, ec).string();
    } else {
        // Like the manager: a relative database path belongs to the program folder. File names
        // on the command line stay relative to the caller's folder.
        p.settings->BaseFolder = platform::GetProgramFolder();
        password = p.settings->wsp;
        try {
            store::EnsureDataFolder(*p.settings);
        } catch (const std::exception& e) {
            return failWith("无法创建数据文件夹: " + store::DescribeError(e));
        }
    }
    const std::string file = p.settings->DatabasePath();
    if (!options_.create) {
        if (const auto problem = databaseFileProblem(file, otherFile)) return failWith(*problem);
    }
    if (options_.passwordStdin && !ReadLine(password))
        return failWith("--password-stdin: 标准输入中没有密码");
    if (options_.create) {
        if (const int code = createDatabaseFile(file, password)) return code;
    }

    p.dm = std::make_unique<store::TDM1>(*p.settings, p.dialogs, *p.launcher);
    p.dm->TotalADOConnection.SetPageCache(cache);
    // The manager asks what to do about a missing file; here nothing is asked, so nothing is
    // made or changed either.
    if (const std::string missing = p.dm->MissingConfiguredFile(); !missing.empty())
        return failWith(
            "找不到数据库文件：" + missing +
            "（它可能在一个没有连接的磁盘上，或者已被移动、改名或删除）。设置没有改动。");
    try {
        if (const auto opened = p.dm->LoadDB(store::DatabaseKey(password), "", list)) {
            // In memory only: the maintenance commands rewrite and reopen the file with it.
            p.settings->wsp = opened->Reveal();
            // The feed of the settings belongs to the configured database, not to one named here.
            if (!otherFile) interchange::KeepCalendarFeed(*p.dm, [&p] { p.feedStale = true; });
            return 0;
        }
    } catch (const std::exception& e) {
        return failWith("打开数据库失败: " + store::DescribeError(e));
    }
    const std::string path = p.settings->DatabasePath();
    if (p.dialogs.passwordAsked && !otherFile && !options_.passwordStdin &&
        !platform::SessionBusReachable())
        return failWith("数据库需要密码，但没有会话总线（D-Bus），所以没有从密钥环读取密码；"
                        "请用 --password-stdin 在标准输入中给出密码: " +
                        path);
    if (p.dialogs.passwordAsked) return failWith("数据库密码错误: " + path);
    return failWith("无法打开数据库: " + path);
}

store::TDM1& DbSession::Dm() {
    return *parts_->dm;
}

std::optional<std::string> DbSession::WriteRefusal() {
    const std::string path = Settings().DatabasePath();
    if (store::IsFileWritable(path)) return std::nullopt;
    const platform::ElevatedCommand grant = platform::UserAccessGrant(path);
    std::string command = "pkexec " + grant.program;
    for (std::string arg : grant.args) {
        for (std::size_t at = 0; (at = arg.find('\'', at)) != std::string::npos; at += 4)
            arg.replace(at, 1, "'\\''");
        command += " '" + arg + "'";
    }
    return "没有写入数据库文件的权限: " + path + "\n给当前用户读写它的权限后再试，例如运行：\n  " +
           command;
}

TAppSettings& DbSession::Settings() {
    return *parts_->settings;
}

bool DbSession::KeepSettings(bool withPassword) {
    Parts& p = *parts_;
    if (!options_.dbPath.empty()) return true; // another file: nothing is kept, by design
    const bool kept = p.settings->Save(withPassword ? TAppSettings::SavePassword::Yes
                                                    : TAppSettings::SavePassword::No);
    if (const auto damage = p.registry->TakeHiveDamage())
        std::cerr << "tessaly: " << terminalLines(HiveDamageMessage(*damage)) << '\n';
    return kept;
}

} // namespace tessaly::cli
