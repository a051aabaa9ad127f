// The command table of the tessaly front end; it also writes the help.
#pragma once

#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

namespace tessaly::cli {

// Options that stand before the command and apply to every database command.
struct GlobalOptions {
    std::string dbPath;         // --db FILE; empty: the configured database
    bool passwordStdin = false; // --password-stdin: the first line of standard input
    bool create = false;        // --create: make a new database file before the command
};

using CommandArgs = std::span<const std::string>;

struct Command {
    std::string_view name;
    std::string_view usage;   // the arguments after the command's name
    std::string_view summary; // what the command does
    int (*run)(const GlobalOptions& options, CommandArgs args);
};

std::span<const Command> allCommands();
// The command of that name; nullptr when there is none.
const Command* findCommand(std::string_view name);
// "tessaly NAME ARGUMENTS" of one command.
std::string usageLine(const Command& command);
// "用法: tessaly NAME ARGUMENTS" of the named command, for the messages about missing arguments.
std::string usageOf(std::string_view name);

// The whole help: the global options and every command with what it does.
void printHelp(std::ostream& out);
// One command's usage and what it does.
void printCommandHelp(std::ostream& out, const Command& command);

int runHelp(const GlobalOptions& options, CommandArgs args);
int runInit(const GlobalOptions& options, CommandArgs args);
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
int runIcal(const GlobalOptions& options, CommandArgs args);
int runCalDav(const GlobalOptions& options, CommandArgs args);
int runCardDav(const GlobalOptions& options, CommandArgs args);

} // namespace tessaly::cli
