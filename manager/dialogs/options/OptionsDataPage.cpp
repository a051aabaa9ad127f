/*
 * Builds the data-management tab: a protection check box with its password button, and a read-only
 * database file field with a browse button and a compaction button. The page decides nothing
 * itself: each click or text change is passed on as a signal to the owning dialog, which also
 * fills the file field and enables compaction through the setters. Load and Save carry only the
 * protection flag and the password button's caption.
 */
#include "OptionsDataPage.h"

#include "OptionsLayout.h"
#include "Settings.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tessaly {

OptionsDataPage::OptionsDataPage(QWidget* parent) : QWidget(parent) {
    setObjectName("TabSheet3");
    auto* security = new QGroupBox(QStringLiteral("数据安全"), this);
    CheckBox3 = new QCheckBox(QStringLiteral("启动密码保护"), security);
    CheckBox3->setObjectName("CheckBox3");
    Button3 = new QPushButton(QStringLiteral("修改密码..."), security);
    Button3->setObjectName("Button3");
    auto* protection = new QHBoxLayout;
    protection->addWidget(CheckBox3);
    protection->addStretch();
    protection->addWidget(Button3);
    auto* securityLayout = new QVBoxLayout(security);
    securityLayout->addLayout(protection);
    securityLayout->addWidget(
        ExplanationLabel("启动密码保护，只有输入密码才可以查看到生日信息", security));

    auto* file = new QGroupBox(QStringLiteral("数据库文件"), this);
    FilenameEdit1 = new QLineEdit(file);
    FilenameEdit1->setObjectName("FilenameEdit1");
    // Browse only: the folder is chosen in the file dialog, never typed.
    FilenameEdit1->setReadOnly(true);
    // The file field is read-only, so its text changes only through this button's file dialog or
    // through SetDatabaseFile.
    browse_ = new QToolButton(file);
    browse_->setObjectName("FilenameEdit1Button");
    browse_->setText(QStringLiteral("..."));
    browse_->setToolTip(QStringLiteral("选择数据库保存位置"));
    Button1 = new QPushButton(QStringLiteral("整理压缩"), file);
    Button1->setObjectName("Button1");
    auto* place = new QHBoxLayout;
    place->addWidget(FilenameEdit1, 1);
    place->addWidget(browse_);
    place->addWidget(new QLabel(QStringLiteral("<-点击这里修改"), file));
    auto* compact = new QHBoxLayout;
    compact->addWidget(Button1);
    compact->addStretch();
    auto* fileLayout = new QVBoxLayout(file);
    fileLayout->addWidget(
        new QLabel(QStringLiteral("数据库文件是用来保存所有生日信息的文件"), file));
    fileLayout->addLayout(place);
    fileLayout->addLayout(compact);
    fileLayout->addWidget(
        ExplanationLabel("  数据库用久了会有些没有用的数据，通过整理压缩可以把不用的"
                         "数据清理干净，数据库文件占用空间会减少。",
                         file));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(security);
    layout->addWidget(file);
    layout->addStretch();

    // clicked is emitted only for user clicks, so Load's setChecked never sends protectionClicked.
    connect(CheckBox3, &QCheckBox::clicked, this, &OptionsDataPage::protectionClicked);
    connect(Button3, &QPushButton::clicked, this, &OptionsDataPage::passwordRequested);
    connect(browse_, &QToolButton::clicked, this, &OptionsDataPage::browseRequested);
    // textChanged also fires on programmatic setText, so every SetDatabaseFile call emits
    // databaseFileChanged; the dialog's handler guards against its own re-entry.
    connect(FilenameEdit1, &QLineEdit::textChanged, this, &OptionsDataPage::databaseFileChanged);
    connect(Button1, &QPushButton::clicked, this, &OptionsDataPage::compactRequested);
}

void OptionsDataPage::Load(const TAppSettings& settings) {
    CheckBox3->setChecked(settings.wspsah);
    // With a password present the caption is left as the constructor set it; Load never sets it
    // back.
    if (settings.wsp.empty()) Button3->setText(QStringLiteral("创建密码"));
}

void OptionsDataPage::Save(TAppSettings& settings) const {
    // Reads the password as stored at save time: a checked box with an empty wsp saves false.
    settings.wspsah = CheckBox3->isChecked() && !settings.wsp.empty();
}

bool OptionsDataPage::ProtectionChecked() const {
    return CheckBox3->isChecked();
}

void OptionsDataPage::SetProtectionChecked(bool checked) {
    CheckBox3->setChecked(checked);
}

QString OptionsDataPage::DatabaseFile() const {
    return FilenameEdit1->text();
}

void OptionsDataPage::SetDatabaseFile(const QString& path) {
    FilenameEdit1->setText(path);
}

void OptionsDataPage::SetCompactEnabled(bool enabled) {
    Button1->setEnabled(enabled);
}

} // namespace tessaly
