// The statements that insert, overwrite and look up whole person records. Every value is a
// bound parameter; no record text ever becomes part of a statement.
#include "FieldValue.h"
#include "Maintenance.h"
#include "RecordLookups.h"
#include "TDM1.h"
#include "WorkQuery.h"

#include <sqlcipher/sqlite3.h>

namespace tessaly::store {

namespace {

// Numeric fields travel as texts; one that is no integer fails the statement like the engine
// would refuse the value.
std::int64_t IntegerField(const std::string& text, const char* column) {
    // A text ParseInteger rejects throws SqlError with SQLITE_MISMATCH. SavePersonRecord does not
    // count that code as a file refusal, so the error reaches its caller.
    std::int64_t value = 0;
    if (!ParseInteger(text, value))
        throw SqlError(SQLITE_MISMATCH,
                       std::string("not an integer for ") + column + ": \"" + text + "\"");
    return value;
}

// Strips only space characters, not tabs or newlines; an empty text or one of spaces alone gives
// an empty text. Example: for "  ab " first is 2 and the last non-space is 3, so substr(2, 2)
// yields "ab".
std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Errors that mean the file itself refused the write (rights, a read-only or vanished file).
bool IsFileRefusal(const SqlError& error) {
    // Only these four codes lead SavePersonRecord to repair rights and return false; every other
    // code is rethrown to its caller.
    switch (error.Code()) {
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_IOERR:
        return true;
    default:
        return false;
    }
}

} // namespace

// The values must follow the INSERT's column list, because the twelve placeholders are positional.
// An empty accountvalue is written back into the caller's record as "0" before binding, so the
// caller's record matches the stored row. A non-integer BYear, BMonth, BDay or accountvalue throws
// before any statement runs.
bool TDM1::InsertPersonRecord(TPersonInfoRecord& record) {
    if (record.accountvalue.empty()) record.accountvalue = "0";
    std::vector<SqlValue> values;
    values.reserve(12);
    values.emplace_back(record.FName);
    values.emplace_back(IntegerField(record.BYear, "BYear"));
    values.emplace_back(IntegerField(record.BMonth, "BMonth"));
    values.emplace_back(IntegerField(record.BDay, "BDay"));
    values.emplace_back(std::int64_t{record.FGregorian ? 1 : 0});
    for (const std::string* text : {&record.FCaption, &record.TelNum1, &record.TelNum2,
                                    &record.EMail1, &record.EMail2, &record.cardnum})
        values.emplace_back(*text);
    values.emplace_back(IntegerField(record.accountvalue, "accountvalue"));
    WorkQuery work(*this);
    return work.Run("INSERT INTO BirthDay(FName,BYear,BMonth,BDay,FGregorian,FCaption,TelNum1,"
                    "TelNum2,EMail1,EMail2,cardnum,accountvalue) "
                    "VALUES(?,?,?,?,?,?,?,?,?,?,?,?)",
                    std::move(values));
}

// FName is not in the SET list, so the stored name never changes here. Values are bound in text
// order: the four date columns, the five contact columns, accountvalue when given, FCaption, and
// finally name for the kSameName condition.
bool TDM1::UpdatePersonRecord(const std::string& name, const TPersonInfoRecord& record) {
    std::vector<SqlValue> values;
    values.reserve(12);
    values.emplace_back(IntegerField(record.BYear, "BYear"));
    values.emplace_back(IntegerField(record.BMonth, "BMonth"));
    values.emplace_back(IntegerField(record.BDay, "BDay"));
    values.emplace_back(std::int64_t{record.FGregorian ? 1 : 0});
    for (const std::string* text :
         {&record.TelNum1, &record.TelNum2, &record.EMail1, &record.EMail2, &record.cardnum})
        values.emplace_back(*text);
    std::string sql = "UPDATE BirthDay SET BYear=?,BMonth=?,BDay=?,FGregorian=?,TelNum1=?,"
                      "TelNum2=?,EMail1=?,EMail2=?,cardnum=?";
    // An empty accountvalue leaves the stored value as it is. InsertPersonRecord, by contrast,
    // stores "0".
    if (!record.accountvalue.empty()) {
        sql += ",accountvalue=?";
        values.push_back(IntegerField(record.accountvalue, "accountvalue"));
    }
    sql += ",FCaption=? WHERE " + std::string(kSameName);
    values.push_back(record.FCaption);
    values.push_back(name);
    WorkQuery work(*this);
    return work.Run(sql, std::move(values));
}

// The try also covers IntegerField, so a non-integer field escapes as SQLITE_MISMATCH instead of
// being treated as a refusal.
bool TDM1::SavePersonRecord(const std::string& name, TPersonInfoRecord& record, bool update) {
    try {
        return update ? UpdatePersonRecord(name, record) : InsertPersonRecord(record);
    } catch (const SqlError& error) {
        if (!IsFileRefusal(error)) throw;
        RepairDatabaseRights(*this);
        return false;
    }
}

// Returns 0 when the lookup fails or no row has the name. Returns 1 as soon as a stored row is
// SamePerson with incoming, and 2 when rows share the name but none matches. On 1, stored holds
// the matching row; on 2, the last row read; on 0, the defaults set below.
int TDM1::FindDuplicate(const std::string& name, const TPersonInfoRecord& incoming,
                        TPersonInfoRecord& stored) {
    stored = TPersonInfoRecord{};
    stored.FGregorian = true;
    stored.accountvalue = "0";
    WorkQuery work(*this);
    std::vector<SqlValue> parameters;
    parameters.emplace_back(name);
    if (!work.Run("SELECT * FROM BirthDay WHERE " + std::string(kSameName), std::move(parameters)))
        return 0;
    Query& q = work.query();
    int result = 0;
    for (q.First(); !q.Eof(); q.Next()) {
        stored.FName = q.FieldByName("FName").AsString();
        stored.BYear = q.FieldByName("BYear").AsString();
        stored.BMonth = q.FieldByName("BMonth").AsString();
        stored.BDay = q.FieldByName("BDay").AsString();
        stored.FGregorian = q.FieldByName("FGregorian").AsBoolean();
        stored.FCaption = q.FieldByName("FCaption").AsString();
        stored.TelNum1 = q.FieldByName("TelNum1").AsString();
        stored.TelNum2 = q.FieldByName("TelNum2").AsString();
        // EMail1, EMail2 and cardnum are trimmed of surrounding spaces before comparing, so
        // padding in stored text does not prevent a match.
        stored.EMail1 = Trimmed(q.FieldByName("EMail1").AsString());
        stored.EMail2 = Trimmed(q.FieldByName("EMail2").AsString());
        // EMail2 keeps only one of the two exact texts tested here; any other stored value is
        // cleared before SamePerson sees it.
        if (stored.EMail2 != "女" && stored.EMail2 != "男") stored.EMail2.clear();
        stored.cardnum = Trimmed(q.FieldByName("cardnum").AsString());
        stored.accountvalue = q.FieldByName("accountvalue").AsString();
        if (SamePerson(&stored, &incoming)) return 1;
        result = 2;
    }
    return result;
}

} // namespace tessaly::store
