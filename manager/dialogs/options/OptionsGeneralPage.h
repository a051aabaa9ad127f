// The options page "普通": the notify window, the autostart entry and the keeper daemon.
#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace tessaly {

class TAppSettings;

class OptionsGeneralPage : public QWidget {
    Q_OBJECT
public:
    explicit OptionsGeneralPage(QWidget* parent = nullptr);

    // Loading sets the boxes without their click handling: it never starts or stops the daemon.
    void Load(const TAppSettings& settings);
    void Save(TAppSettings& settings) const;

    int NotifyDays() const;
    // Whether the keeper daemon and the reminder program run.
    void ShowDaemonStatus(bool daemon, bool notifier);
    // While the daemon's new state is awaited, its controls take no second click.
    void SetDaemonControlsEnabled(bool enabled);

signals:
    // The user asked for the daemon to start (true) or stop (false).
    void daemonSwitched(bool start);

private:
    QSpinBox* SpinEdit1;
    QCheckBox* CheckBox2;
    QCheckBox* CheckBox7;
    QLabel* Label14;
    QPushButton* Button8;
};

} // namespace tessaly
