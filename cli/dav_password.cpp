/*
 * Gives a CalDAV or CardDAV command its server password, either as the next line of standard input
 * or from the keyring without ever prompting, and builds the message shown when neither gave one.
 */
#include "dav_password.h"

#include "db_session.h"
#include "platform/SecretStore.h"
#include "sync/BirthdaySync.h"

namespace tessaly::cli {

std::optional<std::string> ServerPassword(const std::string& url, const std::string& user,
                                          bool passwordStdin) {
    if (passwordStdin) {
        std::string line;
        // At the end of input nothing is returned, so a caller can tell a missing line from an
        // empty one.
        if (!DbSession::ReadLine(line)) return std::nullopt;
        return line;
    }
    const auto secret = sync::CalendarSecretOf(url, user);
    // The key and name come from the same lookup that the manager's dialogs use.
    return platform::OpenKeyringSecretStore(platform::KeyringPrompts::Never)
        ->Lookup(secret.key, secret.name);
}

std::string NoServerPassword(const std::string& url, const std::string& user, bool passwordStdin,
                             const std::string& server, const std::string& keptBy) {
    if (passwordStdin) return "--password-stdin: 标准输入中没有" + server + "的密码";
    return "密钥环中没有 " + user + " 在 " + url + " 的密码：请" +
           (keptBy.empty() ? "" : "在生日管理器的“" + keptBy + "”中保存密码，或者") +
           "用 --password-stdin 给出密码";
}

} // namespace tessaly::cli
