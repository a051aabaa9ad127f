#include "RecordImport.h"

#include "ContactImport.h"
#include "GbkCodec.h"
#include "ImportTransaction.h"
#include "InterchangeTexts.h"
#include "NameFingerprints.h"
#include "PersonRows.h"
#include "RecordFileParser.h"
#include "UserDialogs.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

namespace tessaly::interchange {

namespace {

// Of the names skipped as identical, this many are listed, then one dot each for the next ones.
constexpr std::size_t kListedNames = 10;
constexpr std::size_t kDottedNames = 22;
// A bad line is shown up to this many bytes: enough to find it, and a message box stays usable.
constexpr std::size_t kShownLineBytes = 512;

// The raw bytes of a line that could not be read, as text for the message: control characters
// (a binary file) as U+FFFD, a long line cut with "…".
std::string LineForDisplay(const std::string& raw) {
    std::string text = DecodeGbkForDisplay(std::string_view(raw).substr(0, kShownLineBytes));
    std::string shown;
    shown.reserve(text.size());
    for (const char c : text) {
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t')
            shown += "\xEF\xBF\xBD";
        else
            shown += c;
    }
    if (raw.size() > kShownLineBytes) shown += "…";
    return shown;
}

std::string IdenticalList(const std::vector<std::string>& names) {
    std::string text(texts::kIdenticalListHead);
    for (std::size_t i = 0; i < names.size() && i < kListedNames + kDottedNames; ++i)
        text += i < kListedNames ? names[i] + "\r" : ".";
    // A cut list says how many it stands for.
    if (names.size() > kListedNames) text += "等" + std::to_string(names.size()) + "人";
    return text;
}

// The stored note, then the incoming one on a line of its own.
std::string JoinedNotes(const std::string& stored, const std::string& incoming) {
    if (stored.empty() || incoming.empty() || stored.back() == '\n') return stored + incoming;
    return stored + "\n" + incoming;
}

using FileCloser = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// The first bytes of the file, enough to tell its kind; the file is back at its start.
std::string Head(std::FILE* file) {
    std::string head(512, '\0');
    head.resize(std::fread(head.data(), 1, head.size(), file));
    std::rewind(file);
    return head;
}

bool ReadAll(std::FILE* file, std::string& bytes) {
    char buffer[65536];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, n);
    return std::ferror(file) == 0;
}

// One import run: the counters and the answer to the duplicate question.
class ImportRun {
public:
    ImportRun(store::TDM1& dm, UserDialogs& ui, ImportTransaction& transaction)
        : dm_(dm), ui_(ui), transaction_(transaction) {
        LoadNames();
    }

    // False when the user stops the import.
    bool Merge(store::TPersonInfoRecord& incoming);
    void Report(const std::function<void()>& refreshList);
    long long Stored() const { return stored_; }
    void Lost(long long count) {
        stored_ -= count;
        tally_.added -= std::min(count, tally_.added);
    }
    MergeTally Tally() const {
        MergeTally tally = tally_;
        tally.identical = static_cast<long long>(identical_.size());
        return tally;
    }

private:
    void LoadNames();
    int FindDuplicate(const store::TPersonInfoRecord& incoming, store::TPersonInfoRecord& stored);

    store::TDM1& dm_;
    UserDialogs& ui_;
    ImportTransaction& transaction_;
    long long stored_ = 0;
    MergeTally tally_;
    std::vector<std::string> identical_;
    bool noConflict_ = true;
    bool applyToAll_ = false;
    TReplaceAction answer_ = raSkip;
    // The names in the table, read once inside the run's transaction, and those stored since: a
    // name not among them needs no lookup. Empty and unused when the names could not be read.
    NameFingerprints names_;
    bool namesKnown_ = false;
};

void ImportRun::LoadNames() {
    namesKnown_ = store::ReadAllNames(
        dm_, [this](std::size_t count) { names_.Reserve(count); },
        [this](std::string_view name) { names_.Insert(name); });
}

int ImportRun::FindDuplicate(const store::TPersonInfoRecord& incoming,
                             store::TPersonInfoRecord& stored) {
    if (namesKnown_ && !names_.MayContain(incoming.FName)) return 0;
    int found = dm_.FindDuplicate(incoming.FName, incoming, stored);
    if (found == 2 && incoming.accountvalue.empty()) {
        // Storing a record without points stores 0 points, so a file that is imported again
        // finds such a record unchanged.
        store::TPersonInfoRecord withZero = incoming;
        withZero.accountvalue = "0";
        store::TPersonInfoRecord same;
        if (dm_.FindDuplicate(incoming.FName, withZero, same) == 1) found = 1;
    }
    return found;
}

bool ImportRun::Merge(store::TPersonInfoRecord& incoming) {
    const std::string name = incoming.FName;
    store::TPersonInfoRecord stored;
    bool update = false;
    const int found = FindDuplicate(incoming, stored);
    switch (found) {
    case 0:
        break;
    case 1:
        identical_.push_back(name);
        return true;
    default:
        noConflict_ = false;
        if (!applyToAll_) answer_ = ui_.AskReplaceRecord(stored, incoming, applyToAll_);
        switch (answer_) {
        case raAdd:
            break;
        case raReplace:
            update = true;
            break;
        case raReplaceAppendNote:
            incoming.FCaption = JoinedNotes(stored.FCaption, incoming.FCaption);
            update = true;
            break;
        case raSkip:
            ++tally_.skipped;
            return true;
        case raCancelImport:
            return false;
        }
    }
    if (dm_.SavePersonRecord(name, incoming, update)) {
        names_.Insert(name);
        ++stored_;
        ++(update ? tally_.replaced : tally_.added);
        transaction_.Stored();
        return true;
    }
    // The engine may have rolled back what this run stored so far; keep the rest of it safe
    // before asking, and count only what is really in the file.
    stored_ -= transaction_.Checkpoint();
    return ui_.Confirm(texts::StoreFailed(name)) == DialogButton::Yes;
}

void ImportRun::Report(const std::function<void()>& refreshList) {
    if (stored_ == 0) {
        ui_.ShowInformation(std::string(noConflict_ ? texts::kAllIdentical : texts::kNoneImported));
    } else {
        if (refreshList) refreshList();
        ui_.ShowInformation(texts::ImportDone(stored_));
    }
    if (!identical_.empty()) ui_.ShowInformation(IdenticalList(identical_));
}

} // namespace

