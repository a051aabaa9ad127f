// The Qt message boxes and password prompt behind UserDialogs, driven as a user would.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialog>
#include <QDir>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <utility>

#include "ApplicationTitle.h"
#include "BackgroundStep.h"
#include "ModalDialog.h"
#include "PasswordDlg.h"
#include "QtUserDialogs.h"

namespace tessaly {
namespace {

using test::ModalWatch;

// Each test drives QtUserDialogs through the real Qt widgets it opens: a ModalWatch is built first
// with a callback that receives the shown dialog, checks it and clicks or rejects it, and only
// then is the QtUserDialogs method called. That method blocks until the callback closes the box,
// so afterwards the test checks the returned answer and shown(), the number of dialogs the watch
// handled. The free helpers ScreenText and NameFilters are checked directly, with no dialog open.
QStringList ButtonTexts(QMessageBox* box) {
    QStringList texts;
    for (QAbstractButton* b : box->buttons())
        texts << b->text();
    return texts;
}

TEST(QtUserDialogs, InformationBox) {
    QtUserDialogs dialogs;
    const ModalWatch box([](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->icon(), QMessageBox::Information);
        EXPECT_EQ(box->text(), "第一行\n第二行\n第三行");
        EXPECT_EQ(box->buttons().size(), 1);
        EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
        box->button(QMessageBox::Ok)->click();
    });
    // A lone \r and a \r\n pair each become one \n, so the three lines read "第一行\n第二行\n第三行" in the
    // box.
    dialogs.ShowInformation("第一行\r第二行\r\n第三行");
    EXPECT_EQ(box.shown(), 1);
}

TEST(QtUserDialogs, PlainMessageIsCaptionedWithTheTitle) {
    QtUserDialogs dialogs;
    const ModalWatch box([](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
        EXPECT_EQ(box->windowTitle(), QString::fromStdString(ApplicationTitle));
        EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
        box->button(QMessageBox::Ok)->click();
    });
    dialogs.ShowMessage("文字");
    EXPECT_EQ(box.shown(), 1);
}

TEST(QtUserDialogs, ConfirmationOffersExactlyTheNamedButtonsInChinese) {
    QtUserDialogs dialogs;
    const ModalWatch question([](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->icon(), QMessageBox::Question);
        EXPECT_EQ(box->standardButtons(), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        const QStringList texts = ButtonTexts(box);
        // Containment rather than equality, so a label holding more than the word itself still
        // passes; the message lists every label found.
        for (const char* word : {"是", "否", "取消"})
            EXPECT_TRUE(
                std::any_of(texts.begin(), texts.end(),
                            [&](const QString& t) { return t.contains(QString::fromUtf8(word)); }))
                << word << " in " << texts.join(',').toStdString();
        box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(
        dialogs.Confirm("保存吗?", {DialogButton::Yes, DialogButton::No, DialogButton::Cancel}),
        DialogButton::No);
    EXPECT_EQ(question.shown(), 1);

    // Closing the box without pressing a button must still give an answer, and for Yes and No that
    // answer is No.
    const ModalWatch closed([](QWidget* w) { qobject_cast<QMessageBox*>(w)->reject(); });
    EXPECT_EQ(dialogs.Confirm("关闭?", {DialogButton::Yes, DialogButton::No}), DialogButton::No);
    EXPECT_EQ(closed.shown(), 1);
}

TEST(QtUserDialogs, PasswordPrompt) {
    QtUserDialogs dialogs;
    const ModalWatch typed([](QWidget* w) {
        auto* dlg = qobject_cast<TPasswordDlg*>(w);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->windowTitle(), "密码输入对话框");
        EXPECT_EQ(dlg->Label1->text(), "请输入密码：");
        EXPECT_EQ(dlg->Password->echoMode(), QLineEdit::Password);
        EXPECT_TRUE(dlg->OKBtn->isDefault());
        dlg->Password->setText("密码 with spaces");
        dlg->OKBtn->click();
    });
    // The typed text comes back as given, spaces and all.
    EXPECT_EQ(dialogs.AskPassword("请输入密码："), std::optional<std::string>("密码 with spaces"));
    EXPECT_EQ(typed.shown(), 1);

    const ModalWatch cancelled(
        [](QWidget* w) { qobject_cast<TPasswordDlg*>(w)->CancelBtn->click(); });
    // Cancel gives no value at all, which a caller can tell apart from an empty password.
    EXPECT_EQ(dialogs.AskPassword("请输入密码："), std::nullopt);
    EXPECT_EQ(cancelled.shown(), 1);
}

// A box asked for while a modal dialog is open belongs to that dialog, so that it stands over it;
// with none open it belongs to the window given.
TEST(QtUserDialogs, BoxesBelongToTheModalDialogThatAsks) {
    QWidget window;
    window.show();
    QtUserDialogs dialogs(&window);
    const std::pair<const char*, std::function<void()>> asks[] = {
        {"information", [&] { dialogs.ShowInformation("似乎号码不对哦!"); }},
        {"message", [&] { dialogs.ShowMessage("文字"); }},
        {"confirmation",
         [&] {
             dialogs.Confirm("确认要退出吗?", {DialogButton::Yes, DialogButton::Cancel});
         }},
        {"password", [&] { dialogs.AskPassword("请输入密码："); }},
    };
    // Each ask runs twice: once while a modal QDialog is open, where the box must be parented to
    // that dialog, and once with none open, where it must be parented to window.
    for (const auto& [what, ask] : asks) {
        SCOPED_TRACE(what);
        QDialog asking(&window);
        QWidget* owner = nullptr;
        bool shownOverDialog = false;
        // The zero-delay timer fires only after asking.exec() has entered its event loop, so
        // asking is already open and modal when ask() runs; the watch is created there too, after
        // asking is shown.
        QTimer::singleShot(0, [&] {
            const ModalWatch box([&](QWidget* shown) {
                owner = shown->parentWidget();
                qobject_cast<QDialog*>(shown)->reject();
            });
            ask();
            shownOverDialog = box.shown() == 1;
            // Accepting asking ends exec(), so the checks below run only after the box has been
            // shown and closed.
            asking.accept();
        });
        asking.exec();
        EXPECT_TRUE(shownOverDialog);
        EXPECT_EQ(owner, &asking);

        const ModalWatch box([&](QWidget* shown) {
            owner = shown->parentWidget();
            qobject_cast<QDialog*>(shown)->reject();
        });
        ask();
        EXPECT_EQ(box.shown(), 1);
        EXPECT_EQ(owner, &window);
    }
}

// A path thousands of characters long, as a database file deep in nested folders has.
QString DeepPath() {
    // Each step appends "/folder" plus the current length, e.g. "/folder0" then "/folder8", until
    // the path holds at least 4100 characters; the file name comes last.
    QString path;
    while (path.size() < 4100)
        path += QStringLiteral("/folder%1").arg(path.size());
    return path + QStringLiteral("/BirthNty.Dat");
}

TEST(QtUserDialogs, LongRunsAndLinesAreShortenedInTheMiddleKeepingBothEnds) {
    const QString path = DeepPath();
    // A 200-character line is left whole, while every shortened result is held to at most 400
    // characters.
    const QString sentence = QString(QStringLiteral("生日提醒")).repeated(50); // 200 characters
    const QString words = QString(QStringLiteral("word word ")).repeated(410);
    // Each "a" is followed by a character that takes two UTF-16 units, so a cut in the middle must
    // fall between pairs; isValidUtf16 below checks that no pair was split.
    const QString emoji = QString(QStringLiteral("a\U0001F382")).repeated(40);
    const struct {
        const char* name;
        QString text;
        bool shortened;
    } cases[] = {
        {"deep path", QStringLiteral("打开数据库文件\"%1\"失败！").arg(path), true},
        {"short path", QStringLiteral("打开数据库文件\"/home/u/.local/share/BirthNty.Dat\"失败！"),
         false},
        {"Chinese sentence", sentence, false},
        {"long line of words", words, true},
        {"run of surrogate pairs", emoji, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString shown = ScreenText(c.text.toStdString());
        if (!c.shortened) {
            EXPECT_EQ(shown, c.text);
            continue;
        }
        EXPECT_LE(shown.size(), 400);
        // U+2026, the ellipsis, marks where the middle was cut out, and the first and last 20
        // characters survive on either side of it.
        EXPECT_TRUE(shown.contains(QChar(0x2026)));
        EXPECT_TRUE(shown.startsWith(c.text.left(20))) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(c.text.right(20))) << shown.toStdString();
        EXPECT_TRUE(shown.isValidUtf16());
    }
    // each line is shortened by itself: the lines around a long one stay whole
    const QString lines = ScreenText("第一行\r" + path.toStdString() + "\r\n最后一行");
    EXPECT_TRUE(lines.startsWith(QStringLiteral("第一行\n/folder0/")));
    EXPECT_TRUE(lines.endsWith(QStringLiteral("/BirthNty.Dat\n最后一行")));
}

TEST(QtUserDialogs, BoxNamingAVeryLongPathFitsOnTheScreen) {
    QtUserDialogs dialogs;
    const ModalWatch box([](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        // availableGeometry leaves out space held by panels, so the box must fit in what a window
        // can really use.
        const QRect screen = box->screen()->availableGeometry();
        EXPECT_LE(box->height(), screen.height());
        EXPECT_LE(box->width(), screen.width());
        // The end of the path and its closing quote remain readable after shortening.
        EXPECT_TRUE(box->text().contains(QStringLiteral("/BirthNty.Dat\"")));
        box->button(QMessageBox::Ok)->click();
    });
    dialogs.ShowMessage("打开数据库文件\"" + DeepPath().toStdString() + "\"失败！");
    EXPECT_EQ(box.shown(), 1);
}

TEST(QtUserDialogs, FileFilters) {
    // Each "name|pattern" pair becomes "name (pattern)"; patterns joined by ";" are separated by
    // spaces, and an empty string gives no filters.
    EXPECT_EQ(NameFilters("Tessaly数据库文件|*.dat|所有文件|*.*"),
              (QStringList{"Tessaly数据库文件 (*.dat)", "所有文件 (*.*)"}));
    EXPECT_EQ(NameFilters("文本|*.txt;*.csv"), (QStringList{"文本 (*.txt *.csv)"}));
    EXPECT_TRUE(NameFilters("").isEmpty());
}

// The file dialog as the program opens it lists a folder's kind in Chinese, like its buttons.
TEST(QtUserDialogs, FileDialogSpeaksChinese) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    ASSERT_TRUE(QDir(root.path()).mkdir(QStringLiteral("生日")));
    QString kind;
    QStringList buttons;
    const ModalWatch dialog([&](QWidget* w) {
        auto* model = w->findChild<QFileSystemModel*>();
        ASSERT_NE(model, nullptr);
        // Column 2 of a QFileSystemModel holds the kind of entry. The model fills it in
        // asynchronously, so qWaitFor polls until it is no longer empty.
        const QModelIndex folder = model->index(root.path() + QStringLiteral("/生日"));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return !model->data(folder.siblingAtColumn(2)).toString().isEmpty(); }));
        kind = model->data(folder.siblingAtColumn(2)).toString();
        for (QPushButton* b : w->findChildren<QPushButton*>())
            buttons << b->text();
        qobject_cast<QDialog*>(w)->reject();
    });
    QtUserDialogs dialogs;
    FileDialogRequest request;
    request.mode = FileDialogRequest::Mode::Open;
    request.initialDir = root.path().toStdString();
    // Rejecting the file dialog means no file was chosen, so no value comes back.
    EXPECT_FALSE(dialogs.ChooseFile(request).has_value());
    EXPECT_EQ(dialog.shown(), 1);
    EXPECT_EQ(kind, QStringLiteral("文件夹"));
    EXPECT_TRUE(buttons.contains(QStringLiteral("取消"))) << buttons.join(',').toStdString();
}

