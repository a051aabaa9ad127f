// The main window over a real database in a sandboxed home, with a scripted user.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QScreen>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTableView>
#include <QTest>

#include <filesystem>

#include "BirthdayListModel.h"
#include "FieldValue.h"
#include "FindChild.h"
#include "ListSearch.h"
#include "MainF.h"
#include "PaintedContrast.h"
#include "StoreFixture.h"
#include "guisupport/DesktopPalettes.h"
#include "lunacore.h"
#include "lunar_helpers.h"

namespace tessaly {
namespace {

using test::Person;

// Registry key that holds the window's stored placement. The placement test writes a hex-encoded
// geometry under the value name "MainF" here before it opens the window.
const std::string kPlacementKey = std::string(kSettingsKey) + "\\FormPlacement";

// Adds the window to StoreFixture's sandboxed data module, settings, registry and scripted ui.
// Each test builds the window through OpenWith before it uses `window`. The placement test resets
// it and builds it again for each case.
class MainWindowTest : public test::StoreFixture {
protected:
    // Builds the store first and the window after it. The window takes the fixture's settings,
    // data module and scripted ui by reference, so the test can change any of them behind its
    // back.
    void OpenWith(const std::vector<store::TPersonInfoRecord>& records) {
        ASSERT_TRUE(Dm().LoadDB(store::DatabaseKey(""), ""));
        // Iterates by value, so whatever the insert does to its argument never reaches the
        // caller's vector.
        for (store::TPersonInfoRecord r : records)
            ASSERT_TRUE(Dm().InsertPersonRecord(r));
        // Loads a second time after the inserts, so the window is built over a dataset opened once
        // every row exists.
        ASSERT_TRUE(Dm().LoadDB(store::DatabaseKey(""), ""));
        // The version string passed here is the one the title check expects inside the window
        // title.
        window = std::make_unique<TMainF>(*settings, Dm(), ui, "1.2.3.4");
    }
    // Column 0 of every model row, in the order the view shows them. Tests compare it with a
    // literal order or with NamesOf.
    QStringList Names() const {
        QStringList names;
        for (int r = 0; r < window->Model()->rowCount(); ++r)
            names << window->Model()->CellText(r, 0);
        return names;
    }
    // The names a statement's rows hold, in its order.
    static QStringList NamesOf(const store::Query& statement) {
        // Reads FName by looking up the field's index, so the check does not depend on the column
        // order of the statement.
        QStringList names;
        for (int r = 0; r < statement.RecordCount(); ++r)
            names << QString::fromStdString(
                store::ValueAsString(statement.ValueAt(r, statement.FindField("FName"))));
        return names;
    }
    // The header text of a column. The column the list is sorted by carries ▲ for ascending or ▼
    // for descending.
    QString Title(int column) const {
        return window->Model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    }
    // Showing or hiding the search bar is animated. Waiting up to five seconds for SearchAnimating
    // to turn false makes the next checks see the bar in its final state and the filter applied.
    void ToggleSearchBar() {
        window->SearchActionExecute();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window->SearchAnimating(); }, 5000));
    }
    // The sort the settings hold now, as a fresh load from the hive sees it.
    std::pair<int, bool> StoredSort() {
        // A separate settings object over the same registry. Its values prove the sort was written
        // to the hive, not just held in the window's own settings.
        TAppSettings fresh(kSettingsKey, *registry, secrets);
        fresh.Load();
        return {fresh.orderindex, fresh.orderasc};
    }

    // Null until OpenWith runs. Resetting it destroys the window before another one opens over the
    // same store.
    std::unique_ptr<TMainF> window;
};

// Two records and default settings. The list starts sorted by name ascending, and the status bar's
// three panels show the mode, the record count and today's text.
TEST_F(MainWindowTest, WindowTitleStatusBarAndFirstSort) {
    OpenWith({Person("乙", 1990, 1, 2, true), Person("甲", 1985, -6, 3, false)});
    EXPECT_EQ(window->windowTitle(), "Tessaly2012-(1.2.3.4)");
    EXPECT_EQ(window->StatusText(0), "浏览");
    EXPECT_EQ(window->StatusText(1), "当前记录数:2");
    EXPECT_TRUE(window->StatusText(2).startsWith("今天是 ")) << window->StatusText(2).toStdString();
    // Comparing against CurrentTodayText pins the whole date part. The startsWith check above
    // prints the full text if only the prefix is wrong.
    EXPECT_EQ(window->StatusText(2), "今天是 " + TMainF::CurrentTodayText());
    EXPECT_EQ(Title(0), "姓名▲");
    EXPECT_TRUE(test::Child<QTableView>(*window, "DBGrid1")
                    ->isColumnHidden(BirthdayListModel::kHiddenColumn));
    EXPECT_EQ(test::Child<QTableView>(*window, "DBGrid1")->columnWidth(0), 100);
    EXPECT_EQ(test::Child<QTableView>(*window, "DBGrid1")->columnWidth(6), 63);
    EXPECT_EQ(window->font().pixelSize(), 15);
}

