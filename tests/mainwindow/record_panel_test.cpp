// The record panel, the new-birthday dialog and the points dialog inside the main window, over a
// real database in a sandboxed home, driven by keys and clicks; the scripted user answers the
// questions and records every message.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "AuxiliaryReminders.h"
#include "BirthdayListModel.h"
#include "Connection.h"
#include "FindChild.h"
#include "MainF.h"
#include "ModalDialog.h"
#include "NewBthDayF.h"
#include "PaintedContrast.h"
#include "RecordPanel.h"
#include "SexFromName.h"
#include "StoreFixture.h"
#include "TQMVDatePicker.h"
#include "TypeText.h"
#include "guisupport/DesktopPalettes.h"
#include "guisupport/MidnightTimer.h"
#include "lunacore.h"
#include "lunar_helpers.h"

namespace tessaly {
namespace {

using test::Person;
using test::TypeText;
using test::WhenModalOpens;

// Like the main window fixture, but the window is shown and made active, so key clicks and
// shortcuts reach it.
class RecordPanelTest : public test::StoreFixture {
protected:
    void OpenWith(const std::vector<store::TPersonInfoRecord>& records) {
        ASSERT_TRUE(Dm().LoadDB(store::DatabaseKey(""), ""));
        for (store::TPersonInfoRecord r : records)
            ASSERT_TRUE(Dm().InsertPersonRecord(r));
        ASSERT_TRUE(Dm().LoadDB(store::DatabaseKey(""), ""));
        window = std::make_unique<TMainF>(*settings, Dm(), ui, "1.2.3.4");
        // Showing the window lets focus, painting and mouse positions work for the scripted keys
        // and clicks.
        window->show();
        // The window's shortcuts (Insert, Ctrl+S, Delete) reach only the active window.
        window->activateWindow();
        // Waits until the window is active. An ASSERT here ends only this helper when activation
        // never happens.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    // Looks a control up anywhere in the window by object name. A missing control records a
    // failure naming it and yields null.
    template <typename T> T* Find(const char* name) const {
        T* w = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // The record panel is the window's child named GroupBox1.
    RecordPanel* Panel() const { return test::Child<RecordPanel>(*window, "GroupBox1"); }
    // Searches inside the panel only, so a control of the same name elsewhere in the window is not
    // returned.
    template <typename T> T* InPanel(const char* name) const {
        T* w = Panel()->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // One line per stored record with the fields joined by |. Going by the expected strings, these
    // are id, name, year, month (negative for a leap month), day, a 1/0 flag that is 0 for lunar
    // records, phone, memo, the sex column and the points total.
    std::vector<std::string> Rows() {
        return test::RecordLines(Dm().TotalADOConnection.Database());
    }
    // Browse or Edit state of the list query; an edit begins as soon as a panel field changes.
    store::DataSetState State() { return Dm().BtdNtyADOQuery.State(); }
    // Setting the view's current index moves the dataset's current record. Leaving an edited row
    // this way asks whether to save.
    void SelectRow(int row) {
        test::Child<QTableView>(*window, "DBGrid1")
            ->setCurrentIndex(window->Model()->index(row, 0));
    }
    // Replaces the text of an edit by typing, as a user does.
    static void Retype(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        // Select-all then Backspace clears the edit by a key, as a user would. An empty `text`
        // leaves just the cleared edit.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        TypeText(edit, text);
    }
    // Types a date into a picker field by field ("1990.5.3." ends back on the year field).
    static void TypeDate(QWidget* picker, const QString& keys) {
        picker->setFocus();
        TypeText(picker, keys);
    }
    // Clicks the day part of a picker's text, as a user does before typing a day.
    static void ClickDayField(datectl::TQMVDatePicker* picker) {
        // Pixel width of the first eight characters of the picker's text, taken as where the day
        // part begins. The click lands 3 plus 4 pixels past it, and the ASSERT confirms the day
        // field got focus.
        const int dayStart = picker->fontMetrics().horizontalAdvance(picker->Text().left(8));
        QTest::mouseClick(picker, Qt::LeftButton, {},
                          QPoint(3 + dayStart + 4, picker->height() / 2));
        ASSERT_EQ(picker->CurrentField(), datectl::fdDay);
    }
    // Makes the record of this name the current row.
    void SelectName(const std::string& name) {
        // Locate moves the dataset's current record. The check on Edit1a confirms the panel
        // followed it.
        ASSERT_TRUE(Dm().BtdNtyADOQuery.Locate("FName", store::SqlValue(name))) << name;
        ASSERT_EQ(InPanel<QLineEdit>("Edit1a")->text().toStdString(), name);
    }
    // Read from the dataset, not from the panel, so it shows what the list query holds as current.
    std::string CurrentName() { return Dm().BtdNtyADOQuery.FieldByName("FName").AsString(); }

    std::unique_ptr<TMainF> window;
};

// The names of the controls Tab reaches in `form`, in the order it reaches them from `first`.
std::vector<std::string> TabOrder(QWidget* form, QWidget* first) {
    std::vector<std::string> names;
    QWidget* w = first;
    do {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(form) && w->isEnabled() &&
            !w->objectName().isEmpty() && form->isAncestorOf(w))
            names.push_back(w->objectName().toStdString());
        w = w->nextInFocusChain();
    } while (w != first);
    return names;
}

// The panel and the new-birthday dialog share their controls' making; each keeps its own order.
TEST_F(RecordPanelTest, TabGoesThroughBothFormsInTheirOrder) {
    OpenWith({Person("甲", 1990, 1, 2, true)});
    // In the panel Button1 sits after Edit4, ahead of the sex radio buttons and the memo.
    EXPECT_EQ(TabOrder(Panel(), InPanel<QLineEdit>("Edit1a")),
              (std::vector<std::string>{"Edit1a", "QMVDatePicker1", "Edit2", "Edit3", "Edit4",
                                        "Button1", "RadioButton1", "RadioButton2", "Memo1"}));
    // The dialog is built but never shown. isVisibleTo still judges its controls against the
    // dialog itself.
    TNewBthDayF dialog(ui, window.get());
    // In the dialog the two radio buttons and the memo come before Button1 and Button2, which end
    // the order.
    EXPECT_EQ(
        TabOrder(&dialog, dialog.findChild<QLineEdit*>("Edit1a")),
        (std::vector<std::string>{"Edit1a", "QMVDatePicker1", "Edit2", "Edit3", "Edit4",
                                  "RadioButton1", "RadioButton2", "Memo1", "Button1", "Button2"}));
}

TEST_F(RecordPanelTest, EmptyListShowsTheHintAndDisablesInputs) {
    OpenWith({});
    // The panel keeps its fixed width with no records.
    EXPECT_EQ(Panel()->width(), RecordPanel::kWidth);
    EXPECT_TRUE(InPanel<QLabel>("Label3")->isVisible());
    EXPECT_EQ(InPanel<QLabel>("Label3")->text(), "当前没有数据，请点击“添加”按钮添加新记录!");
    // The hint is red and readable on the panel under a light and a dark palette.
    for (const QPalette& palette : {AdwaitaPalette(), AdwaitaDarkPalette()}) {
        window->setPalette(palette);
        auto* hint = InPanel<QLabel>("Label3");
        // The hint is grabbed after the palette changes, and the whole picture is measured.
        const QImage picture = hint->grab().toImage();
        EXPECT_GE(test::PaintedContrast(picture, picture.rect()), 4.5);
        const QColor ink = hint->palette().color(QPalette::WindowText);
        // Red must exceed green by more than 100 in the hint's text colour, under both palettes.
        EXPECT_GT(ink.red(), ink.green() + 100) << ink.name().toStdString();
    }
    // Name, phone, sex box, date, radio group and memo are disabled. Edit3 and Edit4 stay enabled,
    // yet typing into them starts no edit.
    for (const char* name :
         {"Edit1a", "Edit2", "ComboBox1", "QMVDatePicker1", "GroupBox2", "Memo1"})
        EXPECT_FALSE(InPanel<QWidget>(name)->isEnabled()) << name;
    EXPECT_TRUE(InPanel<QWidget>("Edit3")->isEnabled());
    EXPECT_TRUE(InPanel<QWidget>("Edit4")->isEnabled());
    EXPECT_FALSE(test::Child<QAction>(*window, "DelAction")->isEnabled());
    EXPECT_FALSE(test::Child<QAction>(*window, "SaveAction")->isEnabled());
    // Typing a card number into an empty list starts no record.
    TypeText(InPanel<QLineEdit>("Edit3"), "77");
    EXPECT_EQ(State(), store::DataSetState::Browse);
}

TEST_F(RecordPanelTest, AddsGregorianAndLunarLeapMonthBirthdaysThroughTheDialog) {
    OpenWith({});
    // Counts RecordsChanged, which each successful add emits once.
    QSignalSpy changed(Panel(), &RecordPanel::RecordsChanged);

    // The script runs when the next modal dialog opens. NewActionExecute returns only after the
    // dialog closes.
    WhenModalOpens([](QWidget* dialog) {
        TypeText(dialog->findChild<QLineEdit*>("Edit1a"), "张三");
        TypeDate(dialog->findChild<QWidget*>("QMVDatePicker1"), "1990.5.3.");
        // The spaces around the number are kept: the stored row holds the phone exactly as typed.
        TypeText(dialog->findChild<QLineEdit*>("Edit2"), " 13800138000 ");
        QTest::mouseClick(dialog->findChild<QPushButton*>("Button1"), Qt::LeftButton);
    });
    window->NewActionExecute();
    // Record 1: Gregorian flag 1, phone with its spaces, memo, sex and total empty.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"1|张三|1990|5|3|1| 13800138000 |||"}));
    EXPECT_EQ(InPanel<QLineEdit>("Edit1a")->text(), "张三");
    EXPECT_FALSE(InPanel<QLabel>("Label3")->isVisible());
    EXPECT_TRUE(test::Child<QAction>(*window, "DelAction")->isEnabled());

    // Lunar 2023, the leap second month, day 15: typed as month 2, then Up steps into the leap
    // month. The name exists already: No adds nothing, Yes adds the record.
    const auto typeLeapBirthday = [](const QString& points) {
        // Returns a fresh script each time, so both runs type the same birthday and differ only in
        // the points text.
        return [points](QWidget* dialog) {
            TypeText(dialog->findChild<QLineEdit*>("Edit1a"), "张三");
            QTest::mouseClick(dialog->findChild<QRadioButton*>("RadioButton2"), Qt::LeftButton);
            auto* picker = dialog->findChild<QWidget*>("QMVDatePicker1");
            TypeDate(picker, "2023.2.15.");
            // After the typed date, focus is back on the year. Right moves to the month, and Up
            // steps from month 2 into the leap second month.
            QTest::keyClick(picker, Qt::Key_Right);
            QTest::keyClick(picker, Qt::Key_Up);
            TypeText(dialog->findChild<QLineEdit*>("Edit4"), points);
            // Accepts the dialog through its Alt+O keyboard accelerator instead of a click.
            QTest::keyClick(dialog, Qt::Key_O, Qt::AltModifier);
        };
    };
    // The name already exists, so the user is asked, and this first answer refuses the add.
    ui.Answer(DialogButton::No);
    WhenModalOpens(typeLeapBirthday(""));
    window->NewActionExecute();
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"张三已经存在，确认要添加吗?"});
    EXPECT_EQ(Rows().size(), 1u) << "No adds nothing";

