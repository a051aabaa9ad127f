// "自分析性别": guesses each record's sex from characters of its name. Plain C++ over the list
// query, no Qt.
#pragma once

#include <string>

namespace tessaly::store {
class TDM1;
}

namespace tessaly {

// "男" when the name holds one of the male characters (tried first), "女" when it holds one of
// the female ones, else empty (no guess).
std::string SexFromName(const std::string& name);

// Visits every row of the list query once with the record panel detached and stores the guessed
// sex of each row that has a guess; the others keep theirs. Afterwards the list stands on its
// first row, also when a write fails (which throws). Returns the number of rows written.
int AnalyseSexOfList(store::TDM1& dm);

} // namespace tessaly
