// The reminder window: the facts of each birthday, password protection that shows only the
// number until the right password is typed, closing by itself after 30 seconds when asked,
// "今天不再提醒"; where the desktop has no tray, the tray menu's commands too.
#include "ReminderWindow.h"
#include "lunacore.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using tessaly::notifier::DueBirthday;
using tessaly::notifier::DueBirthdays;
using tessaly::notifier::ReminderWindow;

// One Gregorian birthday today with an age and one phone, and one lunar leap-month birthday 3 days
// off with two phones. The total equals the list, so nothing lies past it.
DueBirthdays TwoBirthdays() {
    DueBirthday a;
    a.iid = 1;
    a.name = "张三";
    a.when = {EncodeDate(2026, 3, 10), 2026, 3, 10, false};
    a.age = 36;
    a.phone1 = "13800000000";
    a.note = "老同学";
    DueBirthday b;
    b.iid = 2;
    b.name = "李四";
    b.gregorian = false;
    b.when = {EncodeDate(2025, 8, 11), 2025, 6, 18, true};
    b.daysAway = 3;
    b.phone1 = "021";
    b.phone2 = "022";
    return {{a, b}, 2};
}

// Reads every column's text. Each cell, empty ones included, must hold an item, since a null item
// is dereferenced here.
QStringList Row(QTableWidget* grid, int row) {
    QStringList cells;
    for (int c = 0; c < grid->columnCount(); ++c)
        cells << grid->item(row, c)->text();
    return cells;
}

TEST(ReminderWindow, ListsTheFactsOfEachBirthday) {
    ReminderWindow window([](const std::string&) { return true; });
    window.SetBirthdays(TwoBirthdays(), 5, false, false);
    EXPECT_EQ(window.windowTitle(), "生日提醒");
    auto* grid = window.findChild<QTableWidget*>("Grid1");
    ASSERT_EQ(grid->rowCount(), 2);
    // The lunar row shows the leap month and the real date together, an empty age cell, and both
    // phones joined by a full-width comma.
    EXPECT_EQ(Row(grid, 0),
              (QStringList{"张三", "今天", "2026年3月10日", "36岁", "13800000000", "老同学"}));
    EXPECT_EQ(Row(grid, 1), (QStringList{"李四", "3天后", "农历闰六月十八（2025年8月11日）", "",
                                         "021，022", ""}));
    EXPECT_EQ(window.findChild<QLabel*>("Label1")->text(), "今天和未来5天内有2个生日：");

    // An empty result with a total of 0 reads as nobody today.
    window.SetBirthdays({}, 0, false, false);
    EXPECT_EQ(window.findChild<QLabel*>("Label1")->text(), "今天没有人过生日。");
}

// A check keeps only the soonest birthdays: the window lists those, counts all, and says so.
TEST(ReminderWindow, ACountPastTheListIsToldInFull) {
    // With 1234 due and 2 listed, the label gives the full count and says how many are listed,
    // both for a window of 365 and for 0.
    DueBirthdays due = TwoBirthdays();
    due.total = 1234;
    ReminderWindow window([](const std::string&) { return true; });
    auto* label = window.findChild<QLabel*>("Label1");
    auto* grid = window.findChild<QTableWidget*>("Grid1");
    window.SetBirthdays(due, 365, false, false);
    EXPECT_EQ(label->text(), "今天和未来365天内有1234个生日：（只列出最近的2个）");
    EXPECT_EQ(grid->rowCount(), 2);
    window.SetBirthdays(due, 0, false, false);
    EXPECT_EQ(label->text(), "今天有1234个生日：（只列出最近的2个）");

    // When protected, the label gives only the count. Any password passes here, so typing x and
    // Return unlocks, and the listed-only note appears.
    window.SetBirthdays(due, 365, true, false);
    EXPECT_EQ(label->text(), "有1234个生日快到了。数据库有密码保护，请输入密码查看详情。");
    QTest::keyClicks(window.findChild<QLineEdit*>("PswEdit"), "x");
    QTest::keyClick(window.findChild<QLineEdit*>("PswEdit"), Qt::Key_Return);
    EXPECT_EQ(label->text(), "有1234个生日快到了：（只列出最近的2个）");
    EXPECT_EQ(grid->rowCount(), 2);
}

