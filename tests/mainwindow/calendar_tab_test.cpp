// The calendar tab over a real database in a sandboxed home: the marks of the shown year, their
// recomputation after a record was added, and what the user sees of them.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QImage>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

#include <memory>
#include <set>

#include "CalendarTab.h"
#include "DateRange.h"
#include "FindChild.h"
#include "MainF.h"
#include "ModalDialog.h"
#include "OptionsForm.h"
#include "PaintedContrast.h"
#include "StoreFixture.h"
#include "TXCalendar.h"
#include "YearLayout.h"
#include "guisupport/DesktopPalettes.h"
#include "platform/FileLock.h"

namespace tessaly {
namespace {

using MonthDay = std::pair<int, int>;

// Counts the paints of a widget.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

class CalendarTabTest : public test::StoreFixture {
protected:
    void SetUp() override { ASSERT_TRUE(Dm().LoadDB(store::DatabaseKey(""), "")); }

    void Add(int month, int day, bool gregorian) {
        store::TPersonInfoRecord r;
        r.FName = "人" + std::to_string(++added_);
        r.BYear = "1980";
        r.BMonth = std::to_string(month);
        r.BDay = std::to_string(day);
        r.FGregorian = gregorian;
        ASSERT_TRUE(Dm().InsertPersonRecord(r));
    }
    // Many Gregorian birthdays on 1 January, so that a computation takes a while.
    void AddMany(int count) {
        store::SqlDatabase& db = Dm().TotalADOConnection.Database();
        db.Exec("BEGIN");
        store::SqlStatement insert = db.Prepare(
            "INSERT INTO BirthDay(FName,BYear,BMonth,BDay,FGregorian) VALUES('众',1980,1,1,1)");
        for (int i = 0; i < count; ++i) {
            insert.Reset();
            insert.Step();
        }
        db.Exec("COMMIT");
    }

    void Open(DatabaseOpenParams file) {
        tab = std::make_unique<CalendarTab>([file] { return file; }, ui);
        tab->resize(800, 560);
        tab->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(tab.get()));
    }
    void Open() { Open(settings->GetConnectionParams("")); }

    datectl::TXCalendar& Calendar() { return *tab->Calendar(); }

