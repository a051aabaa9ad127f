// The new-birthday dialog on its own: defaults, the checks of OK with their messages, and the
// question before typed input is thrown away.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "FindChild.h"
#include "TypeText.h"

#include "NewBthDayF.h"
#include "ScriptedDialogs.h"
#include "TQMVDatePicker.h"
#include "lunacore.h"

namespace tessaly {
namespace {

using test::TypeText;

// A fixed clock, handed to each dialog, so the default date and the future and today checks don't
// follow the real date.
constexpr store::ClockTime kNoon{2026, 3, 5, 12, 0};

// The picker's Date() is an EncodeDate value held as a double; this gives the same form for
// comparisons.
double Day(int y, int m, int d) {
    return static_cast<double>(EncodeDate(y, m, d));
}

class NewBirthdayDialogTest : public ::testing::Test {
protected:
    // The clock lambda captures `now` by value, so each dialog keeps its own moment. The dialog is
    // shown so that visibility, clicks and typing behave as on screen.
    std::unique_ptr<TNewBthDayF> Open(store::ClockTime now = kNoon) {
        auto dialog = std::make_unique<TNewBthDayF>(ui, nullptr, [now] { return now; });
        dialog->show();
        return dialog;
    }
    ScriptedDialogs ui;
};

// The default is the same day 25 years back: 2026-03-05 gives 2001-03-05. On 2024-02-29 there is
// no 1999-02-29, so the picker keeps 2024-02-29 itself, and 2000-02-29 likewise stays put.
TEST_F(NewBirthdayDialogTest, StartsTwentyFiveYearsBackUnlessThatDayDoesNotExist) {
    auto dialog = Open();
    EXPECT_EQ(dialog->windowTitle(), "添加新生日");
    EXPECT_EQ(test::Child<datectl::TQMVDatePicker>(*dialog, "QMVDatePicker1")->Date(),
              Day(2001, 3, 5));
    EXPECT_TRUE(test::Child<QRadioButton>(*dialog, "RadioButton1")->isChecked());
    EXPECT_EQ(test::Child<QComboBox>(*dialog, "ComboBox1")->currentText(), "不关心");
    // ComboBox1 already holds "不关心" but is hidden at opening.
    EXPECT_FALSE(test::Child<QComboBox>(*dialog, "ComboBox1")->isVisible());
    EXPECT_FALSE(dialog->Modified());
    EXPECT_TRUE(dialog->windowFlags() & Qt::WindowStaysOnTopHint);

    auto leapDay = Open({2024, 2, 29, 8, 0});
    EXPECT_EQ(test::Child<datectl::TQMVDatePicker>(*leapDay, "QMVDatePicker1")->Date(),
              Day(2024, 2, 29));
    auto leapCentury = Open({2000, 2, 29, 8, 0}); // 1975 is no leap year either
    EXPECT_EQ(test::Child<datectl::TQMVDatePicker>(*leapCentury, "QMVDatePicker1")->Date(),
              Day(2000, 2, 29));
}

// Warnings about age, the future and today are shown but still accept, while a bad name, phone or
// points refuse. Spaces at both ends of the name or phone pass; a space inside the phone is
// refused. Points must parse and be above 0.
TEST_F(NewBirthdayDialogTest, OkChecksTheInputAndWarnsWithoutBlocking) {
    const std::string old = "生日年份为1929！这似乎老了点，自己检查一下是否输错了！";
    const std::string future = "生日年份还没有到，这似乎神了点吧？\r难道你是上帝？规定别人的生日？"
                               "\r自己检查一下是否输错了！";
    struct Case {
        const char* name;
        const char* phone;
        const char* points;
        double date;
        std::vector<std::string> messages;
        bool accepted;
    };
    // The phone message names what may stand in a number.
    const std::string phone = "似乎号码不对哦!\r号码只能含数字、“-”和“+”，不能有空格或其他字符。";
    // The boundaries trace as follows. The last day of 1929 warns and 1930-01-01 is silent.
    // Against the 2026-03-05 clock, the next day is in the future and the same day is greeted as a
    // birthday.
    const Case cases[] = {
        {"", "", "", Day(1990, 1, 1), {"总要写个姓名吧!"}, false},
        {"  ", " +86-138 ", "", Day(1990, 1, 1), {}, true},
        {"甲", "138 0000", "", Day(1990, 1, 1), {phone}, false},
        {"甲", "138a", "", Day(1990, 1, 1), {phone}, false},
        {"甲", "", "", Day(1929, 12, 31), {old}, true},
        {"甲", "", "", Day(1930, 1, 1), {}, true},
        {"甲", "", "", Day(2026, 3, 6), {future}, true},
        {"甲", "", "", Day(2026, 3, 5), {"甲的生日就是今天！\r祝甲生日快乐！"}, true},
        {"甲", "", "0", Day(1990, 1, 1), {"积分必须大于0!"}, false},
        {"甲", "", "-5", Day(1990, 1, 1), {"积分必须大于0!"}, false},
        {"甲", "", "abc", Day(1990, 1, 1), {"积分输入错误！"}, false},
        {"甲", "", "12", Day(1990, 1, 1), {}, true},
    };
    // Each case gets a fresh dialog, and ui.Clear drops anything recorded before, so Texts holds
    // only this OK's messages.
    for (const Case& c : cases) {
        auto dialog = Open();
        ui.Clear();
        TypeText(test::Child<QLineEdit>(*dialog, "Edit1a"), QString::fromUtf8(c.name));
        TypeText(test::Child<QLineEdit>(*dialog, "Edit2"), QString::fromUtf8(c.phone));
        TypeText(test::Child<QLineEdit>(*dialog, "Edit4"), QString::fromUtf8(c.points));
        test::Child<datectl::TQMVDatePicker>(*dialog, "QMVDatePicker1")->SetDate(c.date);
        QTest::mouseClick(test::Child<QPushButton>(*dialog, "Button1"), Qt::LeftButton);
        // Name, phone and points are printed, so a failing row of the table can be told apart.
        EXPECT_EQ(ui.Texts(), c.messages) << c.name << "/" << c.phone << "/" << c.points;
        EXPECT_EQ(dialog->result() == QDialog::Accepted, c.accepted) << c.name << c.phone;
        // An accepted OK closes the dialog; a refused one leaves it open.
        EXPECT_EQ(dialog->isVisible(), !c.accepted);
        // A refused OK keeps every input as typed.
        if (!c.accepted) {
            EXPECT_EQ(test::Child<QLineEdit>(*dialog, "Edit2")->text(), QString::fromUtf8(c.phone));
        }
    }
}

TEST_F(NewBirthdayDialogTest, PickerWithoutADateIsRefusedInChinese) {
    auto dialog = Open();
    TypeText(test::Child<QLineEdit>(*dialog, "Edit1a"), "甲");
    // A picker set to no date makes OK refuse with the date message and stay open.
    test::Child<datectl::TQMVDatePicker>(*dialog, "QMVDatePicker1")->SetIsNull(true);
    QTest::mouseClick(test::Child<QPushButton>(*dialog, "Button1"), Qt::LeftButton);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"请输入生日日期！"});
    EXPECT_TRUE(dialog->isVisible());
}