MergeTally MergeRecords(store::TDM1& dm, const RecordSupplier& next, UserDialogs& ui,
                        const std::function<bool()>& goOn, long long recordsPerCommit) {
    ImportTransaction transaction(dm.TotalADOConnection);
    ImportRun run(dm, ui, transaction);
    store::TPersonInfoRecord record;
    bool going = true;
    long long merged = 0;
    while (going && next(record)) {
        going = run.Merge(record);
        if (going && ++merged == recordsPerCommit) {
            merged = 0;
            run.Lost(transaction.Checkpoint());
        }
        if (going && goOn) going = goOn();
    }
    run.Lost(transaction.Commit());
    MergeTally tally = run.Tally();
    tally.stopped = !going;
    return tally;
}

ImportResult ReadRecordFile(store::TDM1& dm, const std::string& fileName, UserDialogs& ui,
                            const std::function<void()>& refreshList,
                            const ImportProgress& progress, long long recordsPerCommit) {
    ImportResult result;
    result.end = ImportResult::End::Refused;
    std::error_code ec;
    const auto status = std::filesystem::status(fileName, ec);
    if (!std::filesystem::exists(status)) {
        ui.ShowInformation(std::string(texts::kFileMissing));
        return result;
    }
    FileCloser file(std::filesystem::is_regular_file(status) ? std::fopen(fileName.c_str(), "rb")
                                                             : nullptr,
                    &std::fclose);
    if (!file) {
        ui.ShowInformation(texts::ReadFailed(fileName));
        return result;
    }
    const std::uintmax_t size = std::filesystem::file_size(fileName, ec);
    const std::uint64_t total = ec ? 0 : size; // the size only scales the progress shown
    // vCard and standard CSV files are told by their content, whatever their name.
    if (const ContentKind kind = KindOfContent(Head(file.get())); kind != ContentKind::RecordFile) {
        std::string bytes;
        if (!ReadAll(file.get(), bytes)) {
            ui.ShowInformation(texts::ReadFailed(fileName));
            return result;
        }
        return kind == ContentKind::VCard
                   ? ImportVCards(dm, bytes, ui, refreshList, progress, recordsPerCommit)
                   : ImportStandardCsv(dm, bytes, ui, refreshList, progress, recordsPerCommit);
    }
    RecordFileParser parser(
        file.get(), FileKindOf(fileName) == FileKind::Csv ? FileKind::Csv : FileKind::RecordFile);
    ImportTransaction transaction(dm.TotalADOConnection);
    ImportRun run(dm, ui, transaction);
    store::TPersonInfoRecord record;
    RecordFileParser::Step step = RecordFileParser::Step::End;
    bool going = true;
    long long merged = 0;
    while (going && (step = parser.Next(record)) == RecordFileParser::Step::Record) {
        going = run.Merge(record);
        // Committing in parts keeps each commit short, so a progress report follows soon.
        if (going && ++merged == recordsPerCommit) {
            merged = 0;
            run.Lost(transaction.Checkpoint());
        }
        if (going && progress) going = progress(parser.Position(), total);
    }
    run.Lost(transaction.Commit());
    result.stored = run.Stored();
    if (!going) result.end = ImportResult::End::Stopped;
    std::string failure;
    if (going) {
        switch (step) {
        case RecordFileParser::Step::TooNew:
            failure = texts::kVersionTooHigh;
            break;
        case RecordFileParser::Step::BadLine:
            failure = texts::BadLine(LineForDisplay(parser.BadLine()));
            break;
        case RecordFileParser::Step::ReadError:
            failure = texts::ReadFailed(fileName);
            break;
        case RecordFileParser::Step::Record:
        case RecordFileParser::Step::End:
            result.end = ImportResult::End::Finished;
            break;
        }
    }
    if (!failure.empty()) {
        // The records stored before the failure stay; the list shows them too.
        if (result.stored > 0 && refreshList) refreshList();
        ui.ShowInformation(failure);
        return result;
    }
    run.Report(refreshList);
    return result;
}

} // namespace tessaly::interchange