// The names on plain and striped rows read under both palettes.
TEST_F(MainWindowTest, ListRowsReadUnderLightAndDarkPalettes) {
    // Three rows give a plain row, a striped row and a third row that can be selected.
    OpenWith({Person("甲", 1990, 1, 2, true), Person("乙", 1985, 6, 3, true),
              Person("丙", 1980, 3, 4, true)});
    // The window is shown at a fixed size, so the grab below has painted cells.
    window->resize(900, 600);
    window->show();
    // Row 2 is selected, so cell(2) is painted with selection colours while rows 0 and 1 keep
    // their plain and striped grounds.
    test::Child<QTableView>(*window, "DBGrid1")->selectRow(2);
    for (const QPalette& palette : {AdwaitaPalette(), AdwaitaDarkPalette()}) {
        SCOPED_TRACE(palette.color(QPalette::Base).name().toStdString());
        // The palette is set on the whole window, so the grid's viewport inherits it before it is
        // grabbed.
        window->setPalette(palette);
        QWidget* view = test::Child<QTableView>(*window, "DBGrid1")->viewport();
        const QImage picture = view->grab().toImage();
        // Column 0's rectangle, shrunk by one pixel on each side, so grid lines on the cell border
        // are not sampled.
        const auto cell = [&](int row) {
            return test::Child<QTableView>(*window, "DBGrid1")
                ->visualRect(window->Model()->index(row, 0))
                .adjusted(1, 1, -1, -1);
        };
        // PaintedContrast measures the painted text against its ground inside the cell. Both
        // unselected rows must reach a ratio of 4.5.
        EXPECT_GE(test::PaintedContrast(picture, cell(0)), 4.5);
        EXPECT_GE(test::PaintedContrast(picture, cell(1)), 4.5);
        // The selection takes the palette's own colours, whose contrast is the desktop's choice.
        EXPECT_EQ(test::GroundColour(picture, cell(2)), palette.color(QPalette::Highlight));
    }
}

TEST_F(MainWindowTest, TitleClicksSortAndAreStoredAtOnce) {
    OpenWith({Person("乙", 1990, 1, 2, true), Person("甲", 1985, 6, 3, false),
              Person("丙", 2000, 2, 3, true)});
    QHeaderView* header = test::Child<QTableView>(*window, "DBGrid1")->horizontalHeader();
    // Emitting sectionClicked drives the same slot a real click reaches, without computing header
    // positions on screen.
    const auto click = [&](int column) { emit header->sectionClicked(column); };

    // A first click on an unsorted column sorts it ascending. By year that gives 甲 (1985), 乙
    // (1990), 丙 (2000).
    click(2);
    EXPECT_EQ(Title(2), "年▲");
    EXPECT_EQ(Title(0), "姓名");
    EXPECT_EQ(Names(), (QStringList{"甲", "乙", "丙"}));
    // The stored sort is already updated after a single click, with no save or close in between.
    EXPECT_EQ(StoredSort(), std::make_pair(2, true));

    // A second click on the same column turns its direction to descending.
    click(2);
    EXPECT_EQ(Title(2), "年▼");
    EXPECT_EQ(Names(), (QStringList{"丙", "乙", "甲"}));
    EXPECT_EQ(StoredSort(), std::make_pair(2, false));

    click(0); // the name column's flag was ascending from the settings: now descending
    EXPECT_EQ(Title(0), "姓名▼");
    EXPECT_EQ(Title(2), "年");

    // Clicks on columns 6 and 7 change neither the title of column 0 nor the stored sort. The list
    // stays sorted by name, descending.
    click(6);
    click(7);
    EXPECT_EQ(Title(0), "姓名▼");
    EXPECT_EQ(StoredSort(), std::make_pair(0, false));
}

