/*
 * Writes the phone list through WriteExportFile. WriteNumbers walks every row and skips rows with
 * an empty TelNum1 and numbers already seen, comparing them with ASCII case folded. Each new
 * number is written GBK-encoded as its own CRLF line. It counts rows, written numbers and
 * duplicates. WritePhoneList rewinds the rows and builds the completion message from those counts.
 */
#include "PhoneListWriter.h"

#include "ByteFile.h"
#include "GbkCodec.h"
#include "InterchangeTexts.h"

#include <algorithm>
#include <unordered_set>

namespace tessaly::interchange {

namespace {

// A mobile number has 11 digits; one of at most this many characters is named as an example.
constexpr std::size_t kShortNumberLength = 10;

// Counts UTF-8 code points by skipping continuation bytes (10xxxxxx). For example, "13812345678"
// counts 11, which is above kShortNumberLength, while "8888" counts 4.
std::size_t CharacterCount(const std::string& utf8) {
    return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// Folded only for the duplicate key; the number written keeps its own case.
std::string FoldCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string PhoneLine(const std::string& number, FileKind kind) {
    std::string text;
    text.reserve(number.size() + 3);
    // Drops the CR of each CR LF pair inside the number, so a stored multi-line value does not add
    // a CRLF that ends the list line early. A bare CR or LF stays.
    for (std::size_t i = 0; i < number.size(); ++i)
        if (!(number[i] == '\r' && i + 1 < number.size() && number[i + 1] == '\n'))
            text += number[i];
    std::string line = EncodeGbk(text);
    if (kind == FileKind::Csv) line += ',';
    line += "\r\n";
    return line;
}

struct PhoneCounts {
    long long rows = 0;
    long long written = 0;
    long long duplicates = 0;
    std::string example; // name:number of a number too short to be a mobile number
};

bool WriteNumbers(RecordRowSource& rows, ByteFileWriter& file, FileKind kind, PhoneCounts& c) {
    std::unordered_set<std::string> seen;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        ++c.rows;
        const store::TPersonInfoRecord row = rows.Current();
        if (row.TelNum1.empty()) continue;
        if (!seen.insert(FoldCase(row.TelNum1)).second) {
            ++c.duplicates;
            continue;
        }
        // Only the first short number met becomes the example.
        if (c.example.empty() && CharacterCount(row.TelNum1) <= kShortNumberLength)
            c.example = row.FName + ":" + row.TelNum1;
        if (!file.Write(PhoneLine(row.TelNum1, kind))) return false;
        ++c.written;
    }
    return true;
}

} // namespace

bool WritePhoneList(RecordRowSource& rows, const std::string& fileName, std::string& message,
                    FileKind kind, UserDialogs& ui) {
    PhoneCounts c;
    const bool ok = WriteExportFile(fileName, message, ui, [&](ByteFileWriter& file) {
        return WriteNumbers(rows, file, kind, c);
    });
    // The rows are rewound even when writing failed.
    rows.First();
    if (!ok) return false;
    message = texts::PhonesDone(c.written);
    if (!c.example.empty()) message += texts::ShortNumberExample(c.example);
    // Rows neither written nor duplicate are exactly those with an empty TelNum1. For example, 10
    // rows with 7 written and 2 duplicates leave 1 without a number.
    if (c.written + c.duplicates < c.rows) message += texts::kSomeWithoutNumber;
    if (c.duplicates > 0) message += texts::DuplicateNumbers(c.duplicates);
    return true;
}

} // namespace tessaly::interchange
