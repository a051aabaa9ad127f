// compact, passwd: maintenance of the database file from the command line.
#include <algorithm>
#include <iostream>
#include <string>

#include "Maintenance.h"
#include "Settings.h"
#include "TDM1.h"
#include "cli_output.h"
#include "commands.h"
#include "db_session.h"

namespace {

constexpr char kDone[] = "好像成功了！";

std::string lines(std::string text) {
    std::replace(text.begin(), text.end(), '\r', '\n');
    return text;
}

}  // namespace

int runCompact(const GlobalOptions& options, CommandArgs args) {
    if (!args.empty()) return failWith("多余的参数: " + args.front());
    DbSession session(options);
    if (const int code = session.Open()) return code;
    tessaly::TAppSettings& settings = session.Settings();
    std::string reason;
    try {
        const std::string path = settings.GetConnectionParams(settings.wsp).path;
        if (!tessaly::store::CompactDataFile(session.Dm(), path, settings.wsp, reason))
            return failWith(lines("数据库整理失败，原因：\r" + reason));
    } catch (const std::exception& e) {
        return failWith(e.what());
    }
    std::cout << kDone << '\n';
    return 0;
}

int runPasswd(const GlobalOptions& options, CommandArgs args) {
    if (!args.empty()) return failWith("多余的参数: " + args.front());
    DbSession session(options);
    if (const int code = session.Open()) return code;
    std::string newPassword;
    if (!DbSession::ReadLine(newPassword)) return failWith("标准输入中没有新密码");
    tessaly::TAppSettings& settings = session.Settings();
    std::string reason;
    try {
        const std::string oldPassword = settings.wsp;
        const std::string path = settings.GetConnectionParams(oldPassword).path;
        if (!tessaly::store::ChangeDataPassword(session.Dm(), path, oldPassword, newPassword,
                                                reason))
            return failWith(lines("修改密码失败，原因：\r" + reason));
        settings.wsp = newPassword;
        settings.Save();
    } catch (const std::exception& e) {
        return failWith(e.what());
    }
    std::cout << kDone << '\n';
    return 0;
}
