/*
 * Builds the options page that holds one checkbox for the automatic version check. Load copies the
 * settings' auto_check_update into the checkbox, and Save writes the checkbox state back into the
 * same field.
 */
#include "OptionsUpdatePage.h"

#include "Settings.h"

#include <QCheckBox>
#include <QVBoxLayout>

namespace tessaly {

OptionsUpdatePage::OptionsUpdatePage(QWidget* parent)
    : QWidget(parent), CheckBox8(new QCheckBox(QStringLiteral("自动检查新版本"), this)) {
    setObjectName("TabSheet4");
    CheckBox8->setObjectName("CheckBox8");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(CheckBox8);
    layout->addStretch();
}

void OptionsUpdatePage::Load(const TAppSettings& settings) {
    CheckBox8->setChecked(settings.auto_check_update);
}

void OptionsUpdatePage::Save(TAppSettings& settings) const {
    settings.auto_check_update = CheckBox8->isChecked();
}

} // namespace tessaly
