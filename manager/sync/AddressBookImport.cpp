/*
 * Reads every card of a CardDAV address book in one REPORT and hands the joined text to the vCard
 * import. It also keeps the account's address and user under the settings key's CardDAV subkey.
 * The two problem checks return the message shown to the user, checking the fields in a fixed
 * order so the first missing or wrong one is named.
 */
#include "sync/AddressBookImport.h"

#include "ContactImport.h"
#include "Settings.h"

namespace tessaly::sync {

namespace {

// Every card with its data in one answer (RFC 6352, addressbook-query without a filter).
constexpr char kAllCards[] = R"(<?xml version="1.0" encoding="utf-8"?>
<C:addressbook-query xmlns:D="DAV:" xmlns:C="urn:ietf:params:xml:ns:carddav">
  <D:prop><D:getetag/><C:address-data/></D:prop>
</C:addressbook-query>
)";

std::string AccountKey() {
    return std::string(kSettingsKey) + "\\CardDAV";
}

} // namespace

AddressBookAccount LoadAddressBookAccount(TRegistryEx& registry) {
    AddressBookAccount account;
    // A missing key is no error: the account comes back with an empty address and user.
    if (!registry.OpenKeyReadOnly(AccountKey())) return account;
    account.url = registry.ReadStringDef("Url", "");
    account.user = registry.ReadStringDef("User", "");
    registry.CloseKey();
    return account;
}

void SaveAddressBookAccount(TRegistryEx& registry, const AddressBookAccount& account) {
    if (!registry.OpenKey(AccountKey(), true))
        throw ERegistryException("无法写入设置：" + AccountKey());
    registry.WriteValues({{"Url", account.url}, {"User", account.user}});
    registry.CloseKey();
}

std::string ReadAddressBook(DavClient& client) {
    std::string cards;
    // Depth 1 asks for the collection's members; a subcollection or a member whose status is not
    // 200 is skipped.
    for (const DavResource& member : client.Report(kAllCards, 1)) {
        if (member.collection || member.status != 200) continue;
        // A server that leaves the data out of the answer gives each card on request.
        const std::string card =
            member.data.empty() ? client.Get(ResolveHref(client.Collection(), member.href)).body
                                : member.data;
        cards += card;
        // Cards are joined with a line break when one lacks it, so the next card's BEGIN line
        // starts on a line of its own; an empty card text adds nothing.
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

std::optional<std::string> AddressBookAddressProblem(const std::string& url) {
    const auto parsed = ParseCollectionUrl(url);
    if (!parsed)
        return "通讯录地址应以 https:// 开头，例如 https://dav.example.com/zhang/contacts/";
    // Plain http is taken only for a loopback address, the same rule DavClient's constructor
    // enforces.
    if (!IsHttps(*parsed) && !IsLoopback(*parsed))
        return "只能用 https 地址连接其他机器上的服务器（http 会把密码明文送出）";
    return std::nullopt;
}

std::optional<std::string> AddressBookProblem(const std::string& url, const std::string& user,
                                              const std::string& password) {
    if (url.empty()) return "请输入通讯录的地址";
    if (auto problem = AddressBookAddressProblem(url)) return problem;
    if (user.empty()) return "请输入用户名";
    if (password.empty()) return "请输入密码";
    return std::nullopt;
}

} // namespace tessaly::sync
