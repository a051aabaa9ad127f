// The order in which the list sorts values: names in Chinese pinyin order, as Chinese users
// expect them, and lunar leap months (stored as negative months) right after the regular month
// of their number. Plain C++; the command line can sort the same way.
#pragma once

#include "SqlCipher.h"

#include <string>
#include <string_view>

namespace tessaly::store {

// Texts in pinyin order (ICU's Chinese collation): digits, then Latin letters without regard to
// case, then Chinese characters by their reading. Texts that collate alike fall back to their
// UTF-8 bytes, so the order is total. -1, 0 or 1.
int CompareTexts(std::string_view a, std::string_view b);

// Appends the collation key of a text to `keys`: two texts' keys compare by their bytes as
// CompareTexts compares the texts, before its fallback to the UTF-8 bytes. Sorting many rows
// computes each key once instead of collating at every comparison. Appends nothing when ICU's
// data is missing. Safe to call from several threads at once.
void AppendTextSortKey(std::string_view text, std::string& keys);

// How a column's numbers order: by value, or as stored months, where a leap month (-4) comes
// between its regular month (4) and the next (5).
enum class SortKind { Plain, StoredMonth };

// The order of two stored values of one column: null before numbers before texts, numbers by
// value or as months, texts by CompareTexts. -1, 0 or 1.
int CompareForSort(const SqlValueView& a, const SqlValueView& b, SortKind kind);
int CompareForSort(const SqlValue& a, const SqlValue& b, SortKind kind);

} // namespace tessaly::store
