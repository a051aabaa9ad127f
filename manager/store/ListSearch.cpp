#include "ListSearch.h"

#include "TextSearch.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <string_view>

namespace tessaly::store {

bool ListsWholeTable(const Query& list) {
    const std::string_view sql = list.SQL(), whole = kWholeListSql;
    return list.Active() && sql.size() == whole.size() &&
           std::equal(sql.begin(), sql.end(), whole.begin(), [](unsigned char a, unsigned char b) {
               return std::tolower(a) == std::tolower(b);
           });
}

Query::RowFilter ListSearchFilter(const Query& list, const std::string& keyword) {
    std::array<int, 5> columns{};
    const char* names[] = {"FName", "FCaption", "TelNum1", "cardnum", "accountvalue"};
    for (std::size_t i = 0; i < columns.size(); ++i)
        columns[i] = list.FindField(names[i]);
    auto search = std::make_shared<const TextSearch>(keyword);
    return [search, columns](const RowStore& rows, int row) {
        for (int column : columns)
            if (column >= 0 && search->FoundIn(rows.View(row, column))) return true;
        return false;
    };
}

} // namespace tessaly::store
