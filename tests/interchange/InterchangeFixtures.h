// Shared by the interchange tests: the records the byte fixtures hold, and the fixture folder.
#pragma once

#include "FileKind.h"
#include "PersonRecord.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace tessaly::store {

inline bool operator==(const TPersonInfoRecord& a, const TPersonInfoRecord& b) {
    return a.FName == b.FName && a.BYear == b.BYear && a.BMonth == b.BMonth && a.BDay == b.BDay &&
           a.FGregorian == b.FGregorian && a.FCaption == b.FCaption && a.TelNum1 == b.TelNum1 &&
           a.TelNum2 == b.TelNum2 && a.EMail1 == b.EMail1 && a.EMail2 == b.EMail2 &&
           a.cardnum == b.cardnum && a.accountvalue == b.accountvalue;
}

// Lets a failing comparison show the fields.
inline void PrintTo(const store::TPersonInfoRecord& r, std::ostream* os) {
    for (const std::string* t : {&r.FName, &r.BYear, &r.BMonth, &r.BDay, &r.FCaption, &r.TelNum1,
                                 &r.TelNum2, &r.EMail1, &r.EMail2, &r.cardnum, &r.accountvalue})
        *os << '[' << ::testing::PrintToString(*t) << ']';
    *os << (r.FGregorian ? " gregorian" : " lunar");
}

} // namespace tessaly::store

namespace tessaly::interchange::test {

inline std::string Fixture(const std::string& name) {
    return std::string(TESSALY_FIXTURES) + "/" + name;
}

inline store::TPersonInfoRecord MakeRecord(std::string name, std::string year, std::string month,
                                           std::string day, bool gregorian, std::string note = {}) {
    store::TPersonInfoRecord r;
    r.FName = std::move(name);
    r.BYear = std::move(year);
    r.BMonth = std::move(month);
    r.BDay = std::move(day);
    r.FGregorian = gregorian;
    r.FCaption = std::move(note);
    return r;
}

// The three records of export_v3.ntd and export.csv: a two-line note with a backslash, a lunar
// leap month, and texts with commas, full-width commas, lone CR and LF and characters outside GBK.
inline std::vector<store::TPersonInfoRecord> ExportedRecords() {
    store::TPersonInfoRecord a =
        MakeRecord("张三", "1990", "5", "3", true, "第一行\r\n第二行 a\\b");
    a.TelNum1 = "13800138000";
    a.EMail1 = "zs@example.com";
    a.EMail2 = "男";
    a.cardnum = "C001";
    a.accountvalue = "120";
    store::TPersonInfoRecord b = MakeRecord("李四", "1985", "-4", "12", false);
    b.EMail2 = "女";
    store::TPersonInfoRecord c = MakeRecord("王,五，€😀", "2001", "11", "30", true, "C:\\new\nx\ry");
    c.TelNum1 = "010-1234";
    c.TelNum2 = "1,2";
    c.accountvalue = "0";
    return {a, b, c};
}

// The records of ExportedRecords() as reading them back gives them: the lone LF and CR of the
// third record's note come back as CR LF; in CSV its commas come back as full-width commas.
inline std::vector<store::TPersonInfoRecord> ExportedRecordsReadBack(FileKind kind) {
    auto records = ExportedRecords();
    records[2].FCaption = "C:\\new\r\nx\r\ny";
    if (kind == FileKind::Csv) {
        records[2].FName = "王，五，€😀";
        records[2].TelNum2 = "1，2";
    }
    return records;
}

} // namespace tessaly::interchange::test
