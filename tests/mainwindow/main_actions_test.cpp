// The main window's commands: what the menus, the tool bar and the grid's context menu show,
// which command is enabled, and the small commands (support page, updater, resize timer).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <map>
#include <set>

#include "BirthdayListModel.h"
#include "FindChild.h"
#include "MainActions.h"
#include "MainF.h"
#include "StoreFixture.h"

namespace tessaly {
namespace {

// Menu entries that show a command under a caption of their own.
const std::map<std::string, std::string> kShownAs = {
    {"N13", "SaveAllToAction"},
    {"CSV1", "SaveAsXLSAction"},
    {"N32", "UpdateAction"},
    {"N10", "AboutAction"},
};

// One line per entry: name, caption in quotes, shortcut; "---" for a separator; a submenu's
// entries indented below it.
void Dump(const QList<QAction*>& actions, int depth, QString& out) {
    for (const QAction* a : actions) {
        out += QString(depth * 2, ' ');
        if (a->isSeparator()) {
            out += "---\n";
            continue;
        }
        const QString name = a->menu() ? a->menu()->objectName() : a->objectName();
        out += name + " \"" + a->text() + "\"";
        if (!a->shortcut().isEmpty()) out += " " + a->shortcut().toString();
        if (!a->isVisible()) out += " (hidden)";
        out += "\n";
        if (a->menu()) Dump(a->menu()->actions(), depth + 1, out);
    }
}

class MainActionsTest : public test::StoreFixture {
protected:
    void Open(int records = 0) {
        ASSERT_TRUE(Dm().LoadDB(store::DatabaseKey(""), ""));
        for (int i = 0; i < records; ++i) {
            store::TPersonInfoRecord r;
            r.FName = "人" + std::to_string(i);
            r.BYear = "1990";
            r.BMonth = "3";
            r.BDay = std::to_string(i + 1);
            r.FGregorian = true;
            ASSERT_TRUE(Dm().InsertPersonRecord(r));
        }
        ASSERT_TRUE(Dm().LoadDB(store::DatabaseKey(""), ""));
        window = std::make_unique<TMainF>(*settings, Dm(), ui, "1.2.3.4");
    }
    QAction* Action(const char* name) const { return window->findChild<QAction*>(name); }
    QMenu* Popup() const { return window->findChild<QMenu*>("PopupMenu1"); }
    QToolBar* ToolBar() const { return window->findChild<QToolBar*>("ToolBar1"); }

    std::unique_ptr<TMainF> window;
};

TEST_F(MainActionsTest, MainMenuShowsTheCommandsInOrder) {
    Open();
    QString menus;
    for (const QAction* m : window->menuBar()->actions()) {
        menus += m->text() + "\n";
        Dump(m->menu()->actions(), 1, menus);
    }
    EXPECT_EQ(menus.toStdString(), R"menus(文件
  N49 "导出所有号码列表..."
  N13 "导出所有生日..."
  N56 "导出当前结果..."
  SaveSingToAction "导出单个生日..."
  LoadAction "导入生日..."
  ---
  CSV1 "以CSV导出所有生日(逗号分隔文件)"
  IcsExportAction "导出到日历(.ics)..."
  VCardExport "导出为电子名片(.vcf)..."
  CalendarSyncAction "同步到日历服务器..."
  AddressBookImportAction "从通讯录服务器导入..."
  ---
  FileExit1 "退出"
编辑
  DelAction "删除" Del
  ---
  N58 "批量删除 "
  N64 "删除过期的辅助提醒"
功能
  NewAction "添加" Ins
  SaveAction "保存" Ctrl+S
  ---
  N36 "发送"
    SendSelAction "发送选中生日"
    SendAllAction "发送所有生日"
查看
  RecentAction "最近生日"
  CheckAction "检查最新生日"
设置
  N25 "选项..."
帮助
  HelpAction "帮助" F1
  ---
  N32 "看看程序更新没有"
  N33 "官方网站"
  N54 "软件论坛"
  N10 "关于这个程序"
)menus");
    EXPECT_TRUE(Action("RecentAction")->isCheckable());
    EXPECT_EQ(Action("SearchAction")->shortcut(), QKeySequence(Qt::Key_F3));
}

TEST_F(MainActionsTest, ContextMenuOfTheGridAndItsShortcuts) {
    Open();
    QString popup;
    Dump(Popup()->actions(), 0, popup);
    EXPECT_EQ(popup.toStdString(), R"(DelAction "删除" Del
---
SendSelAction "发送选中生日"
SendAllAction "发送所有生日"
---
SaveSingToAction "导出单个生日..."
SaveAllToAction "导出当前所有生日..."
---
N61 "辅助提醒"
  N62 "为当前记录创建所有辅助提醒记录" Ctrl+X
  N52 "创建百日提醒" Ctrl+Q
  N35 "创建满月提醒" Ctrl+W
  N50 "创建半年提醒" Ctrl+D
---
N57 "自分析性别"
)");
    // The reminder shortcuts work while the grid has the focus; the nine-month one has no
    // menu entry but keeps its shortcut.
    for (const char* name : {"N62", "N52", "N35", "N50", "N91"}) {
        QAction* a = Action(name);
        ASSERT_NE(a, nullptr) << name;
        EXPECT_TRUE(test::Child<QTableView>(*window, "DBGrid1")->actions().contains(a)) << name;
        EXPECT_EQ(a->shortcutContext(), Qt::WidgetWithChildrenShortcut) << name;
        EXPECT_TRUE(a->isVisible()) << name;
    }
    EXPECT_EQ(Action("N91")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
}

TEST_F(MainActionsTest, ToolBarButtonsCarryCaptionsUnderIcons) {
    Open();
    QToolBar* bar = ToolBar();
    ASSERT_NE(bar, nullptr);
    QStringList order;
    for (QAction* a : bar->actions()) {
        if (a->isSeparator()) {
            order << "|";
            continue;
        }
        order << a->objectName();
        auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(a));
        ASSERT_NE(button, nullptr) << a->objectName().toStdString();
        EXPECT_EQ(button->size(), QSize(67, 46)) << a->objectName().toStdString();
        EXPECT_FALSE(a->icon().isNull()) << a->objectName().toStdString();
    }
    EXPECT_EQ(order,
              (QStringList{"NewAction", "DelAction", "SaveAction", "|", "RecentAction",
                           "SearchAction", "|", "FileExit1", "UpdateAction", "|", "ToolButton7"}));
    EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    EXPECT_EQ(bar->iconSize(), QSize(24, 24));
    EXPECT_EQ(Action("ToolButton7")->text(), "服务支持");
    EXPECT_NE(bar->findChild<QToolButton*>("ToolButton7"), nullptr);

    // A right click on the bars offers no menu that would hide the tool bar.
    window->show();
    bool offered = false;
    QTimer::singleShot(100, [&] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            offered = true;
            popup->close();
        }
    });
    for (QWidget* bars : {static_cast<QWidget*>(bar), static_cast<QWidget*>(window->menuBar())}) {
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(2, 2),
                                bars->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(bars, &click);
    }
    QTest::qWait(200);
    EXPECT_FALSE(offered);
}

