#include "AboutForm.h"

#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "ApplicationTitle.h"
#include "guisupport/QtText.h"

namespace tessaly {

namespace {

constexpr int kButtonWidth = 60;

} // namespace

TaboutForm::TaboutForm(const std::string& versionText, const std::string& supportPage,
                       QWidget* parent)
    : QDialog(parent) {
    setObjectName("aboutForm");
    setWindowTitle(QStringLiteral("关于 %1").arg(qs(ApplicationTitle)));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 18, 24, 14);
    layout->setSpacing(8);

    Label2 = new QLabel(QStringLiteral("%1 V%2").arg(qs(ApplicationTitle), qs(versionText)), this);
    Label2->setObjectName("Label2");
    QFont title = Label2->font();
    title.setBold(true);
    // A font set in points reports a pixel size of -1, so 18 is used then; otherwise the title is
    // 3 pixels larger, so 14 becomes 17.
    title.setPixelSize(title.pixelSize() > 0 ? title.pixelSize() + 3 : 18);
    Label2->setFont(title);
    Label3 = new QLabel(QStringLiteral("Tessaly 开发组 版权所有，保留所有权利。"), this);
    Label3->setObjectName("Label3");
    Label4 = new QLabel(
        QStringLiteral("Copyright (C) the Tessaly developers. All rights reserved."), this);
    Label4->setObjectName("Label4");
    Label5 = new QLabel(this);
    Label5->setObjectName("Label5");
    if (!supportPage.empty()) {
        // A file path is the manual's page on getting help, shown by its title.
        const bool manual = supportPage.front() == '/';
        const QString href = manual
                                 ? QUrl::fromLocalFile(qs(supportPage)).toString(QUrl::FullyEncoded)
                                 : qs(supportPage);
        const QString text = manual ? QStringLiteral("使用手册：获得帮助") : qs(supportPage);
        Label5->setText(QStringLiteral("<a href=\"%1\" style=\"color:blue\">%2</a>")
                            .arg(href.toHtmlEscaped(), text.toHtmlEscaped()));
        Label5->setTextFormat(Qt::RichText);
        // The default browser opens the page (xdg-open through Qt's desktop services).
        Label5->setOpenExternalLinks(true);
        Label5->setCursor(Qt::PointingHandCursor);
    } else {
        // A hidden label takes no room in the layout, so no empty line is left.
        Label5->hide();
    }
    for (QLabel* label : {Label2, Label3, Label4, Label5})
        label->setAlignment(Qt::AlignCenter);
    layout->addWidget(Label2);
    layout->addWidget(Label3);
    layout->addWidget(Label4);
    layout->addWidget(Label5);
    layout->addSpacing(6);

    Button1 = new QPushButton(QStringLiteral("确定(&O)"), this);
    Button1->setObjectName("Button1");
    // 60 pixels wide and centred however wide the box is made.
    Button1->setFixedWidth(kButtonWidth);
    Button1->setDefault(true);
    layout->addWidget(Button1, 0, Qt::AlignHCenter);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    // The dialog cannot be made smaller than the layout's contents.
    layout->setSizeConstraint(QLayout::SetMinimumSize);
}

} // namespace tessaly
