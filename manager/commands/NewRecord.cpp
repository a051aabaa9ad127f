#include "NewRecord.h"

#include <exception>
#include <string>

#include "ApplicationTitle.h"
#include "ErrorText.h"
#include "Maintenance.h"
#include "RecordLookups.h"
#include "TDM1.h"
#include "UserDialogs.h"

namespace tessaly {

NewRecordResult AddNewRecord(store::TDM1& dm, UserDialogs& dialogs,
                             const store::RecordFormValues& values, const NewRecordHooks& hooks) {
    try {
        // The same rule as every other way of adding: names that differ in case are the same.
        if (store::FindDuplicateName(dm, values.name) &&
            dialogs.Confirm(FormatS("%s已经存在，确认要添加吗?", values.name)) != DialogButton::Yes)
            return NewRecordResult::Declined;
    } catch (const std::exception& e) {
        dialogs.ShowInformation(std::string("查找同名记录失败：\r") + store::DescribeError(e));
        return NewRecordResult::NotAdded;
    }
    store::Query& list = dm.BtdNtyADOQuery;
    try {
        list.Insert();
        store::StoreFormToRecord(list, values, store::LocalNow());
        list.Post();
    } catch (const std::exception& e) {
        // The row never reached the file: drop it without the save question, repair the file's
        // rights (which tells the user what it does) and say that nothing was added.
        if (hooks.dropping) hooks.dropping();
        if (list.State() == store::DataSetState::Insert) list.Cancel();
        store::RepairDatabaseRights(dm);
        if (hooks.changed) hooks.changed();
        dialogs.ShowInformation(FormatS("记录“%s”没有添加成功！\r", values.name) +
                                store::DescribeError(e));
        return NewRecordResult::NotAdded;
    }
    return NewRecordResult::Added;
}

} // namespace tessaly
