// What went wrong talking to a WebDAV server, as the user is told it: a Chinese sentence with the
// server's HTTP status, or with curl's own words about the connection.
#pragma once

#include <stdexcept>
#include <string>

namespace tessaly::sync {

class DavError : public std::runtime_error {
public:
    enum class Kind {
        Unauthorized, // 401: wrong user or password
        Forbidden,    // 403
        NotFound,     // 404
        Changed,      // 412: someone changed the resource since it was listed
        Refused,      // any other status the server answered with
        Certificate,  // the server's certificate did not pass verification
        Timeout,
        Connection, // no connection, unknown host, a failed TLS handshake
        BadReply,   // an answer that is no multistatus
        Insecure,   // a plain http address of another machine: the password would go in the clear
    };

    DavError(Kind kind, long status, const std::string& message)
        : std::runtime_error(message), kind_(kind), status_(status) {}

    Kind kind() const { return kind_; }
    // The HTTP status; 0 when the server did not answer.
    long status() const { return status_; }

private:
    Kind kind_;
    long status_;
};

// The message for an HTTP status the server answered `url` with (401, 404, ...).
DavError StatusError(long status, const std::string& url);
// The message for a failure curl reported before any answer (`code` is a CURLcode, `detail` its
// error buffer).
DavError TransferError(int code, const std::string& detail, const std::string& url,
                       long timeoutSeconds);

} // namespace tessaly::sync
