// The calendar the manager's dialog syncs to: its address and user in the settings (under the
// settings key's "CalDAV" subkey, with the last result), its password in the keyring, never in
// the settings file.
#pragma once

#include "RegistryEx.h"
#include "platform/SecretStore.h"

#include <optional>
#include <string>

namespace tessaly::sync {

struct CalendarAccount {
    std::string url;
    std::string user;
    std::string lastResult; // what the last sync ended with, and when
};

CalendarAccount LoadCalendarAccount(TRegistryEx& registry);
// Raises ERegistryException when the settings cannot be written.
void SaveCalendarAccount(TRegistryEx& registry, const CalendarAccount& account);

// What is wrong with a calendar's address; nothing when a client may use it.
std::optional<std::string> AddressProblem(const std::string& url);
// What is wrong with the dialog's fields, in the words shown to the user; nothing when a sync
// can start.
std::optional<std::string> AccountProblem(const std::string& url, const std::string& user,
                                          const std::string& password);

std::optional<std::string> StoredCalendarPassword(platform::SecretStore& secrets,
                                                  const std::string& url, const std::string& user);
// False when the keyring did not take it.
bool KeepCalendarPassword(platform::SecretStore& secrets, const std::string& url,
                          const std::string& user, const std::string& password);

} // namespace tessaly::sync
