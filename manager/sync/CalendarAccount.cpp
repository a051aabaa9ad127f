/*
 * Loads and saves the calendar account's address, user and last result under the settings key's
 * CalDAV subkey. It checks the dialog's fields and keeps the password in the keyring under the
 * entry CalendarSecretOf names.
 */
#include "sync/CalendarAccount.h"

#include "sync/BirthdaySync.h"
#include "sync/DavUrl.h"

#include "Settings.h"

namespace tessaly::sync {

namespace {

std::string AccountKey() {
    return std::string(kSettingsKey) + "\\CalDAV";
}

} // namespace

CalendarAccount LoadCalendarAccount(TRegistryEx& registry) {
    CalendarAccount account;
    // A key that cannot be opened gives an account with every field empty.
    if (!registry.OpenKeyReadOnly(AccountKey())) return account;
    account.url = registry.ReadStringDef("Url", "");
    account.user = registry.ReadStringDef("User", "");
    account.lastResult = registry.ReadStringDef("LastResult", "");
    registry.CloseKey();
    return account;
}

void SaveCalendarAccount(TRegistryEx& registry, const CalendarAccount& account) {
    if (!registry.OpenKey(AccountKey(), true))
        throw ERegistryException("无法写入设置：" + AccountKey());
    registry.WriteValues(
        {{"Url", account.url}, {"User", account.user}, {"LastResult", account.lastResult}});
    registry.CloseKey();
}

std::optional<std::string> AddressProblem(const std::string& url) {
    const auto parsed = ParseCollectionUrl(url);
    if (!parsed) return "日历地址应以 https:// 开头，例如 https://dav.example.com/zhang/birthdays/";
    // Plain http is accepted only for a loopback address; any other server needs https.
    if (!IsHttps(*parsed) && !IsLoopback(*parsed))
        return "只能用 https 地址连接其他机器上的服务器（http 会把密码明文送出）";
    return std::nullopt;
}

std::optional<std::string> AccountProblem(const std::string& url, const std::string& user,
                                          const std::string& password) {
    // Fields are checked in the dialog's order, so the first empty or wrong one is the one named.
    if (url.empty()) return "请输入日历的地址";
    if (auto problem = AddressProblem(url)) return problem;
    if (user.empty()) return "请输入用户名";
    if (password.empty()) return "请输入密码";
    return std::nullopt;
}

std::optional<std::string> StoredCalendarPassword(platform::SecretStore& secrets,
                                                  const std::string& url, const std::string& user) {
    // Lookup and store go through the same CalendarSecretOf entry, so a password kept for one
    // spelling of an address is found for any spelling that normalizes alike.
    const CalendarSecret secret = CalendarSecretOf(url, user);
    return secrets.Lookup(secret.key, secret.name);
}

bool KeepCalendarPassword(platform::SecretStore& secrets, const std::string& url,
                          const std::string& user, const std::string& password) {
    const CalendarSecret secret = CalendarSecretOf(url, user);
    return secrets.Store(secret.key, secret.name, password);
}

} // namespace tessaly::sync