// The name order puts Latin names first, ignoring case, then Chinese names by pinyin (a, li, wang,
// zhang). The month sort orders 1, 4, leap 4 (stored as -4), 5, 12, then leap 12 (-12), so each
// leap month follows its own month.
TEST_F(MainWindowTest, NamesSortByPinyinAndLeapMonthsAfterTheirMonth) {
    OpenWith({Person("张三", 1990, 5, 1, true), Person("李四", 1990, -4, 2, false),
              Person("王五", 1990, 4, 3, false), Person("阿明", 1990, 1, 4, true),
              Person("Bob", 1990, 12, 5, true), Person("alice", 1990, -12, 6, false)});
    EXPECT_EQ(Names(), (QStringList{"alice", "Bob", "阿明", "李四", "王五", "张三"}));

    emit test::Child<QTableView>(*window, "DBGrid1")->horizontalHeader()->sectionClicked(3);
    EXPECT_EQ(Title(3), "月▲");
    EXPECT_EQ(Names(), (QStringList{"阿明", "王五", "李四", "张三", "Bob", "alice"}));
    // Row 2 after the month sort is 李四, stored with month -4, and its month cell shows the leap
    // prefix before 4.
    EXPECT_EQ(window->Model()->CellText(2, 3), "闰4");
}

TEST_F(MainWindowTest, SortThatCannotBeStoredIsReportedInChinese) {
    OpenWith({Person("甲", 1990, 1, 2, true)});
    // Replacing the hive file with a directory makes the next settings write fail.
    std::filesystem::remove(sandbox.hivePath());
    std::filesystem::create_directories(sandbox.hivePath()); // a folder cannot hold the hive
    emit test::Child<QTableView>(*window, "DBGrid1")->horizontalHeader()->sectionClicked(2);
    // The view is sorted even though storing the sort failed.
    EXPECT_EQ(Title(2), "年▲");
    ASSERT_EQ(ui.Texts().size(), 1u);
    // One message: a fixed prefix and a carriage return, then the failure detail.
    EXPECT_TRUE(ui.Texts()[0].starts_with("保存排序设置失败：\r")) << ui.Texts()[0];
}

TEST_F(MainWindowTest, StoredSortIsRestored) {
    // Set before the window exists, so the window starts from a stored sort on column 4 (day),
    // descending. 乙's day 9 therefore comes before 甲's day 2.
    settings->orderindex = 4;
    settings->orderasc = false;
    OpenWith({Person("甲", 1990, 1, 2, true), Person("乙", 1985, 6, 9, false)});
    EXPECT_EQ(Title(4), "日▼");
    EXPECT_EQ(Names(), (QStringList{"乙", "甲"}));
}

TEST_F(MainWindowTest, StoredPlacementIsFittedOnTheWorkArea) {
    // The primary screen's available geometry, which leaves out task bars and docks. Each stored
    // frame must end up inside it.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const struct {
        QRect stored;
        const char* what;
    } cases[] = {
        {QRect(area.x() + 100, area.y() + 80, area.width() * 2, area.height() * 2), "too large"},
        {QRect(area.right() - 200, area.bottom() - 150, 600, 400), "hanging off the corner"},
        {QRect(area.x() + 10, area.y() + 10, 300, 200), "already on screen"},
    };
    for (const auto& c : cases) {
        // A throwaway window produces the stored value in saveGeometry's own format. It is written
        // hex-encoded as a string, as the window reads it back.
        QMainWindow donor;
        donor.setGeometry(c.stored);
        // The key is created before the value is written, so each case finds the key whether or
        // not an earlier case made it.
        registry->CreateKey(platform::RootKey::CurrentUser, kPlacementKey);
        registry->WriteString(platform::RootKey::CurrentUser, kPlacementKey, "MainF",
                              donor.saveGeometry().toHex().toStdString());
        window.reset();
        OpenWith({});
        window->show();
        // One event-loop pass lets the window apply its placement after show before the frame is
        // measured.
        QTest::qWait(1);
        const QRect frame = window->frameGeometry();
        EXPECT_TRUE(area.contains(frame)) << c.what;
        // The status bar is mapped to screen coordinates. A window that fits by its top-left
        // corner but hangs past the bottom edge fails here.
        const QRect statusBar(window->statusBar()->mapToGlobal(QPoint(0, 0)),
                              window->statusBar()->size());
        EXPECT_TRUE(area.contains(statusBar)) << c.what;
    }
}

