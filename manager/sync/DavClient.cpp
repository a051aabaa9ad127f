/*
 * Sends WebDAV requests through one libcurl easy handle per client, with Basic authentication,
 * certificate checks and no redirects. Every public call builds a Request and goes through Send,
 * which sets the handle up afresh, collects the body and the ETag header, and throws on a failed
 * transfer or a non-2xx status. Members parses listings and drops the collection's own entry.
 * Create, Replace and Delete send If-None-Match or If-Match headers.
 */
#include "sync/DavClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>

namespace tessaly::sync {

namespace {

constexpr char kListBody[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
    "<d:propfind xmlns:d=\"DAV:\"><d:prop><d:getetag/><d:resourcetype/></d:prop></d:propfind>";
constexpr char kXml[] = "application/xml; charset=utf-8";

void InitCurlOnce() {
    static std::once_flag once;
    // curl_global_init is not thread-safe, so it runs once for the process before the first handle
    // is made.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t Collect(char* data, size_t size, size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    // Returning less than size * count would make curl abort the transfer.
    return size * count;
}

// Keeps the ETag header of the answer, quotes included.
size_t CollectEtag(char* data, size_t size, size_t count, void* target) {
    const std::string line(data, size * count);
    const auto colon = line.find(':');
    if (colon != std::string::npos) {
        std::string name = line.substr(0, colon);
        // Header names are case-insensitive, so the name is lowercased before the match.
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (name == "etag") {
            std::string value = line.substr(colon + 1);
            const auto first = value.find_first_not_of(" \t");
            // Example: the header line ETag: "7" ending in CR LF leaves "7" with its quotes kept,
            // the form If-Match needs back; a blank value gives an empty string.
            const auto last = value.find_last_not_of(" \t\r\n");
            *static_cast<std::string*>(target) =
                first == std::string::npos ? std::string() : value.substr(first, last - first + 1);
        }
    }
    return size * count;
}

struct HeaderList {
    curl_slist* list = nullptr;
    ~HeaderList() { curl_slist_free_all(list); }
    void Add(const std::string& line) {
        // On failure curl_slist_append returns null and leaves the old list intact, so the old
        // pointer is kept for the destructor to free.
        curl_slist* grown = curl_slist_append(list, line.c_str());
        if (!grown) throw std::bad_alloc();
        list = grown;
    }
};

} // namespace

struct DavClient::Handle {
    CURL* curl = nullptr;
    ~Handle() {
        if (curl) curl_easy_cleanup(curl);
    }
};

struct DavClient::Request {
    const char* method;
    std::string url;
    std::vector<std::string> headers;
    const std::string* body = nullptr;
};

struct DavClient::Reply {
    long status = 0;
    std::string body;
    std::string etag;
};

DavClient::DavClient(const std::string& collectionUrl, DavAccount account)
    : account_(std::move(account)), handle_(std::make_unique<Handle>()) {
    const auto url = ParseCollectionUrl(collectionUrl);
    if (!url)
        throw DavError(DavError::Kind::Connection, 0,
                       "不是 http 或 https 开头的服务器地址：" + collectionUrl);
    if (!IsHttps(*url) && !IsLoopback(*url))
        throw DavError(DavError::Kind::Insecure, 0,
                       "只能用 https 地址连接其他机器上的服务器（http 会把密码明文送出）：" +
                           collectionUrl);
    collection_ = *url;
    InitCurlOnce();
    handle_->curl = curl_easy_init();
    if (!handle_->curl) throw std::bad_alloc();
}

DavClient::~DavClient() = default;

std::string DavClient::MemberUrl(const std::string& name) const {
    return collection_.Text() + EncodeSegment(name);
}

DavClient::Reply DavClient::Send(const Request& request) {
    CURL* curl = handle_->curl;
    // Reset clears every option of the previous request, so a body or header set for a PUT never
    // carries over to the next GET.
    curl_easy_reset(curl);
    Reply reply;
    char error[CURL_ERROR_SIZE] = {};
    HeaderList headers;
    for (const std::string& h : request.headers)
        headers.Add(h);
    // No "Expect: 100-continue": curl would wait for the server's go-ahead before every body.
    headers.Add("Expect:");

    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are not followed: a 3xx answer ends in StatusError, so the credentials never go to
    // another address.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!account_.caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, account_.caFile.c_str());
    // Basic only, so the password travels with every request; the constructor's https rule keeps
    // it off plain http beyond loopback.
    curl_easy_setopt(curl, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
    curl_easy_setopt(curl, CURLOPT_USERNAME, account_.user.c_str());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, account_.password.c_str());
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, account_.timeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, account_.timeoutSeconds);
    // Worker threads: no signals for name lookups that time out.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.list);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply.body);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, CollectEtag);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &reply.etag);
    if (request.body) {
        // A custom method with POSTFIELDS sends the body under that method; the explicit size lets
        // the body hold zero bytes.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body->data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(request.body->size()));
    }
    const CURLcode code = curl_easy_perform(curl);
    // The error buffer lives on this frame, so curl must forget it before Send returns.
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    if (code != CURLE_OK) throw TransferError(code, error, request.url, account_.timeoutSeconds);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
    if (reply.status < 200 || reply.status >= 300) throw StatusError(reply.status, request.url);
    return reply;
}

std::vector<DavResource> DavClient::Members(const Reply& reply, const std::string& url) {
    auto members = ParseMultistatus(reply.body);
    if (!members)
        throw DavError(DavError::Kind::BadReply, reply.status,
                       "服务器的回答不是 WebDAV 的成员列表：" + url + "（HTTP " +
                           std::to_string(reply.status) + "）");
    // The collection lists itself among its members.
    std::erase_if(*members, [&](const DavResource& m) {
        // Each href is resolved against the collection before it is compared with the collection's
        // text, which is how the collection's own entry is recognised.
        return ResolveHref(collection_, m.href) == collection_.Text();
    });
    return *members;
}

std::vector<DavResource> DavClient::List() {
    const std::string body = kListBody;
    const Request request{
        "PROPFIND", collection_.Text(), {"Depth: 1", std::string("Content-Type: ") + kXml}, &body};
    return Members(Send(request), request.url);
}

std::vector<DavResource> DavClient::Report(const std::string& body, int depth) {
    const Request request{"REPORT",
                          collection_.Text(),
                          {"Depth: " + std::to_string(depth), std::string("Content-Type: ") + kXml},
                          &body};
    return Members(Send(request), request.url);
}

DavObject DavClient::Get(const std::string& url) {
    Reply reply = Send({"GET", url, {}, nullptr});
    return {std::move(reply.body), std::move(reply.etag)};
}

std::string DavClient::Create(const std::string& url, const std::string& body,
                              const std::string& contentType) {
    // If-None-Match: * makes the server refuse the PUT when a resource already exists at the URL.
    return Send({"PUT", url, {"If-None-Match: *", "Content-Type: " + contentType}, &body}).etag;
}

std::string DavClient::Replace(const std::string& url, const std::string& etag,
                               const std::string& body, const std::string& contentType) {
    // If-Match makes the server refuse the PUT when the object changed since the ETag was read;
    // the new ETag comes back when the server sends one.
    return Send({"PUT", url, {"If-Match: " + etag, "Content-Type: " + contentType}, &body}).etag;
}

void DavClient::Delete(const std::string& url, const std::string& etag) {
    Send({"DELETE", url, {"If-Match: " + etag}, nullptr});
}

} // namespace tessaly::sync
