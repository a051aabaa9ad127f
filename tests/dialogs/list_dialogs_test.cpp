// The dialogs of the list commands, driven as a user would: the duplicate-record question, the
// batch selection window and the about box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <functional>
#include <tuple>

#include "AboutForm.h"
#include "FieldValue.h"
#include "ModalDialog.h"
#include "MultiSelectForm.h"
#include "PersonRecord.h"
#include "QtUserDialogs.h"
#include "RecordSummary.h"
#include "ReplaceRecordF.h"
#include "StoreFixture.h"

namespace tessaly {
namespace {

// Builds a record for 张三 born on day 3 of 1990. Only the calendar flag, month, phone, card number,
// points and note vary. The month stays text, so "-4" can mark a leap lunar month, as the summary
// cases below show.
store::TPersonInfoRecord Record(bool gregorian, std::string month, std::string phone,
                                std::string card, std::string points, std::string note) {
    store::TPersonInfoRecord r;
    r.FName = "张三";
    r.BYear = "1990";
    r.BMonth = std::move(month);
    r.BDay = "3";
    r.FGregorian = gregorian;
    r.TelNum1 = std::move(phone);
    r.cardnum = std::move(card);
    r.accountvalue = std::move(points);
    r.FCaption = std::move(note);
    return r;
}

// Each case isolates one rule of RecordSummaryText. FGregorian picks 阳历 or 农历, a minus sign on the
// month becomes 闰, an empty phone shows "(空)", and an empty card number is left out. Points of
// exactly "0" or "" are left out, but "00" is shown, so the test is on the text and not on the
// number. The note always follows "\r\n备注：", even when it is empty.
TEST(RecordSummary, ShowsWhatTheRecordHolds) {
    struct Case {
        store::TPersonInfoRecord record;
        std::string text;
    };
    // Traced: "-4" with FGregorian false gives "农历 1990年闰4月3日", while "12" gives a plain "12月", so
    // only the sign makes the month a leap month.
    const Case cases[] = {
        {Record(true, "5", "13800000000", "A1", "20", "同事"),
         "阳历 1990年5月3日， 电话:13800000000 卡号:A1 积分:20\r\n备注：同事"},
        {Record(false, "-4", "", "", "0", ""), "农历 1990年闰4月3日， 电话:(空)\r\n备注："},
        {Record(false, "12", "", "", "0", ""), "农历 1990年12月3日， 电话:(空)\r\n备注："},
        {Record(true, "5", "1", "", "00", "x"), "阳历 1990年5月3日， 电话:1 积分:00\r\n备注：x"},
        {Record(true, "5", "1", "", "", ""), "阳历 1990年5月3日， 电话:1\r\n备注："},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RecordSummaryText(c.record), c.text);
}

// For each case the dialog hook checks all three labels and the unticked box, then runs the case's
// action. AskReplaceRecord returns the chosen action and writes the box's final state into its
// `all` argument.
TEST(ReplaceRecordF, ShowsBothRecordsAndAnswers) {
    const auto stored = Record(true, "5", "", "", "0", "A");
    const auto incoming = Record(false, "-4", "139", "C", "5", "B");
    struct Case {
        std::function<void(QWidget*)> act;
        TReplaceAction answer;
        bool all;
    };
    // Builds an action that first ticks CheckBox1 when asked, then clicks the named button. The
    // name and the flag are captured by value because the returned action outlives this call.
    const auto click = [](const char* name, bool tick) {
        return [name, tick](QWidget* w) {
            if (tick) w->findChild<QCheckBox*>("CheckBox1")->setChecked(true);
            w->findChild<QPushButton*>(name)->click();
        };
    };
    // Button5 adds, Button3 replaces, Button2 skips, Button4 replaces and appends the note, and
    // Button1 cancels the import. The tick flag is what `all` must come back as.
    const Case cases[] = {
        {click("Button5", false), raAdd, false},
        {click("Button3", true), raReplace, true},
        {click("Button2", false), raSkip, false},
        {click("Button4", false), raReplaceAppendNote, false},
        {click("Button1", true), raCancelImport, true},
        // Enter answers skip; the close box too, keeping the box as it was.
        {[](QWidget* w) { QTest::keyClick(w, Qt::Key_Return); }, raSkip, false},
        // Enter answers the button Tab moved the focus to; with the focus on the check box it
        // answers skip again.
        {[](QWidget* w) {
             // Two Tabs from the dialog's first focus must land on Button1. The ASSERT stops the
             // case if the tab order differs, so a wrong answer is never blamed on Enter.
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
             ASSERT_EQ(QApplication::focusWidget(), w->findChild<QPushButton*>("Button1"));
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
         },
         raCancelImport, false},
        {[](QWidget* w) {
             // Key_Enter, the keypad key, answers the focused button just as Return does.
             w->findChild<QPushButton*>("Button3")->setFocus();
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
         },
         raReplace, false},
        {[](QWidget* w) {
             w->findChild<QCheckBox*>("CheckBox1")->setFocus();
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
         },
         raSkip, false},
        {[](QWidget* w) {
             // Closing by the window gives skip, yet the ticked box still comes back as `all` =
             // true.
             w->findChild<QCheckBox*>("CheckBox1")->setChecked(true);
             w->close();
         },
         raSkip, true},
    };
    // The real Qt dialogs are used, so each case's action works on a live window.
    QtUserDialogs dialogs;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        // Active, as on a desktop: keys go to the focused control.
        test::WhenModalOpens([&](QWidget* w) {
            EXPECT_EQ(w->windowTitle(), "替换记录");
            EXPECT_EQ(w->findChild<QLabel*>("Label1")->text(),
                      "张三的记录已经存在，需要替换当前记录吗？");
            // The dialog shows the summary with a single "\n" where RecordSummaryText itself gives
            // "\r\n".
            EXPECT_EQ(w->findChild<QLabel*>("Label2")->text(),
                      "原记录：阳历 1990年5月3日， 电话:(空)\n备注：A");
            EXPECT_EQ(w->findChild<QLabel*>("Label6")->text(),
                      "替换为：农历 1990年闰4月3日， 电话:139 卡号:C 积分:5\n备注：B");
            EXPECT_FALSE(w->findChild<QCheckBox*>("CheckBox1")->isChecked());
            cases[i].act(w);
        });
        // `all` starts as the opposite of the expected value, so the check below proves
        // AskReplaceRecord wrote it rather than leaving the input in place.
        bool all = !cases[i].all;
        EXPECT_EQ(dialogs.AskReplaceRecord(stored, incoming, all), cases[i].answer);
        EXPECT_EQ(all, cases[i].all);
    }
}

// The first argument becomes the version in Label2, and the second becomes the link in Label5. An
// empty second argument hides Label5.
TEST(AboutForm, TitleLinkAndCentredButton) {
    TaboutForm withPage("1.2.3.4", "https://example.org/tessaly", nullptr);
    EXPECT_EQ(withPage.windowTitle(), "关于 Tessaly2012");
    EXPECT_EQ(withPage.findChild<QLabel*>("Label2")->text(), "Tessaly2012 V1.2.3.4");
    auto* link = withPage.findChild<QLabel*>("Label5");
    EXPECT_TRUE(link->text().contains("https://example.org/tessaly"));
    EXPECT_TRUE(link->openExternalLinks());
    withPage.show();
    // Checked at the shown width and 300 pixels wider. processEvents lets the layout place the
    // button first. Example: for a width of 400, x must be within 1 of (400 - 60) / 2 = 170.
    for (int width : {withPage.width(), withPage.width() + 300}) {
        withPage.resize(width, withPage.height());
        QApplication::processEvents();
        auto* ok = withPage.findChild<QPushButton*>("Button1");
        EXPECT_EQ(ok->width(), 60);
        EXPECT_LE(std::abs(ok->x() - (withPage.width() - 60) / 2), 1);
    }
    TaboutForm withoutPage("1.2.3.4", "", nullptr);
    withoutPage.show();
    EXPECT_FALSE(withoutPage.findChild<QLabel*>("Label5")->isVisible());
}

// Without a configured page the link leads to the manual's page on getting help, by its title.
TEST(AboutForm, ManualPageLinkedAsAFileAddress) {
    TaboutForm about("1.2.3.4", "/opt/生日 管家/manual/help.html", nullptr);
    const QString text = about.findChild<QLabel*>("Label5")->text();
    EXPECT_TRUE(text.contains(
        "href=\"file:///opt/%E7%94%9F%E6%97%A5%20%E7%AE%A1%E5%AE%B6/manual/help.html\""))
        << text.toStdString();
    EXPECT_TRUE(text.contains(">使用手册：获得帮助</a>")) << text.toStdString();
}

class MultiSelect : public test::StoreFixture {};

// Every stored row gets multiselcheck=1 before the form opens, yet both rows start unticked. Ticks
// are then driven by a cell click, Button2 (all on) and Button1 (all off).
TEST_F(MultiSelect, ClicksAndSelectAllTickTheGrid) {
    ASSERT_TRUE(Dm().LoadDB(store::DatabaseKey(""), ""));
    // The second born in a leap lunar month.
    for (const auto& [name, month, gregorian] :
         {std::tuple{"甲", "1", true}, std::tuple{"乙", "-4", false}}) {
        store::TPersonInfoRecord r;
        r.FName = name;
        r.BYear = "2000";
        r.BMonth = month;
        r.BDay = "1";
        r.FGregorian = gregorian;
        ASSERT_TRUE(Dm().InsertPersonRecord(r));
    }
    ASSERT_TRUE(Dm().LoadDB(store::DatabaseKey(""), ""));
    Dm().TotalADOConnection.Database().Exec("UPDATE BirthDay SET multiselcheck=1");
    // The age column comes from this callback: a birth year of 2000 gives "26岁" in column 5.
    Tmulti_select_form form(Dm(), ui,
                            [](bool, int year) { return std::to_string(2026 - year) + "岁"; });
    auto* grid = form.findChild<QTableView*>("DBGrid1");
    QAbstractItemModel* model = grid->model();
    ASSERT_EQ(model->rowCount(), 2);
    const auto ticked = [&](int row) {
        return model->data(model->index(row, 0), Qt::CheckStateRole).toInt() == Qt::Checked;
    };
    EXPECT_FALSE(ticked(0));
    EXPECT_FALSE(ticked(1));
    EXPECT_EQ(model->headerData(5, Qt::Horizontal, Qt::DisplayRole).toString(), "今年年龄");
    EXPECT_EQ(model->data(model->index(0, 5), Qt::DisplayRole).toString(), "26岁");
    // Column 3 shows the month: "1" stays as it is, and the stored "-4" is shown as "闰4".
    EXPECT_EQ(model->data(model->index(0, 3), Qt::DisplayRole).toString(), "1");
    EXPECT_EQ(model->data(model->index(1, 3), Qt::DisplayRole).toString(), "闰4");
    form.show();
    // A click on a cell of row 1 ticks only that row; row 0 is untouched.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(model->index(1, 1)).center());
    EXPECT_FALSE(ticked(0));
    EXPECT_TRUE(ticked(1));
    form.findChild<QPushButton*>("Button2")->click();
    EXPECT_TRUE(ticked(0));
    EXPECT_TRUE(ticked(1));
    form.findChild<QPushButton*>("Button1")->click();
    EXPECT_FALSE(ticked(0));
    // The answer is queued before Button3, because Button3 asks a yes/no question before
    // accepting.
    ui.Answer(DialogButton::Yes);
    form.findChild<QPushButton*>("Button3")->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(Dm().BtdNtyADOQuery.RecordCount(), 2);
}

} // namespace
} // namespace tessaly
