// The sort state of the birthday list: which of the columns 0-5 sorts, each column's last
// direction, and the titles with their arrows.
#pragma once

#include <array>
#include <string>

namespace tessaly {

class TAppSettings;
class UserDialogs;

class ListSort {
public:
    static constexpr int kSortableColumns = 6;

    // Starts with every direction descending, then applies the stored column and direction.
    // A stored column outside 0-5, or the hidden column 1, sorts by name.
    ListSort(int orderindex, bool orderasc);

    // A click on a title: columns 6 and 7 (and the hidden column 1) change nothing and return
    // false.
    bool Click(int column);

    int column() const { return column_; }
    bool ascending() const { return ascending_[column_]; }
    // "FName ASC", the client-side sort of the list query.
    std::string SortText() const;
    // The title of a column as shown: the plain title, with ▲ or ▼ on the sort column.
    std::string Title(int column) const;

    static const std::array<const char*, 8> kTitles;
    static const std::array<const char*, 8> kFields;

private:
    int column_ = 0;
    std::array<bool, kSortableColumns> ascending_{};
};

// Keeps the sort in the settings and stores them at once; a store that fails is told in Chinese
// and the sort stays in force for this run.
void RememberSort(const ListSort& sort, TAppSettings& settings, UserDialogs& dialogs);

} // namespace tessaly
