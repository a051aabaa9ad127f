/*
 * Holds the fixed command table and builds every help text from it. allCommands returns a static
 * array whose order is the order printHelp lists the commands. findCommand searches that array by
 * exact name. usageLine, usageOf, printHelp and printCommandHelp all build their text from an
 * entry's name, usage and summary. runHelp is itself an entry, so "help COMMAND" goes through the
 * same lookup.
 */
#include "commands.h"

#include <array>
#include <iostream>

#include "cli_output.h"

namespace tessaly::cli {

std::span<const Command> allCommands() {
    // Static, so the span returned below stays valid for the life of the program, and every
    // string_view in it points at a string literal.
    static constexpr std::array table{
        Command{"lunar", "YYYY-MM-DD... [--json]",
                "把公历日期换算成农历日期，每个日期一行“年 月 日”（闰月的月份为负数）", runLunar},
        Command{"solar", "YYYY-MM-DD [--leap] [--json]",
                "把一个农历日期换算成公历日期；--leap 表示农历闰月", runSolar},
        Command{"terms", "YEAR [--json]", "列出一年的二十四节气，小寒在前", runTerms},
        Command{"post", "MESSAGE [--to CLASS]",
                "向一个窗口类的窗口发送注册消息，不写 --to 时发给所有窗口", runPost},
        Command{"init", "",
                "新建一个空的数据库：--db 指定的文件，或设置中的数据库；已有的文件不会被覆盖，"
                "--password-stdin 给出新数据库的密码",
                runInit},
        Command{"list", "[--search KW] [--json]", "列出生日记录；--search 按姓名或备注查找",
                runList},
        Command{"upcoming", "[--days N] [--today YYYY-MM-DD] [--search KW] [--json]",
                "列出今后 N 天（默认为设置中的提醒天数）内过生日的人，按生日先后排列，"
                "以及生日那天的日期、还有几天和那天满几岁",
                runUpcoming},
        Command{"add",
                "--name NAME (--gregorian Y-M-D | --lunar Y-M-D [--leap]) [--phone P] [--note T] "
                "[--card C] [--points N] [--sex 男|女]",
                "添加一条生日记录，显示新记录的编号；号码只能含数字、“-”和“+”，同名的人已存在时"
                "提醒一下",
                runAdd},
        Command{"delete", "IID", "按编号删除一条生日记录", runDelete},
        Command{"compact", "", "整理并压缩数据库文件", runCompact},
        Command{"passwd", "", "修改数据库密码：新密码在标准输入的下一行，空行表示取消密码",
                runPasswd},
        Command{"import", "FILE [--on-conflict add|replace|append-note|skip|cancel]",
                "从记录文件（.ntd）、CSV 文件、标准CSV(UTF-8)文件或电子名片（.vcf）导入生日记录"
                "（文件种类按内容识别）；同名而内容不同的记录按 --on-conflict 处理，默认跳过，并"
                "报告跳过了几个；名片中没有生日或没有出生年份的人按姓名列出",
                runImport},
        Command{"export", "FILE [--csv|--csv-standard]",
                "把全部生日记录导出为记录文件（.ntd）；用 --csv 导出为 CSV 文件，用 --csv-standard "
                "导出为标准CSV(UTF-8)文件，文件名以 .vcf 结尾时导出为电子名片",
                runExportRecords},
        Command{"phones", "FILE [--csv]",
                "把全部电话号码导出为文本文件，或用 --csv 导出为 CSV 文件", runPhones},
        Command{"ical", "FILE|- [--years N] [--from YEAR] [--rscale] [--search KW]",
                "把生日导出为 iCalendar 日历文件（.ics），“-”表示标准输出：每人每年一个全天日程，"
                "从 --from 年（默认今年）起共 --years 年（默认为设置中的年数），带提醒；"
                "--rscale 另为农历生日各写一个按农历重复的日程",
                runIcal},
        Command{"caldav", "sync URL --user NAME [--password-stdin] [--years N] [--from YEAR]",
                "把生日（今年或 YEAR 年起 N 年，默认 10 年）同步到 CalDAV 服务器上的日历 "
                "URL：新增、更新、"
                "删除本程序放入的事件，日历中的其他事件不动；密码在标准输入的下一行"
                "（--password-stdin），或者取自管理程序保存在密钥环中的密码",
                runCalDav},
        Command{"carddav",
                "import URL --user NAME [--password-stdin] [--on-conflict "
                "add|replace|append-note|skip|cancel]",
                "从 CardDAV 服务器上的通讯录 URL "
                "导入联系人的生日，和导入电子名片（.vcf）一样合并同名记录"
                "并列出没有生日或没有出生年份的人；密码在标准输入的下一行（--password-stdin），或者"
                "取自密钥环中为这个地址和用户保存的密码",
                runCardDav},
        Command{"help", "[COMMAND]", "显示全部命令，或一个命令的用法", runHelp},
    };
    return table;
}

// A linear, exact and case-sensitive comparison that returns the first match; a later entry with a
// repeated name would never be found.
const Command* findCommand(std::string_view name) {
    for (const Command& c : allCommands())
        if (c.name == name) return &c;
    return nullptr;
}

std::string usageLine(const Command& command) {
    std::string line = "tessaly " + std::string(command.name);
    // A command with no usage text gets no trailing space, for example "tessaly compact".
    if (!command.usage.empty()) line += " " + std::string(command.usage);
    return line;
}

std::string usageOf(std::string_view name) {
    const Command* command = findCommand(name);
    // An unknown name gives an empty string, so the caller's message simply ends after its own
    // text.
    return command ? "用法: " + usageLine(*command) : std::string();
}

void printHelp(std::ostream& out) {
    out << "用法: tessaly [--db FILE [--create]] [--password-stdin] COMMAND ...\n\n命令:\n";
    for (const Command& c : allCommands())
        out << "  " << usageLine(c) << "\n      " << c.summary << '\n';
    out << "\n选项（写在命令之前）:\n"
           "  --db FILE          使用这个数据库文件，而不是设置中的数据库\n"
           "  --create           先新建 --db 指定的数据库文件（文件已存在时不做任何事并报错）\n"
           "  --password-stdin   从标准输入的第一行读取数据库密码\n"
           "  --help             显示本帮助\n"
           "  --version          显示程序文件的版本\n\n"
           "tessaly help COMMAND 或 tessaly COMMAND --help 显示一个命令的用法。\n"
           "文件名相对于当前文件夹。\n";
}

void printCommandHelp(std::ostream& out, const Command& command) {
    out << "用法: " << usageLine(command) << '\n' << command.summary << '\n';
}

// With no argument it prints the full help; with one it prints that command's usage; a second
// argument is reported as extra.
int runHelp(const GlobalOptions&, CommandArgs args) {
    if (args.empty()) {
        printHelp(std::cout);
        return 0;
    }
    if (args.size() > 1) return failWith("多余的参数: " + args[1]);
    const Command* command = findCommand(args.front());
    if (!command) return failWith("未知命令: " + args.front() + "（tessaly help 列出全部命令）");
    printCommandHelp(std::cout, *command);
    return 0;
}

} // namespace tessaly::cli
