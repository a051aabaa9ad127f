// The members a WebDAV multistatus answer (of PROPFIND or REPORT) tells about.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessaly::sync {

struct DavResource {
    std::string href; // as the server wrote it: usually an absolute path
    std::string etag; // quotes included; empty when the server gave none
    bool collection = false;
    std::string data;  // calendar-data or address-data of a REPORT; empty otherwise
    long status = 200; // a member the server could not give (404 in a multiget) says so here
};

// The members of a multistatus document; nothing when `xml` is no multistatus. External entities
// and documents are never loaded.
std::optional<std::vector<DavResource>> ParseMultistatus(std::string_view xml);

} // namespace tessaly::sync
