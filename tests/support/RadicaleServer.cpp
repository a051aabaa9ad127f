/*
 * Runs a Radicale server as a child process for tests. The constructor makes a temp folder holding
 * a plaintext user file and a config, and with tls also a self-signed key and certificate. It then
 * picks a port, forks python3 -m radicale with output going to a log in the same folder, polls
 * until the port accepts connections, and creates the requested collections. Clients outside the
 * code under test do the checking: Curl shells out to curl, Events runs a Python helper script,
 * and RequestCount scans the server's log. The destructor terminates the server and deletes the
 * folder.
 */
#include "RadicaleServer.h"

#include "RunCommand.h"
#include "Sandbox.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace tessaly::test {

namespace {

constexpr char kPython[] = "/usr/bin/python3"; // Debian's, which has the radicale module

// A port nobody listens on now: the kernel's choice for a socket bound to port 0.
int FreePort() {
    // Binding to port 0 on loopback makes the kernel choose a port; getsockname reads it back, and
    // the socket is closed before the number is handed to Radicale.
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    if (s < 0 || bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        getsockname(s, reinterpret_cast<sockaddr*>(&a), &size) != 0)
        throw std::runtime_error("no free port on 127.0.0.1");
    close(s);
    return ntohs(a.sin_port);
}

bool Answers(int port) {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool up = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(s);
    return up;
}

// Single-quotes text for /bin/sh, turning each embedded quote into '\'' (close, escaped quote,
// reopen): it's becomes 'it'\''s'.
std::string Quoted(const std::string& text) {
    std::string out = "'";
    for (const char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

} // namespace

RadicaleServer::RadicaleServer(RadicaleOptions options) {
    std::string tmpl =
        (std::filesystem::temp_directory_path() / "tessaly-radicale-XXXXXX").string();
    // mkdtemp rewrites the XXXXXX in place in the string's buffer, so afterwards tmpl names the
    // folder it created.
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    folder_ = tmpl;
    // The "user:password" line is stored as plain text, which matches htpasswd_encryption = plain
    // in the config.
    WriteFile(folder_ + "/users", user_ + ":" + password_ + "\n", 0600);
    port_ = FreePort();
    tls_ = options.tls;
    std::string tls;
    if (tls_) {
        // One openssl call writes both the key and the certificate; -nodes leaves the key
        // unencrypted so Radicale reads it without a passphrase, and the IP subjectAltName lets
        // clients match the certificate to 127.0.0.1.
        const CommandOutcome made = RunCommand(
            "openssl", "req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 "
                       "-addext subjectAltName=IP:127.0.0.1 -keyout " +
                           Quoted(folder_ + "/key.pem") + " -out " + Quoted(CertificateFile()));
        if (made.exitCode != 0) throw std::runtime_error("openssl req failed: " + made.err);
        tls =
            "ssl = True\ncertificate = " + CertificateFile() + "\nkey = " + folder_ + "/key.pem\n";
    }
    // The ssl lines are appended inside [server] only with tls. Logging at info level produces the
    // request lines that RequestCount counts.
    WriteFile(folder_ + "/config",
              "[server]\nhosts = 127.0.0.1:" + std::to_string(port_) + "\n" + tls +
                  "[auth]\ntype = htpasswd\nhtpasswd_filename = " + folder_ +
                  "/users\nhtpasswd_encryption = plain\n[storage]\nfilesystem_folder = " + folder_ +
                  "/storage\n[rights]\ntype = owner_only\n[logging]\nlevel = info\n"
                  "mask_passwords = True\n");

    pid_ = fork();
    if (pid_ == 0) {
        // Standard output and standard error both go to one log, so start-up errors and request
        // lines end up in the file that the constructor and RequestCount read.
        const int log = open((folder_ + "/log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(log, 1);
        dup2(log, 2);
        execl(kPython, kPython, "-m", "radicale", "--config", (folder_ + "/config").c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    // Probes the port every 50 ms; a WNOHANG reap that returns the child means Radicale exited
    // early, and after 30 s the constructor gives up.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!Answers(port_)) {
        if (waitpid(pid_, nullptr, WNOHANG) == pid_ ||
            std::chrono::steady_clock::now() > deadline) {
            pid_ = -1;
            // The log is read before the folder is removed, so the exception carries Radicale's
            // own output.
            const std::string log = ReadFile(folder_ + "/log");
            std::filesystem::remove_all(folder_);
            throw std::runtime_error("Radicale did not start: " + log);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Collections are made only after the server answers; MakeCollection throws unless it gets
    // 201.
    if (options.calendar)
        MakeCollection("MKCALENDAR", CalendarUrl(),
                       "<?xml version=\"1.0\"?><C:mkcalendar xmlns:D=\"DAV:\" "
                       "xmlns:C=\"urn:ietf:params:xml:ns:caldav\"><D:set><D:prop><D:displayname>"
                       "生日</D:displayname></D:prop></D:set></C:mkcalendar>");
    if (options.addressBook)
        MakeCollection("MKCOL", AddressBookUrl(),
                       "<?xml version=\"1.0\"?><D:mkcol xmlns:D=\"DAV:\" "
                       "xmlns:CR=\"urn:ietf:params:xml:ns:carddav\"><D:set><D:prop>"
                       "<D:resourcetype><D:collection/><CR:addressbook/></D:resourcetype>"
                       "</D:prop></D:set></D:mkcol>");
}

RadicaleServer::~RadicaleServer() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
}

std::string RadicaleServer::Origin() const {
    return (tls_ ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(port_);
}

std::string RadicaleServer::CalendarUrl() const {
    return Origin() + "/" + user_ + "/birthdays/";
}

std::string RadicaleServer::AddressBookUrl() const {
    return Origin() + "/" + user_ + "/contacts/";
}

// The body goes through a file sent with --data-binary @file, so its bytes need no shell quoting.
// `headers` is pasted in unquoted and must already be shell-ready.
int RadicaleServer::Curl(const std::string& method, const std::string& url, const std::string& body,
                         const std::string& headers) const {
    const std::string bodyFile = folder_ + "/request-body";
    WriteFile(bodyFile, body, 0600);
    // -o /dev/null drops the response and -w prints only the status code; with tls, --cacert makes
    // curl accept the self-signed certificate.
    std::string args = (tls_ ? "--cacert " + Quoted(CertificateFile()) + " " : std::string()) +
                       "-s -o /dev/null -w '%{http_code}' -u " + Quoted(user_ + ":" + password_) +
                       " -X " + method + " --data-binary @" + Quoted(bodyFile) + " " + headers +
                       " " + Quoted(url);
    const CommandOutcome r = RunCommand("curl", args);
    // atoi turns curl's printed code into an int; when curl prints nothing the result is 0.
    return std::atoi(r.out.c_str());
}

void RadicaleServer::MakeCollection(const std::string& method, const std::string& url,
                                    const std::string& body) {
    const int status = Curl(method, url, body, "-H 'Content-Type: application/xml'");
    if (status != 201)
        throw std::runtime_error(method + " " + url + ": HTTP " + std::to_string(status));
}

std::vector<ServerEvent> RadicaleServer::Events(const std::string& calendarUrl) const {
    // The password goes on standard input and the URL and user go as quoted arguments; the script
    // prints one tab-separated line per event.
    const CommandOutcome r = RunCommand(kPython,
                                        Quoted(TESSALY_TEST_SUPPORT_DIR "/caldav_events.py") + " " +
                                            Quoted(calendarUrl) + " " + Quoted(user_),
                                        password_ + "\n");
    if (r.exitCode != 0) throw std::runtime_error("caldav_events.py failed: " + r.err);
    std::vector<ServerEvent> events;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> f;
        std::istringstream fields(line);
        // getline drops a trailing empty field, so "a\tb\tc\td\t" gives four fields; resize(5)
        // pads the missing ones with empty strings and drops any beyond five.
        for (std::string field; std::getline(fields, field, '\t');)
            f.push_back(field);
        f.resize(5);
        events.push_back({f[0], f[1], f[2], f[3], f[4]});
    }
    // Sorting by resource name makes the order independent of how the server lists its objects.
    std::sort(events.begin(), events.end(),
              [](const ServerEvent& a, const ServerEvent& b) { return a.name < b.name; });
    return events;
}

int RadicaleServer::RequestCount(const std::string& method) const {
    std::istringstream log(ReadFile(folder_ + "/log"));
    // Counts every line in the log so far that contains, for example, "PUT request for".
    const std::string mark = method + " request for";
    int count = 0;
    for (std::string line; std::getline(log, line);)
        if (line.find(mark) != std::string::npos) ++count;
    return count;
}

} // namespace tessaly::test
