// tessaly: the command-line front end to Tessaly's calendar and birthday store.
#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "cli_output.h"
#include "commands.h"
#include "platform/VersionText.h"

using namespace tessaly::cli;

namespace {

bool asksForHelp(const std::string& arg) {
    return arg == "--help" || arg == "-h";
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    GlobalOptions options;
    std::size_t i = 0;
    // Options are read only up to the first argument that does not start with a dash. That
    // argument names the command, and everything after it belongs to the command, so an option
    // such as --db placed after the command name is handed to the command.
    for (; i < args.size() && args[i].starts_with("-"); ++i) {
        if (asksForHelp(args[i])) {
            printHelp(std::cout);
            return 0;
        }
        if (args[i] == "--version") {
            std::cout << tessaly::platform::OwnVersionText() << '\n';
            return 0;
        }
        if (args[i] == "--password-stdin") {
            options.passwordStdin = true;
        } else if (args[i] == "--create") {
            options.create = true;
        } else if (args[i] == "--db") {
            // The pre-increment both checks that a file name follows and moves past it; the loop's
            // own ++i then steps to the next option.
            if (++i == args.size()) return failWith("--db 需要一个文件名");
            options.dbPath = args[i];
        } else {
            return failWith("未知选项: " + args[i]);
        }
    }
    if (options.create && options.dbPath.empty())
        return failWith(
            "--create 需要 --db FILE 指定要新建的文件（设置中的数据库用 tessaly init）");
    // With no command, --create (already known to come with --db) runs init with no arguments;
    // otherwise the usage goes to standard error with the bad-input exit code.
    if (i == args.size()) {
        // "--db FILE --create" alone only makes the file.
        if (options.create) return runInit(options, {});
        printHelp(std::cerr);
        return kExitBadInput;
    }
    const Command* command = findCommand(args[i]);
    if (!command) return failWith("未知命令: " + args[i] + "（tessaly --help 列出全部命令）");
    const CommandArgs rest = CommandArgs(args).subspan(i + 1);
    // A --help or -h anywhere among the command's arguments shows that command's help and runs
    // nothing, even where it stands as the value of another argument.
    if (std::any_of(rest.begin(), rest.end(), asksForHelp)) {
        printCommandHelp(std::cout, *command);
        return 0;
    }
    return command->run(options, rest);
}
