// The dialog "同步到日历服务器" driven as a user would, against a real Radicale: the sync runs
// beside a live window, the password goes to the keyring and never to the settings file, and the
// result stays for the next opening.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <chrono>

#include "CalendarSyncForm.h"
#include "RadicaleServer.h"
#include "StoreFixture.h"
#include "sync/CalendarAccount.h"

namespace tessaly {
namespace {

class CalendarSyncDialog : public test::StoreFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dm().LoadDB(store::DatabaseKey(""), ""));
        for (auto person :
             {test::Person("张三", 1990, 3, 12, true), test::Person("李娜", 1987, -6, 18, false)})
            ASSERT_TRUE(Dm().InsertPersonRecord(person));
    }
    // Clicks 同步 and lets the window run until the result shows; counts the event loop's turns.
    int SyncAndWait(TCalendarSyncForm& form) {
        QTest::mouseClick(form.SyncButton, Qt::LeftButton);
        int turns = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (form.Busy() || !form.SyncButton->isEnabled()) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            ++turns;
            if (std::chrono::steady_clock::now() > deadline) break;
        }
        QApplication::processEvents();
        return turns;
    }

    test::RadicaleServer server;
};

TEST_F(CalendarSyncDialog, SyncsBesideALiveWindowAndKeepsThePasswordInTheKeyring) {
    {
        TCalendarSyncForm form(*settings, Dm(), secrets, ui);
        EXPECT_EQ(form.ResultLabel->text(), QStringLiteral("（还没有同步过）"));
        form.UrlEdit->setText(QString::fromStdString(server.CalendarUrl()));
        form.UserEdit->setText(QString::fromStdString(server.User()));
        form.PasswordEdit->setText(QString::fromStdString(server.Password()));
        form.show();
        EXPECT_GT(SyncAndWait(form), 1);
        EXPECT_TRUE(form.ResultLabel->text().contains(QStringLiteral("同步成功：新增 20 个")))
            << form.ResultLabel->text().toStdString();
        EXPECT_EQ(form.SyncProgress->value(), form.SyncProgress->maximum());
        EXPECT_TRUE(ui.Texts().empty());
    }
    EXPECT_EQ(server.Events(server.CalendarUrl()).size(), 20u);
    EXPECT_EQ(sync::StoredCalendarPassword(secrets, server.CalendarUrl(), server.User()),
              server.Password());
    EXPECT_EQ(test::ReadFile(sandbox.hivePath()).find(server.Password()), std::string::npos);

    // Opened again: the account, the password from the keyring and the last result are there.
    TCalendarSyncForm again(*settings, Dm(), secrets, ui);
    EXPECT_EQ(again.UrlEdit->text().toStdString(), server.CalendarUrl());
    EXPECT_EQ(again.PasswordEdit->text().toStdString(), server.Password());
    EXPECT_TRUE(again.ResultLabel->text().contains(QStringLiteral("同步成功")));
}

TEST_F(CalendarSyncDialog, TellsWhatIsWrong) {
    TCalendarSyncForm form(*settings, Dm(), secrets, ui);
    form.show();
    // Nothing filled in: nothing starts.
    QTest::mouseClick(form.SyncButton, Qt::LeftButton);
    EXPECT_FALSE(form.Busy());
    form.UrlEdit->setText(QStringLiteral("http://dav.example.org/zhang/birthdays/"));
    form.UserEdit->setText(QStringLiteral("zhang"));
    form.PasswordEdit->setText(QStringLiteral("pw"));
    QTest::mouseClick(form.SyncButton, Qt::LeftButton);
    EXPECT_FALSE(form.Busy());

    form.UrlEdit->setText(QString::fromStdString(server.CalendarUrl()));
    form.UserEdit->setText(QString::fromStdString(server.User()));
    form.PasswordEdit->setText(QStringLiteral("wrong"));
    SyncAndWait(form);
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{
                              "请输入日历的地址",
                              "只能用 https 地址连接其他机器上的服务器（http 会把密码明文送出）",
                              "同步失败：服务器拒绝登录：用户名或密码不对（HTTP 401）"}));
    EXPECT_TRUE(form.ResultLabel->text().endsWith(
        QStringLiteral("同步失败：服务器拒绝登录：用户名或密码不对（HTTP 401）")));
}

} // namespace
} // namespace tessaly
