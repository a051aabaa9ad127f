// The options page "显示": how the reminder program behaves under password protection, its
// window, and the points total of the record panel.
#pragma once

#include <QWidget>

class QCheckBox;
class QRadioButton;

namespace tessaly {

class TAppSettings;

class OptionsDisplayPage : public QWidget {
    Q_OBJECT
public:
    explicit OptionsDisplayPage(QWidget* parent = nullptr);
    void Load(const TAppSettings& settings);
    void Save(TAppSettings& settings) const;

private:
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QCheckBox* CheckBox1;
    QCheckBox* CheckBox9;
};

} // namespace tessaly
