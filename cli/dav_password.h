// The password of a CalDAV or CardDAV server for the commands that reach one.
#pragma once

#include <optional>
#include <string>

namespace tessaly::cli {

// The next line of standard input with --password-stdin, else the keyring entry the manager's
// dialogs keep for that address and user. The command line only reads the keyring.
std::optional<std::string> ServerPassword(const std::string& url, const std::string& user,
                                          bool passwordStdin);

// Why no password was found: `server` names the server ("日历服务器"), `keptBy` what keeps one in
// the keyring, added as advice when non-empty.
std::string NoServerPassword(const std::string& url, const std::string& user, bool passwordStdin,
                             const std::string& server, const std::string& keptBy);

} // namespace tessaly::cli