    ui.Clear();
    ui.Answer(DialogButton::Yes);
    // With Yes and 30 points, the record is added with a timestamped points line in its memo and a
    // total of 30.
    WhenModalOpens(typeLeapBirthday("30"));
    window->NewActionExecute();
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    const QRegularExpression leapRow(
        QStringLiteral(R"(^2\|张三\|2023\|-2\|15\|0\|\|\d+-\d+-\d+ \d+:\d+ 消费30分\|\|30$)"));
    EXPECT_TRUE(leapRow.match(QString::fromStdString(rows[1])).hasMatch()) << rows[1];
    EXPECT_TRUE(InPanel<QRadioButton>("RadioButton2")->isChecked());
    // Two signals for two adds; the refused add emitted none.
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(RecordPanelTest, AddWhosePostFailsSaysSoAndAddsNothing) {
    OpenWith({Person("甲", 1990, 1, 2, true)});
    // An insert trigger on BirthDay that aborts every insert, so posting the new record fails.
    Dm().TotalADOConnection.Database().Exec("CREATE TRIGGER refuse BEFORE INSERT ON BirthDay BEGIN "
                                            "SELECT RAISE(ABORT, 'refused'); END");
    WhenModalOpens([](QWidget* dialog) {
        TypeText(dialog->findChild<QLineEdit*>("Edit1a"), "乙");
        QTest::mouseClick(dialog->findChild<QPushButton*>("Button1"), Qt::LeftButton);
    });
    window->NewActionExecute();
    ASSERT_EQ(ui.Texts().size(), 1u);
    // One message: the record's name in a fixed sentence, a carriage return, then the failure
    // detail.
    EXPECT_TRUE(ui.Texts()[0].starts_with("记录“乙”没有添加成功！\r")) << ui.Texts()[0];
    EXPECT_EQ(Rows().size(), 1u);
    EXPECT_EQ(Dm().BtdNtyADOQuery.RecordCount(), 1);
    // After the failed post the list still holds one record and is back in Browse, with no
    // half-added row left.
    EXPECT_EQ(State(), store::DataSetState::Browse);
}

TEST_F(RecordPanelTest, EditAndSaveWithThePhoneAndNameRules) {
    OpenWith({Person("甲", 1990, 1, 2, true)});
    auto* name = InPanel<QLineEdit>("Edit1a");
    auto* phone = InPanel<QLineEdit>("Edit2");
    // A single typed digit puts the list into Edit. The status says so, Save is enabled and the
    // panel's save button appears.
    TypeText(phone, "1");
    EXPECT_EQ(State(), store::DataSetState::Edit);
    EXPECT_EQ(window->StatusText(0), "编辑");
    EXPECT_TRUE(test::Child<QAction>(*window, "SaveAction")->isEnabled());
    EXPECT_TRUE(InPanel<QToolButton>("SpeedButton1")->isVisible());

    struct Case {
        QString name, phone;
        std::vector<std::string> messages;
    };
    // A phone with an inner space or a letter is refused, and so is an empty name. A phone with
    // outer spaces, a plus sign and a dash is accepted, and only that last case saves.
    const Case cases[] = {
        {"甲", "138 0000", {"似乎号码不对哦!"}},
        {"甲", "138x", {"似乎号码不对哦!"}},
        {"", "138", {"名字不能为空!"}},
        {"乙", " +86-138 ", {}},
    };
    for (const Case& c : cases) {
        ui.Clear();
        Retype(name, c.name);
        Retype(phone, c.phone);
        // Ctrl+S is sent to the active window and reaches its save shortcut.
        QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(ui.Texts(), c.messages) << c.phone.toStdString();
    }
    // Only the accepted case reached the store; the refused attempts left the record as it was
    // until then.
    EXPECT_EQ(Rows(), std::vector<std::string>{"1|乙|1990|1|2|1| +86-138 |||0"});
    EXPECT_EQ(State(), store::DataSetState::Browse);
    EXPECT_EQ(window->StatusText(0), "浏览");
    EXPECT_FALSE(test::Child<QAction>(*window, "SaveAction")->isEnabled());
    EXPECT_FALSE(InPanel<QToolButton>("SpeedButton1")->isVisible());
}

TEST_F(RecordPanelTest, LeapMonthRecordShowsLunarAndSavesUnchanged) {
    // 2023 has a leap second month; 2024 has no leap fourth month, which 2028 does not have
    // either: the picker shows the first later year that has it.
    OpenWith({Person("甲", 2023, -2, 15, false, "一行\r\n二行"), Person("乙", 2024, -6, 1, false)});
    // The record's flag is false, so the lunar radio button is checked and the picker shows lunar
    // dates.
    ASSERT_TRUE(InPanel<QRadioButton>("RadioButton2")->isChecked());
    auto* picker = InPanel<datectl::TQMVDatePicker>("QMVDatePicker1");
    EXPECT_EQ(picker->ShowMode(), datectl::smLunar);
    EXPECT_EQ(picker->Date(), LunarToDate(2023, 2, 15, 1));
    // The stored \r\n line ends appear as \n in the memo.
    EXPECT_EQ(InPanel<QPlainTextEdit>("Memo1")->toPlainText(), "一行\n二行");

    // An edit of the note alone saves the date and the note's line ends as they were.
    InPanel<QPlainTextEdit>("Memo1")->setFocus();
    // Ctrl+End puts the cursor after the last character, so the typed ! is appended.
    QTest::keyClick(InPanel<QPlainTextEdit>("Memo1"), Qt::Key_End, Qt::ControlModifier);
    TypeText(InPanel<QPlainTextEdit>("Memo1"), "!");
    window->SaveActionExecute();
    // The date stays -2 and the memo keeps \r\n, with the ! added at the end.
    EXPECT_EQ(Rows()[0], "1|甲|2023|-2|15|0||一行\r\n二行!||0");

    // 乙 is stored as leap month 6 of 2024. The loop below proves the picker shows the first later
    // year that has that leap month.
    SelectRow(1);
    int y = 0, m = 0, d = 0, leap = 0;
    DateToLunar(y, m, d, leap, picker->Date());
    EXPECT_EQ(leap, 1);
    EXPECT_EQ(m, 6);
    EXPECT_GT(y, 2024);
    EXPECT_TRUE(PDateIsValid(y, 6, 1, 1));
    for (int earlier = 2024; earlier < y; ++earlier)
        EXPECT_FALSE(PDateIsValid(earlier, 6, 1, 1));
}

TEST_F(RecordPanelTest, LeavingAnEditedRowAsksToSave) {
    OpenWith({Person("甲", 1990, 1, 2, true), Person("乙", 1991, 3, 4, true)});
    struct Case {
        DialogButton answer;
        QString typed;
        std::vector<std::string> messages;
        std::string storedName;
    };
    // A record is never stored without a name, even when the user says to save it.
    const Case cases[] = {
        {DialogButton::No, "丙", {"您修改了记录，保存吗?"}, "甲"},
        {DialogButton::Yes,
         "",
         {"虽然您修改了记录，但是很明显你没有输入名字，保存吗?", "名字不能为空!"},
         "甲"},
        {DialogButton::Yes, "丁", {"您修改了记录，保存吗?"}, "丁"},
    };
    for (const Case& c : cases) {
        // Each case starts from 甲's row, so the edit below always changes record 1.
        SelectRow(0);
        ui.Clear();
        ui.Answer(c.answer);
        Retype(InPanel<QLineEdit>("Edit1a"), c.typed);
        // Moving to the second row is what asks the question, answered with c.answer.
        SelectRow(1);
        EXPECT_EQ(ui.Texts(), c.messages);
        EXPECT_EQ(State(), store::DataSetState::Browse);
        // Whatever the answer, the move happens: 乙 becomes current and the list is back in Browse.
        EXPECT_EQ(Dm().BtdNtyADOQuery.FieldByName("FName").AsString(), "乙");
        EXPECT_TRUE(Rows()[0].starts_with("1|" + c.storedName + "|")) << Rows()[0];
    }
}

TEST_F(RecordPanelTest, SearchingWhileEditingAsksToSaveFirst) {
    OpenWith({Person("甲", 1990, 1, 2, true), Person("乙", 1991, 3, 4, true)});
    Retype(InPanel<QLineEdit>("Edit1a"), "丙");
    ui.Answer(DialogButton::Yes);
    // Opening the search bar while the name is edited asks first. The Yes answer saves 丙 before
    // the bar opens.
    window->SearchActionExecute();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->SearchAnimating(); }, 5000));
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"您修改了记录，保存吗?"});
    EXPECT_TRUE(Rows()[0].starts_with("1|丙|")) << Rows()[0];
}

