// carddav import: the birthdays of a CardDAV address book's contacts, merged as a vCard file is.
#include <optional>
#include <string>

#include "cli_output.h"
#include "commands.h"
#include "dav_password.h"
#include "db_session.h"
#include "import_run.h"
#include "sync/AddressBookImport.h"
#include "sync/BirthdaySync.h"

namespace tessaly::cli {

namespace {

// onConflict stays empty unless given, and runImportFrom then answers every conflict with skip.
struct ImportArgs {
    std::string url;
    std::string user;
    bool passwordStdin = false;
    std::optional<tessaly::TReplaceAction> onConflict;
};

// Follows the same one-pass scheme as caldav sync, but under "import". --on-conflict accepts the
// words of parseConflictAnswer: add, replace, append-note, skip or cancel.
std::optional<std::string> parseImportArgs(CommandArgs args, ImportArgs& out) {
    if (args.empty() || args.front() != "import")
        return args.empty() ? "缺少子命令 import" : "未知子命令: " + args.front();
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--password-stdin") {
            out.passwordStdin = true;
        } else if (a == "--user" || a == "--on-conflict") {
            if (i + 1 == args.size()) return a + " 需要一个值";
            const std::string& value = args[++i];
            if (a == "--user") {
                out.user = value;
            } else {
                out.onConflict = parseConflictAnswer(value);
                if (!out.onConflict) return "--on-conflict 不认识: " + value;
            }
        } else if (a.starts_with("--")) {
            return "未知选项: " + a;
        } else if (out.url.empty()) {
            out.url = a;
        } else {
            return "多余的参数: " + a;
        }
    }
    if (out.url.empty()) return std::string("缺少通讯录地址 URL");
    if (out.user.empty()) return std::string("缺少 --user NAME");
    return std::nullopt;
}

} // namespace

int runCardDav(const GlobalOptions& options, CommandArgs args) {
    ImportArgs a;
    if (const auto error = parseImportArgs(args, a)) return failWith(*error);
    // The address is checked before runImportFrom opens the database.
    if (const auto problem = tessaly::sync::AddressBookAddressProblem(a.url))
        return failWith(*problem + ": " + a.url);
    // Read once the database is open, as the calendar sync reads its own: with --password-stdin
    // the database's password comes first on standard input.
    std::optional<std::string> password;
    // runImportFrom calls this after the database is open and before the reader, and a returned
    // text makes the command fail with it. The reader dereferences password, which is safe to do
    // only because it runs after this has succeeded.
    const auto ready = [&]() -> std::optional<std::string> {
        password = ServerPassword(a.url, a.user, a.passwordStdin);
        if (password) return std::nullopt;
        return NoServerPassword(a.url, a.user, a.passwordStdin, "通讯录服务器", "");
    };
    return runImportFrom(
        options, a.onConflict,
        [&](tessaly::store::TDM1& dm, tessaly::UserDialogs& ui) {
            // The client gets the same settings as the calendar sync: the user, the password, 30
            // and an empty string.
            tessaly::sync::DavClient client(a.url, {a.user, *password, 30, ""});
            // The import's messages and conflict answers go through ui, the ImportDialogs built by
            // runImportFrom.
            return tessaly::sync::ImportAddressBook(dm, client, ui, {}, {}, 0);
        },
        ready);
}

} // namespace tessaly::cli
