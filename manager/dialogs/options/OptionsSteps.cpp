/*
 * Holds the options dialog's steps that need no widgets: shaping the database path, the checks and
 * warnings shown through UserDialogs, aligning the daemon's autostart entry, the password prompt
 * sequence and the daemon status texts. Each takes plain values and a dialogs object and returns
 * what the caller needs.
 */
#include "OptionsSteps.h"

#include "Autostart.h"
#include "Schema.h"

#include <filesystem>

namespace tessaly::options {

namespace fs = std::filesystem;

// Quotes are stripped only in matching pairs; the size check leaves a lone quote as it is.
// "/data/x.dat" in quotes becomes /data/ plus kDataFileName, and a bare file name yields
// kDataFileName alone.
std::string DataFileInFolderOf(std::string picked) {
    if (picked.size() >= 2 && picked.front() == '"' && picked.back() == '"')
        picked = picked.substr(1, picked.size() - 2);
    return (fs::path(picked).parent_path() / store::kDataFileName).string();
}

bool AcceptNotifyDays(int days, UserDialogs& dialogs) {
    // Equal to kMaxNotifyDays is still accepted.
    if (days <= kMaxNotifyDays) return true;
    dialogs.ShowMessage("提醒天数都超过一年了，这样很好玩吗？\r是的，最大设定没有限制一年，"
                        "那也不要这样嘛!");
    return false;
}

void WarnIfUpdateCheckOff(bool autoCheckUpdate, UserDialogs& dialogs) {
    if (autoCheckUpdate) return;
    dialogs.ShowMessage("提醒你一下，你关闭了自动更新版本功能，\r这将导致你无法及时得到最新版本，"
                        "例如某些软件缺陷（可能导致生日无法自动提醒等功能）的修正，"
                        "强烈建议打开自动更新！");
}

// Four cases: on and present does nothing; on and missing writes the entry, with a message if that
// fails; off and missing does nothing; off and present warns, then deletes.
void AlignAutostart(bool on, CompanionContext& ctx) {
    const bool present =
        CheckAutostartValue(ctx.registry, ctx.programFolder, CompanionProgram::Daemon);
    if (on) {
        if (!present &&
            !WriteAutostartValue(ctx.registry, ctx.programFolder, CompanionProgram::Daemon))
            ctx.dialogs.ShowMessage(kAutostartNotWritten);
        return;
    }
    if (!present) return;
    ctx.dialogs.ShowMessage("提醒你一下，你关闭了自动提示功能,这就失去了提醒功能，\r"
                            "如果以后想自动提醒，请从新进入这个窗口修改！");
    if (!DeleteAutostartValue(ctx.registry, CompanionProgram::Daemon))
        ctx.dialogs.ShowMessage(kAutostartNotDeleted);
}

bool MayTakeDestination(const std::string& destination, const std::string& oldPath,
                        UserDialogs& dialogs) {
    std::error_code ec;
    // A missing destination, or an error while checking, needs no question.
    if (!fs::exists(destination, ec)) return true;
    const std::string question = "警告：新指定的保存位置已经存在数据库文件，点击“是”使用该文件，"
                                 "或者“取消”则数据库恢复为\"" +
                                 oldPath + "\"！";
    // Only Yes takes the existing file; Cancel or closing the question refuses.
    return dialogs.Confirm(question, {DialogButton::Yes, DialogButton::Cancel}) ==
           DialogButton::Yes;
}

std::string FolderOf(const std::string& path) {
    const std::string folder = fs::path(path).parent_path().string();
    // /a/b/c.dat gives /a/b/; a bare name gives an empty string, left without a slash; a parent
    // ending in a slash, as / does, gets none added.
    return folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

// The old password is asked only when one exists, and it must match current. The new one is asked
// twice and must match; both may be empty, which the caller treats as removing the password. Any
// cancelled prompt returns nullopt.
std::optional<PasswordChange> AskPasswordChange(const std::string& current, UserDialogs& dialogs) {
    PasswordChange change;
    if (!current.empty()) {
        std::optional<std::string> old = dialogs.AskPassword("请输入旧密码：");
        if (!old) return std::nullopt;
        if (*old != current) {
            dialogs.ShowInformation("旧密码似乎不对哦！");
            return std::nullopt;
        }
        change.oldPassword = std::move(*old);
    }
    std::optional<std::string> first = dialogs.AskPassword("请输入新密码：");
    if (!first) return std::nullopt;
    std::optional<std::string> again = dialogs.AskPassword("请再输入一次新密码：");
    if (!again) return std::nullopt;
    if (*first != *again) {
        dialogs.ShowMessage("似乎两次输入的密码不一样！我也不知道取哪一个好，"
                            "建议还是重新输入一次吧！");
        return std::nullopt;
    }
    change.newPassword = std::move(*first);
    return change;
}

DaemonStatusTexts DaemonStatus(bool daemon, bool notifier) {
    // Only this case offers 停止, which OptionsGeneralPage reads to choose between stop and start.
    if (daemon && notifier) return {"(实时提醒后台程序已经运行)", "停止"};
    if (daemon) return {"(实时提醒后台程序已经运行，但提醒程序没有运行)", "启动"};
    if (notifier) return {"(实时提醒后台程序已经关闭，提醒程序仍在运行)", "启动"};
    return {"(实时提醒后台程序已经关闭)", "启动"};
}

} // namespace tessaly::options
