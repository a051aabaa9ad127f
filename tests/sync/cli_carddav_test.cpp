// `tessaly carddav import` end to end: cards put into a real Radicale address book with curl come
// into the database as a vCard file does, with the same summary and the same errors as the
// calendar sync.
#include "CliFixture.h"
#include "RadicaleServer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using tessaly::test::RadicaleServer;
using Outcome = tessaly::test::CommandOutcome;

class CliCardDav : public tessaly::test::CliFixture {
protected:
    // This server has only an address book and no calendar.
    CliCardDav() : server(tessaly::test::RadicaleOptions{.calendar = false, .addressBook = true}) {}

    void Put(const std::string& name, const std::string& card) {
        // 201 means each card is new; Put is meant for names not yet on the server.
        ASSERT_EQ(server.Curl("PUT", server.AddressBookUrl() + name, card,
                              "-H 'Content-Type: text/vcard; charset=utf-8'"),
                  201)
            << name;
    }
    Outcome Import(const std::string& password, const std::string& extra = "") {
        // `extra` is appended directly, so it must start with a space.
        return Run("carddav import '" + server.AddressBookUrl() + "' --user " + server.User() +
                       " --password-stdin" + extra,
                   password + "\n");
    }

    RadicaleServer server;
};

TEST_F(CliCardDav, ImportsEveryCardOfTheAddressBook) {
    // This card carries both a Gregorian BDAY and a chinese-calendar X-ALTBDAY. The expected
    // record is lunar (FGregorian false, month -6, day 15), so the lunar form is what gets stored.
    Put("a.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:a\r\nN:孙;七;;;\r\nFN:孙七\r\n"
                 "TEL;TYPE=HOME:010-1\r\nTEL;TYPE=CELL:13700001111\r\nBDAY:1987-08-09\r\n"
                 "X-ALTBDAY;CALSCALE=chinese:0078000406L15\r\nEND:VCARD\r\n");
    // A year marked as omitted counts as no birth year, so 吴九 is listed as not imported.
    Put("b.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:b\r\nN:吴;九;;;\r\nFN:吴九\r\n"
                 "BDAY;X-APPLE-OMIT-YEAR=1604:1604-05-03\r\nEND:VCARD\r\n");
    Put("c.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:c\r\nN:Li;Anna;;;\r\nFN:Anna Li\r\n"
                 "BDAY:1985-11-12\r\nNOTE:tea\\, coffee\r\nEND:VCARD\r\n");
    // A card with no BDAY lands in the no-birthday list.
    Put("d.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:d\r\nN:何;二;;;\r\nFN:何二\r\nEND:VCARD\r\n");

    const Outcome r = Import(server.Password());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(
        r.out,
        "导入完成！新增2人，替换0人，跳过0人\n\n以下1人没有生日或生日无法识别，未导入：\n何二\n\n"
        "以下1人的生日没有出生年份，未导入（请补上出生年份后再导入）：\n吴九\n");
    const Outcome list = Run("list --json");
    EXPECT_NE(
        list.out.find(R"("FName":"孙七","BYear":1987,"BMonth":-6,"BDay":15,"FGregorian":false)"),
        std::string::npos)
        << list.out;
    // The CELL number becomes TelNum1 and the HOME number TelNum2, even though HOME comes first in
    // the card.
    EXPECT_NE(list.out.find(R"("TelNum1":"13700001111","TelNum2":"010-1")"), std::string::npos)
        << list.out;
    EXPECT_NE(list.out.find(R"("FCaption":"tea, coffee")"), std::string::npos) << list.out;

    // Again: the conflict question gets --on-conflict's answer, as for files.
    Put("e.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:e\r\nFN:Anna Li\r\nBDAY:1985-11-13\r\n"
                 "END:VCARD\r\n");
    // The two cards already imported match their records and are skipped. The new card shares the
    // name Anna Li with a different day, so it is the conflict that --on-conflict skip answers: 3
    // skipped, 2 of them identical.
    const Outcome again = Import(server.Password(), " --on-conflict skip");
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_TRUE(
        again.out.starts_with("导入完成！新增0人，替换0人，跳过3人（其中2人已有相同的记录）"))
        << again.out;
}

TEST_F(CliCardDav, ServerErrorsAreTheCalendarSyncs) {
    Outcome r = Import("wrong");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "tessaly: 服务器拒绝登录：用户名或密码不对（HTTP 401）\n");

    // Without --password-stdin the keyring is asked, and none answers in the sandbox.
    r = Run("carddav import '" + server.AddressBookUrl() + "' --user " + server.User());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(
        r.err.find("密钥环中没有 " + server.User() + " 在 " + server.AddressBookUrl() + " 的密码"),
        std::string::npos)
        << r.err;

    // Addresses that cannot be used are refused before anything is read.
    const struct {
        const char* url;
        const char* err;
    } addresses[] = {
        {"http://example.com/contacts/",
         "tessaly: 只能用 https 地址连接其他机器上的服务器（http 会把密码明文送出）: "
         "http://example.com/contacts/\n"},
        {"contacts", "tessaly: 通讯录地址应以 https:// 开头，例如 "
                     "https://dav.example.com/zhang/contacts/: contacts\n"},
    };
    // A password is supplied on stdin, yet each address is refused with exit 2 and its message.
    for (const auto& c : addresses) {
        r = Run(std::string("carddav import ") + c.url + " --user zhang --password-stdin", "pw\n");
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.err, c.err);
    }
}

} // namespace
