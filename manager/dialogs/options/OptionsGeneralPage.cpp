/*
 * Builds the general tab: the notify-days spin box, the autostart check box, and the daemon row of
 * check box, status label and start or stop button. Load and Save map three controls to three
 * settings fields. The daemon row is driven by the dialog: both the check box and the button emit
 * daemonSwitched, and the dialog reports back through ShowDaemonStatus and
 * SetDaemonControlsEnabled.
 */
#include "OptionsGeneralPage.h"

#include "OptionsLayout.h"
#include "OptionsSteps.h"
#include "Settings.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tessaly {

OptionsGeneralPage::OptionsGeneralPage(QWidget* parent)
    : QWidget(parent), SpinEdit1(new QSpinBox(this)),
      CheckBox2(new QCheckBox(QStringLiteral("系统启动自动检查最近生日"), this)),
      CheckBox7(new QCheckBox(QStringLiteral("实时提醒"), this)), Label14(new QLabel(this)),
      Button8(new QPushButton(this)) {
    setObjectName("TabSheet1");
    SpinEdit1->setObjectName("SpinEdit1");
    // setValue clamps to this range, so a stored 0 shows as 1; OK further refuses values above
    // kMaxNotifyDays.
    SpinEdit1->setRange(1, 1000);
    CheckBox2->setObjectName("CheckBox2");
    CheckBox7->setObjectName("CheckBox7");
    Label14->setObjectName("Label14");
    Button8->setObjectName("Button8");

    auto* days = new QHBoxLayout;
    auto* daysLabel = new QLabel(QStringLiteral("提前提醒天数:"), this);
    daysLabel->setBuddy(SpinEdit1);
    days->addWidget(daysLabel);
    days->addWidget(SpinEdit1);
    days->addStretch();
    auto* daemon = new QHBoxLayout;
    daemon->addWidget(CheckBox7);
    daemon->addWidget(Label14);
    daemon->addStretch();
    daemon->addWidget(Button8);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(days);
    layout->addWidget(ExplanationLabel(
        "例如提前提醒天数为5，那么在生日前5天进行提醒，前5天每次启动计算机都会提醒。", this));
    layout->addWidget(CheckBox2);
    layout->addWidget(
        ExplanationLabel("  打开这个功能，这样才能自动地检查有新生日，才达到提醒的效果。", this));
    layout->addLayout(daemon);
    layout->addWidget(ExplanationLabel("应用程序会实时驻留一个微型程序定时检查生日(大概6小时检查"
                                       "一次，经过测试几乎不影响系统速度)",
                                       this));
    layout->addStretch();

    // clicked comes from the user only, never from loading the box.
    connect(CheckBox7, &QCheckBox::clicked, this, &OptionsGeneralPage::daemonSwitched);
    // The caption decides the direction: it reads 停止 only when DaemonStatus saw both programs
    // running, so a click then asks to stop (false) and with any other caption to start.
    connect(Button8, &QPushButton::clicked, this,
            [this] { emit daemonSwitched(Button8->text() != QStringLiteral("停止")); });
}

void OptionsGeneralPage::Load(const TAppSettings& settings) {
    SpinEdit1->setValue(settings.NotifyDays);
    CheckBox2->setChecked(settings.AutoStartup);
    // setChecked emits no clicked signal, so loading never sends daemonSwitched.
    CheckBox7->setChecked(settings.autodaemon);
}

void OptionsGeneralPage::Save(TAppSettings& settings) const {
    settings.NotifyDays = SpinEdit1->value();
    settings.AutoStartup = CheckBox2->isChecked();
    settings.autodaemon = CheckBox7->isChecked();
}

int OptionsGeneralPage::NotifyDays() const {
    return SpinEdit1->value();
}

void OptionsGeneralPage::ShowDaemonStatus(bool daemon, bool notifier) {
    // DaemonStatus gives UTF-8 byte strings, hence fromUtf8.
    const options::DaemonStatusTexts texts = options::DaemonStatus(daemon, notifier);
    Label14->setText(QString::fromUtf8(texts.label));
    Button8->setText(QString::fromUtf8(texts.button));
}

void OptionsGeneralPage::SetDaemonControlsEnabled(bool enabled) {
    CheckBox7->setEnabled(enabled);
    Button8->setEnabled(enabled);
}

} // namespace tessaly
