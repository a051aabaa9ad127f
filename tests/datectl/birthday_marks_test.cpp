// The table of marked days of the calendar tab.
#include <gtest/gtest.h>

#include "BirthdayMarks.h"

namespace tessaly::datectl {
namespace {

TEST(BirthdayMarks, TableLooksOnlyInsideItsBounds) {
    DayMarks marks;
    marks.Mark(12, 31);
    marks.Mark(1, 1);
    marks.Mark(0, 31);
    marks.Mark(13, 1);
    marks.Mark(2, 32);
    EXPECT_TRUE(marks.Marked(12, 31));
    EXPECT_TRUE(marks.Marked(1, 1));
    EXPECT_FALSE(marks.Marked(2, 32));
    EXPECT_FALSE(marks.Marked(0, 31));
    EXPECT_FALSE(marks.Marked(13, 1));
    EXPECT_EQ(marks.Count(), 2);
}

} // namespace
} // namespace tessaly::datectl
