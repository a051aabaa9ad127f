// A real CalDAV/CardDAV server for tests: Debian's Radicale on 127.0.0.1 at a free port, with one
// user in a plain-text htpasswd file and its storage in a temporary folder, started by the
// constructor (which waits until it answers and makes the collections) and stopped, its folder
// removed, by the destructor. What it holds is read back with clients of its own (curl,
// python3-caldav), never with the code under test.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace tessaly::test {

// One calendar object as python3-caldav reads it: the resource name and the event's properties.
struct ServerEvent {
    std::string name; // the resource's last path segment
    std::string uid;
    std::string start; // DTSTART as YYYY-MM-DD
    std::string summary;
    std::string ownMark; // the X-TESSALY-SOURCE property; empty when it has none
};

// What a server starts with.
struct RadicaleOptions {
    bool calendar = true;
    bool addressBook = false;
    // Serve https with a self-signed certificate for 127.0.0.1 (CertificateFile()).
    bool tls = false;
};

class RadicaleServer {
public:
    // Throws std::runtime_error when the server does not start or refuses a collection.
    RadicaleServer() : RadicaleServer(RadicaleOptions{}) {}
    explicit RadicaleServer(RadicaleOptions options);
    ~RadicaleServer();
    RadicaleServer(const RadicaleServer&) = delete;
    RadicaleServer& operator=(const RadicaleServer&) = delete;

    int Port() const { return port_; }
    const std::string& User() const { return user_; }
    const std::string& Password() const { return password_; }
    // "http://127.0.0.1:PORT" ("https://" with tls)
    std::string Origin() const;
    // The server's certificate (PEM), which a client may be told to trust; with tls only.
    std::string CertificateFile() const { return folder_ + "/cert.pem"; }
    // The calendar "birthdays" and the address book "contacts" of the user, with trailing '/'.
    std::string CalendarUrl() const;
    std::string AddressBookUrl() const;

    // The HTTP status of a request made with curl as the user; `body` goes as the request's body.
    int Curl(const std::string& method, const std::string& url, const std::string& body = "",
             const std::string& headers = "") const;
    // The events of a calendar, read with python3-caldav, ordered by resource name.
    std::vector<ServerEvent> Events(const std::string& calendarUrl) const;
    // How many requests of `method` the server has answered so far (from its access log).
    int RequestCount(const std::string& method) const;

private:
    void MakeCollection(const std::string& method, const std::string& url, const std::string& body);

    std::string folder_;
    std::string user_ = "zhang";
    std::string password_ = "secret-pw-1";
    int port_ = 0;
    bool tls_ = false;
    pid_t pid_ = -1;
};

} // namespace tessaly::test
