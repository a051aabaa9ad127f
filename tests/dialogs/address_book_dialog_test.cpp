// The dialog "从通讯录服务器导入" driven as a user would, against a real Radicale: the cards are
// read beside a live window, merged with the import's summary, and the password goes to the
// keyring, never to the settings file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <chrono>

#include "AddressBookImportForm.h"
#include "FieldValue.h"
#include "RadicaleServer.h"
#include "StoreFixture.h"
#include "WorkQuery.h"
#include "sync/CalendarAccount.h"

namespace tessaly {
namespace {

class AddressBookDialog : public test::StoreFixture {
protected:
    AddressBookDialog() : server(test::RadicaleOptions{.calendar = false, .addressBook = true}) {}
    void SetUp() override { ASSERT_TRUE(Dm().LoadDB(store::DatabaseKey(""), "")); }

    // Clicks 导入 and lets the window run until the import ends; true when the click left the
    // window reading in the background, its buttons off.
    bool ImportAndWait(TAddressBookImportForm& form) {
        QTest::mouseClick(form.ImportButton, Qt::LeftButton);
        const bool background = form.Busy() && !form.CloseButton->isEnabled();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (form.Busy() || !form.ImportButton->isEnabled()) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            if (std::chrono::steady_clock::now() > deadline) break;
        }
        QApplication::processEvents();
        return background;
    }
    void Fill(TAddressBookImportForm& form, const std::string& password) {
        form.UrlEdit->setText(QString::fromStdString(server.AddressBookUrl()));
        form.UserEdit->setText(QString::fromStdString(server.User()));
        form.PasswordEdit->setText(QString::fromStdString(password));
    }

    test::RadicaleServer server;
};

TEST_F(AddressBookDialog, ImportsBesideALiveWindowAndKeepsThePasswordInTheKeyring) {
    ASSERT_EQ(server.Curl("PUT", server.AddressBookUrl() + "a.vcf",
                          "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:a\r\nN:孙;七;;;\r\nFN:孙七\r\n"
                          "X-ALTBDAY;CALSCALE=chinese:0078000406L15\r\nEND:VCARD\r\n",
                          "-H 'Content-Type: text/vcard'"),
              201);
    int refreshes = 0;
    TAddressBookImportForm form(*settings, Dm(), secrets, ui, [&] { ++refreshes; });
    Fill(form, server.Password());
    form.show();
    EXPECT_TRUE(ImportAndWait(form));
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"导入完成！新增1人，替换0人，跳过0人"});
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(form.ResultLabel->text(), QStringLiteral("导入完成，一共导入1个人的生日记录"));
    store::WorkQuery work(Dm());
    ASSERT_TRUE(work.Run("SELECT FName, BMonth FROM BirthDay"));
    ASSERT_EQ(work.query().RecordCount(), 1);
    EXPECT_EQ(store::ValueAsString(work.query().ValueAt(0, 0)), "孙七");
    EXPECT_EQ(store::ValueAsString(work.query().ValueAt(0, 1)), "-6");
    EXPECT_EQ(sync::StoredCalendarPassword(secrets, server.AddressBookUrl(), server.User()),
              server.Password());
    EXPECT_EQ(test::ReadFile(sandbox.hivePath()).find(server.Password()), std::string::npos);

    // Opened again: the address and user from the settings, the password from the keyring.
    TAddressBookImportForm again(*settings, Dm(), secrets, ui, {});
    EXPECT_EQ(again.UrlEdit->text().toStdString(), server.AddressBookUrl());
    EXPECT_EQ(again.UserEdit->text().toStdString(), server.User());
    EXPECT_EQ(again.PasswordEdit->text().toStdString(), server.Password());
}

TEST_F(AddressBookDialog, TellsWhatIsWrong) {
    TAddressBookImportForm form(*settings, Dm(), secrets, ui, {});
    form.show();
    QTest::mouseClick(form.ImportButton, Qt::LeftButton);
    EXPECT_FALSE(form.Busy());
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"请输入通讯录的地址"});

    ui.Clear();
    Fill(form, "wrong");
    ImportAndWait(form);
    EXPECT_EQ(ui.Texts(),
              std::vector<std::string>{"导入失败：服务器拒绝登录：用户名或密码不对（HTTP 401）"});
}

} // namespace
} // namespace tessaly
