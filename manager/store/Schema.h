// The layout of the birthday database file: table BirthDay (one row per person) and table
// versiontb (one row holding the schema version), the statements that create them, and the
// steps that bring an older file up to the current version.
#pragma once

#include <string>

namespace tessaly::store {

inline constexpr int CurrentSchemaVersion = 4;

// The file name the database file has when nothing else is configured.
inline constexpr char kDataFileName[] = "BirthNty.Dat";

// Auto-number IID; yes/no columns hold 0 or 1 and default to 0 (the engine had no null yes/no).
inline constexpr char kCreateBirthDay[] =
    "create table BirthDay(IID INTEGER PRIMARY KEY AUTOINCREMENT,NotifyType INT Default 0,"
    "multiselcheck INTEGER Default 0,FName VarChar(50),BYear INT Default 0 NOT NULL,"
    "BMonth INT Default 0 NOT NULL,BDay INT Default 0 NOT NULL,FCaption Text,"
    "FGregorian INTEGER Default 0 NOT NULL,ExtID INT default 0,TelNum1 VarChar(30),"
    "TelNum2 VarChar(30),EMail1 VarChar(80),EMail2 VarChar(80),cardnum VarChar(80),"
    "accountvalue INT)";
inline constexpr char kCreateVersionTable[] = "create table versiontb(vervalue INT)";
// The import and the duplicate test look people up by name without regard to the case of ASCII
// letters; only an index in that collation serves them. Files of earlier builds carry an index in
// the binary collation under the old name, which no lookup uses.
inline constexpr char kNameIndex[] = "BirthDayFNameNoCase";
inline constexpr char kCreateNameIndex[] =
    "create index if not exists BirthDayFNameNoCase on BirthDay(FName COLLATE NOCASE)";
inline constexpr char kDropBinaryNameIndex[] = "drop index if exists BirthDayFName";
// The upcoming-birthday statement finds the rows of its date window in this index: the key
// month * 70 + day of a Gregorian row or a regular lunar month's row (a leap month's key is 35
// more), with every column the key and the statement's other tests read, so that no row outside
// the window is read. It is ordered by blocks of 16384 IIDs first: new rows go to the last block,
// so that a large import changes a few of its pages per transaction rather than pages all over
// the index; the statement searches the key range in each block.
inline constexpr char kUpcomingIndex[] = "BirthDayUpcomingKey";
inline constexpr char kCreateUpcomingIndex[] =
    "create index if not exists BirthDayUpcomingKey on BirthDay(IID/16384,ABS(BMonth)*70+BDay,"
    "FGregorian,BMonth,BDay)";

// The columns later versions added to BirthDay, each with the statement that adds it. An older
// file gets each one it lacks, whatever its version row says, so a file stamped current without
// one of them is repaired at its next open.
struct AddedColumn {
    const char* name;
    const char* addStatement;
};
inline constexpr AddedColumn kAddedColumns[] = {
    {"NotifyType", "alter table BirthDay add column NotifyType INT Default 0"},
    {"multiselcheck", "alter table BirthDay add column multiselcheck INTEGER Default 0"},
    {"cardnum", "alter table BirthDay add column cardnum VarChar(80)"},
    {"accountvalue", "alter table BirthDay add column accountvalue INT"},
};

// "INSERT INTO versiontb(vervalue) values(<version>)".
std::string InsertVersionStatement(int version);
// "update versiontb set vervalue=<version>".
std::string UpdateVersionStatement(int version);

// Makes the tables of the current version in the file at `path` (created when missing, and empty
// or new: the tables must not exist yet), encrypted with `password` (empty: a plain file).
// Throws SqlError; the file is then left as it is for the caller to remove.
void CreateDatabaseFile(const std::string& path, const std::string& password);

} // namespace tessaly::store
