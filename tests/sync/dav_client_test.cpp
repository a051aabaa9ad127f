// The WebDAV client against a real Radicale: listing, the preconditions of PUT and DELETE, and the
// messages of every failure the user meets (password, missing collection, certificate, timeout).
#include "RadicaleServer.h"
#include "sync/DavClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

namespace tessaly::sync {
namespace {

using test::RadicaleServer;

// The content type sent with every Create and Replace below.
constexpr char kCalendarType[] = "text/calendar; charset=utf-8";

// A small event as another calendar program would put it.
std::string Event(const std::string& uid, const std::string& day, const std::string& summary) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//Test//EN\r\nBEGIN:VEVENT\r\nUID:" +
           uid + "\r\nDTSTAMP:20260101T000000Z\r\nDTSTART;VALUE=DATE:" + day +
           "\r\nSUMMARY:" + summary + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

DavAccount AccountOf(const RadicaleServer& server) {
    // User, password, a 10-second timeout and no extra CA file; the timeout test sets the third
    // field to 1 and expects "1 秒" in its message.
    return {server.User(), server.Password(), 10, ""};
}

TEST(DavClient, CreateReplaceDeleteHoldToTheirPreconditions) {
    RadicaleServer server;
    DavClient client(server.CalendarUrl(), AccountOf(server));
    // The space in the name is encoded into the URL. ResourceName later gives back "a b.ics", so
    // encoding and decoding round-trip.
    const std::string url = client.MemberUrl("a b.ics");
    // Create returns the new ETag; the later Replace and Delete calls depend on it.
    const std::string etag = client.Create(url, Event("a", "20270101", "one"), kCalendarType);
    ASSERT_FALSE(etag.empty());

    // A second create of the same name and a replace or delete with a stale ETag are refused.
    EXPECT_THROW(client.Create(url, Event("a", "20270101", "one"), kCalendarType), DavError);
    // Replace with the current ETag succeeds and returns a different one, which makes `etag`
    // stale.
    const std::string newer =
        client.Replace(url, etag, Event("a", "20270102", "two"), kCalendarType);
    EXPECT_NE(newer, etag);
    // A stale ETag is reported as kind Changed with the server's 412.
    try {
        client.Replace(url, etag, Event("a", "20270103", "three"), kCalendarType);
        FAIL() << "a stale ETag was taken";
    } catch (const DavError& e) {
        EXPECT_EQ(e.kind(), DavError::Kind::Changed);
        EXPECT_EQ(e.status(), 412);
    }
    EXPECT_THROW(client.Delete(url, etag), DavError);

    const auto listed = client.List();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(ResourceName(listed[0].href), "a b.ics");
    EXPECT_EQ(listed[0].etag, newer);
    EXPECT_NE(client.Get(url).body.find("SUMMARY:two"), std::string::npos);

    // Delete with the current ETag empties the collection, as seen both by the client and on the
    // server.
    client.Delete(url, newer);
    EXPECT_TRUE(client.List().empty());
    EXPECT_EQ(server.Events(server.CalendarUrl()).size(), 0u);
}

TEST(DavClient, ReportGivesTheObjectsData) {
    // This server has only an address book, which is all the REPORT query needs.
    RadicaleServer server({.calendar = false, .addressBook = true});
    ASSERT_EQ(server.Curl("PUT", server.AddressBookUrl() + "li.vcf",
                          "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:li\r\nFN:李娜\r\nN:李;娜;;;\r\n"
                          "END:VCARD\r\n",
                          "-H 'Content-Type: text/vcard'"),
              201);
    DavClient client(server.AddressBookUrl(), AccountOf(server));
    // The query asks for each card's ETag and its address data, so each result carries both the
    // text and an ETag.
    const auto cards = client.Report(
        "<?xml version=\"1.0\"?><C:addressbook-query xmlns:D=\"DAV:\" "
        "xmlns:C=\"urn:ietf:params:xml:ns:carddav\"><D:prop><D:getetag/><C:address-data/>"
        "</D:prop></C:addressbook-query>");
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_NE(cards[0].data.find("FN:李娜"), std::string::npos);
    EXPECT_FALSE(cards[0].etag.empty());
}

// A port that takes connections and never answers.
class SilentPort {
public:
    // Binding loopback with port 0 from the zeroed address lets the kernel choose a free port,
    // which getsockname reads back. After listen the kernel accepts connections on its own, but
    // nothing ever reads or writes, so a client waits until its timeout.
    SilentPort() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof a;
        bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(fd_, 4);
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &size);
        port_ = ntohs(a.sin_port);
    }
    // The listening socket lives exactly as long as the object.
    ~SilentPort() { close(fd_); }
    int Port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

TEST(DavClient, FailuresAreToldInChineseWithTheServersStatus) {
    RadicaleServer server;
    const std::string missing = server.Origin() + "/" + server.User() + "/nothing/";
    struct Case {
        const char* what;
        std::string url;
        std::string password;
        DavError::Kind kind;
        long status;
        std::string message;
    };
    // Each case gives the expected kind, HTTP status and message; List is the first call that
    // reaches the server.
    const Case cases[] = {
        {"wrong password", server.CalendarUrl(), "wrong", DavError::Kind::Unauthorized, 401,
         "服务器拒绝登录：用户名或密码不对（HTTP 401）"},
        {"no such collection", missing, server.Password(), DavError::Kind::NotFound, 404,
         "服务器上没有这个地址：" + missing + "（HTTP 404）"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DavClient client(c.url, {server.User(), c.password, 10, ""});
        try {
            client.List();
            FAIL() << "no error";
        } catch (const DavError& e) {
            EXPECT_EQ(e.kind(), c.kind);
            EXPECT_EQ(e.status(), c.status);
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST(DavClient, AServerThatDoesNotAnswerTimesOut) {
    SilentPort silent;
    const std::string url = "http://127.0.0.1:" + std::to_string(silent.Port()) + "/cal/";
    // The one-second timeout is what the message reports, and it names the URL.
    DavClient client(url, {"u", "p", 1, ""});
    try {
        client.List();
        FAIL() << "no timeout";
    } catch (const DavError& e) {
        EXPECT_EQ(e.kind(), DavError::Kind::Timeout);
        EXPECT_EQ(std::string(e.what()), "服务器在 1 秒内没有回答：" + url);
    }
}

TEST(DavClient, CertificatesAreAlwaysVerified) {
    RadicaleServer server({.tls = true});
    const std::string path = "/" + server.User() + "/birthdays/";
    // Same server and path reached under the name localhost. The certificate is not issued for
    // that name, as the second case expects.
    const std::string byName = "https://localhost:" + std::to_string(server.Port()) + path;
    struct Case {
        const char* what;
        std::string url;
        std::string caFile;
        std::string problem; // empty: the listing succeeds
    };
    const Case cases[] = {
        {"self-signed, not trusted", server.CalendarUrl(), "", "证书是自签名的"},
        {"trusted, but named for another host", byName, server.CertificateFile(),
         "证书上的名字与服务器地址不符"},
        {"trusted and named for the host", server.CalendarUrl(), server.CertificateFile(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty caFile adds no trust, so the self-signed certificate fails verification.
        DavClient client(c.url, {server.User(), server.Password(), 10, c.caFile});
        if (c.problem.empty()) {
            EXPECT_NO_THROW(client.List());
            continue;
        }
        try {
            client.List();
            FAIL() << "the certificate was taken";
        } catch (const DavError& e) {
            EXPECT_EQ(e.kind(), DavError::Kind::Certificate);
            // find rather than equality, since more text may follow the problem.
            EXPECT_NE(std::string(e.what()).find("服务器的证书有问题，没有连接：" + c.problem),
                      std::string::npos)
                << e.what();
        }
    }
}

TEST(DavClient, PlainHttpOnlyToThisMachine) {
    // Plain http is accepted for localhost and [::1]. Constructing the client with an empty
    // account throws nothing even though nothing listens on 5232.
    EXPECT_NO_THROW(DavClient("http://localhost:5232/u/c/", {}));
    EXPECT_NO_THROW(DavClient("http://[::1]:5232/u/c/", {}));
    try {
        DavClient("http://dav.example.org/u/c/", {});
        FAIL() << "a password would go in the clear";
    } catch (const DavError& e) {
        EXPECT_EQ(e.kind(), DavError::Kind::Insecure);
        EXPECT_EQ(std::string(e.what()),
                  "只能用 https 地址连接其他机器上的服务器（http 会把密码明文送出）："
                  "http://dav.example.org/u/c/");
    }
    // Other schemes and an unencoded space in the URL are refused when the client is constructed.
    EXPECT_THROW(DavClient("ftp://dav.example.org/", {}), DavError);
    EXPECT_THROW(DavClient("https://dav.example.org/a b/", {}), DavError);
}

} // namespace
} // namespace tessaly::sync
