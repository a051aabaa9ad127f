// The list's search without a statement must find exactly what SQLite's LIKE '%keyword%' finds:
// every value against every keyword, compared with SQLite's own answer.
#include "TextSearch.h"

#include <gtest/gtest.h>

namespace tessaly::store {
namespace {

TEST(TextSearch, FindsWhatLikeFinds) {
    const std::vector<SqlValue> values = {
        "Tom", "TOMMY", "tom", "汤姆", "张三丰", "O'Brien", "", "ÄBC", "äbc", "打九折 50%",
        "1380013800", std::string("a\x80", 2),
        // 张 followed by a stray continuation byte, which SQLite reads into the character
        std::string("\xE5\xBC\xA0\x80x", 5), std::string("\xBC\xE5\xBC\xA0", 4), std::int64_t{12},
        std::int64_t{-5}, std::int64_t{0}, std::int64_t{1234567}, 1.5, 100.0, 1e20, 0.1,
        SqlValue{}};
    const std::vector<std::string> keywords = {
        "t", "TOM", "oM", "张",    "三丰", "'",   "br",  "ä", "Ä",   "1", "-5",
        "0", ".5",  "e+", "100.0", "3800", "丰x", " 50", "x", "张x", "A", "姆"};

    SqlDatabase db;
    db.Open(":memory:", "", SqlDatabase::OpenMode::ReadWriteCreate);
    SqlStatement like = db.Prepare("SELECT ?1 LIKE ?2");
    for (const std::string& keyword : keywords) {
        ASSERT_TRUE(TextSearch::Searchable(keyword));
        const TextSearch search(keyword);
        for (const SqlValue& value : values) {
            like.Reset();
            like.Bind(1, value);
            like.Bind(2, "%" + keyword + "%");
            ASSERT_TRUE(like.Step());
            const bool expected = like.Column(0) == SqlValue(std::int64_t{1});
            EXPECT_EQ(search.FoundIn(ViewOf(value)), expected)
                << "keyword '" << keyword << "' in value #" << (&value - values.data());
        }
    }
}

TEST(TextSearch, WildcardsAreLeftToTheStatement) {
    for (const char* keyword : {"%", "九%", "a_b", "_"})
        EXPECT_FALSE(TextSearch::Searchable(keyword)) << keyword;
}

} // namespace
} // namespace tessaly::store