TEST_F(MainWindowTest, SearchBarFiltersWithQuotesAndWildcards) {
    OpenWith({Person("O'Brien", 1990, 1, 2, true), Person("张三", 1985, 6, 3, false, "同事'老张'"),
              Person("李四", 1970, 2, 3, true, "打九折 50%")});
    // With the bar hidden the edit does not filter.
    test::Child<QLineEdit>(*window, "Edit1")->setText("张");
    // Text typed while the bar is hidden leaves all three rows.
    EXPECT_EQ(window->Model()->rowCount(), 3);

    ToggleSearchBar();
    EXPECT_TRUE(window->SearchBarShown());
    // 50 is the bar's height once it is fully shown.
    EXPECT_EQ(test::Child<QWidget>(*window, "Panel3")->height(), 50);
    EXPECT_EQ(Names(), (QStringList{"张三"})); // the text still in the edit applies at once
    // Label2 is hidden while the edit holds text and shown again once the edit is emptied.
    EXPECT_TRUE(test::Child<QLabel>(*window, "Label2")->isHidden());

    // A lone quote matches O'Brien's name and 张三's memo 同事'老张'. The quote is matched as text, and
    // the memo is searched.
    test::Child<QLineEdit>(*window, "Edit1")->setText("'");
    EXPECT_EQ(window->Model()->rowCount(), 2);
    test::Child<QLineEdit>(*window, "Edit1")->setText("O'B");
    EXPECT_EQ(Names(), (QStringList{"O'Brien"}));
    test::Child<QLineEdit>(*window, "Edit1")->setText("%"); // a wildcard keeps its meaning
    EXPECT_EQ(window->Model()->rowCount(), 3);
    // 九% matches 李四's memo 打九折 50%, where the % stands for any text after 九.
    test::Child<QLineEdit>(*window, "Edit1")->setText("九%");
    EXPECT_EQ(Names(), (QStringList{"李四"}));
    test::Child<QLineEdit>(*window, "Edit1")->setText("");
    EXPECT_FALSE(test::Child<QLabel>(*window, "Label2")->isHidden());
    test::Child<QLineEdit>(*window, "Edit1")->setText("没有这个人");
    EXPECT_EQ(window->Model()->rowCount(), 0);
    // The record-count panel follows the filtered rows, down to 0.
    EXPECT_EQ(window->StatusText(1), "当前记录数:0");

    // Hiding the bar drops the filter even though the edit still holds text.
    ToggleSearchBar();
    EXPECT_FALSE(window->SearchBarShown());
    EXPECT_EQ(window->Model()->rowCount(), 3);
    // No message was shown for any keyword, including the quote and the wildcards.
    EXPECT_TRUE(ui.Texts().empty());
}

// Typing, widening and narrowing the keyword filters the rows read already; every step shows
// the rows the search statement finds, in the list's order.
TEST_F(MainWindowTest, SearchShowsWhatTheSearchStatementFinds) {
    // Each keyword below lands in a different field: name, memo, phone, card number or account
    // value.
    std::vector<store::TPersonInfoRecord> people = {
        Person("张三", 1985, 6, 3, false, "老同学"), Person("张三丰", 1990, 1, 2, true),
        Person("Tom", 1970, 2, 3, true, "TOMATO"), Person("王五", 1960, 3, 4, true, "张家的")};
    people[0].TelNum1 = "13800138000";
    people[1].cardnum = "VIP-380";
    people[2].accountvalue = "1380";
    OpenWith(people);
    ToggleSearchBar();
    // The same search SQL on the same connection. The keyword is wrapped in % on both sides and
    // sorted by the list query's own Sort, so the check covers which rows are shown and in what
    // order.
    store::Query statement(&Dm().TotalADOConnection);
    statement.SetSQL(store::kListSearchSql);
    for (const char* keyword :
         {"张", "张三", "张三丰", "张", "三", "tom", "TOMA", "380", "1380", "家", "38001", ""}) {
        test::Child<QLineEdit>(*window, "Edit1")->setText(QString::fromUtf8(keyword));
        statement.SetParameters({store::SqlValue(std::string("%") + keyword + "%")});
        statement.SetSort(Dm().BtdNtyADOQuery.Sort());
        statement.Open();
        EXPECT_EQ(Names(), NamesOf(statement)) << keyword;
    }
    EXPECT_TRUE(ui.Texts().empty());
}

