// CardDAV import: every card of an address book on a server, read with the shared WebDAV client
// and merged into the table as a vCard file is (the duplicate question, the summary).
#pragma once

#include "RecordImport.h"
#include "RegistryEx.h"
#include "sync/DavClient.h"

#include <optional>
#include <string>

namespace tessaly::sync {

// The cards of the address book the client's collection is, one vCard text after another. Throws
// DavError as the client does.
std::string ReadAddressBook(DavClient& client);

// Reads the address book, then imports its cards; the import's messages go to `ui`.
interchange::ImportResult ImportAddressBook(store::TDM1& dm, DavClient& client, UserDialogs& ui,
                                            const std::function<void()>& refreshList,
                                            const interchange::ImportProgress& progress,
                                            long long recordsPerCommit);

// The address book the manager's dialog imports from: its address and user in the settings (under
// the settings key's "CardDAV" subkey); its password in the keyring, as the calendar's.
struct AddressBookAccount {
    std::string url;
    std::string user;
};
AddressBookAccount LoadAddressBookAccount(TRegistryEx& registry);
// Raises ERegistryException when the settings cannot be written.
void SaveAddressBookAccount(TRegistryEx& registry, const AddressBookAccount& account);

// What is wrong with an address book's address; nothing when a client may use it.
std::optional<std::string> AddressBookAddressProblem(const std::string& url);
// What is wrong with an address book's address, user and password, in the words shown to the
// user; nothing when the import can start. A plain http address is only taken for this machine.
std::optional<std::string> AddressBookProblem(const std::string& url, const std::string& user,
                                              const std::string& password);

} // namespace tessaly::sync
