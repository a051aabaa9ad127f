// Renders the main window over a few sample records to a PNG, for the README; when a second
// file is named, its menus side by side: the six menus of the menu bar and the grid's context
// menu with its submenu; when a third is named, the recent list of a whole year from today. Runs
// in the environment it is given: point HOME and the XDG variables at a scratch folder first.
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QTimer>

#include <vector>

#include <cstdio>

#include "MainF.h"
#include "RenderMachine.h"
#include "guisupport/DesktopPalettes.h"
#include "guisupport/GuiFont.h"
#include "platform/Paths.h"
#include "platform/VersionText.h"

using namespace tessaly;

namespace {

// Each menu under its title, left to right: the menu bar's in one row, the context menu and
// its submenu in the next.
QPixmap RenderMenus(const QMainWindow& window) {
    using Row = std::vector<std::pair<QString, QPixmap>>;
    const auto shot = [](const QString& title, QMenu* menu) {
        menu->ensurePolished();
        menu->adjustSize();
        return std::make_pair(title, menu->grab());
    };
    Row bar, context;
    for (QAction* m : window.menuBar()->actions())
        bar.push_back(shot(m->text(), m->menu()));
    auto* popup = window.findChild<QMenu*>("PopupMenu1");
    context.push_back(shot(QStringLiteral("列表的右键菜单"), popup));
    context.push_back(shot(QStringLiteral("辅助提醒"), popup->findChild<QMenu*>("N61")));

    constexpr int kGap = 16, kTitle = 28;
    const auto rowWidth = [&](const Row& row) {
        int w = kGap;
        for (const auto& [title, pixmap] : row)
            w += pixmap.width() + kGap;
        return w;
    };
    const auto rowHeight = [&](const Row& row) {
        int h = 0;
        for (const auto& [title, pixmap] : row)
            h = std::max(h, pixmap.height());
        return kTitle + h + kGap;
    };
    QPixmap sheet(std::max(rowWidth(bar), rowWidth(context)), rowHeight(bar) + rowHeight(context));
    sheet.fill(window.palette().window().color());
    QPainter painter(&sheet);
    painter.setFont(window.font());
    int y = 0;
    for (const Row* row : {&bar, &context}) {
        int x = kGap;
        for (const auto& [title, pixmap] : *row) {
            painter.drawText(QRect(x, y, pixmap.width(), kTitle), Qt::AlignLeft | Qt::AlignVCenter,
                             title);
            painter.drawPixmap(x, y + kTitle, pixmap);
            x += pixmap.width() + kGap;
        }
        y += rowHeight(*row);
    }
    return sheet;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: render_mainwindow OUT.png [MENUS.png [RECENT.png]]\n");
        return 2;
    }
    QApplication app(argc, argv);
    tessaly::UsePaletteFromEnvironment(app);
    QApplication::setFont(SongFont(15));
    RenderMachine machine;
    store::TDM1& dm = *machine.dm;
    if (!dm.LoadDB(store::DatabaseKey(""), "")) return 1;
    if (dm.BtdNtyADOQuery.IsEmpty()) {
        machine.AddSample(SampleRecord("张伟", 1990, 3, 12, true, "13800138000",
                                       "大学同学，喜欢喝茶。\r\n2025-3-12 10:30 消费120分",
                                       "VIP0086", "120"));
        machine.AddSample(SampleRecord("李娜", 1987, -6, 18, false, "13912345678"));
        machine.AddSample(SampleRecord("王芳", 2024, 8, 8, true, ""));
        machine.AddSample(SampleRecord("刘洋", 1978, 11, 5, false, "13698765432"));
        machine.AddSample(SampleRecord("陈静", 1995, 12, 24, true, "15011112222"));
        machine.AddSample(SampleRecord("赵磊", 1969, 1, 1, false, ""));
        machine.AddSample(SampleRecord("孙丽", 1988, 2, 29, true, "13700001111"));
        if (!dm.LoadDB(store::DatabaseKey(""), "")) return 1;
    }
    TMainF window(machine.settings, dm, machine.dialogs,
                  platform::GetFileVersionText(platform::GetModuleFilePath()));
    window.resize(800, 480);
    window.show();
    QTimer::singleShot(200, &window, [&] {
        bool saved = window.grab().save(QString::fromLocal8Bit(argv[1]), "PNG");
        if (argc >= 3)
            saved = RenderMenus(window).save(QString::fromLocal8Bit(argv[2]), "PNG") && saved;
        if (argc == 4) {
            // A window of a whole year holds every sample, each on its next birthday.
            machine.settings.NotifyDays = 365;
            window.findChild<QAction*>("RecentAction")->trigger();
            saved = window.grab().save(QString::fromLocal8Bit(argv[3]), "PNG") && saved;
        }
        QApplication::exit(saved ? 0 : 1);
    });
    return QApplication::exec();
}
