// The people both notifier tests remind of: a Gregorian birthday, a lunar leap month, 29 February,
// a lunar 30th and a regular lunar month that also has a leap month.
#pragma once

#include "SqlCipher.h"

#include <cstdint>
#include <string>

namespace tessaly::test {

struct NotifierPerson {
    const char* name;
    int year, month, day; // month negative: lunar leap month
    bool gregorian;
    const char* note = "";
    const char* phone = "";
};

inline const NotifierPerson kNotifierPeople[] = {
    {"张三", 1990, 3, 10, true, "老同学", "13800000000"},
    {"李四", 1987, -6, 18, false},
    {"王五", 1988, 2, 29, true},
    {"赵六", 2001, 7, 30, false},
    {"钱七", 1990, 6, 18, false},
};

// Writes them into table BirthDay of an existing database file.
inline void AddNotifierPeople(const std::string& path, const std::string& password) {
    store::SqlDatabase db;
    db.Open(path, password);
    for (const NotifierPerson& p : kNotifierPeople) {
        store::SqlStatement insert =
            db.Prepare("INSERT INTO BirthDay(FName,BYear,BMonth,BDay,FGregorian,FCaption,TelNum1) "
                       "VALUES(?1,?2,?3,?4,?5,?6,?7)");
        insert.Bind(1, std::string(p.name));
        insert.Bind(2, std::int64_t{p.year});
        insert.Bind(3, std::int64_t{p.month});
        insert.Bind(4, std::int64_t{p.day});
        insert.Bind(5, std::int64_t{p.gregorian ? 1 : 0});
        insert.Bind(6, std::string(p.note));
        insert.Bind(7, std::string(p.phone));
        insert.Step();
    }
}

} // namespace tessaly::test