// Button2 closes untouched input silently. Once text is typed it asks with Yes and Cancel: Cancel
// keeps the dialog and the text, and Yes lets it close as rejected.
TEST_F(NewBirthdayDialogTest, ClosingTypedInputAsksFirst) {
    const std::string question = "您尚未保存刚才编辑输入的内容，退出后无法恢复，确认要退出吗?";
    auto untouched = Open();
    QTest::mouseClick(test::Child<QPushButton>(*untouched, "Button2"), Qt::LeftButton);
    EXPECT_FALSE(untouched->isVisible());
    EXPECT_TRUE(ui.Texts().empty());

    auto typed = Open();
    TypeText(test::Child<QLineEdit>(*typed, "Edit1a"), "甲");
    // The answer is queued before the click, because the question is asked as a modal during the
    // click.
    ui.Answer(DialogButton::Cancel);
    QTest::mouseClick(test::Child<QPushButton>(*typed, "Button2"), Qt::LeftButton);
    EXPECT_TRUE(typed->isVisible());
    EXPECT_EQ(test::Child<QLineEdit>(*typed, "Edit1a")->text(), "甲");
    ASSERT_EQ(ui.Log().size(), 1u);
    EXPECT_EQ(ui.Log()[0].text, question);
    EXPECT_EQ(ui.Log()[0].buttons,
              (std::vector<DialogButton>{DialogButton::Yes, DialogButton::Cancel}));
    ui.Answer(DialogButton::Yes);
    typed->close(); // the window's close box asks the same
    EXPECT_FALSE(typed->isVisible());
    EXPECT_EQ(typed->result(), QDialog::Rejected);
}

// Switching to the lunar choice changes only how the picker shows the date, not the date itself.
// It counts as a change, and Values reports lunar shown and Gregorian not checked.
TEST_F(NewBirthdayDialogTest, LunarChoiceShowsTheSameDayAsALunarDate) {
    auto dialog = Open();
    const double day = Day(2023, 3, 22); // lunar 2023, leap second month, day 1
    test::Child<datectl::TQMVDatePicker>(*dialog, "QMVDatePicker1")->SetDate(day);
    QTest::mouseClick(test::Child<QRadioButton>(*dialog, "RadioButton2"), Qt::LeftButton);
    EXPECT_EQ(test::Child<datectl::TQMVDatePicker>(*dialog, "QMVDatePicker1")->ShowMode(),
              datectl::smLunar);
    EXPECT_EQ(test::Child<datectl::TQMVDatePicker>(*dialog, "QMVDatePicker1")->Date(), day);
    EXPECT_TRUE(dialog->Modified());
    const store::RecordFormValues v = dialog->Values();
    EXPECT_TRUE(v.lunarShown);
    EXPECT_FALSE(v.gregorianChecked);
}

} // namespace
} // namespace tessaly
