// The search of the birthday list: a keyword looked for in the name, the memo, the first phone
// number, the card number and the points (in the upcoming list: the name and the memo). The
// statement finds the rows in the file; the filter finds the same rows among the rows the list
// has read already, which is what a keystroke needs on a large list.
#pragma once

#include "Query.h"

#include <string>
#include <vector>

namespace tessaly::store {

inline constexpr char kWholeListSql[] = "SELECT * FROM BirthDay";
// ?1 is bound to the keyword between two '%'.
inline constexpr char kListSearchSql[] =
    "SELECT * FROM BirthDay WHERE FName LIKE ?1 OR FCaption LIKE ?1 OR TelNum1 LIKE ?1 OR "
    "cardnum LIKE ?1 OR accountvalue LIKE ?1";

// Whether the list's rows are the whole table (the statement of the list without a search).
bool ListsWholeTable(const Query& list);

// The columns kListSearchSql searches, and those the upcoming statement searches
// (BuildUpcomingStatement).
extern const std::vector<std::string> kListSearchColumns;
extern const std::vector<std::string> kUpcomingSearchColumns;

// The rows whose columns hold the keyword as `column LIKE '%keyword%'` decides, as a filter over
// the rows read without the keyword. Only for keywords TextSearch::Searchable takes.
Query::RowFilter KeywordFilter(const Query& list, const std::string& keyword,
                               const std::vector<std::string>& columns);

// The search of the birthday list as the window and the command line run it. A keyword without
// LIKE's wildcards is looked for among the rows of the whole list read already (read again when
// asked or when the list shows other rows), and a keyword that extends the last one only narrows
// the rows shown; a keyword with wildcards runs kListSearchSql. Both give the same rows.
class ListSearch {
public:
    // Shows in `list` the rows of the whole table holding `keyword`, all of them when it is empty,
    // in the order of `sortText`.
    void Show(Query& list, const std::string& keyword, const std::string& sortText, bool reread);
    // The filter step alone, over the rows another statement read (the upcoming list); `fresh`
    // when they were just read.
    void Filter(Query& list, const std::string& keyword, bool fresh,
                const std::vector<std::string>& columns);

private:
    std::string filtered_; // the keyword of the filter in place
};

} // namespace tessaly::store
