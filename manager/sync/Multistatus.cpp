/*
 * Reads a multistatus XML answer into one DavResource per DAV: response element, using libxml2.
 * Elements are matched by namespace URI and local name, so any prefix the server chooses works.
 * ReadResponse takes each response's href, its own status and its successful propstats. ReadProps
 * then fills in the ETag, the collection flag and the object data.
 */
#include "sync/Multistatus.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <climits>
#include <cstring>
#include <memory>

namespace tessaly::sync {

namespace {

constexpr char kDav[] = "DAV:";

bool Is(const xmlNode* node, const char* ns, const char* name) {
    return node->type == XML_ELEMENT_NODE && node->ns && node->ns->href &&
           std::strcmp(reinterpret_cast<const char*>(node->ns->href), ns) == 0 &&
           std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

// An element whose data is an object's text: calendar-data (CalDAV) or address-data (CardDAV).
bool IsObjectData(const xmlNode* node) {
    // The match uses the local name alone, in any namespace, so both the CalDAV and the CardDAV
    // element are taken.
    return node->type == XML_ELEMENT_NODE &&
           (std::strcmp(reinterpret_cast<const char*>(node->name), "calendar-data") == 0 ||
            std::strcmp(reinterpret_cast<const char*>(node->name), "address-data") == 0);
}

std::string Text(const xmlNode* node) {
    // xmlNodeGetContent joins the text of all descendants and returns memory that xmlFree must
    // release; a null result gives an empty string.
    std::unique_ptr<xmlChar, decltype(xmlFree)> text(xmlNodeGetContent(node), xmlFree);
    return text ? reinterpret_cast<const char*>(text.get()) : "";
}

// "HTTP/1.1 404 Not Found" -> 404; 0 when it reads otherwise.
long StatusCode(const std::string& line) {
    const auto space = line.find(' ');
    if (space == std::string::npos) return 0;
    long code = 0;
    // Reading stops at the first non-digit, so the reason phrase is ignored. A line with no digits
    // after the space yields 0.
    for (std::size_t i = space + 1; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i)
        code = code * 10 + (line[i] - '0');
    return code;
}

std::string Trimmed(std::string text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

void ReadProps(const xmlNode* prop, DavResource& out) {
    for (const xmlNode* p = prop->children; p; p = p->next) {
        if (Is(p, kDav, "getetag")) {
            // ETags keep their quotes; only the whitespace around them from the XML layout is
            // trimmed.
            out.etag = Trimmed(Text(p));
        } else if (Is(p, kDav, "resourcetype")) {
            for (const xmlNode* t = p->children; t; t = t->next)
                if (Is(t, kDav, "collection")) out.collection = true;
        } else if (IsObjectData(p)) {
            out.data = Text(p);
        }
    }
}

DavResource ReadResponse(const xmlNode* response) {
    DavResource out;
    for (const xmlNode* c = response->children; c; c = c->next) {
        if (Is(c, kDav, "href")) {
            out.href = Trimmed(Text(c));
        } else if (Is(c, kDav, "status")) {
            // A response-level status, as a multiget gives for a missing member, replaces the
            // default 200.
            out.status = StatusCode(Trimmed(Text(c)));
        } else if (Is(c, kDav, "propstat")) {
            // A propstat without a readable status line keeps 0 here, so its properties are not
            // read.
            long status = 0;
            const xmlNode* prop = nullptr;
            for (const xmlNode* s = c->children; s; s = s->next) {
                if (Is(s, kDav, "status")) status = StatusCode(Trimmed(Text(s)));
                if (Is(s, kDav, "prop")) prop = s;
            }
            // Properties the server does not have come in a propstat of their own (404).
            if (prop && status >= 200 && status < 300) ReadProps(prop, out);
        }
    }
    return out;
}

} // namespace

std::optional<std::vector<DavResource>> ParseMultistatus(std::string_view xml) {
    // xmlReadMemory takes the size as an int, so a larger buffer is refused rather than cut short.
    if (xml.size() > static_cast<std::size_t>(INT_MAX)) return std::nullopt;
    // NONET keeps the parser from fetching anything over the network, and NOERROR and NOWARNING
    // keep libxml from printing parse problems. A document that does not parse gives nullopt.
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(
        xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "multistatus.xml", nullptr,
                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
        xmlFreeDoc);
    if (!doc) return std::nullopt;
    const xmlNode* root = xmlDocGetRootElement(doc.get());
    if (!root || !Is(root, kDav, "multistatus")) return std::nullopt;
    std::vector<DavResource> members;
    for (const xmlNode* r = root->children; r; r = r->next)
        if (Is(r, kDav, "response")) members.push_back(ReadResponse(r));
    return members;
}

} // namespace tessaly::sync
