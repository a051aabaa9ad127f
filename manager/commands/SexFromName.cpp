/*
 * Guesses a sex from characters of a name and writes the guesses into the list query. SexFromName
 * searches the male characters before the female ones, so a name holding both counts as male.
 * AnalyseSexOfList walks the query through QueryRowSource and stores each guess in the EMail2
 * field.
 */
#include "SexFromName.h"

#include <array>
#include <string_view>

#include "QueryRowSource.h"
#include "TDM1.h"

namespace tessaly {

namespace {

constexpr std::array<std::string_view, 11> kMale = {"强", "力", "帅", "武", "东", "晖",
                                                    "程", "俊", "军", "鲲", "昆"};
constexpr std::array<std::string_view, 15> kFemale = {
    "莉", "丽", "丹", "花", "美", "婷", "凤", "英", "菲", "蕾", "冰", "慧", "惠", "雅", "娜"};

// Each character is a whole UTF-8 sequence, so a byte search never matches inside another one.
template <std::size_t N>
bool HoldsAny(const std::string& name, const std::array<std::string_view, N>& characters) {
    for (const std::string_view c : characters)
        if (name.find(c) != std::string::npos) return true;
    return false;
}

} // namespace

std::string SexFromName(const std::string& name) {
    if (HoldsAny(name, kMale)) return "男";
    if (HoldsAny(name, kFemale)) return "女";
    return {};
}

int AnalyseSexOfList(store::TDM1& dm) {
    store::Query& list = dm.BtdNtyADOQuery;
    // An inactive query has no rows to visit, so nothing is written and the count is 0.
    if (!list.Active()) return 0;
    interchange::QueryRowSource rows(dm, list);
    int written = 0;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        const std::string sex = SexFromName(list.FieldByName("FName").AsString());
        // Rows without a guess are never edited, so their EMail2 keeps its old value.
        if (sex.empty()) continue;
        list.Edit();
        list.FieldByName("EMail2").SetAsString(sex);
        list.Post();
        ++written;
    }
    return written;
}

} // namespace tessaly
