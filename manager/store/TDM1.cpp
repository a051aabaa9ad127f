/*
 * Wires the list query, the work query and the data source to the one connection, and forwards
 * their events to hooks the main window may set. The work query is guarded by its Tag: RunSQL
 * refuses while it holds kTempQueryBusy and marks it busy before running, and ReleaseTempQuery
 * sets it free again. Every RunSQL that returns true needs a matching release. ExecUpdate builds
 * its update statement from program text and runs it through WorkQuery.
 */
#include "TDM1.h"

#include "UserDialogs.h"
#include "WorkQuery.h"
#include "platform/Paths.h"

namespace tessaly::store {

TDM1::TDM1(TAppSettings& settings, UserDialogs& dialogs, platform::Launcher& launcher)
    : BtdNtyADOQuery(&TotalADOConnection), TempADOQuery(&TotalADOConnection),
      BtdNtyDataSource(&BtdNtyADOQuery), settings_(settings), dialogs_(dialogs),
      launcher_(launcher) {
    ProgramFolder = platform::GetProgramFolder();
    BtdNtyADOQuery.AfterScroll = [this](Query& q) { BtdNtyADOTableaAfterScroll(q); };
    BtdNtyADOQuery.BeforeCancel = [this](Query& q) { BtdNtyADOTableaBeforeCancel(q); };
    BtdNtyDataSource.OnStateChange = [this](DataSource& s) { BtdNtyDataSourceStateChange(s); };
    DataModuleCreate();
}

void TDM1::DataModuleCreate() {
    // Starts free, so the first RunSQL on it proceeds.
    TempADOQuery.Tag = kTempQueryFree;
}

void TDM1::BtdNtyADOTableaAfterScroll(Query& dataSet) {
    // Skipped while any ScrollHookHold lives, that is, while the count is above zero.
    if (AfterScrollHook && scrollHookHolds_ == 0) AfterScrollHook(dataSet);
}

void TDM1::BtdNtyDataSourceStateChange(DataSource& source) {
    if (StateChangeHook) StateChangeHook(source);
}

void TDM1::BtdNtyADOTableaBeforeCancel(Query& dataSet) {
    if (BeforeCancelHook) BeforeCancelHook(dataSet);
}

void TDM1::ShowInfo(const std::string& text) {
    dialogs_.ShowInformation(text);
}

bool TDM1::RunSQL(Query& query, const std::string& sql, std::vector<SqlValue> parameters) {
    // A busy Tag means an earlier RunSQL was not released yet, so nothing runs.
    if (query.Tag == kTempQueryBusy) {
        dialogs_.ShowMessage("Share DB Control没有解锁！");
        return false;
    }
    // Marked busy before Run, so a throwing Run leaves it busy until the caller releases it.
    query.Tag = kTempQueryBusy;
    query.Close();
    query.SetSQL(sql);
    query.SetParameters(std::move(parameters));
    query.Run();
    return true;
}

void TDM1::ReleaseTempQuery(Query& query) {
    query.Tag = kTempQueryFree;
}

bool TDM1::ExecUpdate(const std::string& table, const std::string& field,
                      const std::string& condition, const std::string& value) {
    // The engine reads TRUE and FALSE as 1 and 0, the values of the yes/no columns.
    std::string sql = "Update " + table + " set " + field + "=" + value;
    // An empty condition updates every row of the table.
    if (!condition.empty()) sql += " where " + condition;
    WorkQuery work(*this);
    return work.Run(sql);
}

} // namespace tessaly::store
