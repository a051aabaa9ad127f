#include "commands.h"

#include <array>

std::span<const Command> allCommands() {
    static constexpr std::array table{
        Command{"lunar", "YYYY-MM-DD... [--json]", runLunar},
        Command{"solar", "YYYY-MM-DD [--leap] [--json]", runSolar},
        Command{"terms", "YEAR [--json]", runTerms},
        Command{"post", "MESSAGE [--to CLASS]", runPost},
        Command{"list", "[--search KW] [--json]", runList},
        Command{"upcoming", "[--days N] [--today YYYY-MM-DD] [--search KW] [--json]", runUpcoming},
        Command{"add",
                "--name NAME (--gregorian Y-M-D | --lunar Y-M-D [--leap]) [--phone P] [--note T] "
                "[--card C] [--points N] [--sex 男|女]",
                runAdd},
        Command{"delete", "IID", runDelete},
        Command{"compact", "", runCompact},
        Command{"passwd", "(new password on the next line of standard input)", runPasswd},
        Command{"import", "FILE [--on-conflict add|replace|append-note|skip|cancel]", runImport},
        Command{"export", "FILE [--csv]", runExportRecords},
        Command{"phones", "FILE [--csv]", runPhones},
    };
    return table;
}
