/*
 * Applies tick-box selection changes to the birthday list query. Each bulk change goes through
 * Wrapped, which collects the shown keys and a bookmark, closes the list, runs one SQL statement
 * through a WorkQuery, then reopens the list at the bookmark. Toggle edits the multiselcheck field
 * of a single row in place. DeleteTicked asks for confirmation before it runs its statement.
 */
#include "BatchSelection.h"

#include "ErrorText.h"
#include "ListStatements.h"
#include "TDM1.h"
#include "UserDialogs.h"
#include "WorkQuery.h"

#include <vector>

namespace tessaly {

namespace {

constexpr char kConfirmDelete[] = "记录删除后无法恢复，确认要删除吗?";

// Collects the IID of each row in the list and skips values that are not integers. An inactive
// list or a list without an IID column gives an empty vector.
std::vector<std::int64_t> ShownKeys(store::Query& list) {
    std::vector<std::int64_t> keys;
    const int key = list.FindField("IID");
    if (!list.Active() || key < 0) return keys;
    keys.reserve(static_cast<std::size_t>(list.RecordCount()));
    for (int row = 0; row < list.RecordCount(); ++row) {
        const store::SqlValue value = list.ValueAt(row, key);
        if (const auto* id = std::get_if<std::int64_t>(&value)) keys.push_back(*id);
    }
    return keys;
}

} // namespace

bool BatchSelection::Wrapped(const char* sql, bool withShownKeys, const char* failure) {
    store::Query& list = dm_.BtdNtyADOQuery;
    // The position is taken before Close, because it cannot be read once the list is closed.
    const auto bookmark = list.GetBookmark();
    std::vector<store::SqlValue> parameters;
    // The shown keys are read while the list is still open and are passed as one JSON parameter.
    if (withShownKeys) parameters.emplace_back(store::KeyListJson(ShownKeys(list)));
    // DisableControls and EnableControls bracket the close, the statement and the reopen.
    list.DisableControls();
    list.Close();
    bool done = false;
    try {
        store::WorkQuery work(dm_);
        // done is false if Run throws.
        done = work.Run(sql, std::move(parameters));
    } catch (const std::exception& e) {
        ui_.ShowMessage(std::string(failure) + "\r" + store::DescribeError(e));
    }
    // The list comes back open, also after a failure; a list that cannot be read is told.
    try {
        list.Open();
        // The list returns to its old row only when a bookmark was taken.
        if (bookmark) list.GotoBookmark(*bookmark);
    } catch (const std::exception& e) {
        ui_.ShowMessage("读取生日列表失败：\r" + store::DescribeError(e));
    }
    list.EnableControls();
    return done;
}

bool BatchSelection::UntickAll() {
    // No key list is passed, unlike TickShown and InvertShown.
    return Wrapped(store::kUntickAllSql, false, "清除选择失败：");
}

bool BatchSelection::TickShown() {
    return Wrapped(store::kTickRowsSql, true, "全选失败：");
}

bool BatchSelection::InvertShown() {
    return Wrapped(store::kInvertRowsSql, true, "反选失败：");
}

bool BatchSelection::Toggle(int row) {
    store::Query& list = dm_.BtdNtyADOQuery;
    // An inactive list or an out-of-range row returns false without a message.
    if (!list.Active() || row < 0 || row >= list.RecordCount()) return false;
    try {
        list.MoveTo(row);
        list.Edit();
        store::Field tick = list.FieldByName("multiselcheck");
        tick.SetAsBoolean(!tick.AsBoolean());
        list.Post();
        return true;
    } catch (const std::exception& e) {
        // A pending edit is cancelled so the list is not left in Edit state.
        if (list.State() == store::DataSetState::Edit) list.Cancel();
        ui_.ShowMessage("选择记录失败：\r" + store::DescribeError(e));
        return false;
    }
}

BatchSelection::DeleteOutcome BatchSelection::DeleteTicked() {
    // Any answer other than Yes counts as declined, and nothing is run.
    if (ui_.Confirm(kConfirmDelete) != DialogButton::Yes) return DeleteOutcome::Declined;
    return Wrapped(store::kDeleteTickedSql, false, "删除所选记录失败：") ? DeleteOutcome::Deleted
                                                                         : DeleteOutcome::Failed;
}

} // namespace tessaly