TEST(ReminderWindow, PasswordShowsTheDetails) {
    ReminderWindow window([](const std::string& typed) { return typed == "right-one"; });
    window.SetBirthdays(TwoBirthdays(), 5, true, false);
    // The window is shown first, so isVisible reflects the grid's own state.
    window.show();
    auto* grid = window.findChild<QTableWidget*>("Grid1");
    auto* edit = window.findChild<QLineEdit*>("PswEdit");
    auto* label = window.findChild<QLabel*>("Label1");
    EXPECT_FALSE(grid->isVisible());
    // Before the right password the grid holds no rows at all, not merely hidden ones.
    EXPECT_EQ(grid->rowCount(), 0) << "names are in the window before the password";
    EXPECT_EQ(label->text(), "有2个生日快到了。数据库有密码保护，请输入密码查看详情。");
    EXPECT_FALSE(label->text().contains("张三"));

    QTest::keyClicks(edit, "wrong");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(window.findChild<QLabel*>("PswError")->text(), "密码错误！");
    EXPECT_EQ(grid->rowCount(), 0);

    edit->clear();
    QTest::keyClicks(edit, "right-one");
    // The unlock button does what Return did.
    window.findChild<QPushButton*>("UnlockButton")->click();
    EXPECT_TRUE(grid->isVisible());
    EXPECT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->item(0, 0)->text(), "张三");
}

TEST(ReminderWindow, ClosesByItselfOnlyWhenAsked) {
    for (const bool autoClose : {false, true}) {
        ReminderWindow window([](const std::string&) { return true; });
        // The interval is set to 50 ms before Present, so Present must start the timer without
        // resetting it. Only autoClose starts it, and only then is the window hidden after the 200
        // ms wait.
        window.SetBirthdays(TwoBirthdays(), 5, false, autoClose);
        auto* timer = window.findChild<QTimer*>();
        ASSERT_NE(timer, nullptr);
        EXPECT_EQ(timer->interval(), 30000);
        timer->setInterval(50); // the test does not wait half a minute
        window.Present();
        EXPECT_EQ(timer->isActive(), autoClose);
        QTest::qWait(200);
        EXPECT_EQ(window.isVisible(), !autoClose);
    }
}

TEST(ReminderWindow, SilenceTodayAndStartManager) {
    ReminderWindow window([](const std::string&) { return true; });
    window.SetBirthdays(TwoBirthdays(), 5, false, false);
    window.Present();
    QSignalSpy silence(&window, &ReminderWindow::silenceToday);
    QSignalSpy manager(&window, &ReminderWindow::startManager);
    // The manager button leaves the window open; silencing the day hides it.
    window.findChild<QPushButton*>("ManagerButton")->click();
    EXPECT_EQ(manager.count(), 1);
    EXPECT_TRUE(window.isVisible());
    window.findChild<QPushButton*>("SilenceButton")->click();
    EXPECT_EQ(silence.count(), 1);
    EXPECT_FALSE(window.isVisible());
}

// Where the desktop has no tray, the window offers the tray menu's "立即检查" and "退出";
// with a tray it keeps its own buttons only.
TEST(ReminderWindow, OffersTheTrayMenuOnlyWithoutATray) {
    ReminderWindow window([](const std::string&) { return true; });
    window.SetBirthdays(TwoBirthdays(), 5, false, false);
    window.Present();
    // Both buttons exist from the start but stay hidden until OfferTrayActions. Each then emits
    // only its own signal.
    auto* check = window.findChild<QPushButton*>("CheckButton");
    auto* quit = window.findChild<QPushButton*>("QuitButton");
    ASSERT_TRUE(check && quit);
    EXPECT_FALSE(check->isVisible());
    EXPECT_FALSE(quit->isVisible());

    window.OfferTrayActions();
    EXPECT_TRUE(check->isVisible());
    EXPECT_TRUE(quit->isVisible());
    QSignalSpy checkNow(&window, &ReminderWindow::checkNow);
    QSignalSpy quitting(&window, &ReminderWindow::quit);
    check->click();
    EXPECT_EQ(checkNow.count(), 1);
    EXPECT_EQ(quitting.count(), 0);
    quit->click();
    EXPECT_EQ(quitting.count(), 1);
}

} // namespace
