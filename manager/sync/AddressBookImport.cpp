#include "sync/AddressBookImport.h"

#include "ContactImport.h"

namespace tessaly::sync {

namespace {

// Every card with its data in one answer (RFC 6352, addressbook-query without a filter).
constexpr char kAllCards[] = R"(<?xml version="1.0" encoding="utf-8"?>
<C:addressbook-query xmlns:D="DAV:" xmlns:C="urn:ietf:params:xml:ns:carddav">
  <D:prop><D:getetag/><C:address-data/></D:prop>
</C:addressbook-query>
)";

} // namespace

std::string ReadAddressBook(DavClient& client) {
    std::string cards;
    for (const DavResource& member : client.Report(kAllCards, 1)) {
        if (member.collection || member.status != 200) continue;
        // A server that leaves the data out of the answer gives each card on request.
        const std::string card =
            member.data.empty() ? client.Get(ResolveHref(client.Collection(), member.href)).body
                                : member.data;
        cards += card;
        if (!cards.empty() && cards.back() != '\n') cards += "\r\n";
    }
    return cards;
}

interchange::ImportResult ImportAddressBook(store::TDM1& dm, DavClient& client, UserDialogs& ui,
                                            const std::function<void()>& refreshList,
                                            const interchange::ImportProgress& progress,
                                            long long recordsPerCommit) {
    const std::string cards = ReadAddressBook(client);
    return interchange::ImportVCards(dm, cards, ui, refreshList, progress, recordsPerCommit);
}

} // namespace tessaly::sync
