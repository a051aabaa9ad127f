// The standard CSV file for spreadsheets: UTF-8 with a byte-order mark (so spreadsheets take it
// as UTF-8), a header row in Chinese, quoting as RFC 4180 has it (a field holding a comma, a
// double quote or a line break is put in double quotes, its quotes doubled; the text itself is
// kept as it is), CR LF after every row, and the birth date in separate columns: calendar, year,
// month, day and leap month. The legacy CSV of RecordLine stays as the Windows program reads it.
#pragma once

#include "PersonRecord.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace tessaly::interchange {

inline constexpr std::array<std::string_view, 13> kStandardCsvHeader = {
    "姓名",  "历法",     "出生年", "出生月", "出生日", "闰月", "电话1",
    "电话2", "电子邮件", "性别",   "备注",   "卡号",   "积分"};
inline constexpr std::string_view kGregorianWord = "公历";
inline constexpr std::string_view kLunarWord = "农历";
inline constexpr std::string_view kYesWord = "是";
inline constexpr std::string_view kNoWord = "否";

// The byte-order mark and the header row.
std::string StandardCsvHead();
// Appends the row of one record.
void AppendStandardCsvRow(const store::TPersonInfoRecord& record, std::string& out);

// True when the text, after an optional byte-order mark, begins with the header row's first
// three columns.
bool LooksLikeStandardCsv(std::string_view head);

// Reads the rows of a whole standard CSV file after its header row. The file is UTF-8 or, when a
// spreadsheet saved it again in the Chinese Windows code page, GB18030.
class StandardCsvReader {
public:
    explicit StandardCsvReader(std::string_view bytes);

    enum class Step { Record, End, BadRow };
    Step Next(store::TPersonInfoRecord& record);
    // The row that could not be read, its fields joined by commas again.
    const std::string& BadRow() const { return badRow_; }
    // The share of the text read so far, for progress.
    std::size_t Position() const { return position_; }
    std::size_t Size() const { return text_.size(); }

private:
    // The fields of the next row; false at the end of the text.
    bool NextRow(std::vector<std::string>& fields);

    std::string text_;
    std::size_t position_ = 0;
    std::string badRow_;
};

} // namespace tessaly::interchange