    // Goes to the year with the year buttons and waits for its marks.
    void ShowYear(int year) {
        const datectl::YearLayout layout = Calendar().Layout();
        while (Calendar().ViewCurrentYear() != year) {
            const datectl::PixelRect button = Calendar().ViewCurrentYear() > year
                                                  ? layout.PreviousYearButton()
                                                  : layout.NextYearButton();
            const QPoint at(button.left + 10, button.top + 10);
            QTest::mouseMove(&Calendar(), at);
            QTest::mousePress(&Calendar(), Qt::LeftButton, {}, at);
            QTest::mouseRelease(&Calendar(), Qt::LeftButton, {}, at);
        }
        WaitForMarks(year);
    }
    void WaitForMarks(int year) {
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return !tab->Computing() && tab->MarksYear() == year && !Calendar().Animating();
            },
            20000));
    }

    std::set<MonthDay> MarkedDays() const {
        std::set<MonthDay> days;
        for (int m = 1; m <= 12; ++m)
            for (int d = 1; d <= 31; ++d)
                if (tab->Marks().Marked(m, d)) days.insert({m, d});
        return days;
    }

    // The cell of a day of the shown year.
    datectl::PixelRect Cell(int month, int day) {
        const datectl::YearLayout layout = Calendar().Layout();
        const auto boxes = datectl::YearLayout::MonthBoxes(
            layout.Box(), datectl::YearLayout::Margin, datectl::YearLayout::Margin);
        const int year = Calendar().ViewCurrentYear();
        for (const datectl::DayCell& cell :
             datectl::YearLayout::DayCells(boxes[std::size_t(month - 1)], year, month))
            if (cell.day == datectl::EncodeDay(year, month, day)) return cell.rect;
        ADD_FAILURE() << "no cell for " << month << "-" << day;
        return {};
    }
    // The colour inside the cell of a day of the shown year, as the user sees it.
    QColor CellColour(const QImage& picture, int month, int day) {
        const datectl::PixelRect cell = Cell(month, day);
        return picture.pixelColor(cell.right - 3, cell.bottom - 3);
    }
    // The cell of a day of the shown year as a rectangle of its picture.
    QRect CellRect(int month, int day) {
        const datectl::PixelRect cell = Cell(month, day);
        return QRect(cell.left, cell.top, cell.Width(), cell.bottom - cell.top);
    }
    // Clicks the cell of a day of the shown year.
    void ClickDay(int month, int day) {
        const datectl::PixelRect cell = Cell(month, day);
        const QPoint at((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
        QTest::mouseMove(&Calendar(), at);
        QTest::mouseClick(&Calendar(), Qt::LeftButton, {}, at);
    }

    std::unique_ptr<CalendarTab> tab;

private:
    int added_ = 0;
};

const QColor kMarked(0x3E, 0x9E, 0xFF);

TEST_F(CalendarTabTest, MarksGregorianAndLunarBirthdaysOfTheShownYear) {
    Add(3, 12, true);
    Add(1, 1, false);  // lunar new year
    Add(-6, 1, false); // leap month 6: 2025 has one, 2024 none
    Add(2, 29, true);
    Open();
    ShowYear(2025);
    // 29 February falls on the 28th of the common year.
    EXPECT_EQ(MarkedDays(), (std::set<MonthDay>{{3, 12}, {1, 29}, {7, 25}, {2, 28}}));
    QImage picture = Calendar().grab().toImage();
    EXPECT_EQ(CellColour(picture, 3, 12), kMarked);
    EXPECT_EQ(CellColour(picture, 7, 25), kMarked);
    EXPECT_NE(CellColour(picture, 3, 13), kMarked);

    ShowYear(2024);
    // 2024 has no leap month 6: that birthday falls on regular 6-1, 6 July.
    EXPECT_EQ(MarkedDays(), (std::set<MonthDay>{{3, 12}, {2, 10}, {2, 29}, {7, 6}}));
    picture = Calendar().grab().toImage();
    EXPECT_EQ(CellColour(picture, 2, 29), kMarked);
    EXPECT_EQ(CellColour(picture, 2, 10), kMarked);
    EXPECT_EQ(CellColour(picture, 7, 6), kMarked);
    EXPECT_NE(CellColour(picture, 7, 25), kMarked);
    EXPECT_TRUE(ui.Texts().empty());
}

TEST_F(CalendarTabTest, ClickOnAMarkedDayNamesWhoseBirthdayItIs) {
    Add(3, 12, true);
    Add(2, 29, true);  // on 28 February in the common year 2025
    Add(-6, 1, false); // leap month 6 of 2025: 25 July
    Add(3, 12, true);
    Open();
    ShowYear(2025);
    const struct {
        int month, day;
        const char* names;
    } clicks[] = {
        {3, 12, "3月12日 人1、人4的生日"},
        {2, 28, "2月28日 人2的生日"},
        {7, 25, "7月25日 人3的生日"},
        {3, 13, ""},
    };
    for (const auto& c : clicks) {
        ClickDay(c.month, c.day);
        EXPECT_EQ(tab->DayNames().toStdString(), c.names) << c.month << "-" << c.day;
    }
    EXPECT_TRUE(ui.Texts().empty());
}

TEST_F(CalendarTabTest, RecordAddedThroughTheStoreIsMarkedAndRepainted) {
    Add(3, 12, true);
    Open();
    ShowYear(2025);
    EXPECT_EQ(MarkedDays(), (std::set<MonthDay>{{3, 12}}));

    Add(8, 8, true);
    Add(8, 15, false); // mid-autumn, 6 October 2025
    PaintCounter counter;
    Calendar().installEventFilter(&counter);
    QSignalSpy computed(tab.get(), &CalendarTab::MarksComputed);
    tab->InvalidateMarks();
    ASSERT_TRUE(computed.wait(20000));
    // The finished computation repaints by itself.
    counter.paints = 0;
    ASSERT_TRUE(QTest::qWaitFor([&] { return counter.paints > 0; }, 5000));
    EXPECT_EQ(MarkedDays(), (std::set<MonthDay>{{3, 12}, {8, 8}, {10, 6}}));
}

TEST_F(CalendarTabTest, RequestWhileComputingIsNotLost) {
    Add(1, 1, false); // lunar new year: 29 January 2025, 10 February 2024
    Open();
    ShowYear(2025);
    // Maintenance holds the file, so the next computation waits to open it.
    Dm().TotalADOConnection.Close();
    std::unique_ptr<platform::FileLock> maintenance;
    ASSERT_EQ(platform::FileLock::TakeExclusive(DbPath(), maintenance),
              platform::FileLock::Outcome::Taken);
    tab->InvalidateMarks();
    Calendar().repaint();
    ASSERT_TRUE(tab->Computing());
    // The user goes to the previous year while that computation waits.
    const datectl::PixelRect button = Calendar().Layout().PreviousYearButton();
    const QPoint at(button.left + 10, button.top + 10);
    QTest::mouseMove(&Calendar(), at);
    QTest::mousePress(&Calendar(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(&Calendar(), Qt::LeftButton, {}, at);
    Calendar().repaint();
    maintenance.reset();
    WaitForMarks(2024);
    EXPECT_EQ(MarkedDays(), (std::set<MonthDay>{{2, 10}}));
}

TEST_F(CalendarTabTest, ClosingWhileComputingEndsTheWorkerAndLetsGoOfTheFile) {
    AddMany(20000);
    Open();
    tab->InvalidateMarks();
    Calendar().repaint();
    ASSERT_TRUE(tab->Computing());
    tab.reset();
    Dm().TotalADOConnection.Close();
    std::unique_ptr<platform::FileLock> maintenance;
    EXPECT_EQ(platform::FileLock::TakeExclusive(DbPath(), maintenance),
              platform::FileLock::Outcome::Taken);
}

// Maintenance needs the file to itself: a held tab stops its computation, lets go of the file
// and opens it for no paint until it is resumed.
TEST_F(CalendarTabTest, HeldMarksLetGoOfTheFileUntilResumed) {
    AddMany(20000);
    Add(3, 12, true);
    Open();
    tab->InvalidateMarks();
    Calendar().repaint();
    ASSERT_TRUE(tab->Computing());
    tab->HoldMarks();
    EXPECT_FALSE(tab->Computing());
    Dm().TotalADOConnection.Close();
    {
        std::unique_ptr<platform::FileLock> maintenance;
        EXPECT_EQ(platform::FileLock::TakeExclusive(DbPath(), maintenance),
                  platform::FileLock::Outcome::Taken);
        tab->InvalidateMarks();
        Calendar().repaint();
        EXPECT_FALSE(tab->Computing());
    }
    tab->ResumeMarks();
    Calendar().repaint();
    EXPECT_TRUE(tab->Computing());
    WaitForMarks(Calendar().ViewCurrentYear());
    EXPECT_TRUE(tab->Marks().Marked(3, 12));
    EXPECT_TRUE(ui.Texts().empty());
}

// The window holds the list and the marks while the options dialog compacts the file.
TEST_F(CalendarTabTest, MainWindowLetsGoOfTheFileDuringMaintenance) {
    Add(3, 12, true);
    ASSERT_TRUE(Dm().LoadDB(store::DatabaseKey(""), ""));
    TMainF window(*settings, Dm(), ui, "1.2.3.4");
    auto* calendar = window.findChild<CalendarTab*>("CalendarTab");
    ASSERT_NE(calendar, nullptr);
    bool listHeld = false, marksHeld = false;
    test::WhenModalOpens([&](QWidget* dialog) {
        auto* form = qobject_cast<TOptionsForm*>(dialog);
        ASSERT_NE(form, nullptr);
        QObject::connect(form, &TOptionsForm::databaseClosing, [&] {
            listHeld = !Dm().BtdNtyADOQuery.Active();
            marksHeld = calendar->MarksHeld();
        });
        form->findChild<QAbstractButton*>("Button1")->click(); // compaction
        form->findChild<QAbstractButton*>("btnCancel")->click();
    });
    window.N25Click();
    EXPECT_TRUE(listHeld);
    EXPECT_TRUE(marksHeld);
    EXPECT_FALSE(calendar->MarksHeld());
    EXPECT_TRUE(Dm().BtdNtyADOQuery.Active());
    EXPECT_EQ(Dm().BtdNtyADOQuery.RecordCount(), 1);
    ASSERT_FALSE(ui.Texts().empty());
    EXPECT_EQ(ui.Texts().back(), "好像成功了！");
}

TEST_F(CalendarTabTest, UnreadableFileIsToldOnce) {
    Add(3, 12, true);
    DatabaseOpenParams wrong = settings->GetConnectionParams("");
    wrong.path = sandbox.dataHome() + "/nirgends/BirthNty.Dat";
    Open(wrong);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ui.Texts().empty(); }, 20000));
    Calendar().repaint();
    QTest::qWait(200);
    ASSERT_EQ(ui.Texts().size(), 1u);
    EXPECT_TRUE(ui.Texts()[0].starts_with("读取生日标记失败：\r")) << ui.Texts()[0];
    EXPECT_FALSE(tab->Computing());
    EXPECT_EQ(tab->Marks().Count(), 0);
}

