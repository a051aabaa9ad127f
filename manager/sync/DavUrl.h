// Addresses on a WebDAV server: the collection's address, its members' addresses from the hrefs
// the server lists, and the names of the resources in it.
#pragma once

#include <optional>
#include <string>

namespace tessaly::sync {

struct DavUrl {
    std::string origin; // "https://host:port", no trailing '/'
    std::string path;   // "/user/calendar/", percent-encoded as given, starting with '/'
    std::string Text() const { return origin + path; }
};

// The address of a collection, with a trailing '/' added; nothing when it is no http or https
// address.
std::optional<DavUrl> ParseCollectionUrl(const std::string& text);
// Whether the address is on this machine, where plain http carries no password across a network.
bool IsLoopback(const DavUrl& url);
bool IsHttps(const DavUrl& url);

// The full address of an href the server listed (an absolute path, or a full address).
std::string ResolveHref(const DavUrl& collection, const std::string& href);
// The last path segment of an href, percent-decoded ("/a/b%20c.ics" -> "b c.ics").
std::string ResourceName(const std::string& href);
// A resource name as one path segment: everything but letters, digits and "-._~" percent-encoded.
std::string EncodeSegment(const std::string& name);

} // namespace tessaly::sync
