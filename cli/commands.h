// The command table of the tessaly front end.
#pragma once

#include <span>
#include <string>
#include <string_view>

// Options that stand before the command and apply to every database command.
struct GlobalOptions {
    std::string dbPath;          // --db FILE; empty: the configured database
    bool passwordStdin = false;  // --password-stdin: the first line of standard input
};

using CommandArgs = std::span<const std::string>;

struct Command {
    std::string_view name;
    std::string_view usage;  // the arguments after the command's name
    int (*run)(const GlobalOptions& options, CommandArgs args);
};

std::span<const Command> allCommands();

int runLunar(const GlobalOptions& options, CommandArgs args);
int runSolar(const GlobalOptions& options, CommandArgs args);
int runTerms(const GlobalOptions& options, CommandArgs args);
int runPost(const GlobalOptions& options, CommandArgs args);
int runList(const GlobalOptions& options, CommandArgs args);
int runUpcoming(const GlobalOptions& options, CommandArgs args);
int runAdd(const GlobalOptions& options, CommandArgs args);
int runDelete(const GlobalOptions& options, CommandArgs args);
int runCompact(const GlobalOptions& options, CommandArgs args);
int runPasswd(const GlobalOptions& options, CommandArgs args);
int runImport(const GlobalOptions& options, CommandArgs args);
int runExportRecords(const GlobalOptions& options, CommandArgs args);
int runPhones(const GlobalOptions& options, CommandArgs args);
