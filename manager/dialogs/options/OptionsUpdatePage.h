// The options page "升级设置": the automatic check for a new version.
#pragma once

#include <QWidget>

class QCheckBox;

namespace tessaly {

class TAppSettings;

class OptionsUpdatePage : public QWidget {
    Q_OBJECT
public:
    explicit OptionsUpdatePage(QWidget* parent = nullptr);
    void Load(const TAppSettings& settings);
    void Save(TAppSettings& settings) const;

private:
    QCheckBox* CheckBox8;
};

} // namespace tessaly
