// The picker and its drop-down calendar driven by real key and mouse events.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include "ModalDialog.h"
#include "QtUserDialogs.h"
#include "TQMVDatePicker.h"
#include "TQMVMonthCalendar.h"
#include "lunacore.h"
#include "lunar_helpers.h"

using namespace tessaly::datectl;

namespace {

// The picker and calendar take and return dates as double, so the encoded day is converted here to
// compare with them directly.
double Day(int y, int m, int d) {
    return static_cast<double>(EncodeDate(y, m, d));
}

// A window with a picker and a line edit to take the focus away.
struct Form {
    // Members are built in declaration order: the window comes first because dialogs and both
    // children take its address, and dialogs must exist before the picker that is given it.
    QWidget window;
    tessaly::QtUserDialogs dialogs{&window};
    // Both widgets are children of the window, so they are deleted with it and need no delete of
    // their own.
    TQMVDatePicker* picker = new TQMVDatePicker(dialogs, &window);
    QLineEdit* other = new QLineEdit(&window);
    Form() {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(picker);
        layout->addWidget(other);
        picker->setObjectName("QMVDatePicker1");
        window.resize(300, 120);
        // The window is shown, activated and waited for so that key clicks and focus changes reach
        // a live, active window; the focus-loss tests depend on that. EXPECT is used because
        // gtest's ASSERT cannot be used in a constructor.
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        // Focus is set last, after the window is active, so the first key of each test goes to the
        // picker.
        picker->setFocus();
    }
};

// One key a character: digits and + - . / as typed; < > ^ v the arrows, E Esc, I Insert,
// X Delete, D Alt+Down, R Enter.
void Type(QWidget* target, const std::string& keys) {
    // Keys other than the listed letters and arrows are sent as plain characters, so digits and +
    // - . / reach the picker as typed text.
    for (char key : keys) {
        switch (key) {
        case '<':
            QTest::keyClick(target, Qt::Key_Left);
            break;
        case '>':
            QTest::keyClick(target, Qt::Key_Right);
            break;
        case '^':
            QTest::keyClick(target, Qt::Key_Up);
            break;
        case 'v':
            QTest::keyClick(target, Qt::Key_Down);
            break;
        case 'E':
            QTest::keyClick(target, Qt::Key_Escape);
            break;
        case 'I':
            QTest::keyClick(target, Qt::Key_Insert);
            break;
        case 'X':
            QTest::keyClick(target, Qt::Key_Delete);
            break;
        case 'D':
            // Alt+Down toggles the drop-down calendar, both to open it and, as a key case below
            // shows, to close it.
            QTest::keyClick(target, Qt::Key_Down, Qt::AltModifier);
            break;
        case 'R':
            QTest::keyClick(target, Qt::Key_Return);
            break;
        default:
            QTest::keyClick(target, key);
            break;
        }
    }
}

// The same typing rules as the model, here through real key events. Here '.' and '/' leave a field
// as '>' does, and ^ and v step as + and - do: "^^v" goes two years up and one down, 2024 to 2025.
// "X^v>" shows that steps are ignored on a null picker while moving still changes the field.
TEST(DatePickerWidget, KeySequences) {
    const struct {
        int y, m, d;
        TShowMode mode;
        const char* keys;
        const char* text;
        int field;
    } cases[] = {
        {2024, 6, 15, smGregorian, "95>", "1995年 6月15日", 2},
        {2024, 6, 15, smGregorian, "30>", "2030年 6月15日", 2},
        {2024, 6, 15, smGregorian, "31.", "1931年 6月15日", 2},
        {2024, 6, 15, smGregorian, ">15>", "2024年 5月15日", 3},
        {2024, 6, 15, smGregorian, ">12/", "2024年12月15日", 3},
        {2024, 6, 15, smGregorian, ">>35<", "2024年 6月 5日", 2},
        // From 十月三十 a year whose tenth month has 29 days holds the day at its end.
        {2024, 11, 30, smLunar, "1950>", "1950年10月29日", 2},
        {2024, 6, 15, smGregorian, ">>..", "2024年 6月15日", 2},
        {2024, 6, 15, smGregorian, "19E", "2024年 6月15日", 1},
        {2024, 6, 15, smGregorian, "^^v", "2025年 6月15日", 1},
        {2024, 6, 15, smGregorian, ">++-", "2024年 7月15日", 2},
        {100, 1, 1, smGregorian, "v>v>v-", " 100年 1月 1日", 3},
        {9999, 12, 31, smGregorian, "^>^>^+", "9999年12月31日", 3},
        {2023, 3, 21, smLunar, ">^", "2023年 2闰29日", 2},
        {2023, 3, 21, smLunar, ">^^", "2023年 3月29日", 2},
        {2023, 3, 22, smLunar, "^", "2024年 2月 1日", 1},
        {2024, 6, 15, smGregorian, "X", "----年--月--日", 1},
        {2024, 6, 15, smGregorian, "X^v>", "----年--月--日", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        // A fresh form for every case keeps the focus, field and typed digits of one case out of
        // the next.
        Form form;
        form.picker->SetDate(Day(c.y, c.m, c.d));
        form.picker->SetShowMode(c.mode);
        Type(form.picker, c.keys);
        EXPECT_EQ(form.picker->Text().toStdString(), c.text);
        EXPECT_EQ(form.picker->CurrentField(), c.field);
    }
}

TEST(DatePickerWidget, NullPickerAndChangeSignal) {
    Form form;
    form.picker->SetDate(Day(2024, 6, 15));
    // The spy is attached after SetDate, so only the Delete and the Insert below are counted,
    // giving 2.
    QSignalSpy changes(form.picker, &TQMVDatePicker::OnChange);
    Type(form.picker, "X");
    EXPECT_TRUE(form.picker->IsNull());
    EXPECT_THROW(form.picker->Date(), EReadDateError);
    Type(form.picker, "I");
    EXPECT_FALSE(form.picker->IsNull());
    EXPECT_EQ(form.picker->Date(), TodayDate());
    EXPECT_EQ(changes.count(), 2);

    // With null not allowed, Delete leaves the date as it is.
    form.picker->SetCanSetNull(false);
    Type(form.picker, "X");
    EXPECT_FALSE(form.picker->IsNull());

    // The null text follows the current format: in dfShort it is the dashed short form.
    form.picker->SetDateFormat(dfShort);
    form.picker->SetCanSetNull(true);
    Type(form.picker, "X");
    EXPECT_EQ(form.picker->Text(), "----/--/--");
}

// The window deletes and adds records on Delete and Insert; in the picker the keys edit the date.
TEST(DatePickerWidget, DeleteAndInsertStayWithThePickerOverWindowShortcuts) {
    Form form;
    form.picker->SetDate(Day(2024, 6, 15));
    // The actions live on the stack and are added to the window with window-wide Delete and Insert
    // shortcuts, so the picker must keep these keys for itself while focused; both counts stay 0.
    QAction deleteRecord(&form.window), addRecord(&form.window);
    deleteRecord.setShortcut(QKeySequence(Qt::Key_Delete));
    addRecord.setShortcut(QKeySequence(Qt::Key_Insert));
    form.window.addActions({&deleteRecord, &addRecord});
    QSignalSpy deletes(&deleteRecord, &QAction::triggered);
    QSignalSpy adds(&addRecord, &QAction::triggered);
    Type(form.picker, "X");
    EXPECT_TRUE(form.picker->IsNull());
    Type(form.picker, "I");
    EXPECT_FALSE(form.picker->IsNull());
    EXPECT_EQ(deletes.count(), 0);
    EXPECT_EQ(adds.count(), 0);
    // Elsewhere in the window the keys are the window's.
    form.other->setFocus();
    QTest::keyClick(form.other, Qt::Key_Insert);
    EXPECT_EQ(adds.count(), 1);
}

TEST(DatePickerWidget, ATypedDayTheMonthLacksIsRefusedWithAMessage) {
    const struct {
        int y, m, d;
        TShowMode mode;
        const char* keys;
        double kept; // the date afterwards
    } cases[] = {
        {2023, 3, 22, smLunar, ">>30>", Day(2023, 3, 22)}, // leap month 2 of 2023 has 29 days
        {2024, 4, 15, smGregorian, ">>31>", Day(2024, 4, 15)},
        {2024, 2, 29, smGregorian, "2023>>29>", Day(2023, 2, 28)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        Form form;
        form.picker->SetDate(Day(c.y, c.m, c.d));
        form.picker->SetShowMode(c.mode);
        QString shown;
        // The callback checks that the dialog is a message box, records its text and accepts it,
        // so the key sequence can go on past the modal box. An ASSERT here returns only from the
        // lambda.
        const tessaly::test::ModalWatch box([&](QWidget* dialog) {
            auto* message = qobject_cast<QMessageBox*>(dialog);
            ASSERT_NE(message, nullptr);
            shown = message->text();
            message->accept();
        });
        Type(form.picker, c.keys);
        EXPECT_EQ(shown, "输入日期错误!");
        // For "2023>>29>" the typed year holds 29 February at the 28th, then the typed 29 is
        // refused, so 2023-02-28 is kept.
        EXPECT_EQ(form.picker->Date(), c.kept);
    }
}

TEST(DatePickerWidget, FocusLossCommitsAndCloses) {
    Form form;
    form.picker->SetDate(Day(2024, 6, 15));
    // Only "87" is typed, with no field move; moving the focus away commits it, completed to 1987.
    Type(form.picker, "87");
    form.other->setFocus();
    EXPECT_EQ(form.picker->Date(), Day(1987, 6, 15));

    form.picker->setFocus();
    Type(form.picker, "D");
    ASSERT_TRUE(form.picker->DroppedDown());
    // Losing the focus while dropped down hides the calendar and keeps the picker's date
    // unchanged.
    form.other->setFocus();
    EXPECT_FALSE(form.picker->DroppedDown());
    EXPECT_FALSE(form.picker->Calendar()->isVisible());
    EXPECT_EQ(form.picker->Date(), Day(1987, 6, 15));
}

// In the open calendar v moves a week and the arrows a day: 15 + 7 + 1 = 23 for the first case, 15
// − 3 − 7 = 5 for the last. Only Enter takes the date, and the focus is back on the picker
// afterwards.
TEST(DatePickerWidget, KeysWhileDroppedDown) {
    const struct {
        const char* keys;
        int y, m, d;
    } cases[] = {
        {"Dv>R", 2024, 6, 23}, // a week and a day on, accepted
        {"Dv>E", 2024, 6, 15}, // Esc keeps the old date
        {"Dv>D", 2024, 6, 15}, // Alt+Down again closes without taking it
        {"D<<<^R", 2024, 6, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        Form form;
        form.picker->SetDate(Day(2024, 6, 15));
        Type(form.picker, c.keys);
        EXPECT_FALSE(form.picker->DroppedDown());
        EXPECT_EQ(form.picker->Date(), Day(c.y, c.m, c.d));
        EXPECT_TRUE(form.picker->hasFocus());
    }
}

TEST(DatePickerWidget, DropDownShowsThePickersDateWithoutTakingTheFocus) {
    Form form;
    form.picker->SetDate(Day(2023, 10, 5));
    // The point lies 10 pixels in from the picker's right edge at half its height, where the
    // drop-down button is taken to be.
    const QRect button(form.picker->width() - 10, form.picker->height() / 2, 1, 1);
    QTest::mouseClick(form.picker, Qt::LeftButton, {}, button.topLeft());
    TQMVMonthCalendar* calendar = form.picker->Calendar();
    ASSERT_TRUE(form.picker->DroppedDown());
    EXPECT_TRUE(calendar->isVisible());
    // The picker keeps the keyboard focus while the calendar is shown.
    EXPECT_TRUE(form.picker->hasFocus());
    EXPECT_EQ(calendar->Date(), Day(2023, 10, 5));
    // Below the picker, its left edges at the picker's.
    EXPECT_EQ(calendar->geometry().top(),
              form.picker->mapToGlobal(QPoint(0, form.picker->height())).y());
    EXPECT_EQ(calendar->geometry().left(), form.picker->mapToGlobal(QPoint(0, 0)).x());
    // The button again closes without taking a date.
    QTest::mouseClick(form.picker, Qt::LeftButton, {}, button.topLeft());
    EXPECT_FALSE(form.picker->DroppedDown());
    // A null picker drops down on today.
    form.picker->SetIsNull(true);
    QTest::mouseClick(form.picker, Qt::LeftButton, {}, button.topLeft());
    EXPECT_EQ(calendar->Date(), TodayDate());
}

TEST(DatePickerWidget, ClickingTheTextSelectsAField) {
    Form form;
    form.picker->SetDate(Day(2024, 6, 15));
    const QFontMetrics metrics(form.picker->font());
    const int y = form.picker->height() / 2;
    const struct {
        QString prefix; // the pointer lies just past this text
        int field;
    } cases[] = {{"20", 1}, {"2024年 ", 2}, {"2024年 6月1", 3}, {"2", 1}};
    for (const auto& c : cases) {
        QTest::mouseClick(form.picker, Qt::LeftButton, {},
                          QPoint(3 + metrics.horizontalAdvance(c.prefix) + 1, y));
        EXPECT_EQ(form.picker->CurrentField(), c.field) << c.prefix.toStdString();
    }
}

// The base Form is built first, so picker exists when the calendar member is taken from it; the
// constructor then sets the date and drops the calendar down.
struct DroppedForm : Form {
    TQMVMonthCalendar* calendar = picker->Calendar();
    explicit DroppedForm(double date) {
        picker->SetDate(date);
        Type(picker, "D");
    }
};

// Cell (r, c) is 24 September plus 7r + c days, so (5, 6) is 24 September + 41 days = 4 November.
TEST(MonthCalendarWidget, ClickInTheGridAcceptsThatDay) {
    // October 2023 begins on a Sunday: the first row is the last week of September.
    DroppedForm form(Day(2023, 10, 10));
    const struct {
        int row, column;
        int y, m, d;
    } cases[] = {{0, 0, 2023, 9, 24}, {1, 0, 2023, 10, 1}, {5, 6, 2023, 11, 4}};
    for (const auto& c : cases) {
        // Each accepted click closes the calendar, so it is reopened for every case after the
        // first, and its date reset so the grid again shows October.
        if (!form.picker->DroppedDown()) Type(form.picker, "D");
        form.calendar->SetDate(static_cast<std::int64_t>(Day(2023, 10, 10)));
        QTest::mouseClick(form.calendar, Qt::LeftButton, {},
                          form.calendar->CellRect(c.row, c.column).center());
        EXPECT_FALSE(form.picker->DroppedDown());
        EXPECT_EQ(form.picker->Date(), Day(c.y, c.m, c.d));
    }
}

// What decides is where the button is released: here the bottom row, which takes today.
TEST(MonthCalendarWidget, PressInTheGridReleaseInTheBottomRowTakesToday) {
    DroppedForm form(Day(2001, 2, 3));
    const QPoint cell = form.calendar->CellRect(2, 3).center();
    const QPoint bottom = form.calendar->BottomRowRect().center();
    QTest::mousePress(form.calendar, Qt::LeftButton, {}, cell);
    QTest::mouseMove(form.calendar, bottom);
    QTest::mouseRelease(form.calendar, Qt::LeftButton, {}, bottom);
    EXPECT_FALSE(form.picker->DroppedDown());
    EXPECT_EQ(form.picker->Date(), TodayDate());
}

TEST(MonthCalendarWidget, ReleaseOutsideTakesNothing) {
    DroppedForm form(Day(2001, 2, 3));
    // The release lands away from the pressed cell and from the bottom row, so nothing is taken
    // and the calendar stays open.
    QTest::mousePress(form.calendar, Qt::LeftButton, {}, form.calendar->CellRect(2, 3).center());
    QTest::mouseRelease(form.calendar, Qt::LeftButton, {},
                        QPoint(5, form.calendar->RowHeight() * 2 + 3));
    EXPECT_TRUE(form.picker->DroppedDown());
    EXPECT_EQ(form.picker->Date(), Day(2001, 2, 3));
}

TEST(MonthCalendarWidget, HeldArrowRepeats) {
    DroppedForm form(Day(2023, 1, 31));
    QTest::qWait(50); // showing the calendar must not take the window's activation
    ASSERT_TRUE(form.picker->DroppedDown());
    const QPoint next = form.calendar->NextArrowZone().center();
    // The press steps one month at once; holding the arrow then starts the named 200 ms repeat
    // timer, and the wait allows up to 5 s to reach April.
    QTest::mousePress(form.calendar, Qt::LeftButton, {}, next);
    // One month at once, the day reduced to February's length.
    EXPECT_EQ(form.calendar->Date(), Day(2023, 2, 28));
    EXPECT_EQ(form.calendar->ArrowState(), 2);
    auto* timer = form.calendar->findChild<QTimer*>("ArrowRepeat");
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 200);
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.calendar->Date() >= Day(2023, 4, 1); }, 5000));
    QTest::mouseRelease(form.calendar, Qt::LeftButton, {}, next);
    EXPECT_FALSE(timer->isActive());
    EXPECT_EQ(form.calendar->ArrowState(), 0);
    // After the release, 450 ms is more than two timer intervals, so an unchanged date shows the
    // repeat has stopped.
    const double stopped = static_cast<double>(form.calendar->Date());
    QTest::qWait(450);
    EXPECT_EQ(form.calendar->Date(), stopped);
    // Leaving the arrow stops the repeat too; the previous arrow goes back.
    const QPoint previous = form.calendar->PreviousArrowZone().center();
    QTest::mousePress(form.calendar, Qt::LeftButton, {}, previous);
    EXPECT_LT(form.calendar->Date(), stopped);
    // Moving off a held arrow stops the repeat but leaves the calendar open.
    QTest::mouseMove(form.calendar, form.calendar->GridRect().center());
    EXPECT_FALSE(timer->isActive());
    EXPECT_TRUE(form.picker->DroppedDown());
}

