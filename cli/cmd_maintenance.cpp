// compact, passwd: maintenance of the database file from the command line.
#include <algorithm>
#include <iostream>
#include <string>

#include "ErrorText.h"
#include "Maintenance.h"
#include "Settings.h"
#include "TDM1.h"
#include "cli_output.h"
#include "commands.h"
#include "db_session.h"

namespace tessaly::cli {

namespace {

// Printed on standard output once compact or passwd has finished without an error.
constexpr char kDone[] = "好像成功了！";
// The file's password changed, but the keyring did not take the new one.
constexpr char kNotRemembered[] =
    "数据库密码已修改，但新密码未能保存到密钥环（没有可用的密钥环，或密钥环已锁定），"
    "下次使用时需要输入新密码（--password-stdin）。";
// Exit status of passwd when the file already uses the new password but KeepSettings(true) failed;
// it is nonzero, so a caller can tell the two outcomes apart.
constexpr int kExitNotRemembered = 1;

} // namespace

// Takes no arguments. A nonzero code from Open is returned unchanged. The file at the configured
// path is compacted with the stored password wsp. A false result reports the reason, and any
// std::exception becomes its described text.
int runCompact(const GlobalOptions& options, CommandArgs args) {
    if (!args.empty()) return failWith("多余的参数: " + args.front());
    DbSession session(options);
    if (const int code = session.Open()) return code;
    TAppSettings& settings = session.Settings();
    std::string reason;
    try {
        const std::string path = settings.DatabasePath();
        if (!store::CompactDataFile(session.Dm(), path, settings.wsp, reason))
            return failWith(terminalLines("数据库整理失败，原因：\r" + reason));
    } catch (const std::exception& e) {
        return failWith(store::DescribeError(e));
    }
    std::cout << kDone << '\n';
    return 0;
}

int runPasswd(const GlobalOptions& options, CommandArgs args) {
    if (!args.empty()) return failWith("多余的参数: " + args.front());
    DbSession session(options);
    if (const int code = session.Open()) return code;
    std::string newPassword;
    // The new password is read after Open, matching the help's order: with --password-stdin the
    // first line is the current password and the next line the new one. An empty line is passed on
    // as an empty password, which the help describes as removing it.
    if (!DbSession::ReadLine(newPassword)) return failWith("标准输入中没有新密码");
    TAppSettings& settings = session.Settings();
    std::string reason;
    try {
        // Copied before wsp is overwritten below, because ChangeDataPassword needs the password
        // the file has now.
        const std::string oldPassword = settings.wsp;
        const std::string path = settings.DatabasePath();
        if (!store::ChangeDataPassword(session.Dm(), path, oldPassword, newPassword, reason))
            return failWith(terminalLines("修改密码失败，原因：\r" + reason));
        // wsp is updated and the settings kept only after the file accepted the new password. If
        // keeping fails, the file still has the new password, so the command warns and exits with
        // kExitNotRemembered instead of 0.
        settings.wsp = newPassword;
        if (!session.KeepSettings(true)) {
            std::cerr << "tessaly: " << kNotRemembered << '\n';
            return kExitNotRemembered;
        }
    } catch (const std::exception& e) {
        return failWith(store::DescribeError(e));
    }
    std::cout << kDone << '\n';
    return 0;
}

} // namespace tessaly::cli
