/*
 * The "日历" options page holds a spin box for how many years of birthdays to export from this year
 * on. It also has a check box for the extra Chinese-calendar repeating (RSCALE) event, and a
 * feed-file path with a browse button. Load fills the controls from TAppSettings and Save writes
 * them back. ChooseFeed asks for a save path through the shared UserDialogs and puts the choice
 * only into the edit, so nothing reaches the settings until Save runs.
 */
#include "OptionsCalendarPage.h"

#include "CalendarEvents.h"
#include "OptionsLayout.h"
#include "Settings.h"
#include "UserDialogs.h"
#include "guisupport/QtText.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace tessaly {

OptionsCalendarPage::OptionsCalendarPage(UserDialogs& dialogs, QWidget* parent)
    : QWidget(parent), dialogs_(dialogs) {
    setObjectName("CalendarSheet");
    auto* events = new QGroupBox(QStringLiteral("日历中的生日"), this);
    CalendarYearsEdit = new QSpinBox(events);
    CalendarYearsEdit->setObjectName("CalendarYearsEdit");
    // QSpinBox clamps to its range, so a stored count outside the interchange limits is pulled
    // inside on Load. Save therefore always writes a count within
    // kMinCalendarYears..kMaxCalendarYears.
    CalendarYearsEdit->setRange(interchange::kMinCalendarYears, interchange::kMaxCalendarYears);
    CalendarYearsEdit->setSuffix(QStringLiteral(" 年"));
    CalendarYearsEdit->setAccessibleName(QStringLiteral("从今年起导出的年数"));
    CalendarRscaleBox =
        new QCheckBox(QStringLiteral("农历生日另加一个按农历重复的日程（RSCALE）"), events);
    CalendarRscaleBox->setObjectName("CalendarRscaleBox");
    auto* years = new QHBoxLayout;
    years->addWidget(ExplanationLabel("从今年起导出", events));
    years->addWidget(CalendarYearsEdit);
    years->addStretch();
    auto* eventsLayout = new QVBoxLayout(events);
    eventsLayout->addLayout(years);
    eventsLayout->addWidget(CalendarRscaleBox);
    eventsLayout->addWidget(ExplanationLabel(
        "每人每年一个全天日程，提前提醒的天数与“普通”页的提醒天数相同。按农历重复的日程只有"
        "少数日历程序支持，不支持的程序会拒收它。",
        events));

    auto* feed = new QGroupBox(QStringLiteral("日历订阅文件"), this);
    CalendarFeedEdit = new QLineEdit(feed);
    CalendarFeedEdit->setObjectName("CalendarFeedEdit");
    // An empty edit means no feed file is written, which the placeholder tells the user.
    CalendarFeedEdit->setPlaceholderText(QStringLiteral("不写订阅文件"));
    CalendarFeedEdit->setAccessibleName(QStringLiteral("日历订阅文件"));
    feedBrowse_ = new QToolButton(feed);
    feedBrowse_->setObjectName("CalendarFeedButton");
    feedBrowse_->setText(QStringLiteral("..."));
    feedBrowse_->setToolTip(QStringLiteral("选择日历订阅文件"));
    feedBrowse_->setAccessibleName(QStringLiteral("选择日历订阅文件"));
    connect(feedBrowse_, &QToolButton::clicked, this, &OptionsCalendarPage::ChooseFeed);
    auto* path = new QHBoxLayout;
    path->addWidget(CalendarFeedEdit);
    path->addWidget(feedBrowse_);
    auto* feedLayout = new QVBoxLayout(feed);
    feedLayout->addLayout(path);
    feedLayout->addWidget(ExplanationLabel(
        "设置后，每次添加、修改、删除或导入生日记录，都会重新写入这个 .ics 文件。把它放在同步"
        "文件夹（如 Syncthing、网盘）或网站目录中，手机和日历程序就可以订阅它。",
        feed));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(events);
    layout->addWidget(feed);
    layout->addStretch();
}

void OptionsCalendarPage::ChooseFeed() {
    FileDialogRequest request;
    request.mode = FileDialogRequest::Mode::Save;
    request.title = "选择日历订阅文件";
    // The filter uses the pipe-separated "description|patterns" form that FileDialogRequest takes.
    request.filter = "iCalendar日历文件(*.ics)|*.ics";
    // With an empty edit the dialog proposes "生日.ics"; otherwise it proposes the path already set.
    request.initialName = CalendarFeedEdit->text().isEmpty()
                              ? std::string("生日.ics")
                              : CalendarFeedEdit->text().toStdString();
    // The feed is rewritten whole at every change; replacing the file is what is asked for.
    request.confirmOverwrite = false;
    // A cancelled dialog gives no choice and leaves the edit as it was.
    if (const auto choice = dialogs_.ChooseFile(request))
        CalendarFeedEdit->setText(qs(choice->path));
}

void OptionsCalendarPage::Load(const TAppSettings& settings) {
    CalendarYearsEdit->setValue(settings.CalendarYears);
    CalendarFeedEdit->setText(qs(settings.CalendarFeed));
    CalendarRscaleBox->setChecked(settings.CalendarRscale);
}

void OptionsCalendarPage::Save(TAppSettings& settings) const {
    settings.CalendarYears = CalendarYearsEdit->value();
    // Trimming makes a path of only spaces save as empty, which means no feed file.
    settings.CalendarFeed = CalendarFeedEdit->text().trimmed().toStdString();
    settings.CalendarRscale = CalendarRscaleBox->isChecked();
}

} // namespace tessaly
