/*
 * Creates every main-window command from the kCommands table as a QAction owned by the window,
 * then places those actions in the menu bar, the tool bar and the grid's context menu following
 * static layout tables. Builder creates all actions first and finds them by name, so layouts refer
 * to commands only by name, and one action can appear in several places. An entry with a caption
 * of its own gets a proxy action that triggers the command and follows its enabled state. The icon
 * theme fallback is installed before any icon is looked up.
 */
#include "MainActions.h"

#include <QAction>
#include <QHash>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QStandardPaths>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

#include "MainF.h"

namespace tessaly {

namespace {

using C = MainCommand;

// Each name is the key Builder stores the action under, and the name layouts and TMainF's
// findChild look it up by. A repeated name would leave only the later action in the hash. Kind
// decides where the action is attached: ListAction commands go onto the window, so their shortcuts
// work window-wide, and GridEntry commands go onto the grid.
const MainCommand kCommands[] = {
    {.name = "NewAction",
     .caption = "添加",
     .icon = "contact-new",
     .key = Qt::Key_Insert,
     .handler = &TMainF::NewActionExecute},
    {.name = "SaveAction",
     .caption = "保存",
     .icon = "document-save",
     .key = Qt::CTRL | Qt::Key_S,
     .handler = &TMainF::SaveActionExecute,
     .flags = C::DisabledAtStart},
    {.name = "FileExit1",
     .caption = "退出",
     .icon = "application-exit",
     .altIcon = "system-log-out",
     .handler = &TMainF::FileExit1Execute},
    {.name = "HelpAction",
     .caption = "帮助",
     .icon = "help-browser",
     .key = Qt::Key_F1,
     .handler = &TMainF::HelpActionExecute},
    {.name = "AboutAction",
     .caption = "关于",
     .icon = "help-about",
     .altIcon = "dialog-information",
     .handler = &TMainF::AboutActionExecute},
    {.name = "DelAction",
     .caption = "删除",
     .icon = "edit-delete",
     .key = Qt::Key_Delete,
     .handler = &TMainF::DelActionExecute},
    {.name = "SaveAllToAction",
     .caption = "导出当前所有生日...",
     .icon = "document-save-as",
     .handler = &TMainF::SaveAllToActionExecute},
    {.name = "SaveSingToAction",
     .caption = "导出单个生日...",
     .icon = "document-export",
     .altIcon = "x-office-address-book",
     .handler = &TMainF::SaveSingToActionExecute},
    {.name = "LoadAction",
     .caption = "导入生日...",
     .icon = "document-import",
     .altIcon = "document-open",
     .handler = &TMainF::LoadActionExecute},
    {.name = "SendSelAction",
     .caption = "发送选中生日",
     .icon = "mail-forward",
     .handler = &TMainF::SendSelActionExecute},
    {.name = "SendAllAction",
     .caption = "发送所有生日",
     .icon = "mail-send",
     .altIcon = "mail-reply-all",
     .handler = &TMainF::SendAllActionExecute},
    {.name = "SaveAsXLSAction",
     .caption = "以CSV导出当前所有生日(逗号分隔文件)",
     .handler = &TMainF::SaveAsXLSActionExecute},
    {.name = "IcsExportAction",
     .caption = "导出到日历(.ics)...",
     .icon = "x-office-calendar",
     .handler = &TMainF::IcsExportActionExecute},
    {.name = "RecentAction",
     .caption = "最近生日",
     .icon = "x-office-calendar",
     .handler = &TMainF::RecentActionExecute,
     .flags = C::Checkable},
    {.name = "CheckAction", .caption = "检查最新生日", .handler = &TMainF::CheckActionExecute},
    {.name = "UpdateAction",
     .caption = "更新",
     .icon = "system-software-update",
     .handler = &TMainF::UpdateActionExecute},
    {.name = "SearchAction",
     .caption = "搜索",
     .icon = "edit-find",
     .key = Qt::Key_F3,
     .handler = &TMainF::SearchActionExecute},

    {.name = "CalendarSyncAction",
     .caption = "同步到日历服务器...",
     .kind = C::MenuEntry,
     .icon = "x-office-calendar",
     .handler = &TMainF::CalendarSyncActionExecute},
    {.name = "AddressBookImportAction",
     .caption = "从通讯录服务器导入...",
     .kind = C::MenuEntry,
     .icon = "x-office-address-book",
     .handler = &TMainF::AddressBookImportActionExecute},
    {.name = "N49",
     .caption = "导出所有号码列表...",
     .kind = C::MenuEntry,
     .handler = &TMainF::N49Click},
    {.name = "N56",
     .caption = "导出当前结果...",
     .kind = C::MenuEntry,
     .handler = &TMainF::N56Click},
    {.name = "VCardExport",
     .caption = "导出为电子名片(.vcf)...",
     .kind = C::MenuEntry,
     .handler = &TMainF::VCardExportClick},
    {.name = "N58", .caption = "批量删除 ", .kind = C::MenuEntry, .handler = &TMainF::N58Click},
    {.name = "N64",
     .caption = "删除过期的辅助提醒",
     .kind = C::MenuEntry,
     .handler = &TMainF::N64Click},
    {.name = "N25", .caption = "选项...", .kind = C::MenuEntry, .handler = &TMainF::N25Click},
    {.name = "N33", .caption = "官方网站", .kind = C::MenuEntry, .handler = &TMainF::N33Click},
    {.name = "N54", .caption = "软件论坛", .kind = C::MenuEntry, .handler = &TMainF::N54Click},
    {.name = "N57", .caption = "自分析性别", .kind = C::MenuEntry, .handler = &TMainF::N57Click},
    {.name = "N62",
     .caption = "为当前记录创建所有辅助提醒记录",
     .kind = C::GridEntry,
     .key = Qt::CTRL | Qt::Key_X,
     .handler = &TMainF::N62Click},
    {.name = "N52",
     .caption = "创建百日提醒",
     .kind = C::GridEntry,
     .key = Qt::CTRL | Qt::Key_Q,
     .handler = &TMainF::N52Click},
    {.name = "N35",
     .caption = "创建满月提醒",
     .kind = C::GridEntry,
     .key = Qt::CTRL | Qt::Key_W,
     .handler = &TMainF::N35Click},
    {.name = "N50",
     .caption = "创建半年提醒",
     .kind = C::GridEntry,
     .key = Qt::CTRL | Qt::Key_D,
     .handler = &TMainF::N50Click},
    {.name = "N91",
     .caption = "创建9个月提醒",
     .kind = C::GridEntry,
     .key = Qt::CTRL | Qt::Key_F,
     .handler = &TMainF::N91Click,
     .flags = C::Hidden},
    {.name = "ToolButton7",
     .caption = "服务支持",
     .kind = C::ToolButton,
     .icon = "help-browser",
     .handler = &TMainF::N54Click},
};

// One entry of a menu: a separator (no name), a command, a command under a caption of its own,
// or a submenu (no command).
struct MenuItem {
    const char* name = nullptr;    // the command's or the submenu's name; nullptr: a separator
    const char* caption = nullptr; // replaces the command's caption; a submenu's title
    const char* entry = nullptr;   // the entry's own name, where it shows another caption
    // A non-empty span makes this item a submenu; Fill recurses into it.
    std::span<const MenuItem> items = {};
};

// All members are null, so Fill takes it as a separator because its name is nullptr.
constexpr MenuItem kSeparator{};

// Items with a caption show the command through a proxy action named by the third field, for
// example "N13" for SaveAllToAction under a shorter caption.
const MenuItem kFileMenu[] = {
    {"N49"},
    {"SaveAllToAction", "导出所有生日...", "N13"},
    {"N56"},
    {"SaveSingToAction"},
    {"LoadAction"},
    kSeparator,
    {"SaveAsXLSAction", "以CSV导出所有生日(逗号分隔文件)", "CSV1"},
    {"IcsExportAction"},
    {"VCardExport"},
    {"CalendarSyncAction"},
    {"AddressBookImportAction"},
    kSeparator,
    {"FileExit1"},
};
const MenuItem kEditMenu[] = {{"DelAction"}, kSeparator, {"N58"}, {"N64"}};
const MenuItem kSendMenu[] = {{"SendSelAction"}, {"SendAllAction"}};
// The send commands sit in a submenu here. Because actions are shared, they are the same QActions
// the popup menu shows.
const MenuItem kFunctionMenu[] = {
    {"NewAction"}, {"SaveAction"}, kSeparator, {"N36", "发送", nullptr, kSendMenu}};
const MenuItem kViewMenu[] = {{"RecentAction"}, {"CheckAction"}};
const MenuItem kSettingsMenu[] = {{"N25"}};
const MenuItem kHelpMenu[] = {
    {"HelpAction"}, kSeparator, {"UpdateAction", "看看程序更新没有", "N32"},
    {"N33"},        {"N54"},    {"AboutAction", "关于这个程序", "N10"},
};

struct MainMenu {
    const char* title;
    std::span<const MenuItem> items;
};

// Menus are added to the menu bar in this order, left to right.
const MainMenu kMainMenu[] = {
    {"文件", kFileMenu}, {"编辑", kEditMenu},     {"功能", kFunctionMenu},
    {"查看", kViewMenu}, {"设置", kSettingsMenu}, {"帮助", kHelpMenu},
};

// Reminders derived from the current record (N91 has its shortcut only).
const MenuItem kReminderMenu[] = {{"N62"}, {"N52"}, {"N35"}, {"N50"}, {"N91"}};
// N91 carries the Hidden flag, so Fill leaves it out of the reminder submenu; its Ctrl+F shortcut
// still reaches it once it is added to the grid.
const MenuItem kPopupMenu[] = {
    {"DelAction"},       kSeparator, {"SendSelAction"},
    {"SendAllAction"},   kSeparator, {"SaveSingToAction"},
    {"SaveAllToAction"}, kSeparator, {"N61", "辅助提醒", nullptr, kReminderMenu},
    kSeparator,          {"N57"},
};

// The tool bar, left to right; nullptr is a separator.
const char* const kToolBar[] = {"NewAction",    "DelAction",    "SaveAction", nullptr,
                                "RecentAction", "SearchAction", nullptr,      "FileExit1",
                                "UpdateAction", nullptr,        "ToolButton7"};

// Every tool button gets this fixed size, with the icon drawn above the text.
constexpr QSize kToolButtonSize(67, 46);
constexpr QSize kToolIconSize(24, 24);
constexpr char kFallbackTheme[] = "Tango";

// A command without an icon name gets an empty icon. With altIcon, that theme icon is used when
// the first name is not found.
QIcon CommandIcon(const MainCommand& c) {
    if (!c.icon) return {};
    return c.altIcon ? QIcon::fromTheme(c.icon, QIcon::fromTheme(c.altIcon))
                     : QIcon::fromTheme(c.icon);
}

// Key_unknown leaves the action without a shortcut. A command with no handler is created disabled
// and connected to nothing. DisabledAtStart also creates it disabled, until its owner enables it.
// The lambda copies the member pointer and calls it on the window that owns the action.
QAction* MakeAction(TMainF& window, const MainCommand& c) {
    auto* action = new QAction(QString::fromUtf8(c.caption), &window);
    action->setObjectName(c.name);
    action->setIcon(CommandIcon(c));
    if (c.key.key() != Qt::Key_unknown) action->setShortcut(QKeySequence(c.key));
    action->setCheckable(c.flags & C::Checkable);
    action->setEnabled(c.handler && !(c.flags & C::DisabledAtStart));
    if (c.handler) {
        // A checkable action has inverted its checked state (the mode) before it triggers.
        QObject::connect(action, &QAction::triggered, &window,
                         [&window, handler = c.handler] { (window.*handler)(); });
    }
    return action;
}

// A menu entry that shows a command under a caption of its own and follows its enabled state.
QAction* MakeEntry(TMainF& window, QAction* command, const MenuItem& item) {
    auto* entry = new QAction(command->icon(), QString::fromUtf8(item.caption), &window);
    entry->setObjectName(item.entry);
    entry->setEnabled(command->isEnabled());
    QObject::connect(entry, &QAction::triggered, command, &QAction::trigger);
    QObject::connect(command, &QAction::changed, entry,
                     [entry, command] { entry->setEnabled(command->isEnabled()); });
    return entry;
}

class Builder {
public:
    // Actions are created once, in table order, before any layout refers to them.
    Builder(TMainF& window) : window_(window) {
        for (const MainCommand& c : MainCommands()) {
            QAction* action = MakeAction(window, c);
            actions_.insert(c.name, action);
            hidden_.insert(c.name, c.flags & C::Hidden);
            if (c.kind == C::ListAction) window.addAction(action);
        }
    }

