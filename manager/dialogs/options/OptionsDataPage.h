// The options page "数据管理": password protection, the database password, the database file's
// place and its compaction.
#pragma once

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace tessaly {

class TAppSettings;

class OptionsDataPage : public QWidget {
    Q_OBJECT
public:
    explicit OptionsDataPage(QWidget* parent = nullptr);

    // The protection box and the password button's caption; the file edit is loaded apart
    // (SetDatabaseFile), since its change handling runs first.
    void Load(const TAppSettings& settings);
    // Protection is taken only together with a password: without one it would guard nothing.
    void Save(TAppSettings& settings) const;

    bool ProtectionChecked() const;
    void SetProtectionChecked(bool checked);
    QString DatabaseFile() const;
    void SetDatabaseFile(const QString& path);
    void SetCompactEnabled(bool enabled);

signals:
    void protectionClicked(bool checked);
    void passwordRequested();
    void browseRequested();
    void databaseFileChanged();
    void compactRequested();

private:
    QCheckBox* CheckBox3;
    QPushButton* Button3;
    QLineEdit* FilenameEdit1;
    QToolButton* browse_;
    QPushButton* Button1;
};

} // namespace tessaly
