#include "commands.h"

#include <array>

std::span<const Command> allCommands() {
    static constexpr std::array table{
        Command{"lunar", "YYYY-MM-DD... [--json]", runLunar},
        Command{"solar", "YYYY-MM-DD [--leap] [--json]", runSolar},
        Command{"terms", "YEAR [--json]", runTerms},
        Command{"post", "MESSAGE [--to CLASS]", runPost},
    };
    return table;
}
