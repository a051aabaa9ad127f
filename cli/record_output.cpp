#include "record_output.h"

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string>

#include "FieldValue.h"
#include "Query.h"
#include "cli_output.h"

namespace {

using tessaly::store::Query;

// A note may hold line breaks; a text line keeps one record on one line.
std::string oneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\r', ' ');
    std::replace(text.begin(), text.end(), '\n', ' ');
    std::replace(text.begin(), text.end(), '\t', ' ');
    return text;
}

std::string dateText(Query& q) {
    const bool gregorian = q.FieldByName("FGregorian").AsBoolean();
    const auto month = q.FieldByName("BMonth").AsInteger();
    std::string text = gregorian ? "公历 " : "农历 ";
    text += q.FieldByName("BYear").AsString() + "-";
    if (!gregorian && month < 0) text += "闰";
    return text + std::to_string(std::llabs(month)) + "-" + q.FieldByName("BDay").AsString();
}

std::string jsonValue(Query& q, const char* column) {
    const int index = q.FindField(column);
    if (index < 0) return "null";
    const tessaly::store::SqlValue v = q.ValueAt(q.RecNo(), index);
    if (tessaly::store::ValueIsNull(v)) return "null";
    if (std::string_view(column) == "FGregorian")
        return tessaly::store::ValueAsBoolean(v) ? "true" : "false";
    if (std::holds_alternative<std::string>(v)) return jsonString(std::get<std::string>(v));
    return tessaly::store::ValueAsString(v);
}

}  // namespace

namespace {

constexpr const char* kColumns[] = {"IID",        "FName",    "BYear",       "BMonth",  "BDay",
                                    "FGregorian", "FCaption", "TelNum1",     "TelNum2", "EMail1",
                                    "EMail2",     "cardnum",  "accountvalue"};

// The current row, as a text line or a JSON object; `extra` is added after the row's own columns
// as JSON fields, or as text columns.
void printRow(std::ostream& out, Query& query, bool json, const std::vector<ExtraField>& extra) {
    if (json) {
        out << '{';
        bool first = true;
        for (const char* column : kColumns) {
            out << (first ? "" : ",") << jsonString(column) << ':' << jsonValue(query, column);
            first = false;
        }
        for (const ExtraField& field : extra)
            out << ',' << jsonString(field.name) << ':' << field.json;
        out << '}';
        return;
    }
    out << query.FieldByName("IID").AsString() << '\t'
        << oneLine(query.FieldByName("FName").AsString()) << '\t' << dateText(query) << '\t'
        << oneLine(query.FieldByName("TelNum1").AsString()) << '\t'
        << oneLine(query.FieldByName("FCaption").AsString());
    for (const ExtraField& field : extra)
        out << '\t' << field.text;
    out << '\n';
}

} // namespace

void printRecords(std::ostream& out, Query& query, bool json) {
    std::vector<int> rows;
    for (int row = 0; row < query.RecordCount(); ++row)
        rows.push_back(row);
    printRecords(out, query, json, rows, [](Query&) { return std::vector<ExtraField>{}; });
}

void printRecords(std::ostream& out, Query& query, bool json, const std::vector<int>& rows,
                  const std::function<std::vector<ExtraField>(Query&)>& extra) {
    if (json) out << '[';
    bool first = true;
    for (const int row : rows) {
        query.MoveTo(row);
        if (json) out << (first ? "" : ",");
        printRow(out, query, json, extra(query));
        first = false;
    }
    if (json) out << "]\n";
}
