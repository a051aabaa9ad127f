// The main window's commands in one table: the actions of ActionList1, the plain entries of the
// menus and the tool button "服务支持", each with its caption, icon, shortcut and handler; and the
// layouts of the main menu, the tool bar and the grid's context menu that show them.
#pragma once

#include <QKeySequence>
#include <span>

class QTableView;

namespace tessaly {

class TMainF;
using MainHandler = void (TMainF::*)();

struct MainCommand {
    enum Kind {
        ListAction, // an action of ActionList1: its shortcut works anywhere in the window
        MenuEntry,  // an entry of a menu without an action
        GridEntry,  // an entry of the grid's context menu whose shortcut works in the grid
        ToolButton, // a tool button without an action
    };
    enum Flag : unsigned {
        Checkable = 1,
        DisabledAtStart = 2, // the command's owner enables it when it applies
        Hidden = 8,          // in no menu; only its shortcut reaches it
    };
    const char* name; // the QAction's object name
    const char* caption;
    Kind kind = ListAction;
    const char* icon = nullptr;    // freedesktop icon name
    const char* altIcon = nullptr; // a name the packaged fallback theme has where it lacks `icon`
    QKeyCombination key = Qt::Key_unknown; // Key_unknown: no shortcut
    MainHandler handler = nullptr; // nullptr: not bound in this build, and the command is disabled
    unsigned flags = 0;
};

std::span<const MainCommand> MainCommands();

// Creates every command as a QAction child of `window`, the menus of its menu bar, the tool bar
// ToolBar1 and the context menu PopupMenu1 of `grid`, whose right click makes the row under
// the mouse current first.
void BuildMainCommands(TMainF& window, QTableView* grid);

// Desktops without an icon theme, or with one that lacks an icon, take it from the packaged one.
void UseIconThemeFallback();

} // namespace tessaly
