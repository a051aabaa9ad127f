/*
 * Builds the display tab: a radio pair for how reminders behave under password protection, an
 * auto-close check box for the reminder window, and a lock on the points total. Load and Save map
 * each control to one settings field, and the radio pair shares the single flag NoNotifyNoPsw,
 * with RadioButton2 standing for its negation.
 */
#include "OptionsDisplayPage.h"

#include "OptionsLayout.h"
#include "Settings.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tessaly {

OptionsDisplayPage::OptionsDisplayPage(QWidget* parent)
    : QWidget(parent), RadioButton1(new QRadioButton(this)), RadioButton2(new QRadioButton(this)),
      CheckBox1(new QCheckBox(QStringLiteral("自动延时关闭提醒框"), this)),
      CheckBox9(new QCheckBox(QStringLiteral("总积分禁止修改"), this)) {
    setObjectName("TabSheet2");
    RadioButton1->setObjectName("RadioButton1");
    RadioButton2->setObjectName("RadioButton2");
    CheckBox1->setObjectName("CheckBox1");
    CheckBox9->setObjectName("CheckBox9");

    auto* mode = new QGroupBox(QStringLiteral("提醒模式"), this);
    // Both radios move into the same group box, so Qt's auto-exclusivity, which groups radio
    // buttons by parent, still pairs them.
    RadioButton1->setParent(mode);
    RadioButton2->setParent(mode);
    auto* modeGrid = new QGridLayout(mode);
    // AddWrappingButton places its caption label in the button's parent, so the reparenting above
    // must come first.
    AddWrappingButton(modeGrid, 0, RadioButton1, "若启动密码保护，不提醒。");
    AddWrappingButton(modeGrid, 1, RadioButton2,
                      "若启动密码保护，提醒但不显示详细内容，只有输入正确的密码才可以查看详细的"
                      "生日信息。");

    auto* window = new QGroupBox(QStringLiteral("提醒窗口设定"), this);
    CheckBox1->setParent(window);
    auto* windowLayout = new QVBoxLayout(window);
    windowLayout->addWidget(CheckBox1);
    windowLayout->addWidget(ExplanationLabel("   可以自动关闭提醒框，或者手动关闭", window));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(mode);
    layout->addWidget(window);
    layout->addWidget(CheckBox9);
    layout->addStretch();
}

void OptionsDisplayPage::Load(const TAppSettings& settings) {
    CheckBox1->setChecked(settings.DelayShowNotify);
    CheckBox9->setChecked(settings.m_total_count_readonly);
    RadioButton1->setChecked(settings.NoNotifyNoPsw);
    // Setting both explicitly leaves exactly one checked, whichever way the flag goes.
    RadioButton2->setChecked(!settings.NoNotifyNoPsw);
}

void OptionsDisplayPage::Save(TAppSettings& settings) const {
    settings.DelayShowNotify = CheckBox1->isChecked();
    settings.m_total_count_readonly = CheckBox9->isChecked();
    // Only RadioButton1 is read: the pair is exclusive, so RadioButton2 checked saves false.
    settings.NoNotifyNoPsw = RadioButton1->isChecked();
}

} // namespace tessaly