TEST(MonthCalendarWidget, Menus) {
    DroppedForm form(Day(2001, 2, 3));
    // A right click in the grid opens a one-item menu that goes to today. The menu is hidden by
    // hand, since triggering the action does not close the popup here.
    QTest::mouseClick(form.calendar, Qt::RightButton, {}, form.calendar->GridRect().center());
    QMenu* today = form.calendar->TodayMenu();
    ASSERT_TRUE(today->isVisible());
    ASSERT_EQ(today->actions().size(), 1);
    EXPECT_EQ(today->actions()[0]->text(), "转到今天(&G)");
    today->actions()[0]->trigger();
    today->hide();
    EXPECT_EQ(form.calendar->Date(), TodayDate());
    EXPECT_TRUE(form.picker->DroppedDown());

    // A click on the month title opens a twelve-item month menu. Picking the second month from 31
    // March gives 28 February, the day reduced to that month's length, and the calendar stays
    // open.
    QTest::mouseClick(form.calendar, Qt::LeftButton, {}, form.calendar->MonthTitleRect().center());
    QMenu* months = form.calendar->MonthMenu();
    ASSERT_TRUE(months->isVisible());
    ASSERT_EQ(months->actions().size(), 12);
    EXPECT_EQ(months->actions()[1]->text(), "二月");
    form.calendar->SetDate(static_cast<std::int64_t>(Day(2023, 3, 31)));
    months->actions()[1]->trigger();
    months->hide();
    EXPECT_EQ(form.calendar->Date(), Day(2023, 2, 28));
    EXPECT_TRUE(form.picker->DroppedDown());
}

TEST(MonthCalendarWidget, PressElsewhereClosesWithoutAccepting) {
    DroppedForm form(Day(2001, 2, 3));
    // v moves the calendar to 10 February, but a press elsewhere closes it without taking that
    // date, so 3 February stays.
    Type(form.picker, "v");
    QTest::mouseClick(form.other, Qt::LeftButton);
    EXPECT_FALSE(form.picker->DroppedDown());
    EXPECT_EQ(form.picker->Date(), Day(2001, 2, 3));
}

} // namespace
