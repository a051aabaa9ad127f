// init: a new, empty birthday database.
#include <iostream>

#include "Settings.h"
#include "cli_output.h"
#include "commands.h"
#include "db_session.h"

namespace tessaly::cli {

int runInit(const GlobalOptions& options, CommandArgs args) {
    if (!args.empty()) return failWith("多余的参数: " + args.front());
    GlobalOptions creating = options;
    creating.create = true;
    DbSession session(creating);
    // Opening the new file once proves that it works with the password given.
    if (const int code = session.Open()) return code;
    std::cout << "已新建数据库: " << session.Settings().DatabasePath() << '\n';
    return 0;
}

} // namespace tessaly::cli
