#include "NameFingerprints.h"

#include <gtest/gtest.h>

#include <string>

namespace tessaly::interchange {
namespace {

// A name is met again in another case of its ASCII letters only; every other byte counts.
TEST(NameFingerprints, MeetsTheNamesStoredInAnyAsciiCase) {
    NameFingerprints names;
    for (const char* name : {"Tom", "张三", "Ünal", ""})
        names.Insert(name);
    const struct {
        const char* name;
        bool met;
    } cases[] = {
        {"Tom", true},   {"TOM", true},  {"tOm", true},     {"张三", true},
        {"", true},      {"Ünal", true}, {"üNAL", false},   {"Tim", false},
        {"Tom ", false}, {"张", false},  {"张三丰", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(names.MayContain(c.name), c.met) << c.name;
}

// Growing keeps every name: a name that was stored must never pass as new, or the import would
// store a second record instead of asking.
TEST(NameFingerprints, KeepsEveryNameAsItGrows) {
    NameFingerprints names;
    EXPECT_FALSE(names.MayContain("人0"));
    constexpr int kNames = 50000;
    for (int i = 0; i < kNames; ++i)
        names.Insert("人" + std::to_string(i));
    int newOnesMet = 0;
    for (int i = 0; i < kNames; ++i) {
        ASSERT_TRUE(names.MayContain("人" + std::to_string(i))) << i;
        if (names.MayContain("客" + std::to_string(i))) ++newOnesMet;
    }
    // A new name matches a stored one by chance only (it then costs one lookup).
    EXPECT_LT(newOnesMet, 3);
}

} // namespace
} // namespace tessaly::interchange
