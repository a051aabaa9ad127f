// The user manual as the build writes it: every page and picture a page names is there, every
// page is reached from the first one, and every command of the menus, the tool bar and the
// list's context menu is described under the caption the window shows.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QToolBar>

#include <set>

#include "MainActions.h"
#include "MainF.h"
#include "Manual.h"
#include "StoreFixture.h"

namespace tessaly {
namespace {

const QString kManualDir = QStringLiteral(TESSALY_MANUAL_DIR);

QString ReadPage(const QString& name) {
    QFile file(kManualDir + "/" + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return QString::fromUtf8(file.readAll());
}

QStringList Pages() {
    return QDir(kManualDir).entryList({"*.html"}, QDir::Files, QDir::Name);
}

// The addresses of a page's links and pictures that lead into the manual, without anchors.
std::set<QString> LocalTargets(const QString& html) {
    static const QRegularExpression ref(R"re((?:href|src)="([^"#]*)(?:#[^"]*)?")re");
    std::set<QString> targets;
    for (const auto& m : ref.globalMatch(html)) {
        const QString target = m.captured(1);
        if (!target.isEmpty() && !target.contains(':')) targets.insert(target);
    }
    return targets;
}

TEST(Manual, EveryNamedPageAndPictureExistsAndEveryPageIsReached) {
    ASSERT_TRUE(Pages().contains(kManualIndexPage));
    ASSERT_TRUE(Pages().contains(kManualHelpPage));
    std::set<QString> linked;
    int pictures = 0;
    for (const QString& page : Pages()) {
        const QString html = ReadPage(page);
        for (const QString& target : LocalTargets(html)) {
            EXPECT_TRUE(QFile::exists(kManualDir + "/" + target))
                << page.toStdString() << " names " << target.toStdString();
            linked.insert(target);
            if (target.endsWith(".png")) ++pictures;
        }
    }
    EXPECT_GT(pictures, 0);
    for (const QString& page : Pages()) {
        if (page == kManualIndexPage) continue;
        EXPECT_TRUE(linked.count(page)) << page.toStdString() << " is reached from no page";
    }
}

class ManualCommands : public test::StoreFixture {};

void CollectCaptions(const QList<QAction*>& actions, std::set<QString>& captions) {
    for (const QAction* a : actions) {
        if (a->isSeparator()) continue;
        captions.insert(a->text().trimmed());
        if (a->menu()) CollectCaptions(a->menu()->actions(), captions);
    }
}

TEST_F(ManualCommands, EveryCaptionOfTheWindowsCommandsIsInTheManual) {
    ASSERT_TRUE(Dm().LoadDB(store::DatabaseKey(""), ""));
    TMainF window(*settings, Dm(), ui, "1.2.3.4");
    std::set<QString> captions;
    for (const MainCommand& c : MainCommands())
        captions.insert(QString::fromUtf8(c.caption).trimmed());
    CollectCaptions(window.menuBar()->actions(), captions);
    CollectCaptions(window.findChild<QToolBar*>("ToolBar1")->actions(), captions);
    CollectCaptions(window.findChild<QMenu*>("PopupMenu1")->actions(), captions);
    ASSERT_GT(captions.size(), 30u);

    QString text;
    static const QRegularExpression tag("<[^>]*>");
    for (const QString& page : Pages())
        text += ReadPage(page).remove(tag);
    for (const QString& caption : captions)
        EXPECT_TRUE(text.contains(caption))
            << "the manual does not describe " << caption.toStdString();
}

} // namespace
} // namespace tessaly
