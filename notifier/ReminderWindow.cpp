/*
 * The reminder window. SetBirthdays stores the due list and the lock state, then fills either the
 * table or, when locked with something due, the password row. Unlock checks the typed text through
 * the supplied callback and then reveals the table. Present shows the window and starts or stops
 * the auto-close timer, so it reads the flag that the last SetBirthdays set. The buttons only hide
 * the window or emit startManager, silenceToday, checkNow or quit, and the owner acts on those
 * signals.
 */
#include "ReminderWindow.h"

#include "ReminderTexts.h"
#include "guisupport/QtText.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace tessaly::notifier {

using tessaly::qs;
using tessaly::notifier::DueBirthday;
using tessaly::notifier::DueBirthdays;

ReminderWindow::ReminderWindow(std::function<bool(const std::string&)> passwordMatches,
                               QWidget* parent)
    : QWidget(parent, Qt::Window), passwordMatches_(std::move(passwordMatches)) {
    setObjectName("TRLKNotifyF");
    setWindowTitle(QStringLiteral("生日提醒"));
    setWindowIcon(QIcon::fromTheme("x-office-calendar"));
    resize(760, 330);

    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    Label1->setWordWrap(true);

    Grid1 = new QTableWidget(0, 6, this);
    Grid1->setObjectName("Grid1");
    Grid1->setHorizontalHeaderLabels({QStringLiteral("姓名"), QStringLiteral("日子"),
                                      QStringLiteral("生日"), QStringLiteral("年龄"),
                                      QStringLiteral("电话"), QStringLiteral("备注")});
    // Cells cannot be edited, and a click selects the whole row.
    Grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid1->verticalHeader()->hide();
    Grid1->horizontalHeader()->setStretchLastSection(true);

    PswPanel = new QWidget(this);
    PswEdit = new QLineEdit(PswPanel);
    PswEdit->setObjectName("PswEdit");
    PswEdit->setEchoMode(QLineEdit::Password);
    auto* unlock = new QPushButton(QStringLiteral("查看"), PswPanel);
    unlock->setObjectName("UnlockButton");
    PswError = new QLabel(PswPanel);
    PswError->setObjectName("PswError");
    PswError->setStyleSheet("color: #b00000");
    auto* pswRow = new QHBoxLayout(PswPanel);
    pswRow->setContentsMargins(0, 0, 0, 0);
    pswRow->addWidget(new QLabel(QStringLiteral("数据库密码:"), PswPanel));
    pswRow->addWidget(PswEdit, 1);
    pswRow->addWidget(unlock);
    pswRow->addWidget(PswError);
    // Clicking the button and pressing Enter in the field both try the password.
    connect(unlock, &QPushButton::clicked, this, &ReminderWindow::Unlock);
    connect(PswEdit, &QLineEdit::returnPressed, this, &ReminderWindow::Unlock);

    auto* manager = new QPushButton(QStringLiteral("打开生日管理"), this);
    manager->setObjectName("ManagerButton");
    auto* silence = new QPushButton(QStringLiteral("今天不再提醒"), this);
    silence->setObjectName("SilenceButton");
    auto* closeButton = new QPushButton(QStringLiteral("关闭"), this);
    closeButton->setObjectName("CloseButton");
    connect(manager, &QPushButton::clicked, this, &ReminderWindow::startManager);
    // The window records no silence itself; it only emits silenceToday and hides.
    connect(silence, &QPushButton::clicked, this, [this] {
        emit silenceToday();
        hide();
    });
    connect(closeButton, &QPushButton::clicked, this, &QWidget::hide);
    CheckButton = new QPushButton(QStringLiteral("立即检查"), this);
    CheckButton->setObjectName("CheckButton");
    // These two buttons stay hidden until OfferTrayActions shows them.
    CheckButton->hide();
    QuitButton = new QPushButton(QStringLiteral("退出"), this);
    QuitButton->setObjectName("QuitButton");
    QuitButton->hide();
    connect(CheckButton, &QPushButton::clicked, this, &ReminderWindow::checkNow);
    connect(QuitButton, &QPushButton::clicked, this, &ReminderWindow::quit);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(manager);
    buttons->addWidget(CheckButton);
    buttons->addWidget(QuitButton);
    buttons->addStretch(1);
    buttons->addWidget(silence);
    buttons->addWidget(closeButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(PswPanel);
    layout->addWidget(Grid1, 1);
    layout->addLayout(buttons);

    CloseTimer = new QTimer(this);
    // Single-shot: the window hides once, kAutoCloseMs after Present starts the timer, and a later
    // Present restarts the count.
    CloseTimer->setSingleShot(true);
    CloseTimer->setInterval(kAutoCloseMs);
    connect(CloseTimer, &QTimer::timeout, this, &QWidget::hide);
}

void ReminderWindow::SetBirthdays(const DueBirthdays& due, int notifyDays, bool locked,
                                  bool autoClose) {
    due_ = due;
    locked_ = locked;
    autoClose_ = autoClose;
    // Clearing the field and the error keeps an earlier attempt from carrying over to the new
    // list.
    PswEdit->clear();
    PswError->clear();
    FillTable();
    const auto total = static_cast<qulonglong>(due_.total);
    // Example: notifyDays 7 with 3 due and no lock gives "今天和未来7天内有3个生日："; notifyDays 0 means
    // today alone.
    if (due_.total == 0)
        Label1->setText(notifyDays == 0
                            ? QStringLiteral("今天没有人过生日。")
                            : QStringLiteral("今天和未来%1天内没有人过生日。").arg(notifyDays));
    else if (locked_)
        Label1->setText(
            QStringLiteral("有%1个生日快到了。数据库有密码保护，请输入密码查看详情。").arg(total));
    else if (notifyDays == 0)
        Label1->setText(QStringLiteral("今天有%1个生日：").arg(total) + ListedNote());
    else
        Label1->setText(QStringLiteral("今天和未来%1天内有%2个生日：").arg(notifyDays).arg(total) +
                        ListedNote());
}

QString ReminderWindow::ListedNote() const {
    // Example: a total of 620 with 500 listed gives "（只列出最近的500个）"; when every birthday is listed,
    // the note is empty.
    if (due_.total <= due_.listed.size()) return {};
    return QStringLiteral("（只列出最近的%1个）").arg(static_cast<qulonglong>(due_.listed.size()));
}

void ReminderWindow::FillTable() {
    // When locked with nothing due, the empty table shows instead of the password row, because
    // there is nothing to reveal.
    const bool hidden = locked_ && due_.total > 0;
    PswPanel->setVisible(hidden);
    Grid1->setVisible(!hidden);
    // Setting the row count to 0 when hidden drops the rows of an earlier list, so no names stay
    // in the hidden grid.
    Grid1->setRowCount(hidden ? 0 : static_cast<int>(due_.listed.size()));
    if (hidden) return;
    for (int row = 0; row < static_cast<int>(due_.listed.size()); ++row) {
        const DueBirthday& b = due_.listed[static_cast<std::size_t>(row)];
        std::string phones = b.phone1;
        // The full-width comma is added only when both numbers exist; a lone second number stands
        // by itself.
        if (!b.phone2.empty()) phones += (phones.empty() ? "" : "，") + b.phone2;
        const std::string cells[] = {b.name,
                                     tessaly::notifier::DayWord(b.daysAway),
                                     tessaly::notifier::BirthdayDateText(b),
                                     b.age > 0 ? std::to_string(b.age) + "岁" : "",
                                     phones,
                                     b.note};
        // setItem passes ownership of the new item to the table and replaces any item already in
        // that cell.
        for (int column = 0; column < 6; ++column) {
            auto* item = new QTableWidgetItem(qs(cells[column]));
            if (b.daysAway == 0) { // today's birthdays stand out
                QFont bold = item->font();
                bold.setBold(true);
                item->setFont(bold);
            }
            Grid1->setItem(row, column, item);
        }
    }
    // The first five columns fit their contents plus 12 pixels; the last one stretches to fill the
    // rest.
    Grid1->resizeColumnsToContents();
    for (int column = 0; column < 5; ++column)
        Grid1->setColumnWidth(column, Grid1->columnWidth(column) + 12);
}

void ReminderWindow::Unlock() {
    // A wrong password selects the typed text so the next attempt replaces it, and the list stays
    // hidden.
    if (!passwordMatches_(PswEdit->text().toStdString())) {
        PswError->setText(QStringLiteral("密码错误！"));
        PswEdit->selectAll();
        return;
    }
    // notifyDays is not kept, so the unlocked label gives only the total and the listed note.
    locked_ = false;
    FillTable();
    Label1->setText(QStringLiteral("有%1个生日快到了：").arg(static_cast<qulonglong>(due_.total)) +
                    ListedNote());
}

void ReminderWindow::OfferTrayActions() {
    CheckButton->show();
    QuitButton->show();
}

void ReminderWindow::Present() {
    show();
    raise();
    activateWindow();
    // With autoClose off, the timer is stopped, so a run left over from an earlier Present cannot
    // hide the window.
    if (autoClose_)
        CloseTimer->start();
    else
        CloseTimer->stop();
}

} // namespace tessaly::notifier
