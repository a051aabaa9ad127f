// The list commands that move records in and out of files: the four exports, the phone list,
// the import (chosen in the open dialog or named on the command line) and sending records by
// mail. They propose the file names, apply the extension rules, ask before overwriting and run
// the writers and the reader of manager/interchange. Plain C++ over the data module; the user is
// asked and told through UserDialogs.
#pragma once

#include "ProgressRowSource.h"
#include "RecordImport.h"
#include "UserDialogs.h"

#include <functional>
#include <optional>
#include <string>

namespace tessaly {

class TAppSettings;
class UserDialogs;
namespace store {
class TDM1;
}

// The local date and time the proposed file names carry.
struct Moment {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
};

// What every command works with.
struct CommandContext {
    store::TDM1& dm;
    TAppSettings& settings;
    UserDialogs& ui;
    std::string startFolder; // where the save dialogs open
    bool recentMode = false; // the list shows the upcoming birthdays
    Moment now;
    // Long exports and imports report here and stop when it returns false (optional).
    interchange::ExportProgress exportProgress;
    interchange::ImportProgress importProgress;
    // Runs when an import stored records, so the list shows them.
    std::function<void()> refreshList;
};

// Filter 3, the standard CSV for spreadsheets, is offered by the CSV export and "导出当前结果...".
inline constexpr char kRecordFilters[] =
    "Tessaly数据文件(*.ntd)|*.ntd|CSV(逗号分隔)(*.csv)|*.csv|标准CSV(UTF-8)(*.csv)|*.csv";
inline constexpr char kPhoneFilters[] =
    "电话号码TXT文件(*.txt)|*.txt|电话号码CSV(逗号分隔)文件(*.csv)|*.csv";
inline constexpr char kOpenFilters[] = "纪录文件|*.ntd;*.csv;*.vcf|Tessaly数据文件|*.ntd|"
                                       "CSV(逗号分隔)(*.csv)|*.csv|电子名片(*.vcf)|*.vcf|"
                                       "所有文件(*.*)|*.*";
inline constexpr char kOverwriteQuestion[] =
    "你要指定的文件已经存在，可能包含有以前的记录，要覆盖它吗？";

// "2026-3-5": year, month and day without leading zeros.
std::string ShortDateText(int year, int month, int day);
// True when `name` ends in `extension` (".ntd") in any letter case.
bool EndsWithNoCase(const std::string& name, const std::string& extension);

// The save dialog with a proposed name in the start folder; nothing when cancelled.
std::optional<FileChoice> AskSaveFile(CommandContext& c, const char* filters, int filterIndex,
                                      const std::string& proposed);
// False when the file exists and the user does not want it replaced.
bool MayWrite(CommandContext& c, const std::string& fileName);
// `name`, with `appended` added unless it ends in `extension` in any letter case.
std::string WithExtension(std::string name, const std::string& extension,
                          const std::string& appended);

// The proposed names of the save dialogs.
std::string ProposedAllRecordsName(const Moment& now);
std::string ProposedCsvName(const Moment& now, bool recent);
std::string ProposedShownRowsName(const Moment& now, bool recent);
std::string ProposedPhoneListName(const Moment& now);

// "导出所有生日...": every record of the table as a record file.
void ExportAllRecordsCommand(CommandContext& c);
// "导出当前生日...": the list's current record as a record file.
void ExportCurrentRecordCommand(CommandContext& c);
// The CSV export of every record of the table, whatever the list shows.
void ExportCsvCommand(CommandContext& c);
// "导出当前结果...": the rows the list shows, in their order, as a record file or CSV.
void ExportShownRowsCommand(CommandContext& c);
// "导出所有号码列表...": the phone list of every record.
void ExportPhoneListCommand(CommandContext& c);

// The import of a file chosen in the open dialog. True when records were stored.
bool ImportCommand(CommandContext& c);
// Asks whether to import the file, then imports it. True when records were stored.
bool ConfirmImportFile(CommandContext& c, const std::string& fileName);

// Sends the list's current record, or the rows the list shows, to the mail program.
void SendCurrentRecordCommand(CommandContext& c);
void SendShownRowsCommand(CommandContext& c);

} // namespace tessaly