TEST_F(RecordPanelTest, DeleteAsksFirst) {
    OpenWith({Person("甲", 1990, 1, 2, true), Person("乙", 1991, 3, 4, true)});
    QSignalSpy changed(Panel(), &RecordPanel::RecordsChanged);
    // Answers queue in order: the first Delete gets No, the second gets Yes.
    ui.Answer(DialogButton::No).Answer(DialogButton::Yes);
    // The grid gets focus so the Delete key reaches it.
    test::Child<QTableView>(*window, "DBGrid1")->setFocus();
    QTest::keyClick(test::Child<QTableView>(*window, "DBGrid1"), Qt::Key_Delete);
    EXPECT_EQ(Rows().size(), 2u);
    QTest::keyClick(test::Child<QTableView>(*window, "DBGrid1"), Qt::Key_Delete);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>(
                              2, "你选择了删除\"甲\"的记录，记录删除后无法恢复，确认要删除吗?"));
    EXPECT_EQ(Rows(), std::vector<std::string>{"2|乙|1991|3|4|1||||0"});
    EXPECT_EQ(InPanel<QLineEdit>("Edit1a")->text(), "乙");
    // Only the delete that happened emitted RecordsChanged.
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(RecordPanelTest, PointsAddToAnEmptyTotalAndNoteTheVisit) {
    OpenWith({Person("甲", 1990, 1, 2, true, "老客户")});
    auto* total = InPanel<QLineEdit>("Edit4");
    total->clear(); // the stored total is 0; an emptied edit counts as 0 too
    // Clearing the total is itself an edit, so the points button works on a record already in
    // Edit.
    ASSERT_EQ(State(), store::DataSetState::Edit);

    // 1.5 is refused with one message and the dialog stays open. 30 with Return is accepted and
    // closes it.
    WhenModalOpens([](QWidget* dialog) {
        auto* edit = dialog->findChild<QLineEdit*>("Edit1");
        EXPECT_EQ(dialog->focusWidget(), edit);
        TypeText(edit, "1.5");
        QTest::keyClick(edit, Qt::Key_Return); // refused: the dialog stays
        EXPECT_TRUE(dialog->isVisible());
        edit->clear();
        TypeText(edit, "30");
        QTest::keyClick(edit, Qt::Key_Return);
    });
    InPanel<QPushButton>("Button1")->click();
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"积分格式输入错误，只允许输入数字"});
    // The emptied total counts as 0, so 0 + 30 shows 30.
    EXPECT_EQ(total->text(), "30");
    // A timestamped points line is appended on a new line after the existing memo.
    const QString note = InPanel<QPlainTextEdit>("Memo1")->toPlainText();
    EXPECT_TRUE(QRegularExpression(
                    QStringLiteral(R"(^老客户\n\d{4}-\d{1,2}-\d{1,2} \d{1,2}:\d{1,2} 消费30分$)"))
                    .match(note)
                    .hasMatch())
        << note.toStdString();

    // Escape with a text that is no number closes without a word; a total that is no integer
    // stops the command before the dialog.
    ui.Clear();
    // Escape with text that is no number closes the dialog with no message and leaves the total
    // alone.
    WhenModalOpens([](QWidget* dialog) {
        TypeText(dialog->findChild<QLineEdit*>("Edit1"), "abc");
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    InPanel<QPushButton>("Button1")->click();
    EXPECT_TRUE(ui.Texts().empty());
    EXPECT_EQ(total->text(), "30");
    // With x1 as the total, Button1 reports the error and never opens the dialog, which is why no
    // script is registered. Saving reports the same error.
    Retype(total, "x1");
    InPanel<QPushButton>("Button1")->click();
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"总积分必须是整数！"});
    ui.Clear();
    window->SaveActionExecute();
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"总积分必须是整数！"});
}