TEST_F(CalendarTabTest, DayNumbersReadUnderLightAndDarkPalettes) {
    Add(3, 12, true);
    Open();
    const struct {
        const char* name;
        QPalette palette;
    } palettes[] = {{"light", AdwaitaPalette()}, {"dark", AdwaitaDarkPalette()}};
    // March 2025: the 8th is a Saturday, the 9th a Sunday, the 12th a birthday.
    const struct {
        const char* what;
        int day;
    } cells[] = {{"weekday", 13}, {"Saturday", 8}, {"Sunday", 9}, {"birthday", 12}};
    for (const auto& p : palettes) {
        SCOPED_TRACE(p.name);
        tab->setPalette(p.palette);
        ShowYear(2025);
        ASSERT_EQ(MarkedDays(), (std::set<MonthDay>{{3, 12}}));
        const QImage picture = Calendar().grab().toImage();
        for (const auto& c : cells) {
            SCOPED_TRACE(c.what);
            // Inside the frame, which a birthday draws in red.
            const QRect inner = CellRect(3, c.day).adjusted(2, 2, -2, -2);
            EXPECT_GE(test::PaintedContrast(picture, inner), 4.5);
        }
        EXPECT_EQ(test::GroundColour(picture, CellRect(3, 13).adjusted(2, 2, -2, -2)),
                  p.palette.color(QPalette::Base));
    }
}

TEST_F(CalendarTabTest, MainWindowShowsTheTabAndDisablesListCommandsThere) {
    TMainF window(*settings, Dm(), ui, "1.2.3.4");
    ASSERT_EQ(test::Child<QTabWidget>(window, "PageControl1")->count(), 2);
    EXPECT_EQ(test::Child<QTabWidget>(window, "PageControl1")->tabText(1), "月历视图");
    EXPECT_NE(window.findChild<CalendarTab*>("CalendarTab"), nullptr);
    test::Child<QTabWidget>(window, "PageControl1")->setCurrentIndex(1);
    EXPECT_FALSE(test::Child<QAction>(window, "RecentAction")->isEnabled());
    EXPECT_FALSE(test::Child<QAction>(window, "SearchAction")->isEnabled());
    test::Child<QTabWidget>(window, "PageControl1")->setCurrentIndex(0);
    EXPECT_TRUE(test::Child<QAction>(window, "RecentAction")->isEnabled());
    EXPECT_TRUE(test::Child<QAction>(window, "SearchAction")->isEnabled());
}

} // namespace
} // namespace tessaly
