/*
 * Parses and builds the addresses a WebDAV client uses. ParseCollectionUrl splits a collection
 * address into origin and path, lowering only the scheme and ending the path with '/'. IsLoopback
 * and IsHttps read that origin, and ResolveHref makes a listed href a full address against it.
 * ResourceName and EncodeSegment convert between a path segment and a resource name, one removing
 * percent escapes and the other adding them.
 */
#include "sync/DavUrl.h"

#include <algorithm>
#include <cctype>

namespace tessaly::sync {

namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The host of an origin, without user, port or the brackets of an IPv6 address.
std::string Host(const std::string& origin) {
    std::string rest = origin.substr(origin.find("://") + 3);
    if (const auto at = rest.rfind('@'); at != std::string::npos) rest = rest.substr(at + 1);
    if (!rest.empty() && rest.front() == '[') return Lower(rest.substr(1, rest.find(']') - 1));
    return Lower(rest.substr(0, rest.find(':')));
}

} // namespace

std::optional<DavUrl> ParseCollectionUrl(const std::string& text) {
    // Spaces and control characters belong in no address (and would split a request line).
    if (std::any_of(text.begin(), text.end(), [](unsigned char c) { return c <= ' ' || c == 127; }))
        return std::nullopt;
    const auto scheme = text.find("://");
    if (scheme == std::string::npos) return std::nullopt;
    const std::string name = Lower(text.substr(0, scheme));
    if (name != "http" && name != "https") return std::nullopt;
    const auto slash = text.find('/', scheme + 3);
    DavUrl url;
    url.origin =
        name + text.substr(scheme, (slash == std::string::npos ? text.size() : slash) - scheme);
    if (url.origin.size() == name.size() + 3) return std::nullopt; // no host
    url.path = slash == std::string::npos ? "/" : text.substr(slash);
    // Queries and fragments are refused because member addresses are built by appending names to
    // this path.
    if (url.path.find_first_of("?#") != std::string::npos) return std::nullopt;
    if (url.path.back() != '/') url.path += '/';
    return url;
}

bool IsLoopback(const DavUrl& url) {
    const std::string host = Host(url.origin);
    // Any 127.x address counts, not only 127.0.0.1.
    return host == "localhost" || host == "::1" || host.starts_with("127.");
}

bool IsHttps(const DavUrl& url) {
    return url.origin.starts_with("https://");
}

std::string ResolveHref(const DavUrl& collection, const std::string& href) {
    if (href.find("://") != std::string::npos) return href;
    if (!href.empty() && href.front() == '/') return collection.origin + href;
    // A relative href is resolved against the collection, whose path always ends in '/'.
    return collection.Text() + href;
}

std::string ResourceName(const std::string& href) {
    std::string path = href;
    while (!path.empty() && path.back() == '/')
        path.pop_back();
    const std::string segment = path.substr(path.rfind('/') + 1);
    std::string name;
    for (std::size_t i = 0; i < segment.size(); ++i) {
        // Only a '%' followed by two hex digits is decoded; any other '%' is kept as it is.
        const bool escaped = segment[i] == '%' && i + 2 < segment.size() &&
                             HexValue(segment[i + 1]) >= 0 && HexValue(segment[i + 2]) >= 0;
        if (escaped) {
            name += static_cast<char>(HexValue(segment[i + 1]) * 16 + HexValue(segment[i + 2]));
            i += 2;
        } else {
            name += segment[i];
        }
    }
    return name;
}

std::string EncodeSegment(const std::string& name) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : name) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // A space (0x20) becomes "%20": its high nibble is 2 and its low nibble is 0.
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

} // namespace tessaly::sync
