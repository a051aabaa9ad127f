// import, export, phones: record files, CSV files and phone lists from the command line.
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "ErrorText.h"
#include "RecordImport.h"
#include "Settings.h"
#include "TDM1.h"
#include "TableExport.h"
#include "cli_dialogs.h"
#include "cli_output.h"
#include "commands.h"
#include "db_session.h"
#include "import_run.h"
#include "sync/DavError.h"

namespace tessaly::cli {

namespace {

using interchange::FileKind;

std::string lines(std::string text) {
    std::replace(text.begin(), text.end(), '\r', '\n');
    return text;
}

struct FileArgs {
    std::string file;
    bool csv = false;
    bool csvStandard = false;
    std::optional<tessaly::TReplaceAction> onConflict;
};

std::optional<TReplaceAction> conflictAnswer(const std::string& word) {
    if (word == "add") return tessaly::raAdd;
    if (word == "replace") return tessaly::raReplace;
    if (word == "append-note") return tessaly::raReplaceAppendNote;
    if (word == "skip") return tessaly::raSkip;
    if (word == "cancel") return tessaly::raCancelImport;
    return std::nullopt;
}

// The file and the options; an error text when the arguments cannot be used.
std::optional<std::string> parseArgs(CommandArgs args, bool importing, FileArgs& out) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (!importing && a == "--csv") {
            out.csv = true;
        } else if (!importing && a == "--csv-standard") {
            out.csvStandard = true;
        } else if (importing && a == "--on-conflict") {
            if (++i == args.size()) return "--on-conflict 需要 add|replace|append-note|skip|cancel";
            out.onConflict = conflictAnswer(args[i]);
            if (!out.onConflict) return "--on-conflict 不认识: " + args[i];
        } else if (a.starts_with("--")) {
            return "未知选项: " + a;
        } else if (out.file.empty()) {
            out.file = a;
        } else {
            return "多余的参数: " + a;
        }
    }
    if (out.file.empty()) return std::string("缺少文件名");
    if (out.csv && out.csvStandard) return std::string("--csv 和 --csv-standard 只能选一个");
    return std::nullopt;
}

// The import's dialogs: its messages are the command's output, and every conflict gets the
// answer of --on-conflict (skip, the question's default, without it). The question is answered
// for each conflict on its own, so that the skipped ones can be counted.
class ImportDialogs : public CliDialogs {
public:
    explicit ImportDialogs(TReplaceAction answer) : answer_(answer) {}
    std::vector<std::string> messages;
    long long skippedConflicts = 0;

    void ShowInformation(const std::string& text) override { messages.push_back(lines(text)); }
    TReplaceAction AskReplaceRecord(const store::TPersonInfoRecord&,
                                    const store::TPersonInfoRecord&, bool& applyToAll) override {
        applyToAll = false;
        if (answer_ == tessaly::raSkip) ++skippedConflicts;
        return answer_;
    }

private:
    TReplaceAction answer_;
};

// The file to import, checked before the database is opened; the message names it.
std::optional<std::string> importFileProblem(const std::string& file) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    if (!fs::exists(status)) return "要导入的文件不存在: " + file;
    if (fs::is_directory(status)) return "要导入的是一个文件夹，不是文件: " + file;
    return std::nullopt;
}

using Export = bool (*)(store::TDM1&, const std::string&, FileKind, std::string&, long long&);

// Writes the whole table with `write`; the setting lastsaverecordcount follows the manager:
// set by the record-file export and the phone list, not by the CSV export of records.
int runExport(const GlobalOptions& options, CommandArgs args, Export write, bool csvCounts) {
    FileArgs a;
    if (const auto error = parseArgs(args, false, a)) return failWith(*error);
    if (a.csvStandard && csvCounts) return failWith("未知选项: --csv-standard");
    DbSession session(options);
    // The export reads the table row by row; the list is not needed.
    if (const int code = session.Open(tessaly::store::TDM1::ListLoad::Skip)) return code;
    // Phone lists are text or CSV; records also go to the standard CSV and to vCards.
    const FileKind named = tessaly::interchange::FileKindOf(a.file);
    const FileKind kind = a.csv                                   ? FileKind::Csv
                          : a.csvStandard                         ? FileKind::StandardCsv
                          : csvCounts && named == FileKind::VCard ? FileKind::RecordFile
                                                                  : named;
    std::string message;
    long long rows = 0;
    try {
        // A failure has been shown on standard error by the session's dialogs.
        if (!write(session.Dm(), a.file, kind, message, rows)) return kExitBadInput;
        if (kind == FileKind::RecordFile || csvCounts) {
            session.Settings().lastsaverecordcount = static_cast<std::int32_t>(rows);
            session.KeepSettings();
        }
    } catch (const std::exception& e) {
        return failWith(store::DescribeError(e));
    }
    std::cout << lines(message) << '\n';
    return 0;
}

} // namespace

std::optional<tessaly::TReplaceAction> parseConflictAnswer(const std::string& word) {
    return conflictAnswer(word);
}

int runImportFrom(const GlobalOptions& options, std::optional<tessaly::TReplaceAction> onConflict,
                  const ImportReader& read,
                  const std::function<std::optional<std::string>()>& ready) {
    DbSession session(options);
    // The import looks names up as it goes; the list is not needed.
    if (const int code = session.Open(tessaly::store::TDM1::ListLoad::Skip)) return code;
    if (ready)
        if (const auto problem = ready()) return failWith(*problem);
    ImportDialogs ui(onConflict.value_or(tessaly::raSkip));
    tessaly::interchange::ImportResult result;
    try {
        result = read(session.Dm(), ui);
    } catch (const tessaly::sync::DavError& e) {
        return failWith(e.what());
    } catch (const std::exception& e) {
        return failWith(store::DescribeError(e));
    }
    std::string text;
    for (const std::string& m : ui.messages)
        text += (text.empty() ? "" : "\n") + m;
    if (result.end == interchange::ImportResult::End::Refused) return failWith(text);
    if (ui.skippedConflicts > 0)
        text += "\n有" + std::to_string(ui.skippedConflicts) +
                "个同名但内容不同的记录被跳过（--on-conflict 可以选择添加或替换）";
    std::cout << text << '\n';
    return 0;
}

int runImport(const GlobalOptions& options, CommandArgs args) {
    FileArgs a;
    if (const auto error = parseArgs(args, true, a)) return failWith(*error);
    if (const auto problem = importFileProblem(a.file)) return failWith(*problem);
    return runImportFrom(options, a.onConflict,
                         [&](tessaly::store::TDM1& dm, tessaly::UserDialogs& ui) {
                             // Without a window to keep answering, one commit at the end is the
                             // fastest.
                             return tessaly::interchange::ReadRecordFile(dm, a.file, ui, {}, {}, 0);
                         });
}

int runExportRecords(const GlobalOptions& options, CommandArgs args) {
    return runExport(options, args, interchange::ExportAllRecords, false);
}

int runPhones(const GlobalOptions& options, CommandArgs args) {
    return runExport(options, args, interchange::ExportAllPhones, true);
}

} // namespace tessaly::cli
