/*
 * Holds the record-file commands: exporting the whole table, the current row, the shown rows or a
 * phone list, importing a record file, and mailing records. The file exports share one order:
 * AskSaveFile with overwrite prompting off, the extension settled from the filter or the typed
 * name, MayWrite, then a writer. WriteRows wraps a row source in a progress reporter and removes
 * the file when the user cancels. WriteTable reads the whole table and turns read errors into a
 * message. The whole-table record and phone list exports keep their row count in the settings.
 */
#include "RecordFileCommands.h"

#include "ApplicationTitle.h"
#include "ErrorText.h"
#include "FileKind.h"
#include "MailRecords.h"
#include "PhoneListWriter.h"
#include "QueryRowSource.h"
#include "RecordFileWriter.h"
#include "Settings.h"
#include "TDM1.h"
#include "TableRowSource.h"
#include "UserDialogs.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <optional>

namespace tessaly {

namespace {

using interchange::FileKind;

std::string TwoDigits(int n) {
    char text[8];
    // The number is zero-padded to two digits: 3 gives "03".
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

std::string HourMinute(const char* format, const Moment& now) {
    char text[96];
    // The format takes the hour, then the minute, without padding: 9:05 with "_%d-%d所有生日记录" gives
    // "_9-5所有生日记录".
    std::snprintf(text, sizeof text, format, now.hour, now.minute);
    return text;
}

} // namespace

std::optional<FileChoice> AskSaveFile(CommandContext& c, const char* filters, int filterIndex,
                                      const std::string& proposed) {
    FileDialogRequest request;
    request.mode = FileDialogRequest::Mode::Save;
    request.filter = filters;
    request.filterIndex = filterIndex;
    request.initialDir = c.startFolder;
    request.initialName = proposed;
    // The command asks itself, once the extension is settled.
    request.confirmOverwrite = false;
    return c.ui.ChooseFile(request);
}

bool MayWrite(CommandContext& c, const std::string& fileName) {
    std::error_code ec;
    // An existence check that fails counts as no file, so writing goes ahead without a question.
    if (!std::filesystem::exists(fileName, ec)) return true;
    return c.ui.Confirm(kOverwriteQuestion) == DialogButton::Yes;
}

std::string WithExtension(std::string name, const std::string& extension,
                          const std::string& appended) {
    // `appended` is added only when the name lacks `extension` in any case. The CSV and text
    // exports pass an upper-case suffix, so "list" becomes "list.CSV" while "list.csv" stays as it
    // is.
    if (!EndsWithNoCase(name, extension)) name += appended;
    return name;
}

namespace {

void KeepSavedRecordCount(CommandContext& c, long long rows) {
    // A failing save is told to the user, but the export it follows still counts as done.
    c.settings.lastsaverecordcount = static_cast<std::int32_t>(rows);
    try {
        c.settings.Save();
    } catch (const std::exception& e) {
        c.ui.ShowInformation(std::string("保存设置失败：\r") + e.what());
    }
}

// A cancelled export leaves no half-written file behind.
void DropCancelled(const std::string& fileName) {
    std::error_code ec;
    std::filesystem::remove(fileName, ec); // a file that cannot be removed is only a partial copy
}

// Writes `rows` with the writer of the kind, reporting progress; true when the file is complete.
template <typename Writer>
bool WriteRows(CommandContext& c, interchange::RecordRowSource& rows, std::uint64_t total,
               const std::string& fileName, FileKind kind, std::string& message, Writer write) {
    interchange::ProgressRowSource reporting(rows, total, c.exportProgress);
    const bool written = write(reporting, fileName, message, kind, c.ui);
    // A cancel reported by the progress source overrides the writer's result: the file is removed
    // and false is returned.
    if (reporting.Cancelled()) {
        DropCancelled(fileName);
        return false;
    }
    return written;
}

// Every row of the table, read row by row so that progress is reported from the first one. The
// number of rows on success.
template <typename Writer>
std::optional<long long> WriteTable(CommandContext& c, const std::string& fileName, FileKind kind,
                                    std::string& message, Writer write) {
    try {
        interchange::TableRowSource rows(c.dm.TotalADOConnection.Database());
        if (!WriteRows(c, rows, rows.Count(), fileName, kind, message, write)) return std::nullopt;
        // The table is counted again after writing; the caller stores this number as the saved
        // record count.
        return static_cast<long long>(rows.Count());
    } catch (const std::exception& e) {
        c.ui.ShowInformation("读取生日记录失败：\r" + store::DescribeError(e));
        return std::nullopt;
    }
}

// True when records were stored. The reader reports everything but a database that fails.
bool ImportFile(CommandContext& c, const std::string& fileName) {
    try {
        // Success needs a positive stored count, so a file that stores nothing returns false.
        return interchange::ReadRecordFile(c.dm, fileName, c.ui, c.refreshList, c.importProgress)
                   .stored > 0;
    } catch (const std::exception& e) {
        c.ui.ShowInformation("导入失败：\r" + store::DescribeError(e));
        return false;
    }
}

bool ListHasRows(CommandContext& c) {
    const store::Query& list = c.dm.BtdNtyADOQuery;
    // Both a closed list and an empty one make the current-row and mail commands do nothing.
    return list.Active() && !list.IsEmpty();
}

} // namespace

std::string ShortDateText(int year, int month, int day) {
    // Nothing is padded: 2026, 3, 5 gives "2026-3-5", unlike the padded phone list name.
    return std::to_string(year) + "-" + std::to_string(month) + "-" + std::to_string(day);
}

bool EndsWithNoCase(const std::string& name, const std::string& extension) {
    if (name.size() < extension.size()) return false;
    // The names are compared from their ends backwards, byte by byte through tolower, so ".NTD"
    // matches ".ntd".
    return std::equal(extension.rbegin(), extension.rend(), name.rbegin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    });
}

std::string ProposedAllRecordsName(const Moment& now) {
    // On 2026-3-5 at 14:07 this proposes "2026-3-5_14-7所有生日记录".
    return ShortDateText(now.year, now.month, now.day) + HourMinute("_%d-%d所有生日记录", now);
}

std::string ProposedCsvName(const Moment& now, bool recent) {
    return ShortDateText(now.year, now.month, now.day) +
           (recent ? "最近生日记录" : "所有生日记录") + ".csv";
}

std::string ProposedShownRowsName(const Moment& now, bool recent) {
    // The recent list's name carries no time, while a search result's name adds the hour and
    // minute.
    return ShortDateText(now.year, now.month, now.day) +
           (recent ? std::string("最近生日记录") : HourMinute("_%d-%d搜索结果生日记录", now));
}

std::string ProposedPhoneListName(const Moment& now) {
    // 2026, 3, 5 gives "2026-03-05-所有电话号码导出".
    return std::to_string(now.year) + "-" + TwoDigits(now.month) + "-" + TwoDigits(now.day) +
           "-所有电话号码导出";
}

void ExportAllRecordsCommand(CommandContext& c) {
    const auto choice = AskSaveFile(c, kRecordFilters, 1, ProposedAllRecordsName(c.now));
    if (!choice) return;
    // Choosing the second filter or typing a .csv name stops with a notice instead of exporting.
    if (choice->filterIndex == 2 || EndsWithNoCase(choice->path, ".csv")) {
        c.ui.ShowInformation("导出为EXCEL文件功能暂时未开放，若有需要，请“点击服务支持”登录软件"
                             "网站咨询！");
        return;
    }
    const std::string fileName = WithExtension(choice->path, ".ntd", ".ntd");
    if (!MayWrite(c, fileName)) return;
    std::string message;
    const auto rows =
        WriteTable(c, fileName, FileKind::RecordFile, message, interchange::WriteRecordFile);
    if (!rows) return;
    KeepSavedRecordCount(c, *rows);
    c.ui.ShowInformation(message);
}

void ExportCurrentRecordCommand(CommandContext& c) {
    if (!ListHasRows(c)) return;
    const store::Query& list = c.dm.BtdNtyADOQuery;
    // The record is read before the dialog because its name proposes the file name.
    const store::TPersonInfoRecord record = interchange::RecordOfRow(list, list.RecNo());
    const auto choice = AskSaveFile(c, kRecordFilters, 1, record.FName + "生日记录");
    if (!choice) return;
    // Only a typed .csv name is refused; any other name gets .ntd added when it lacks it.
    if (EndsWithNoCase(choice->path, ".csv")) {
        c.ui.ShowInformation(
            FormatS("不好意思，单条记录建议还是保存为%s专用格式文件", ApplicationTitle));
        return;
    }
    const std::string fileName = WithExtension(choice->path, ".ntd", ".ntd");
    if (!MayWrite(c, fileName)) return;
    std::string message;
    if (interchange::WriteSingleRecordFile(record, fileName, message, c.ui))
        c.ui.ShowInformation(message);
}

void ExportCsvCommand(CommandContext& c) {
    const auto choice = AskSaveFile(c, kRecordFilters, 2, ProposedCsvName(c.now, c.recentMode));
    if (!choice) return;
    // A typed .ntd name is refused, so a record file is never overwritten with CSV.
    if (EndsWithNoCase(choice->path, ".ntd")) {
        c.ui.ShowInformation(FormatS(
            "不好意思，请选择其它文件，这个文件是%s专用格式文件，禁止覆盖！", ApplicationTitle));
        return;
    }
    const std::string fileName = WithExtension(choice->path, ".csv", ".CSV");
    if (!MayWrite(c, fileName)) return;
    std::string message;
    // The third filter writes the standard CSV kind and the others the plain Csv kind; unlike the
    // record export, the row count is not kept in the settings.
    const FileKind kind = choice->filterIndex == 3 ? FileKind::StandardCsv : FileKind::Csv;
    if (WriteTable(c, fileName, kind, message, interchange::WriteRecordFile))
        c.ui.ShowInformation(message);
}

void ExportShownRowsCommand(CommandContext& c) {
    const auto choice =
        AskSaveFile(c, kRecordFilters, 1, ProposedShownRowsName(c.now, c.recentMode));
    if (!choice) return;
    const bool standard = choice->filterIndex == 3;
    // Filter 3 means standard CSV, filter 2 or a .csv name means CSV, and anything else a record
    // file; filter 1 with "x.csv" writes Csv to x.csv.
    const bool csv = standard || choice->filterIndex == 2 || EndsWithNoCase(choice->path, ".csv");
    const std::string fileName = csv ? WithExtension(choice->path, ".csv", ".CSV")
                                     : WithExtension(choice->path, ".ntd", ".ntd");
    if (!MayWrite(c, fileName)) return;
    store::Query& list = c.dm.BtdNtyADOQuery;
    // A closed list is checked only after the overwrite question, and it ends the command without
    // a message.
    if (!list.Active()) return;
    std::string message;
    interchange::QueryRowSource rows(c.dm, list);
    // The progress total is the list's row count, because the query source walks the rows the list
    // holds.
    if (WriteRows(c, rows, static_cast<std::uint64_t>(list.RecordCount()), fileName,
                  standard ? FileKind::StandardCsv
                  : csv    ? FileKind::Csv
                           : FileKind::RecordFile,
                  message, interchange::WriteRecordFile))
        c.ui.ShowInformation(message);
}

void ExportPhoneListCommand(CommandContext& c) {
    const auto choice = AskSaveFile(c, kPhoneFilters, 1, ProposedPhoneListName(c.now));
    if (!choice) return;
    // Filter 2 or a .csv name writes CSV with the .CSV suffix; otherwise a text name with .TXT is
    // written as FileKind::RecordFile.
    const bool csv = choice->filterIndex == 2 || EndsWithNoCase(choice->path, ".csv");
    const std::string fileName = csv ? WithExtension(choice->path, ".csv", ".CSV")
                                     : WithExtension(choice->path, ".txt", ".TXT");
    if (!MayWrite(c, fileName)) return;
    std::string message;
    const auto rows = WriteTable(c, fileName, csv ? FileKind::Csv : FileKind::RecordFile, message,
                                 interchange::WritePhoneList);
    if (!rows) return;
    KeepSavedRecordCount(c, *rows);
    c.ui.ShowInformation(message);
}

bool ImportCommand(CommandContext& c) {
    FileDialogRequest request;
    request.mode = FileDialogRequest::Mode::Open;
    request.filter = kOpenFilters;
    request.initialDir = c.startFolder;
    const auto choice = c.ui.ChooseFile(request);
    if (!choice) return false;
    std::error_code ec;
    // A chosen path that does not exist, or whose check fails, is reported and nothing is read.
    if (!std::filesystem::exists(choice->path, ec)) {
        c.ui.ShowInformation("不好意思，你指定的文件不存在！");
        return false;
    }
    return ImportFile(c, choice->path);
}

bool ConfirmImportFile(CommandContext& c, const std::string& fileName) {
    // Any answer but Yes declines the import and returns false.
    if (c.ui.Confirm("确认要把\"" + fileName + "\"记录导入吗?") != DialogButton::Yes) return false;
    return ImportFile(c, fileName);
}

void SendCurrentRecordCommand(CommandContext& c) {
    if (!ListHasRows(c)) return;
    const store::Query& list = c.dm.BtdNtyADOQuery;
    const store::TPersonInfoRecord record = interchange::RecordOfRow(list, list.RecNo());
    // A mail program that cannot be reached is not reported.
    interchange::SendRecordFileByMail(
        interchange::SingleRecordMailFileName(record.FName),
        interchange::SingleRecordMailSubject(record.FName),
        [&](const std::string& path) {
            std::string message;
            // The writer gets the path the mail helper chooses; its completion message is dropped.
            return interchange::WriteSingleRecordFile(record, path, message, c.ui);
        },
        c.ui);
}

void SendShownRowsCommand(CommandContext& c) {
    if (!ListHasRows(c)) return;
    // A mail program that cannot be reached is not reported.
    interchange::SendRecordFileByMail(
        interchange::ListMailFileName(c.now.year, c.now.month, c.now.day, c.recentMode),
        interchange::ListMailSubject(),
        [&](const std::string& path) {
            std::string message; // the completion text is not shown for a mail
            // The rows are read from the list query when the file is written, so the mail carries
            // what the list holds at that moment.
            interchange::QueryRowSource rows(c.dm, c.dm.BtdNtyADOQuery);
            return interchange::WriteRecordFile(rows, path, message, FileKind::RecordFile, c.ui);
        },
        c.ui);
}

} // namespace tessaly