TEST_F(RecordPanelTest, SexIsGuessedFromNamesMaleFirstAndSavedSexSurvives) {
    OpenWith({Person("王丽强", 1990, 1, 2, true), Person("李娜", 1990, 1, 2, true),
              Person("张三", 1990, 1, 2, true)});
    // 张三's sex is set to 女 directly in the file, then the list is reloaded so the window sees it.
    Dm().TotalADOConnection.Database().Exec("UPDATE BirthDay SET EMail2='女' WHERE FName='张三'");
    ASSERT_TRUE(Dm().LoadDB(store::DatabaseKey(""), ""));
    window->N57Click();
    // 王丽强 is guessed male and 李娜 female, while 张三 keeps the stored 女 instead of being guessed.
    EXPECT_EQ(Rows(),
              (std::vector<std::string>{"1|王丽强|1990|1|2|1|||男|0", "2|李娜|1990|1|2|1|||女|0",
                                        "3|张三|1990|1|2|1|||女|0"}));
    // After guessing, the first row is current again.
    EXPECT_EQ(Dm().BtdNtyADOQuery.RecNo(), 0);
    EXPECT_EQ(SexFromName("小明"), "");

    // The hidden selector carries the stored sex through an edit of another field.
    SelectRow(2);
    ASSERT_EQ(Dm().BtdNtyADOQuery.FieldByName("FName").AsString(), "张三");
    Retype(InPanel<QLineEdit>("Edit2"), "110");
    window->SaveActionExecute();
    EXPECT_EQ(Rows()[2], "3|张三|1990|1|2|1|110||女|0");
}