// Work running in the background asks the user through the same object: the box and the
// password prompt come up on the GUI thread, and the answers come back to the worker.
TEST(QtUserDialogs, AQuestionFromAnotherThreadIsAskedOnTheGuiThread) {
    QtUserDialogs dialogs;
    // With Repeat::Each the same callback answers every modal dialog, here first the confirmation
    // box and then the password prompt, which is why shown() reaches 2.
    const ModalWatch answers(
        [](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                box->button(QMessageBox::Yes)->click();
            } else if (auto* prompt = qobject_cast<TPasswordDlg*>(modal)) {
                prompt->Password->setText("秘密");
                prompt->OKBtn->click();
            }
        },
        ModalWatch::Repeat::Each);
    DialogButton answer = DialogButton::No;
    std::optional<std::string> typed;
    // Both answers are read only after RunInBackground returns, so the worker has finished writing
    // answer and typed by then.
    RunInBackground([&] {
        answer = dialogs.Confirm("继续吗？", {DialogButton::Yes, DialogButton::No});
        typed = dialogs.AskPassword("请输入密码：");
    });
    EXPECT_EQ(answer, DialogButton::Yes);
    EXPECT_EQ(typed, std::optional<std::string>("秘密"));
    EXPECT_EQ(answers.shown(), 2);
}

} // namespace
} // namespace tessaly
