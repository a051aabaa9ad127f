// The list commands inside the running window: a record file handed over through the window's
// message port is offered for import, and the progress dialog stops long work on cancel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QProgressDialog>
#include <QTest>
#include <QWidget>

#include <functional>
#include <utility>

#include "ListCommands.h"
#include "MainF.h"
#include "ModalDialog.h"
#include "ProgressPump.h"
#include "QtUserDialogs.h"
#include "ScriptedDialogs.h"
#include "StoreFixture.h"
#include "platform/MessagePort.h"

namespace tessaly {
namespace {

class ListCommandsWindow : public test::StoreFixture {};

TEST_F(ListCommandsWindow, AHandedOverFileIsOfferedForImport) {
    ASSERT_TRUE(Dm().LoadDB(store::DatabaseKey(""), ""));
    TMainF window(*settings, Dm(), ui, "1.2.3.4");
    const std::string file = sandbox.root() + "/张三 的记录.ntd";
    ui.Answer(DialogButton::No);
    ASSERT_TRUE(platform::PostToClass(kMainWindowClass, kImportFileMessage + file));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ui.Log().empty(); }, 5000));
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"确认要把\"" + file + "\"记录导入吗?"});
    // The close message still closes the window.
    window.show();
    ASSERT_TRUE(platform::PostToClass(kMainWindowClass, kCloseMessage));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 5000));
}

// Answers as scripted; the first question stays open while `whileOpen` runs, as the window's
// events run under a real message box.
class QuestionKeptOpen : public ScriptedDialogs {
public:
    std::function<void()> whileOpen;
    DialogButton Confirm(const std::string& text,
                         const std::vector<DialogButton>& buttons) override {
        if (whileOpen) std::exchange(whileOpen, nullptr)();
        return ScriptedDialogs::Confirm(text, buttons);
    }
};

// Hundreds of files handed over while the first question is open ask a few more questions, each
// file once, not hundreds.
TEST_F(ListCommandsWindow, AFloodOfHandedOverFilesAsksAFewQuestions) {
    ASSERT_TRUE(Dm().LoadDB(store::DatabaseKey(""), ""));
    QuestionKeptOpen questions;
    TMainF window(*settings, Dm(), questions, "1.2.3.4");
    const auto fileNumber = [&](int i) {
        return sandbox.root() + "/记录" + std::to_string(i % 100) + ".ntd";
    };
    questions.whileOpen = [&] {
        for (int i = 1; i < 300; ++i)
            ASSERT_TRUE(
                platform::PostToClass(kMainWindowClass, kImportFileMessage + fileNumber(i)));
        QTest::qWait(500); // the window takes them while the question is open
    };
    for (int i = 0; i <= ListCommands::kMaxPendingImports; ++i)
        questions.Answer(DialogButton::No);
    ASSERT_TRUE(platform::PostToClass(kMainWindowClass, kImportFileMessage + fileNumber(0)));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return questions.Log().size() > std::size_t{ListCommands::kMaxPendingImports}; },
        5000));
    QTest::qWait(200);
    std::vector<std::string> asked;
    for (int i = 0; i <= ListCommands::kMaxPendingImports; ++i)
        asked.push_back("确认要把\"" + fileNumber(i) + "\"记录导入吗?");
    EXPECT_EQ(questions.Texts(), asked);
}

TEST(ProgressPumpTest, CancelStopsTheWork) {
    QWidget window;
    ScriptedDialogs asked;
    ProgressPump pump(&window, QStringLiteral("正在导入生日记录..."), asked);
    EXPECT_TRUE(pump.Report(0, 10));
    auto* dialog = window.findChild<QProgressDialog*>("ProgressDialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->labelText(), "正在导入生日记录...");
    QTest::qWait(ProgressPump::kPumpIntervalMs + 10);
    EXPECT_TRUE(pump.Report(5, 10));
    EXPECT_EQ(dialog->value(), 500);
    dialog->cancel();
    EXPECT_FALSE(pump.Report(6, 10));
}

// The work's questions stand alone: the window-modal progress dialog would block them. It goes
// away while a question is open (and does not come back by itself, however long the user
// thinks), comes back with the next report of work going on, and goes when the work is done.
TEST(ProgressPumpTest, TheProgressDialogStepsAsideForTheWorksQuestions) {
    QWidget window;
    window.show();
    QtUserDialogs dialogs(&window);
    ProgressPump pump(&window, QStringLiteral("正在导入生日记录..."), dialogs);
    EXPECT_TRUE(pump.Report(0, 10));
    auto* progress = window.findChild<QProgressDialog*>("ProgressDialog");
    ASSERT_NE(progress, nullptr);

    const auto ask = [&](int thinkMs) {
        test::WhenModalOpens(
            [&](QWidget* box) {
                EXPECT_NE(box, progress);
                QTest::qWait(thinkMs);
                EXPECT_FALSE(progress->isVisible());
                EXPECT_EQ(QApplication::activeModalWidget(), box);
                QTest::keyClick(box, Qt::Key_Escape);
            },
            thinkMs + 5000);
        return pump.Dialogs().Confirm("数据库写入失败，要继续吗？",
                                      {DialogButton::Yes, DialogButton::Cancel});
    };
    // Asked before the dialog was ever shown: the user takes longer than any show delay.
    EXPECT_EQ(ask(4500), DialogButton::Cancel);

    QTest::qWait(ProgressPump::kShowAfterMs);
    EXPECT_TRUE(pump.Report(5, 10));
    EXPECT_TRUE(progress->isVisible());
    EXPECT_EQ(ask(0), DialogButton::Cancel);
    QTest::qWait(ProgressPump::kPumpIntervalMs + 10);
    EXPECT_TRUE(pump.Report(6, 10));
    EXPECT_TRUE(progress->isVisible());

    EXPECT_TRUE(pump.Report(10, 10));
    EXPECT_FALSE(progress->isVisible());
}

} // namespace
} // namespace tessaly