TEST_F(RecordPanelTest, CloseAsksToSaveThenRemindsOfTheBackup) {
    // 9 is the count of the last backup. The loop below changes the record count and closes each
    // time.
    settings->lastsaverecordcount = 9;
    // Autostart off, so no autostart message is mixed into these checks.
    settings->AutoStartup = false;
    std::vector<store::TPersonInfoRecord> people;
    for (int i = 0; i < 11; ++i)
        people.push_back(Person("人" + std::to_string(i), 1990, 1, 2, true));
    OpenWith(people);
    const std::string backup =
        "为了您的数据安全,Tessaly2012建议您进行一次数据备份(最好备份到比较安全的地方),确认吗?";
    // 11 records against 9: asked; 10 and 8: not; 7: asked.
    for (const auto& [count, asked] :
         std::vector<std::pair<int, bool>>{{11, true}, {10, false}, {8, false}, {7, true}}) {
        // IIDs run from 1 to 11, so deleting those above `count` leaves exactly `count` records.
        Dm().TotalADOConnection.Database().Exec("DELETE FROM BirthDay WHERE IID>" +
                                                std::to_string(count));
        ui.Clear();
        // Only a case that expects the backup question queues an answer, and No there keeps
        // closing allowed.
        if (asked) ui.Answer(DialogButton::No);
        EXPECT_TRUE(window->FormCloseQuery());
        EXPECT_EQ(ui.Texts(), asked ? std::vector<std::string>{backup} : std::vector<std::string>{})
            << count;
    }

    // An edited row: Cancel keeps the window, Yes saves first.
    settings->lastsaverecordcount = 7;
    Retype(InPanel<QLineEdit>("Edit1a"), "新名");
    ui.Clear();
    // Cancel refuses the close and leaves the record in Edit. The question offered Yes, No and
    // Cancel.
    ui.Answer(DialogButton::Cancel);
    EXPECT_FALSE(window->FormCloseQuery());
    EXPECT_EQ(ui.Log()[0].buttons, (std::vector<DialogButton>{DialogButton::Yes, DialogButton::No,
                                                              DialogButton::Cancel}));
    EXPECT_EQ(State(), store::DataSetState::Edit);
    // Yes saves the edit, then allows the close.
    ui.Answer(DialogButton::Yes);
    EXPECT_TRUE(window->FormCloseQuery());
    EXPECT_TRUE(Rows()[0].starts_with("1|新名|"));

    // Without a name, Yes to "leave anyway" leaves without storing the nameless record.
    Retype(InPanel<QLineEdit>("Edit1a"), "");
    ui.Clear();
    ui.Answer(DialogButton::Yes);
    EXPECT_TRUE(window->FormCloseQuery());
    // Without a name the question changes. Yes allows the close, and the list is back in Browse
    // with the nameless edit discarded.
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{
                              "虽然您修改了记录，但是很明显你没有输入名字，真的要退出吗?"});
    EXPECT_TRUE(Rows()[0].starts_with("1|新名|")) << Rows()[0];
    EXPECT_EQ(State(), store::DataSetState::Browse);

    // The keeper's autostart entry is checked when autostart is on; missing, it is reported.
    settings->AutoStartup = true;
    ui.Clear();
    // Autostart is on and the sandbox has no autostart entry, so closing reports the failure in
    // one message.
    EXPECT_TRUE(window->FormCloseQuery());
    EXPECT_EQ(ui.Texts(),
              std::vector<std::string>{"设定开机自动启动程序失败，这会导致生日提醒功能失效！\r"
                                       "请检查开机自动启动项所在文件夹的权限"});
}

