// The multistatus reader on answers as different servers write them.
#include "sync/DavUrl.h"
#include "sync/Multistatus.h"

#include <gtest/gtest.h>

namespace tessaly::sync {
namespace {

// The x: and c: prefixes differ from the usual ones, so members must be matched by namespace URI;
// the second response mixes a 200 propstat with a 404 one, and the third carries its status
// without any propstat.
TEST(Multistatus, ReadsMembersWhateverTheServersPrefixes) {
    const auto members = ParseMultistatus(R"(<?xml version="1.0" encoding="utf-8"?>
<x:multistatus xmlns:x="DAV:" xmlns:c="urn:ietf:params:xml:ns:caldav">
 <x:response><x:href>/u/cal/</x:href>
  <x:propstat><x:prop><x:resourcetype><x:collection/><c:calendar/></x:resourcetype></x:prop>
   <x:status>HTTP/1.1 200 OK</x:status></x:propstat></x:response>
 <x:response><x:href> /u/cal/a%20b.ics </x:href>
  <x:propstat><x:prop><x:getetag>"e1"</x:getetag><c:calendar-data>BEGIN:VCALENDAR</c:calendar-data></x:prop>
   <x:status>HTTP/1.1 200 OK</x:status></x:propstat>
  <x:propstat><x:prop><x:getetag>"not this"</x:getetag></x:prop>
   <x:status>HTTP/1.1 404 Not Found</x:status></x:propstat></x:response>
 <x:response><x:href>/u/cal/gone.ics</x:href><x:status>HTTP/1.1 404 Not Found</x:status></x:response>
</x:multistatus>)");
    ASSERT_TRUE(members);
    ASSERT_EQ(members->size(), 3u);
    EXPECT_TRUE((*members)[0].collection);
    // Surrounding spaces are trimmed from href, but its percent-encoding is kept.
    EXPECT_EQ((*members)[1].href, "/u/cal/a%20b.ics");
    EXPECT_EQ(ResourceName((*members)[1].href), "a b.ics");
    // The etag keeps its quotes, and the value under the 404 propstat is ignored.
    EXPECT_EQ((*members)[1].etag, "\"e1\"");
    EXPECT_EQ((*members)[1].data, "BEGIN:VCALENDAR");
    EXPECT_FALSE((*members)[1].collection);
    // This status comes from the response-level status element.
    EXPECT_EQ((*members)[2].status, 404);
}

TEST(Multistatus, RefusesWhatIsNoMultistatusAndLoadsNoEntities) {
    EXPECT_FALSE(ParseMultistatus("<html><body>Login</body></html>"));
    // The right local name without the DAV: namespace is still refused.
    EXPECT_FALSE(ParseMultistatus("<multistatus>no namespace</multistatus>"));
    EXPECT_FALSE(ParseMultistatus("not xml at all"));
    // The DOCTYPE declares an external entity; an empty href shows it was not expanded, yet the
    // response is kept.
    const auto members = ParseMultistatus(R"(<?xml version="1.0"?>
<!DOCTYPE d [<!ENTITY secret SYSTEM "file:///etc/hostname">]>
<multistatus xmlns="DAV:"><response><href>&secret;</href></response></multistatus>)");
    ASSERT_TRUE(members);
    ASSERT_EQ(members->size(), 1u);
    EXPECT_EQ((*members)[0].href, "");
}

TEST(DavUrl, CollectionAddressesAndMemberHrefs) {
    const auto url = ParseCollectionUrl("HTTPS://dav.example.org:8443/u/cal");
    ASSERT_TRUE(url);
    // The scheme is lowercased, the port kept, and a trailing slash added.
    EXPECT_EQ(url->Text(), "https://dav.example.org:8443/u/cal/");
    EXPECT_EQ(ResolveHref(*url, "/u/cal/x.ics"), "https://dav.example.org:8443/u/cal/x.ics");
    // Because of the added slash, the relative x.ics lands inside /u/cal/.
    EXPECT_EQ(ResolveHref(*url, "x.ics"), "https://dav.example.org:8443/u/cal/x.ics");
    // A full URL passes through, even to another host.
    EXPECT_EQ(ResolveHref(*url, "https://other/x.ics"), "https://other/x.ics");
    EXPECT_EQ(EncodeSegment("张 a.ics"), "%E5%BC%A0%20a.ics");
    EXPECT_EQ(ResourceName("/u/cal/%E5%BC%A0%20a.ics"), "张 a.ics");
    // A missing scheme, an empty host and a query are all refused.
    EXPECT_FALSE(ParseCollectionUrl("dav.example.org/u/cal/"));
    EXPECT_FALSE(ParseCollectionUrl("https:///u/cal/"));
    EXPECT_FALSE(ParseCollectionUrl("https://h/u/cal/?x=1"));
}

} // namespace
} // namespace tessaly::sync