    // Returns nullptr for a name not in the table, because QHash::value gives a
    // default-constructed value.
    QAction* Action(const char* name) const { return actions_.value(name); }

    // The tests run in order: no name gives a separator, items give a submenu titled by the
    // caption, a caption gives a proxy entry, and otherwise the action itself is added. The Hidden
    // check applies only to that last case.
    void Fill(QMenu* menu, std::span<const MenuItem> items) const {
        for (const MenuItem& item : items) {
            if (!item.name) {
                menu->addSeparator();
            } else if (!item.items.empty()) {
                QMenu* sub = menu->addMenu(QString::fromUtf8(item.caption));
                sub->setObjectName(item.name);
                Fill(sub, item.items);
            } else if (item.caption) {
                menu->addAction(MakeEntry(window_, Action(item.name), item));
            } else if (!hidden_.value(item.name)) {
                menu->addAction(Action(item.name));
            }
        }
    }

private:
    TMainF& window_;
    QHash<QString, QAction*> actions_;
    QHash<QString, bool> hidden_;
};

} // namespace

std::span<const MainCommand> MainCommands() {
    return kCommands;
}

// Adds every "icons" folder found under the generic data locations to the theme search paths,
// skipping duplicates. It then names the fallback theme.
void UseIconThemeFallback() {
    // Platforms without a desktop theme (offscreen, minimal) search no system folder.
    QStringList paths = QIcon::themeSearchPaths();
    for (const QString& folder : QStandardPaths::locateAll(
             QStandardPaths::GenericDataLocation, "icons", QStandardPaths::LocateDirectory))
        if (!paths.contains(folder)) paths << folder;
    QIcon::setThemeSearchPaths(paths);
    QIcon::setFallbackThemeName(kFallbackTheme);
    // Without a desktop there is no theme at all, and the fallback is only asked through one.
    if (QIcon::themeName().isEmpty()) QIcon::setThemeName(kFallbackTheme);
}

// The fallback is set up first so that CommandIcon resolves against it when Builder creates the
// actions.
void BuildMainCommands(TMainF& window, QTableView* grid) {
    UseIconThemeFallback();
    const Builder builder(window);

    for (const MainMenu& m : kMainMenu)
        builder.Fill(window.menuBar()->addMenu(m.title), m.items);

    auto* toolBar = new QToolBar(QStringLiteral("工具栏"), &window);
    toolBar->setObjectName("ToolBar1");
    toolBar->setMovable(false);
    // The tool bar stays in place: no right click on the bars offers to hide it.
    window.setContextMenuPolicy(Qt::NoContextMenu);
    toolBar->setIconSize(kToolIconSize);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    window.addToolBar(toolBar);
    for (const char* name : kToolBar) {
        if (!name) {
            toolBar->addSeparator();
            continue;
        }
        toolBar->addAction(builder.Action(name));
        // widgetForAction returns the button the tool bar made for the action just added, which
        // then gets its fixed size.
        toolBar->widgetForAction(builder.Action(name))->setFixedSize(kToolButtonSize);
    }
    // The button is given the command's name as well, so it can be found as a widget and not only
    // as an action.
    toolBar->widgetForAction(builder.Action("ToolButton7"))->setObjectName("ToolButton7");
    // Qt's button for the tools a narrow window cannot show has no text: a screen reader needs
    // a name for it.
    if (auto* more = toolBar->findChild<QToolButton*>("qt_toolbar_ext_button"))
        more->setAccessibleName(QStringLiteral("更多工具"));

    auto* popup = new QMenu(&window);
    popup->setObjectName("PopupMenu1");
    builder.Fill(popup, kPopupMenu);
    // GridEntry actions are attached to the grid with WidgetWithChildrenShortcut, so their
    // shortcuts fire only while focus is inside the grid.
    for (const MainCommand& c : MainCommands()) {
        if (c.kind != C::GridEntry) continue;
        QAction* action = builder.Action(c.name);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        grid->addAction(action);
    }
    // The position comes in the coordinates of the grid's viewport.
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // The row under the cursor becomes current before the popup opens, so its commands act on the
    // clicked row. A click below the last row keeps the current row. mapToGlobal is taken from the
    // viewport because that is where the position is measured.
    QObject::connect(grid, &QWidget::customContextMenuRequested, popup, [grid, popup](QPoint at) {
        const QModelIndex row = grid->indexAt(at);
        if (row.isValid()) grid->setCurrentIndex(row);
        popup->popup(grid->viewport()->mapToGlobal(at));
    });
}

} // namespace tessaly