// Digits typed into the date are an edit at once, and every way of ending the edit takes them
// before it saves, whether or not the field was left.
TEST_F(RecordPanelTest, TypedDateIsAnEditThatEveryWayOfSavingTakes) {
    // Autostart off and a backup count equal to the two records, so closing in the last case asks
    // only about the edit.
    settings->AutoStartup = false;
    settings->lastsaverecordcount = 2;
    OpenWith({Person("李娜", 1991, 3, 4, true), Person("张伟", 1990, 3, 12, true)});
    auto* picker = InPanel<datectl::TQMVDatePicker>("QMVDatePicker1");
    auto* saveButton = InPanel<QToolButton>("SpeedButton1");
    QSignalSpy marksStale(Panel(), &RecordPanel::RecordsChanged);
    struct Case {
        const char* how;
        QString day;
        std::function<void()> end;
        std::vector<std::string> questions;
    };
    // Five ways to end a typed day: Ctrl+S, the save button, Enter then Ctrl+S, moving to another
    // row with Yes, and closing with Yes.
    const Case cases[] = {
        {"Ctrl+S", "20", [&] { QTest::keyClick(picker, Qt::Key_S, Qt::ControlModifier); }, {}},
        {"the save button",
         "21",
         [&] {
             EXPECT_EQ(saveButton->text(), "保存");
             QTest::mouseClick(saveButton, Qt::LeftButton);
         },
         {}},
        {"Enter, then Ctrl+S",
         "22",
         [&] {
             QTest::keyClick(picker, Qt::Key_Return);
             // Enter ends typing in the picker, and its text already shows day 22.
             EXPECT_FALSE(picker->Typing());
             EXPECT_TRUE(picker->Text().endsWith("22日")) << picker->Text().toStdString();
             QTest::keyClick(picker, Qt::Key_S, Qt::ControlModifier);
         },
         {}},
        {"another row, Yes",
         "23",
         [&] {
             ui.Answer(DialogButton::Yes);
             SelectName("李娜");
         },
         {"您修改了记录，保存吗?"}},
        {"closing, Yes",
         "24",
         [&] {
             ui.Answer(DialogButton::Yes);
             EXPECT_TRUE(window->FormCloseQuery());
         },
         {"您修改了记录，保存吗?"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // Every case starts from 张伟, the second stored record, so Rows()[1] is the one to check.
        SelectName("张伟");
        ui.Clear();
        // The click puts focus on the day field, so the two typed digits replace the day.
        ClickDayField(picker);
        TypeText(picker, c.day);
        EXPECT_EQ(State(), store::DataSetState::Edit);
        EXPECT_EQ(window->StatusText(0), "编辑");
        EXPECT_TRUE(test::Child<QAction>(*window, "SaveAction")->isEnabled());
        EXPECT_TRUE(saveButton->isVisible());
        c.end();
        EXPECT_EQ(ui.Texts(), c.questions);
        EXPECT_EQ(Rows()[1], "2|张伟|1990|3|" + c.day.toStdString() + "|1||||0");
        EXPECT_EQ(State(), store::DataSetState::Browse);
    }
    // Each saved date leaves the calendar's marks stale; a save of another field does not.
    EXPECT_EQ(marksStale.count(), 5);
    SelectName("张伟");
    Retype(InPanel<QLineEdit>("Edit2"), "110");
    QTest::mouseClick(saveButton, Qt::LeftButton);
    EXPECT_EQ(Rows()[1], "2|张伟|1990|3|24|1|110|||0");
    EXPECT_EQ(marksStale.count(), 5);
}

TEST_F(RecordPanelTest, TypedLunarDayThatDoesNotExistIsNotSaved) {
    // The first month of 2023 with 29 days and no leap flag, so typing day 30 makes a lunar date
    // that does not exist.
    int month = 1;
    while (getPMonthDays(2023, month, 0) != 29)
        ++month;
    OpenWith({Person("甲", 2023, month, 1, false)});
    const std::string stored = "1|甲|2023|" + std::to_string(month) + "|1|0||||0";
    auto* picker = InPanel<datectl::TQMVDatePicker>("QMVDatePicker1");
    ClickDayField(picker);
    TypeText(picker, "30");
    ui.Clear();
    QTest::keyClick(picker, Qt::Key_S, Qt::ControlModifier);
    // Saving reports the bad date, leaves the stored row unchanged and keeps the record in Edit.
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"输入日期错误!"});
    EXPECT_EQ(Rows()[0], stored);
    EXPECT_EQ(State(), store::DataSetState::Edit);
}

