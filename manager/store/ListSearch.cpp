/*
 * Runs the birthday list search in two ways. Keywords TextSearch accepts are matched in memory by
 * a row filter over the rows of the whole-table statement; other keywords go to the engine as a
 * LIKE statement. filtered_ holds the keyword of the filter in place, so Filter can narrow the
 * filter rather than rebuild it.
 */
#include "ListSearch.h"

#include "TextSearch.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <string_view>

namespace tessaly::store {

bool ListsWholeTable(const Query& list) {
    // The comparison ignores ASCII case, so "select * from birthday" also counts. An inactive list
    // never counts, because it has no rows read.
    const std::string_view sql = list.SQL(), whole = kWholeListSql;
    return list.Active() && sql.size() == whole.size() &&
           std::equal(sql.begin(), sql.end(), whole.begin(), [](unsigned char a, unsigned char b) {
               return std::tolower(a) == std::tolower(b);
           });
}

const std::vector<std::string> kListSearchColumns = {"FName", "FCaption", "TelNum1", "cardnum",
                                                     "accountvalue"};
const std::vector<std::string> kUpcomingSearchColumns = {"FName", "FCaption"};

Query::RowFilter KeywordFilter(const Query& list, const std::string& keyword,
                               const std::vector<std::string>& columns) {
    std::vector<int> found;
    // A column name FindField does not find is skipped, so the remaining columns are still
    // searched.
    for (const std::string& name : columns)
        if (const int column = list.FindField(name); column >= 0) found.push_back(column);
    // The TextSearch is built once, and every copy of the filter shares it instead of rebuilding
    // it per row.
    auto search = std::make_shared<const TextSearch>(keyword);
    return [search, found](const RowStore& rows, int row) {
        for (int column : found)
            if (search->FoundIn(rows.View(row, column))) return true;
        return false;
    };
}

void ListSearch::Show(Query& list, const std::string& keyword, const std::string& sortText,
                      bool reread) {
    if (!TextSearch::Searchable(keyword)) {
        list.Close();
        list.SetFilter(nullptr);
        list.SetSort(sortText);
        list.SetSQL(kListSearchSql);
        // The keyword is bound with % on both sides, so any wildcards inside it keep working as
        // LIKE patterns.
        list.SetParameters({SqlValue("%" + keyword + "%")});
        list.Open();
        // A LIKE search leaves no filter, so the next Filter call must not narrow from the old
        // keyword.
        filtered_.clear();
        return;
    }
    // The whole table is read again only when asked, or when the list holds other rows, such as
    // those of a LIKE search.
    const bool fresh = reread || !ListsWholeTable(list);
    if (fresh) {
        list.Close();
        list.SetSort(sortText);
        list.SetFilter(nullptr);
        list.SetSQL(kWholeListSql);
        list.ClearParameters();
        list.Open();
    }
    Filter(list, keyword, fresh, kListSearchColumns);
}

void ListSearch::Filter(Query& list, const std::string& keyword, bool fresh,
                        const std::vector<std::string>& columns) {
    if (keyword.empty()) {
        if (list.Filtered()) list.SetFilter(nullptr);
    } else if (!fresh && list.Filtered() && keyword.find(filtered_) != std::string::npos) {
        list.NarrowFilter(KeywordFilter(list, keyword, columns));
    } else {
        list.SetFilter(KeywordFilter(list, keyword, columns));
    }
    filtered_ = keyword;
}

} // namespace tessaly::store