TEST_F(MainActionsTest, ActionListAndItsIcons) {
    Open();
    QStringList list;
    for (const QAction* a : window->actions())
        list << a->objectName();
    EXPECT_EQ(list,
              (QStringList{"NewAction", "SaveAction", "FileExit1", "HelpAction", "AboutAction",
                           "DelAction", "SaveAllToAction", "SaveSingToAction", "LoadAction",
                           "SendSelAction", "SendAllAction", "SaveAsXLSAction", "IcsExportAction",
                           "RecentAction", "CheckAction", "UpdateAction", "SearchAction"}));
    // Every action with an image finds it, here in the packaged theme (no desktop runs).
    for (const QAction* a : window->actions()) {
        const bool imageless =
            a->objectName() == "SaveAsXLSAction" || a->objectName() == "CheckAction";
        EXPECT_EQ(a->icon().availableSizes().isEmpty(), imageless) << a->objectName().toStdString();
    }
}

TEST_F(MainActionsTest, EnabledWhereTheCommandCanRun) {
    Open(1);
    // Save waits for an edit; the rest runs once its handler is bound (the record commands while
    // the list has a row).
    const std::set<std::string> disabledByDesign = {"SaveAction"};
    std::vector<std::string> names;
    for (const MainCommand& c : MainCommands())
        names.push_back(c.name);
    for (const auto& [entry, command] : kShownAs)
        names.push_back(entry);
    for (const std::string& name : names) {
        const QAction* a = Action(name.c_str());
        ASSERT_NE(a, nullptr) << name;
        const std::string command = kShownAs.contains(name) ? kShownAs.at(name) : name;
        const bool expected = !disabledByDesign.contains(command);
        EXPECT_EQ(a->isEnabled(), expected) << name;
    }
    EXPECT_TRUE(Action("HelpAction")->isVisible());

    // A menu entry under a caption of its own follows its command.
    Action("UpdateAction")->setEnabled(false);
    EXPECT_FALSE(Action("N32")->isEnabled());
    Action("UpdateAction")->setEnabled(true);
    EXPECT_TRUE(Action("N32")->isEnabled());
}

// Every command runs something; this names any that does not.
TEST_F(MainActionsTest, EveryCommandHasAHandler) {
    std::set<std::string> unbound;
    for (const MainCommand& c : MainCommands())
        if (!c.handler) unbound.insert(c.name);
    EXPECT_EQ(unbound, std::set<std::string>{});
}

TEST_F(MainActionsTest, SupportEntriesOpenTheConfiguredPage) {
    settings->SupportPage = "https://support.example.org/forum";
    Open();
    for (const char* name : {"N33", "N54", "ToolButton7"})
        Action(name)->trigger();
    EXPECT_EQ(launcher.opened, std::vector<std::string>(3, "https://support.example.org/forum"));
    EXPECT_TRUE(ui.Texts().empty());
}

