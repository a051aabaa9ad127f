// tessaly: the command-line front end to Tessaly's calendar and birthday store.
#include <iostream>
#include <string>
#include <vector>

#include "cli_output.h"
#include "commands.h"
#include "platform/VersionText.h"

namespace {

void printHelp(std::ostream& out) {
    out << "用法: tessaly [--db FILE] [--password-stdin] COMMAND ...\n"
           "Usage: tessaly [--db FILE] [--password-stdin] COMMAND ...\n\n"
           "Commands:\n";
    for (const Command& c : allCommands()) out << "  tessaly " << c.name << ' ' << c.usage << '\n';
    out << "\nOptions:\n"
           "  --db FILE          use this database file instead of the configured one\n"
           "  --password-stdin   read the database password from the first line of stdin\n"
           "  --help             show this help\n"
           "  --version          print the version of the program files\n";
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    GlobalOptions options;
    std::size_t i = 0;
    for (; i < args.size() && args[i].starts_with("-"); ++i) {
        if (args[i] == "--help" || args[i] == "-h") {
            printHelp(std::cout);
            return 0;
        }
        if (args[i] == "--version") {
            std::cout << tessaly::platform::OwnVersionText() << '\n';
            return 0;
        }
        if (args[i] == "--password-stdin") {
            options.passwordStdin = true;
        } else if (args[i] == "--db") {
            if (++i == args.size()) return failWith("--db 需要一个文件名");
            options.dbPath = args[i];
        } else {
            return failWith("未知选项: " + args[i]);
        }
    }
    if (i == args.size()) {
        printHelp(std::cerr);
        return kExitBadInput;
    }
    for (const Command& c : allCommands()) {
        if (c.name == args[i])
            return c.run(options, CommandArgs(args).subspan(i + 1));
    }
    return failWith("未知命令: " + args[i] + "（tessaly --help 列出全部命令）");
}
