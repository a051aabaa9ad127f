// The data module: the connection to the birthday database, the list query the main window shows
// and edits, the shared work query with its busy flag, and the statements run against the
// database. One instance exists per run. It talks to the user only through UserDialogs.
#pragma once

#include "Connection.h"
#include "DataSource.h"
#include "DatabaseKey.h"
#include "PersonRecord.h"
#include "Query.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tessaly {
class TAppSettings;
class UserDialogs;
namespace platform {
class Launcher;
}
} // namespace tessaly

namespace tessaly::store {

// Values of the work query's Tag.
inline constexpr int kTempQueryBusy = 1234;
inline constexpr int kTempQueryFree = 1235;

class TDM1 {
public:
    TDM1(TAppSettings& settings, UserDialogs& dialogs, platform::Launcher& launcher);
    TDM1(const TDM1&) = delete;
    TDM1& operator=(const TDM1&) = delete;

    // Declared in this order: the queries close before their connection goes.
    Connection TotalADOConnection;
    Query BtdNtyADOQuery;
    Query TempADOQuery;
    DataSource BtdNtyDataSource;

    // The folder of the program file, with trailing '/': a database file found there is adopted
    // when the configured one is missing.
    std::string ProgramFolder;

    // Set by the main window; each runs only when assigned.
    std::function<void(Query&)> AfterScrollHook;
    std::function<void(DataSource&)> StateChangeHook;
    std::function<void(Query&)> BeforeCancelHook;

    // Holds AfterScrollHook back while it lives (holds nest), so that a walk over many rows of
    // the list (an export) does not make the window follow each row.
    class ScrollHookHold {
    public:
        explicit ScrollHookHold(TDM1& dm) : dm_(dm) { ++dm_.scrollHookHolds_; }
        ~ScrollHookHold() { --dm_.scrollHookHolds_; }
        ScrollHookHold(const ScrollHookHold&) = delete;
        ScrollHookHold& operator=(const ScrollHookHold&) = delete;

    private:
        TDM1& dm_;
    };

    // Whether LoadDB fetches the list: work that runs its own statements only (adding one
    // record, the upcoming birthdays) skips reading every record of a large file.
    enum class ListLoad { Open, Skip };

    // Set by the manager, which keeps in its settings the password that opened the file and the
    // file the user chose: run when a password typed at the upgrade check's prompt opened the
    // file and after every open. Unset, nothing is kept (the command line).
    std::function<void(const DatabaseKey& opened)> KeepSettingsHook;

    // Brings the database file into place, creates or upgrades it, opens it (asking for the
    // password or another file as needed) and opens the list query unless told to skip it. The
    // password that opened the file when the database (and the list, when asked for) is open;
    // nothing otherwise. The file chosen meanwhile is the settings' DBFileName, in memory. A
    // failed backup before an upgrade and the upgrade's unguarded statements throw.
    std::optional<DatabaseKey> LoadDB(DatabaseKey password, const std::string& ordering,
                                      ListLoad list = ListLoad::Open);
    // The virtual-store move, then creation, or version check and upgrade, of the file.
    bool CheckDatabase(DatabaseKey& password);
    // The configured file's full path when there is no file there and it is not the default file
    // (which is made at the first run); empty otherwise.
    std::string MissingConfiguredFile() const;

    void ShowInfo(const std::string& text);

    // Runs a statement on a query, marking it busy. Statements that yield rows open the query,
    // others run.
    // The caller reads what it needs and then calls ReleaseTempQuery, also when this throws.
    // False (nothing run) when the query is still busy.
    bool RunSQL(Query& query, const std::string& sql, std::vector<SqlValue> parameters = {});
    void ReleaseTempQuery(Query& query);
    // "Update <table> set <field>=<value>[ where <condition>]"; the pieces are program text.
    bool ExecUpdate(const std::string& table, const std::string& field,
                    const std::string& condition, const std::string& value);

    // Fills `query` with the birthdays of the next `days` days from `start` (a date value) and
    // opens it: the rows whose real next birthday falls in the window, soonest first, each placed
    // on the day number of that birthday (Query::PlaceAt). The lunar date is today's as the
    // calendar library gives it (positive month, leap flag 1 for a leap month). The search text
    // filters names and notes.
    void GetGSCLNBirthdayQuery(Query& query, int lunarYear, double start, int lunarMonth,
                               int lunarDay, int leap, int days, const std::string& search,
                               const std::string& ordering);

    // 0: nobody has this name; 1: a row equal to `incoming` exists (copied to `stored`);
    // 2: rows of this name exist but none is equal (`stored` holds the last one read).
    int FindDuplicate(const std::string& name, const TPersonInfoRecord& incoming,
                      TPersonInfoRecord& stored);
    bool InsertPersonRecord(TPersonInfoRecord& record);
    bool UpdatePersonRecord(const std::string& name, const TPersonInfoRecord& record);
    // Update or insert; when the file refuses the write, repairs its rights and returns false.
    bool SavePersonRecord(const std::string& name, TPersonInfoRecord& record, bool update);

    TAppSettings& Settings() { return settings_; }
    UserDialogs& Dialogs() { return dialogs_; }
    platform::Launcher& Launcher() { return launcher_; }

private:
    // Makes a new, empty database of the current version at `path` (nothing or an empty file is
    // there), readable by the user alone. False after telling the user why it failed.
    bool CreateNewDatabase(const std::string& path, const DatabaseKey& password);
    // Rewrites a file of the older cipher settings in the current ones; a failure is told and
    // leaves the file as it was.
    void MigrateOldCipherFile(const std::string& path, const DatabaseKey& password);
    // The configured file is missing: the user chooses another file or the default one. False
    // when they cancel.
    bool AskForMissingFile(const std::string& path);

    void BtdNtyADOTableaAfterScroll(Query& dataSet);
    void BtdNtyDataSourceStateChange(DataSource& source);
    void BtdNtyADOTableaBeforeCancel(Query& dataSet);
    void DataModuleCreate();

    TAppSettings& settings_;
    UserDialogs& dialogs_;
    platform::Launcher& launcher_;
    int scrollHookHolds_ = 0;
};

} // namespace tessaly::store