// Without a support page the support entries open the manual's page on getting help, and help
// and F1 its first page: here the manual a build writes beside the program folder.
TEST_F(MainActionsTest, HelpAndSupportOpenTheManualBesideTheProgramFolder) {
    Open();
    Action("HelpAction")->trigger();
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"找不到使用手册，请重新安装程序。"});
    EXPECT_TRUE(launcher.opened.empty());

    ui.Clear();
    const std::string manual = sandbox.programFolder() + "../manual/";
    test::WriteFile(manual + "index.html", "<html></html>");
    test::WriteFile(manual + "help.html", "<html></html>");
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window.get(), Qt::Key_F1);
    for (const char* name : {"N33", "N54", "ToolButton7"})
        Action(name)->trigger();
    EXPECT_EQ(launcher.opened,
              (std::vector<std::string>{manual + "index.html", manual + "help.html",
                                        manual + "help.html", manual + "help.html"}));
    EXPECT_TRUE(ui.Texts().empty());
}

// A build's manager says so on "更新"; at start nothing is started and nothing said.
TEST_F(MainActionsTest, UpdateTellsOfTheBuildAndTheStartStaysSilent) {
    settings->auto_check_update = true;
    Open(2);
    EXPECT_TRUE(launcher.started.empty());
    EXPECT_TRUE(ui.Texts().empty());

    Action("N32")->trigger(); // the help menu's "看看程序更新没有"
    ASSERT_EQ(ui.Texts().size(), 1u);
    EXPECT_NE(ui.Texts()[0].find("从源代码构建的Tessaly，版本1.2.3.4"), std::string::npos)
        << ui.Texts()[0];
    EXPECT_TRUE(launcher.started.empty());
}

TEST_F(MainActionsTest, ResizeHoldsTheCalendarBackForHalfASecond) {
    Open();
    ASSERT_NE(test::Child<QTimer>(*window, "Timer1"), nullptr);
    EXPECT_EQ(test::Child<QTimer>(*window, "Timer1")->interval(), 500);
    EXPECT_TRUE(test::Child<QTimer>(*window, "Timer1")->isActive()); // running from the start
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !test::Child<QTimer>(*window, "Timer1")->isActive(); }, 5000));

    window->show();
    window->resize(window->width() + 40, window->height() + 30);
    QApplication::processEvents();
    EXPECT_TRUE(window->Resizing());
    EXPECT_TRUE(test::Child<QTimer>(*window, "Timer1")->isActive());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->Resizing(); }, 5000));
    EXPECT_FALSE(test::Child<QTimer>(*window, "Timer1")->isActive());
}

TEST_F(MainActionsTest, ShortcutsAndTheGridsRightClick) {
    Open(3);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));

    test::Child<QTableView>(*window, "DBGrid1")->setFocus();
    QTest::keyClick(test::Child<QTableView>(*window, "DBGrid1"), Qt::Key_F3);
    EXPECT_TRUE(window->SearchBarShown());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->SearchAnimating(); }, 5000));

    // Delete removes a character in the search edit and deletes the record in the grid; a
    // reminder shortcut works in the grid only.
    QAction* del = Action("DelAction");
    QAction* reminder = Action("N35");
    QSignalSpy deletes(del, &QAction::triggered);
    QSignalSpy reminders(reminder, &QAction::triggered);
    test::Child<QLineEdit>(*window, "Edit1")->setText("abc");
    // Nothing matches, which disables the record commands; enabled, the keys must still miss them.
    del->setEnabled(true);
    reminder->setEnabled(true);
    test::Child<QLineEdit>(*window, "Edit1")->setFocus();
    test::Child<QLineEdit>(*window, "Edit1")->setCursorPosition(0);
    QTest::keyClick(test::Child<QLineEdit>(*window, "Edit1"), Qt::Key_Delete);
    QTest::keyClick(test::Child<QLineEdit>(*window, "Edit1"), Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(test::Child<QLineEdit>(*window, "Edit1")->text(), "bc");
    EXPECT_EQ(deletes.count(), 0);
    EXPECT_EQ(reminders.count(), 0);
    test::Child<QLineEdit>(*window, "Edit1")
        ->clear(); // the whole list again, with a record to delete
    ui.Answer(DialogButton::No);
    test::Child<QTableView>(*window, "DBGrid1")->setFocus();
    QTest::keyClick(test::Child<QTableView>(*window, "DBGrid1"), Qt::Key_Delete);
    QTest::keyClick(test::Child<QTableView>(*window, "DBGrid1"), Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(deletes.count(), 1);
    EXPECT_EQ(reminders.count(), 1);
    EXPECT_EQ(Dm().BtdNtyADOQuery.RecordCount(), 3); // the deletion was answered No

    // A right click makes the row under the mouse current, then shows the context menu.
    const QRect third =
        test::Child<QTableView>(*window, "DBGrid1")->visualRect(window->Model()->index(2, 0));
    emit test::Child<QTableView>(*window, "DBGrid1")->customContextMenuRequested(third.center());
    EXPECT_EQ(Dm().BtdNtyADOQuery.RecNo(), 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Popup()->isVisible(); }, 5000));
    Popup()->hide();

    Action("FileExit1")->trigger();
    EXPECT_FALSE(window->isVisible());
}

} // namespace
} // namespace tessaly
