/*
 * Writes and reads the standard CSV form: UTF-8 with a byte order mark, a header row, then one row
 * per record. Fields are quoted only when needed, and the calendar and leap month are given as
 * words instead of a negative month. StandardCsvHead and AppendStandardCsvRow build the file.
 * LooksLikeStandardCsv recognises it by its first three header names, in UTF-8 or GBK.
 * StandardCsvReader decodes the whole file once when constructed and skips the header; after that,
 * each call to Next pulls a row through NextRow and turns it into a record with RecordOfRow, which
 * ends in FinishRecord.
 */
#include "StandardCsv.h"

#include "GbkCodec.h"
#include "RecordLine.h"
#include "TextEncoding.h"

namespace tessaly::interchange {

namespace {

// Quotes a field only when it holds a comma, a quote or a line break, and doubles each inner
// quote: ab"c becomes "ab""c".
void AppendField(std::string_view text, std::string& out) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        out += text;
        return;
    }
    out += '"';
    for (const char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

std::string_view StripMark(std::string_view text) {
    if (text.starts_with(kUtf8ByteOrderMark)) text.remove_prefix(kUtf8ByteOrderMark.size());
    return text;
}

// A record from the fields of one row; false when a column cannot be read.
bool RecordOfRow(std::vector<std::string>& f, store::TPersonInfoRecord& r) {
    // A row must reach at least the leap column (six fields). Missing trailing columns are padded
    // as empty, and a row with more columns than the header is bad.
    if (f.size() < 6 || f.size() > kStandardCsvHeader.size()) return false;
    f.resize(kStandardCsvHeader.size());
    // A name is required.
    if (f[0].empty()) return false;
    const bool gregorian = f[1] == kGregorianWord;
    if (!gregorian && f[1] != kLunarWord) return false;
    // The leap column may be the yes word, the no word or empty. Yes is refused for a Gregorian
    // date.
    const bool leap = f[5] == kYesWord;
    if ((!leap && !f[5].empty() && f[5] != kNoWord) || (leap && gregorian)) return false;
    long long month = 0;
    // The month in the row must be positive; the leap word makes it negative below, so 4 with yes
    // gives "-4".
    if (!ParseDecimal(f[3], month) || month < 1) return false;
    // Cleared so that no text from the previous record survives.
    r = store::TPersonInfoRecord{};
    r.FName = f[0];
    r.FGregorian = gregorian;
    r.BYear = f[2];
    r.BMonth = std::to_string(leap ? -month : month);
    r.BDay = f[4];
    r.TelNum1 = f[6];
    r.TelNum2 = f[7];
    r.EMail1 = f[8];
    r.EMail2 = f[9];
    r.FCaption = f[10];
    r.cardnum = f[11];
    r.accountvalue = f[12];
    // Year and day are checked only here, and all the numbers are rewritten here.
    return FinishRecord(r);
}

} // namespace

std::string StandardCsvHead() {
    // The byte order mark, the header names joined by commas, then CR LF.
    std::string head(kUtf8ByteOrderMark);
    for (std::size_t i = 0; i < kStandardCsvHeader.size(); ++i) {
        if (i > 0) head += ',';
        head += kStandardCsvHeader[i];
    }
    return head + "\r\n";
}

void AppendStandardCsvRow(const store::TPersonInfoRecord& r, std::string& out) {
    long long month = 0;
    // A month that does not parse is written unchanged, with leap set to no.
    const bool leap = ParseDecimal(r.BMonth, month) && month < 0;
    const std::string monthText = leap ? std::to_string(-month) : r.BMonth;
    const std::string_view fields[] = {r.FName,       r.FGregorian ? kGregorianWord : kLunarWord,
                                       r.BYear,       monthText,
                                       r.BDay,        leap ? kYesWord : kNoWord,
                                       r.TelNum1,     r.TelNum2,
                                       r.EMail1,      r.EMail2,
                                       r.FCaption,    r.cardnum,
                                       r.accountvalue};
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        if (i > 0) out += ',';
        AppendField(fields[i], out);
    }
    out += "\r\n";
}

bool LooksLikeStandardCsv(std::string_view head) {
    head = StripMark(head);
    std::string start;
    // Only the first three names are compared, so the file is recognised in either encoding before
    // it is decoded.
    for (std::size_t i = 0; i < 3; ++i)
        start += std::string(kStandardCsvHeader[i]) + ",";
    if (head.starts_with(start)) return true;
    // Saved again by a spreadsheet in the Chinese Windows code page.
    const std::string gbk = EncodeGbk(start);
    return head.starts_with(gbk);
}

StandardCsvReader::StandardCsvReader(std::string_view bytes) {
    bytes = StripMark(bytes);
    // Valid UTF-8 is taken as it is, then strict GBK is tried. If both fail, DecodeGbkForDisplay
    // still yields text to read row by row.
    if (IsValidUtf8(bytes)) {
        text_.assign(bytes);
    } else if (auto text = DecodeGbk(bytes)) {
        text_ = std::move(*text);
    } else {
        text_ = DecodeGbkForDisplay(bytes);
    }
    std::vector<std::string> header;
    // The first row is read and discarded as the header, whatever it holds.
    NextRow(header);
}

bool StandardCsvReader::NextRow(std::vector<std::string>& fields) {
    fields.clear();
    // Returns false only at the end of the text; a final row without a line end is still returned.
    if (position_ >= text_.size()) return false;
    fields.emplace_back();
    bool quoted = false;
    while (position_ < text_.size()) {
        const char c = text_[position_++];
        std::string& field = fields.back();
        if (quoted) {
            if (c != '"') {
                field += c;
            } else if (position_ < text_.size() && text_[position_] == '"') {
                field += '"';
                ++position_;
            } else {
                quoted = false;
            }
        } else if (c == '"' && field.empty()) {
            quoted = true;
        } else if (c == ',') {
            fields.emplace_back();
        } else if (c == '\n') {
            break;
        } else if (c == '\r' && position_ < text_.size() && text_[position_] == '\n') {
            ++position_;
            break;
        } else {
            field += c;
        }
    }
    return true;
}

StandardCsvReader::Step StandardCsvReader::Next(store::TPersonInfoRecord& record) {
    std::vector<std::string> fields;
    for (;;) {
        if (!NextRow(fields)) return Step::End;
        // Blank rows (a trailing one left by an editor, for example) carry no record.
        if (fields.size() == 1 && fields[0].empty()) continue;
        // Copied because RecordOfRow pads `fields`. The bad row is rebuilt from the columns as
        // they were read, joined with commas and without quoting.
        std::vector<std::string> kept = fields;
        if (RecordOfRow(fields, record)) return Step::Record;
        badRow_.clear();
        for (std::size_t i = 0; i < kept.size(); ++i)
            badRow_ += (i > 0 ? "," : "") + kept[i];
        return Step::BadRow;
    }
}

} // namespace tessaly::interchange
