/*
 * Turns BirthDay rows into tab-separated text lines or JSON. RecordValues finds where each of the
 * thirteen known column names sits among a statement's or query's columns, reads a row into a
 * fixed array in kColumns order, and looks values up by name. formatRecord renders one record, and
 * printFormatted or printRecords joins records into lines or a single JSON array. Columns the
 * source lacks keep a default-constructed value, the same one operator[] returns for an unknown
 * name.
 */
#include "record_output.h"

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string>
#include <string_view>
#include <strings.h>

#include "FieldValue.h"
#include "Query.h"
#include "cli_output.h"

namespace tessaly::cli {

namespace {

using store::SqlValue;
using store::ValueAsString;

// A note may hold line breaks; a text line keeps one record on one line.
std::string oneLine(std::string text) {
    // Carriage returns, line feeds and tabs all become spaces, since a tab would shift the text
    // columns and a line break would split the record.
    std::replace(text.begin(), text.end(), '\r', ' ');
    std::replace(text.begin(), text.end(), '\n', ' ');
    std::replace(text.begin(), text.end(), '\t', ' ');
    return text;
}

std::string dateText(const RecordValues& r) {
    const bool gregorian = store::ValueAsBoolean(r["FGregorian"]);
    const auto month = store::ValueAsInteger(r["BMonth"]);
    std::string text = gregorian ? "公历 " : "农历 ";
    text += ValueAsString(r["BYear"]) + "-";
    // A lunar leap month is stored as a negative month: BMonth -4 with BYear 2000, BDay 15 prints
    // "农历 2000-闰4-15", and llabs drops the minus sign.
    if (!gregorian && month < 0) text += "闰";
    return text + std::to_string(std::llabs(month)) + "-" + ValueAsString(r["BDay"]);
}

std::string jsonValue(const SqlValue& v, std::string_view column) {
    if (store::ValueIsNull(v)) return "null";
    // FGregorian is written as a JSON boolean whatever its stored type; text is quoted by
    // jsonString, and any other value is written as its text.
    if (column == "FGregorian") return store::ValueAsBoolean(v) ? "true" : "false";
    if (std::holds_alternative<std::string>(v)) return jsonString(std::get<std::string>(v));
    return ValueAsString(v);
}

// operator[] returns this by reference for an unknown name, so it must outlive every lookup, as a
// namespace constant does.
const SqlValue kNull;

} // namespace

std::array<int, RecordValues::kColumns.size()>
RecordValues::Positions(int count, const std::function<std::string(int)>& name) {
    std::array<int, kColumns.size()> positions;
    positions.fill(-1);
    // Names match without regard to case, and the first matching column wins, so a later duplicate
    // is ignored; unmatched columns stay -1.
    for (int c = 0; c < count; ++c) {
        const std::string n = name(c);
        for (std::size_t i = 0; i < kColumns.size(); ++i)
            if (positions[i] < 0 && strcasecmp(n.c_str(), kColumns[i]) == 0) positions[i] = c;
    }
    return positions;
}

RecordValues RecordValues::Of(const store::SqlStatement& row,
                              const std::array<int, kColumns.size()>& positions) {
    RecordValues r;
    // A position of -1 is skipped, leaving that value as constructed.
    for (std::size_t i = 0; i < kColumns.size(); ++i)
        if (positions[i] >= 0) r.values[i] = row.Column(positions[i]);
    return r;
}

const SqlValue& RecordValues::operator[](const char* column) const {
    // Unlike Positions, this compares names case-sensitively, so the caller must spell a column
    // exactly as in kColumns.
    for (std::size_t i = 0; i < kColumns.size(); ++i)
        if (std::string_view(kColumns[i]) == column) return values[i];
    return kNull;
}

std::string formatRecord(const RecordValues& record, bool json,
                         const std::vector<ExtraField>& extra) {
    std::string out;
    if (json) {
        out += '{';
        for (std::size_t i = 0; i < RecordValues::kColumns.size(); ++i) {
            const char* column = RecordValues::kColumns[i];
            // JSON always lists all thirteen columns in kColumns order, while the text line shows
            // only the id, name, date, first phone and note.
            out += (i ? "," : "") + jsonString(column) + ':' + jsonValue(record.values[i], column);
        }
        for (const ExtraField& field : extra)
            out += ',' + jsonString(field.name) + ':' + field.json;
        return out + '}';
    }
    out = ValueAsString(record["IID"]) + '\t' + oneLine(ValueAsString(record["FName"])) + '\t' +
          dateText(record) + '\t' + oneLine(ValueAsString(record["TelNum1"])) + '\t' +
          oneLine(ValueAsString(record["FCaption"]));
    for (const ExtraField& field : extra)
        out += '\t' + field.text;
    return out + '\n';
}

void printFormatted(std::ostream& out, bool json, const std::vector<std::string>& records) {
    if (json) out << '[';
    for (std::size_t i = 0; i < records.size(); ++i)
        out << (json && i ? "," : "") << records[i];
    if (json) out << "]\n";
}

void printRecords(std::ostream& out, store::Query& query, bool json) {
    std::array<int, RecordValues::kColumns.size()> positions;
    // Positions are looked up once for the query, and a negative one marks a column the query
    // lacks.
    for (std::size_t i = 0; i < positions.size(); ++i)
        positions[i] = query.FindField(RecordValues::kColumns[i]);
    if (json) out << '[';
    for (int row = 0; row < query.RecordCount(); ++row) {
        RecordValues record;
        for (std::size_t i = 0; i < positions.size(); ++i)
            if (positions[i] >= 0) record.values[i] = query.ValueAt(row, positions[i]);
        // Rows are written as each is formatted, without extra fields, instead of being collected
        // for printFormatted.
        out << (json && row ? "," : "") << formatRecord(record, json, {});
    }
    if (json) out << "]\n";
}

} // namespace tessaly::cli
