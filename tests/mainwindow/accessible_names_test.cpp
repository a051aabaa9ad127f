// What a screen reader finds in the windows: every control in the accessible tree of the main
// window, the new-birthday dialog and the options dialog has a name, and the date picker tells
// its date as text. The tree is walked in process, through the same interfaces Qt's AT-SPI
// bridge serves.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QWidget>

#include <set>

#include "Companions.h"
#include "MainF.h"
#include "NewBthDayF.h"
#include "OptionsForm.h"
#include "StoreFixture.h"
#include "TQMVDatePicker.h"
#include "lunacore.h"

namespace tessaly {
namespace {

// The roles of controls a user operates; panes, labels and scroll bars are left out.
const std::set<QAccessible::Role> kControls = {
    QAccessible::EditableText, QAccessible::PushButton, QAccessible::CheckBox,
    QAccessible::RadioButton,  QAccessible::ComboBox,   QAccessible::SpinBox,
    QAccessible::Slider,       QAccessible::ButtonMenu, QAccessible::ButtonDropDown,
    QAccessible::Table,        QAccessible::PageTab,    QAccessible::ProgressBar};

struct TreeWalk {
    int controls = 0;
    QStringList unnamed; // the object names of controls without a name
};

// Hidden controls count too: Qt keeps them in the tree, and a reader may still land on them.
void Walk(QAccessibleInterface* node, TreeWalk& walk) {
    if (!node || !node->isValid()) return;
    if (kControls.contains(node->role())) {
        ++walk.controls;
        if (node->text(QAccessible::Name).trimmed().isEmpty()) {
            const QObject* object = node->object();
            walk.unnamed << QStringLiteral("%1 (role %2)")
                                .arg(object ? object->objectName() : QStringLiteral("?"))
                                .arg(int(node->role()));
        }
    }
    for (int i = 0; i < node->childCount(); ++i)
        Walk(node->child(i), walk);
}

TreeWalk WalkWindow(QWidget& window) {
    TreeWalk walk;
    Walk(QAccessible::queryAccessibleInterface(&window), walk);
    return walk;
}

QAccessibleInterface* Accessible(QWidget* widget) {
    return QAccessible::queryAccessibleInterface(widget);
}

class AccessibleNamesTest : public test::StoreFixture {
protected:
    AccessibleNamesTest() {
        EXPECT_TRUE(Dm().LoadDB(store::DatabaseKey(""), ""));
        store::TPersonInfoRecord person = test::Person("张三", 1990, 5, 1, true);
        EXPECT_TRUE(Dm().InsertPersonRecord(person));
        EXPECT_TRUE(Dm().LoadDB(store::DatabaseKey(""), ""));
    }
};

TEST_F(AccessibleNamesTest, MainWindowPanelFieldsAreNamedByTheirLabels) {
    TMainF window(*settings, Dm(), ui, "1.2.3.4");
    window.show();
    const TreeWalk walk = WalkWindow(window);
    EXPECT_GT(walk.controls, 20);
    EXPECT_TRUE(walk.unnamed.isEmpty()) << walk.unnamed.join(", ").toStdString();

    const struct {
        const char* object;
        const char* name;
    } fields[] = {{"Edit1a", "姓名"}, {"QMVDatePicker1", "生日"}, {"Edit2", "手机"},
                  {"Edit3", "卡号"},  {"Edit4", "总积分"},        {"ComboBox1", "性别"}};
    for (const auto& field : fields) {
        SCOPED_TRACE(field.object);
        auto* widget = window.findChild<QWidget*>(field.object);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(Accessible(widget)->text(QAccessible::Name), QString::fromUtf8(field.name));
    }
}

TEST_F(AccessibleNamesTest, DatePickerTellsItsDateAsText) {
    TMainF window(*settings, Dm(), ui, "1.2.3.4");
    window.show();
    auto* picker = window.findChild<datectl::TQMVDatePicker*>("QMVDatePicker1");
    ASSERT_NE(picker, nullptr);
    for (const auto& [date, shown] :
         {std::pair{EncodeDate(2001, 3, 5), QStringLiteral("2001")},
          std::pair{EncodeDate(1988, 12, 31), QStringLiteral("1988")}}) {
        picker->SetDate(static_cast<double>(date));
        QAccessibleInterface* node = Accessible(picker);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->role(), QAccessible::EditableText);
        EXPECT_EQ(node->text(QAccessible::Value), picker->Text());
        EXPECT_TRUE(picker->Text().contains(shown)) << picker->Text().toStdString();
        QAccessibleTextInterface* text = node->textInterface();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->characterCount(), picker->Text().size());
        EXPECT_EQ(text->text(0, text->characterCount()), picker->Text());
    }
}

TEST_F(AccessibleNamesTest, NewBirthdayDialogControlsAreNamed) {
    TNewBthDayF dialog(ui);
    dialog.show();
    const TreeWalk walk = WalkWindow(dialog);
    EXPECT_GT(walk.controls, 5);
    EXPECT_TRUE(walk.unnamed.isEmpty()) << walk.unnamed.join(", ").toStdString();
}

// The pages not shown are in the tree as well, so one walk covers all of them.
TEST_F(AccessibleNamesTest, OptionsDialogControlsAreNamedOnEveryPage) {
    CompanionContext companions{sandbox.root() + "/", *registry, launcher, ui};
    TOptionsForm form(*settings, Dm(), companions);
    form.show();
    const TreeWalk walk = WalkWindow(form);
    EXPECT_GT(walk.controls, 20);
    EXPECT_TRUE(walk.unnamed.isEmpty()) << walk.unnamed.join(", ").toStdString();
}

} // namespace
} // namespace tessaly
