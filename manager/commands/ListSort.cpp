/*
 * Keeps the list's sort column and a direction for each sortable column. It turns them into the
 * query's sort text and the column titles with arrows, and writes the choice to the settings.
 */
#include "ListSort.h"

#include <exception>

#include "Settings.h"
#include "UserDialogs.h"

namespace tessaly {

// Titles and fields share an index. Columns 6 and 7 have titles but never sort, because sortable
// rejects 6 and up.
const std::array<const char*, 8> ListSort::kTitles = {"姓名", "生日",     "年",       "月",
                                                      "日",   "提醒方式", "今年年龄", "手机号码"};
// Column 1 is hidden and has no field.
const std::array<const char*, 8> ListSort::kFields = {"FName", "",           "BYear",   "BMonth",
                                                      "BDay",  "FGregorian", "TelNum2", "TelNum1"};

namespace {

bool sortable(int column) {
    return column >= 0 && column < ListSort::kSortableColumns && column != 1;
}

} // namespace

ListSort::ListSort(int orderindex, bool orderasc) {
    column_ = sortable(orderindex) ? orderindex : 0;
    // Only the stored column's direction is set; every other column stays false (descending) until
    // it is clicked.
    ascending_[column_] = orderasc;
}

bool ListSort::Click(int column) {
    if (!sortable(column)) return false;
    column_ = column;
    // Each click flips that column's own last direction: two clicks on column 2, starting from
    // descending, give ascending and then descending again.
    ascending_[column_] = !ascending_[column_];
    return true;
}

std::string ListSort::SortText() const {
    // Column 3 ascending gives "BMonth ASC".
    return std::string(kFields[column_]) + (ascending() ? " ASC" : " DESC");
}

std::string ListSort::Title(int column) const {
    std::string title = kTitles[column];
    if (column == column_) title += ascending() ? "▲" : "▼";
    return title;
}

void RememberSort(const ListSort& sort, TAppSettings& settings, UserDialogs& dialogs) {
    settings.orderindex = sort.column();
    settings.orderasc = sort.ascending();
    try {
        // The fields are assigned before saving, so a failed save still leaves the sort in memory.
        settings.Save();
    } catch (const std::exception& e) {
        dialogs.ShowInformation(std::string("保存排序设置失败：\r") + e.what());
    }
}

} // namespace tessaly
