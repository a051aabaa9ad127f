// TaboutForm: the about box with the program's title and version, the maker's lines and the
// support page as a link: the one the settings name, else the manual's page on getting help.
#pragma once

#include <QDialog>

#include <string>

class QLabel;
class QPushButton;

namespace tessaly {

class TaboutForm : public QDialog {
    Q_OBJECT
public:
    // `supportPage`: a web address, or the full path of a manual page; empty: no link is shown.
    TaboutForm(const std::string& versionText, const std::string& supportPage,
               QWidget* parent = nullptr);

private:
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QPushButton* Button1;
};

} // namespace tessaly