TEST_F(MainWindowTest, RecentModeListsUpcomingBirthdaysOrSaysNobody) {
    TMinuteTime now;
    // Today's local date; only the year, month and day are decoded.
    now.loadcurrentlocal();
    int y = 0, m = 0, d = 0;
    DecodeMinuteTime(now.asUInt64(), &y, &m, &d, nullptr, nullptr, nullptr);
    // Half a year away: never inside the notify window.
    TMinuteTime far(y, m, 1, 0, 0, 0);
    // Six months after the first of this month. Decoding it gives the month and day of a birthday
    // outside the notify window.
    far.incMonth(6, 1);
    int fy = 0, fm = 0, fd = 0;
    DecodeMinuteTime(far.asUInt64(), &fy, &fm, &fd, nullptr, nullptr, nullptr);
    OpenWith({Person("远", 1990, fm, fd, true)});

    // Turning recent mode on with nobody near leaves the list empty and shows exactly one message.
    test::Child<QAction>(*window, "RecentAction")->trigger();
    EXPECT_TRUE(test::Child<QAction>(*window, "RecentAction")->isChecked());
    EXPECT_EQ(window->Model()->rowCount(), 0);
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"最近没有人过生日！"}));

    // Turning it off again brings back the full list.
    test::Child<QAction>(*window, "RecentAction")->trigger();
    EXPECT_FALSE(test::Child<QAction>(*window, "RecentAction")->isChecked());
    EXPECT_EQ(Names(), (QStringList{"远"}));

    // Stored in the order 乙, 甲: the recent list keeps the statement's order, not the name sort.
    for (const char* name : {"乙", "甲"}) {
        // Added straight through the data module while the window is open, with today's month and
        // day so both are inside the notify window.
        store::TPersonInfoRecord today = Person(name, 1980, m, d, true);
        ASSERT_TRUE(Dm().InsertPersonRecord(today));
    }
    // Clears earlier messages, so only the next trigger's messages are checked.
    ui.Clear();
    test::Child<QAction>(*window, "RecentAction")->trigger();
    EXPECT_EQ(Names(), (QStringList{"乙", "甲"}));
    // The title keeps the name sort's arrow even though the rows follow the statement's order.
    EXPECT_EQ(Title(0), "姓名▲");
    EXPECT_TRUE(ui.Texts().empty());

    // A title click (姓名 turns descending) sorts the recent list; leaving recent mode keeps it.
    emit test::Child<QTableView>(*window, "DBGrid1")->horizontalHeader()->sectionClicked(0);
    EXPECT_EQ(Names(), (QStringList{"乙", "甲"})); // yi, jia
    test::Child<QAction>(*window, "RecentAction")->trigger();
    // Leaving recent mode keeps the descending name sort. 远 (yuan), 乙 (yi) and 甲 (jia) follow
    // pinyin from high to low.
    EXPECT_EQ(Names(), (QStringList{"远", "乙", "甲"})); // 姓名▼: yuan, yi, jia
}

// In recent mode the keyword looks in the name and the memo only, as the upcoming statement does.
TEST_F(MainWindowTest, RecentSearchShowsWhatTheUpcomingStatementFinds) {
    TMinuteTime now;
    now.loadcurrentlocal();
    int y = 0, m = 0, d = 0;
    DecodeMinuteTime(now.asUInt64(), &y, &m, &d, nullptr, nullptr, nullptr);
    std::vector<store::TPersonInfoRecord> people = {
        Person("张三", 1985, m, d, true, "老同学"), Person("张三丰", 1990, m, d, true),
        Person("Tom", 1970, m, d, true, "张家的 50%"), Person("李四", 1970, m, d, true)};
    people[3].TelNum1 = "张"; // not searched in recent mode
    OpenWith(people);
    ToggleSearchBar();
    test::Child<QAction>(*window, "RecentAction")->trigger();
    int ly = 0, lm = 0, ld = 0, leap = 0;
    // Today's lunar date, handed to the upcoming statement along with the solar date, NotifyDays
    // and the keyword.
    DateToLunar(ly, lm, ld, leap, static_cast<double>(EncodeDate(y, m, d)));
    store::Query statement(&Dm().TotalADOConnection);
    // % and 0% reach both the window and the statement unchanged, so a wildcard is compared as the
    // statement reads it.
    for (const char* keyword : {"张", "张三", "张三丰", "张", "TOM", "家", "%", "0%", ""}) {
        test::Child<QLineEdit>(*window, "Edit1")->setText(QString::fromUtf8(keyword));
        Dm().GetGSCLNBirthdayQuery(statement, ly, static_cast<double>(EncodeDate(y, m, d)), lm, ld,
                                   leap, settings->NotifyDays, keyword, "");
        EXPECT_EQ(Names(), NamesOf(statement)) << keyword;
    }
    EXPECT_TRUE(ui.Texts().empty());
}

} // namespace
} // namespace tessaly