// A stored date that is no date (imported 0-5-6, 30 February, month 13) leaves the picker empty,
// says so, and an edit of another field keeps it as stored; so does a leap month the picker
// can only show in a later year.
TEST_F(RecordPanelTest, StoredDateThePickerCannotShowIsKeptByOtherEdits) {
    // 阿 holds a valid date and is selected between cases, so any status message left belongs to
    // the record selected next.
    OpenWith({Person("阿", 1990, 1, 2, true), Person("白", 0, 5, 6, true),
              Person("陈", 2023, 2, 30, true), Person("丁", 2023, 13, 1, false),
              Person("方", 2024, -6, 1, false)});
    auto* picker = InPanel<datectl::TQMVDatePicker>("QMVDatePicker1");
    struct Case {
        std::string name, storedDate;
        bool shown;
    };
    const Case cases[] = {
        {"白", "0|5|6|1", false},
        {"陈", "2023|2|30|1", false},
        {"丁", "2023|13|1|0", false},
        {"方", "2024|-6|1|0", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SelectName("阿");
        // The valid record clears the status message before the next record is selected.
        EXPECT_TRUE(window->statusBar()->currentMessage().isEmpty());
        SelectName(c.name);
        // The picker stays empty exactly when it cannot show the stored date, and the status bar
        // then says so.
        EXPECT_EQ(picker->IsNull(), !c.shown);
        EXPECT_EQ(window->statusBar()->currentMessage().contains("不是有效日期"), !c.shown)
            << window->statusBar()->currentMessage().toStdString();
        Retype(InPanel<QLineEdit>("Edit2"), "110");
        window->SaveActionExecute();
        EXPECT_TRUE(ui.Texts().empty());
        const auto rows = Rows();
        // Any row with this name, the unchanged stored date fields and then phone 110 counts,
        // since the list order is not relied on.
        const bool kept = std::any_of(rows.begin(), rows.end(), [&](const std::string& row) {
            return row.find("|" + c.name + "|" + c.storedDate + "|110|") != std::string::npos;
        });
        EXPECT_TRUE(kept);
    }
}

TEST_F(RecordPanelTest, AddingANameThatDiffersOnlyInCaseAsksFirst) {
    OpenWith({Person("Tom", 1990, 1, 2, true)});
    ui.Answer(DialogButton::No);
    WhenModalOpens([](QWidget* dialog) {
        // tom differs from the stored Tom only in case and is still asked about; the No answer
        // adds nothing.
        TypeText(dialog->findChild<QLineEdit*>("Edit1a"), "tom");
        QTest::mouseClick(dialog->findChild<QPushButton*>("Button1"), Qt::LeftButton);
    });
    window->NewActionExecute();
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"tom已经存在，确认要添加吗?"});
    EXPECT_EQ(Rows().size(), 1u);
}

TEST_F(RecordPanelTest, AddedRecordGoesWhereTheSortPutsItAndIsShown) {
    OpenWith({Person("张三", 1990, 1, 2, true), Person("赵四", 1991, 3, 4, true)});
    // The list is sorted by name ascending, so 阿明 (a) sorts before 张三 (zhang) and lands in row 0.
    ASSERT_TRUE(
        window->Model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString().endsWith("▲"));
    // 赵四 is current before the add, so the check below shows the new record becomes current.
    SelectName("赵四");
    WhenModalOpens([](QWidget* dialog) {
        TypeText(dialog->findChild<QLineEdit*>("Edit1a"), "阿明");
        QTest::mouseClick(dialog->findChild<QPushButton*>("Button1"), Qt::LeftButton);
    });
    window->NewActionExecute();
    // The new record may be made current only after pending events run, so the test waits up to
    // two seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Dm().BtdNtyADOQuery.RecNo() == 0; }, 2000));
    EXPECT_EQ(CurrentName(), "阿明");
    EXPECT_EQ(window->Model()->index(0, 0).data().toString(), "阿明");
    EXPECT_EQ(test::Child<QTableView>(*window, "DBGrid1")->currentIndex().row(), 0);
    EXPECT_EQ(InPanel<QLineEdit>("Edit1a")->text(), "阿明");
}

