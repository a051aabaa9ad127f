// The birthday list model over a real list query, checked by Qt's model tester.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QBrush>
#include <QColor>

#include <filesystem>

#include "BirthdayListModel.h"
#include "Connection.h"
#include "Query.h"
#include "Schema.h"

namespace tessaly {
namespace {

// Each test gets a fresh database file in a temporary folder of its own, holding four BirthDay
// rows, and an open query over the whole table.
class ListModelTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name in the folder name keep parallel runs and separate
        // tests off each other's database file.
        dir_ = std::filesystem::temp_directory_path() /
               ("tessaly-model-" + std::to_string(::getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        connection_.Open((dir_ / "BirthNty.Dat").string(), "",
                         store::SqlDatabase::OpenMode::ReadWriteCreate);
        connection_.Database().Exec(store::kCreateBirthDay);
        Add("张三", 1990, 5, 1, true, "13800000000");
        // A negative month is a leap month: -6 is expected to show as "闰6".
        Add("李四", 1990, -6, 12, false, "");
        Add("王五", 2026, 1, 1, true, "");
        Add("赵六", 1985, 12, 30, false, "139");
        // The query opens only after the rows are inserted, so it sees all four.
        query_.SetConnection(&connection_);
        query_.SetSQL("select * from BirthDay");
        query_.Open();
    }
    // The query is closed before its connection, and only then is the folder removed.
    void TearDown() override {
        query_.Close();
        connection_.Close();
        std::filesystem::remove_all(dir_);
    }
    // TelNum2 gets a fixed value that no expected row contains, so the test shows that the model
    // never displays it.
    void Add(const std::string& name, int y, int m, int d, bool gregorian, const std::string& tel) {
        store::SqlStatement s = connection_.Database().Prepare(
            "insert into BirthDay(FName,BYear,BMonth,BDay,FGregorian,TelNum1,TelNum2) "
            "values(?1,?2,?3,?4,?5,?6,'never shown')");
        s.Bind(1, name);
        s.Bind(2, std::int64_t{y});
        s.Bind(3, std::int64_t{m});
        s.Bind(4, std::int64_t{d});
        s.Bind(5, std::int64_t{gregorian ? 1 : 0});
        s.Bind(6, tel);
        s.Step();
    }
    QStringList Row(const BirthdayListModel& model, int row) {
        QStringList cells;
        for (int c = 0; c < model.columnCount(); ++c)
            cells << model.CellText(row, c);
        return cells;
    }

    std::filesystem::path dir_;
    store::Connection connection_;
    store::Query query_;
};

TEST_F(ListModelTest, CellsShowLeapMonthsKindsAndAges) {
    BirthdayListModel model(query_);
    // The tester runs alongside every change below and stops the test at the first breach of Qt's
    // model rules.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Ages count from the first year for Gregorian records and the second for lunar ones:
    // 2026-1990 gives 36, 2025-1990 gives 35, and 2025-1985 gives 40. A birth in 2026 shows no
    // age.
    model.SetToday(2026, 2025); // a January day, before the lunar new year
    ASSERT_EQ(model.rowCount(), 4);
    ASSERT_EQ(model.columnCount(), 8);
    EXPECT_EQ(Row(model, 0),
              (QStringList{"张三", "", "1990", "5", "1", "公历", "36岁", "13800000000"}));
    EXPECT_EQ(Row(model, 1), (QStringList{"李四", "", "1990", "闰6", "12", "农历", "35岁", ""}));
    EXPECT_EQ(Row(model, 2), (QStringList{"王五", "", "2026", "1", "1", "公历", "", ""}));
    EXPECT_EQ(Row(model, 3), (QStringList{"赵六", "", "1985", "12", "30", "农历", "40岁", "139"}));
    // Only the lunar year moves, so 李四 is now 2026-1990, which is 36.
    model.SetToday(2026, 2026);
    EXPECT_EQ(model.CellText(1, 6), "36岁");

    // The Gregorian row 0 has no background, while the lunar row 1 does.
    EXPECT_FALSE(model.data(model.index(0, 0), Qt::BackgroundRole).isValid());
    // The colour value FFFBF0 is blue FF, green FB, red F0: a pale blue.
    EXPECT_EQ(model.data(model.index(1, 0), Qt::BackgroundRole).value<QBrush>().color(),
              QColor(0xF0, 0xFB, 0xFF));
    EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "姓名");
}

TEST_F(ListModelTest, FollowsSortingEditsAndReopening) {
    BirthdayListModel model(query_);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The open query is re-sorted, and the model follows without being rebuilt.
    query_.SetSort("BYear DESC");
    EXPECT_EQ(model.CellText(0, 0), "王五");
    EXPECT_EQ(model.CellText(3, 0), "赵六");

    // The first row after sorting is 王五; its month becomes the leap month 4.
    query_.First();
    query_.Edit();
    query_.FieldByName("BMonth").SetAsInteger(-4);
    query_.Post();
    EXPECT_EQ(model.CellText(0, 3), "闰4");

    query_.Insert();
    query_.FieldByName("FName").SetAsString("新人");
    query_.FieldByName("FGregorian").SetAsBoolean(true);
    query_.Post();
    EXPECT_EQ(model.rowCount(), 5);

    query_.Last();
    query_.Delete();
    EXPECT_EQ(model.rowCount(), 4);

    // Closing the query empties the model. Reopening it with the filter "%四%" brings back only 李四.
    query_.Close();
    EXPECT_EQ(model.rowCount(), 0);
    query_.SetSQL("select * from BirthDay where FName like ?1");
    query_.SetParameters({store::SqlValue("%四%")});
    query_.Open();
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.CellText(0, 0), "李四");
}

} // namespace
} // namespace tessaly
