// The people the database benchmarks read: `count` records, half Gregorian and half lunar, about
// one lunar record in thirty born in a leap month, every one with a note and a phone number. The
// random numbers start alike, so every run gets the same people.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

#include "SqlCipher.h"

namespace tessaly::bench {

// How many records a benchmark builds: 100,000, or TESSALY_BENCH_RECORDS of them to compare
// sizes such as 10,000 and 1,000,000.
inline int RecordCount() {
    const char* text = std::getenv("TESSALY_BENCH_RECORDS");
    const int count = text ? std::atoi(text) : 0;
    return count > 0 ? count : 100000;
}

// `lastLunarDay`: the last day a lunar record may fall on (28, or 30 to include the 30th).
inline void InsertSampleBirthdays(store::SqlDatabase& db, int count, int lastLunarDay = 28) {
    std::mt19937 random(42);
    db.Exec("BEGIN");
    store::SqlStatement insert =
        db.Prepare("insert into BirthDay(FName,BYear,BMonth,BDay,FGregorian,FCaption,TelNum1) "
                   "values(?,?,?,?,?,?,?)");
    for (int i = 0; i < count; ++i) {
        const bool gregorian = random() % 2 == 0;
        const int month = 1 + static_cast<int>(random() % 12);
        const int lastDay = gregorian ? 28 : lastLunarDay;
        insert.Bind(1, "人" + std::to_string(i));
        insert.Bind(2, std::int64_t{1950 + static_cast<int>(random() % 60)});
        insert.Bind(3, std::int64_t{!gregorian && random() % 30 == 0 ? -month : month});
        insert.Bind(4, std::int64_t{1 + static_cast<int>(random() % lastDay)});
        insert.Bind(5, std::int64_t{gregorian ? 1 : 0});
        insert.Bind(6, std::string("生日快乐，记得买蛋糕"));
        insert.Bind(7, std::string("13800138000"));
        insert.Step();
        insert.Reset();
    }
    db.Exec("COMMIT");
}

} // namespace tessaly::bench
