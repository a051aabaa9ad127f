// A sandboxed machine with settings, a scripted user, a recording launcher and a data module,
// plus helpers that build database files of any schema version with plain SQL.
#pragma once

#include "FakePlatform.h"
#include "Sandbox.h"
#include "ScriptedDialogs.h"
#include "Settings.h"
#include "SqlCipher.h"
#include "TDM1.h"
#include "platform/Registry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tessaly::test {

class StoreFixture : public ::testing::Test {
protected:
    StoreFixture();

    // The configured database file (absolute, inside the sandbox).
    std::string DbPath() const;
    // Makes a data module over the settings (after a test changed them).
    store::TDM1& Dm();

    Sandbox sandbox;
    std::unique_ptr<platform::Registry> registry;
    MemorySecrets secrets;
    std::unique_ptr<TAppSettings> settings;
    ScriptedDialogs ui;
    RecordingLauncher launcher;

private:
    std::unique_ptr<store::TDM1> dm_;
};

// A birthday record for a test: name, date (a negative month for a lunar leap month), calendar
// and note; the other fields empty.
inline store::TPersonInfoRecord Person(const std::string& name, int y, int m, int d, bool gregorian,
                                       const std::string& note = "") {
    store::TPersonInfoRecord r;
    r.FName = name;
    r.BYear = std::to_string(y);
    r.BMonth = std::to_string(m);
    r.BDay = std::to_string(d);
    r.FGregorian = gregorian;
    r.FCaption = note;
    return r;
}

// Writes a database file of the given schema version (0-4) holding one row named "旧人".
void MakeDatabaseFile(const std::string& path, int version, const std::string& password = "");
std::vector<std::string> ColumnsOf(const std::string& path, const std::string& password,
                                   const std::string& table);
// The rows of BirthDay as "IID|FName|BYear|BMonth|BDay|FGregorian|TelNum1|FCaption|EMail2|
// accountvalue", in IID order.
std::vector<std::string> RecordLines(store::SqlDatabase& db);
// The records of the files in tests/fixtures/store written by the older cipher library.
extern const std::vector<std::string> kOldLibraryRecords;

// The first column of the first row of a query, as text (empty when there is no row).
std::string QueryText(const std::string& path, const std::string& password, const std::string& sql);

} // namespace tessaly::test
