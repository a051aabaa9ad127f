// The options page "日历": the years the birthday calendar covers, the feed file rewritten after
// every change of the records, and the repeating Chinese-calendar events.
#pragma once

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QSpinBox;
class QToolButton;

namespace tessaly {

class TAppSettings;
class UserDialogs;

class OptionsCalendarPage : public QWidget {
    Q_OBJECT
public:
    OptionsCalendarPage(UserDialogs& dialogs, QWidget* parent = nullptr);
    void Load(const TAppSettings& settings);
    void Save(TAppSettings& settings) const;

private:
    void ChooseFeed();

    UserDialogs& dialogs_;
    QSpinBox* CalendarYearsEdit;
    QLineEdit* CalendarFeedEdit;
    QToolButton* feedBrowse_;
    QCheckBox* CalendarRscaleBox;
};

} // namespace tessaly
