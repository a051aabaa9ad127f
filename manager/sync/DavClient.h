// A WebDAV client over libcurl, without Qt, shared by the command line and the manager: it lists a
// collection's members with their ETags, reads, writes and deletes single resources with the
// preconditions that keep two writers from overwriting each other. Basic authentication on every
// request; TLS is always verified; every request has a time limit. Failures are thrown as
// DavError with the message the user is shown. One client serves one thread.
#pragma once

#include "sync/DavError.h"
#include "sync/DavUrl.h"
#include "sync/Multistatus.h"

#include <memory>
#include <string>
#include <vector>

namespace tessaly::sync {

struct DavAccount {
    std::string user;
    std::string password;
    long timeoutSeconds = 30; // for each request, connection included
    // A file of certificate authorities trusted besides the system's ones; empty: the system's.
    std::string caFile;
};

struct DavObject {
    std::string body;
    std::string etag; // empty when the server gave none
};

class DavClient {
public:
    // Refuses (DavError Insecure) a plain http address of another machine: Basic authentication
    // would send the password in the clear.
    DavClient(const std::string& collectionUrl, DavAccount account);
    ~DavClient();
    DavClient(const DavClient&) = delete;
    DavClient& operator=(const DavClient&) = delete;

    const DavUrl& Collection() const { return collection_; }
    // The full address of a member of the collection named `name`.
    std::string MemberUrl(const std::string& name) const;

    // The members of the collection (PROPFIND, depth 1), without the collection itself.
    std::vector<DavResource> List();
    // A REPORT on the collection with an XML body, such as a calendar-query (depth 1) or an
    // addressbook-multiget (depth 0); its members with their data.
    std::vector<DavResource> Report(const std::string& body, int depth = 1);
    DavObject Get(const std::string& url);
    // Creates the resource only where none is (If-None-Match: *); its new ETag, empty when the
    // server gave none.
    std::string Create(const std::string& url, const std::string& body,
                       const std::string& contentType);
    // Replaces the resource only while it still has the ETag `etag` (If-Match).
    std::string Replace(const std::string& url, const std::string& etag, const std::string& body,
                        const std::string& contentType);
    // Deletes the resource only while it still has the ETag `etag`.
    void Delete(const std::string& url, const std::string& etag);

private:
    struct Request;
    struct Reply;
    Reply Send(const Request& request);
    std::vector<DavResource> Members(const Reply& reply, const std::string& url);

    DavUrl collection_;
    DavAccount account_;
    struct Handle;
    std::unique_ptr<Handle> handle_;
};

} // namespace tessaly::sync
