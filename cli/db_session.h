// The birthday database for one command. Without --db it is the configured database with the
// configured (or --password-stdin) password, opened like the manager opens it but keeping
// nothing of the open in the settings or the keyring; with --db FILE nothing a command changes
// in the settings is kept.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "TDM1.h"
#include "commands.h"

namespace tessaly {
class TAppSettings;
} // namespace tessaly

namespace tessaly::cli {

class DbSession {
public:
    explicit DbSession(const GlobalOptions& options);
    ~DbSession();

    // Opens the database and, unless skipped, its list of every record, keeping as many pages as
    // `cache` says; 0 when it is open, otherwise the exit code after the message.
    int Open(store::TDM1::ListLoad list = store::TDM1::ListLoad::Open,
             store::SqlDatabase::PageCache cache = store::SqlDatabase::PageCache::WholeFile);
    store::TDM1& Dm();
    TAppSettings& Settings();
    // When the database file may not be written: what is wrong and the command that repairs it.
    std::optional<std::string> WriteRefusal();
    // Writes the settings as the command changed them (nothing with --db); the password goes to
    // the keyring only `withPassword`. False when the keyring did not take the password.
    bool KeepSettings(bool withPassword = false);
    // The next line of standard input without its line end; false at the end of input.
    static bool ReadLine(std::string& line);

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
    GlobalOptions options_;
};

} // namespace tessaly::cli