TEST_F(RecordPanelTest, MilestoneReminderIsShownInThePanelAndNotMadeTwice) {
    std::uint16_t y = 0, m = 0, d = 0;
    // A birthday today, so the milestone command has a date to work from.
    DecodeDate(static_cast<std::int64_t>(TodayDate()), &y, &m, &d);
    OpenWith({Person("宝宝", y, m, d, true)});
    const std::string reminder = std::string("宝宝-") + kFullMonthLabel;
    // Adds a reminder record named after the person plus kFullMonthLabel. The zero wait lets
    // queued events run before it becomes current.
    window->N35Click();
    QTest::qWait(0);
    EXPECT_EQ(CurrentName(), reminder);
    EXPECT_EQ(InPanel<QLineEdit>("Edit1a")->text().toStdString(), reminder);
    store::Query& list = Dm().BtdNtyADOQuery;
    // The picker shows the date stored in the reminder's own year, month and day fields.
    EXPECT_EQ(
        InPanel<datectl::TQMVDatePicker>("QMVDatePicker1")->Date(),
        static_cast<double>(EncodeDate(static_cast<int>(list.FieldByName("BYear").AsInteger()),
                                       static_cast<int>(list.FieldByName("BMonth").AsInteger()),
                                       static_cast<int>(list.FieldByName("BDay").AsInteger()))));
    Retype(InPanel<QLineEdit>("Edit2"), "110");
    window->SaveActionExecute();
    EXPECT_TRUE(ui.Texts().empty());
    // The reminder is stored as record 2, and the edit of its phone was saved.
    EXPECT_TRUE(Rows()[1].starts_with("2|" + reminder + "|")) << Rows()[1];
    EXPECT_NE(Rows()[1].find("|110|"), std::string::npos) << Rows()[1];

    SelectName("宝宝");
    window->N35Click();
    // A second request for the same reminder reports that it exists and adds nothing.
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"“" + reminder + "”已经存在，没有再次添加。"});
    EXPECT_EQ(Rows().size(), 2u);
}

TEST_F(RecordPanelTest, SavingARecordAnotherProgramDeletedSaysSo) {
    OpenWith({Person("甲", 1990, 1, 2, true), Person("乙", 1991, 3, 4, true)});
    Retype(InPanel<QLineEdit>("Edit2"), "110");
    // Another program's delete, made on the window's own connection behind the dataset's back.
    Dm().TotalADOConnection.Database().Exec("DELETE FROM BirthDay WHERE IID=1");
    window->SaveActionExecute();
    // The save reports the deleted record and leaves the file as the other program left it.
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"“甲”的记录已被其他程序删除，修改没有保存。"});
    EXPECT_EQ(Rows(), std::vector<std::string>{"2|乙|1991|3|4|1||||0"});
}

// Records another program adds or deletes appear in the list, the current row staying current;
// an unsaved edit is neither asked about nor lost, and the list follows once it is saved.
TEST_F(RecordPanelTest, ChangesOfTheFileByAnotherProgramAreRead) {
    OpenWith({Person("甲", 1990, 1, 2, true), Person("乙", 1991, 3, 4, true)});
    SelectName("乙");
    // A second connection to the same file stands in as the other program.
    store::Connection other;
    other.Open(DbPath(), "");
    other.Database().Exec("INSERT INTO BirthDay(FName,BYear,BMonth,BDay,FGregorian) "
                          "VALUES('阿',1980,1,1,1)");
    // Noticed with no command of the user: at the window's activation or by the slow timer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Dm().BtdNtyADOQuery.RecordCount() == 3; }, 10000));
    EXPECT_EQ(CurrentName(), "乙");
    // The view's current row follows the dataset's current record after the reload.
    EXPECT_EQ(test::Child<QTableView>(*window, "DBGrid1")->currentIndex().row(),
              Dm().BtdNtyADOQuery.RecNo());

    Retype(InPanel<QLineEdit>("Edit2"), "110");
    other.Database().Exec("DELETE FROM BirthDay WHERE FName='阿'");
    // With an unsaved edit the check reads nothing: three rows stay, the record stays in Edit and
    // the typed phone is kept.
    window->CheckFileChanged();
    EXPECT_EQ(State(), store::DataSetState::Edit);
    EXPECT_EQ(Dm().BtdNtyADOQuery.RecordCount(), 3);
    EXPECT_EQ(InPanel<QLineEdit>("Edit2")->text(), "110");
    window->SaveActionExecute();
    // Saving lets the pending reload happen, dropping the deleted row while 乙 stays current.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Dm().BtdNtyADOQuery.RecordCount() == 2; }, 2000));
    EXPECT_EQ(CurrentName(), "乙");
    EXPECT_TRUE(ui.Texts().empty());
    EXPECT_EQ(Rows()[1], "2|乙|1991|3|4|1|110|||0");
}

TEST_F(RecordPanelTest, CheckNowStartsTheNotifierOrSaysItIsMissing) {
    OpenWith({});
    // The window may have started the updater's silent check; the command adds one start.
    const std::size_t before = launcher.started.size();
    test::Child<QAction>(*window, "CheckAction")->trigger();
    ASSERT_EQ(launcher.started.size(), before + 1);
    // The notifier is started from the program folder with the single argument msg.
    EXPECT_EQ(launcher.started.back(),
              (std::vector<std::string>{sandbox.programFolder() + "WendelNtyP", "msg"}));
    EXPECT_TRUE(ui.Texts().empty());

    // The launcher now fails every start, and the command reports the missing notifier.
    launcher.startWorks = false;
    window->CheckActionExecute();
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{
                              "找不到提醒程序WendelNtyP，无法检查最新生日，请重新安装程序！"});
}

TEST_F(RecordPanelTest, MidnightIsAtMostADayAway) {
    // Milliseconds from now until the next local midnight.
    const qint64 ms = MidnightTimer::MillisecondsToNextDay();
    EXPECT_GT(ms, 1000);
    EXPECT_LE(ms, 86'400'000 + 3'600'000 + 1000); // a day with a clock change is 25 hours long
}

} // namespace
} // namespace tessaly
