#include "ReminderCheck.h"

#include "Connection.h"
#include "Query.h"
#include "Settings.h"
#include "UpcomingQuery.h"
#include "lunacore.h"
#include "platform/Registry.h"

#include <algorithm>

namespace tessaly::notifier {

CheckSettings ReadCheckSettings(platform::Registry& registry, platform::SecretStore& secrets,
                                const std::string& programFolder) {
    TAppSettings settings(kSettingsKey, registry, secrets);
    // Loading opens the key with "create"; a missing key keeps the defaults instead, so that
    // reading never writes the settings file.
    if (registry.KeyExists(platform::RootKey::CurrentUser, kSettingsKey) == platform::RegStatus::Ok)
        settings.Load();
    else
        settings.DBFileName = GetDataFolder() + "/BirthNty.Dat";
    settings.BaseFolder = programFolder;

    CheckSettings out;
    out.notifyDays = settings.NotifyDays;
    out.delayShowNotify = settings.DelayShowNotify;
    out.wspsah = settings.wspsah;
    out.noNotifyNoPsw = settings.NoNotifyNoPsw;
    const DatabaseOpenParams params = settings.GetConnectionParams(settings.wsp);
    out.dbPath = params.path;
    out.password = params.password;
    if (const auto damage = registry.TakeHiveDamage()) out.hiveDamage = HiveDamageMessage(*damage);
    return out;
}

namespace {

// Rows the statement's keys cannot place on their real day: a 29 February (a common year has
// none), a lunar 30th (its month may have 29 days) and a leap-month birthday (the year may have
// no such leap month). Each is placed by NextBirthday.
constexpr char kUnplacedRows[] = " OR ((FGregorian<>0) AND (ABS(BMonth)=2) AND (BDay=29))"
                                 " OR ((FGregorian=0) AND ((BDay=30) OR (BMonth<0)))";

} // namespace

std::vector<DueBirthday> FindDueBirthdays(const std::string& dbPath, const std::string& password,
                                          int days, std::int64_t today) {
    std::uint16_t y = 0, m = 0, d = 0;
    DecodeDate(today, &y, &m, &d);
    std::int32_t ly = 0, lm = 0, ld = 0, leap = 0;
    if (GDateToPDate(y, m, d, &ly, &lm, &ld, &leap) != 1)
        throw std::runtime_error("today lies outside the lunar calendar");

    store::Connection connection;
    connection.Open(dbPath, password, store::SqlDatabase::OpenMode::ReadOnly);
    store::UpcomingStatement statement =
        store::BuildUpcomingStatement(ly, static_cast<double>(today), lm, ld, leap, days, "", "");
    // Without a date condition the statement lists every row already.
    if (statement.sql.find(" WHERE ") != std::string::npos) statement.sql += kUnplacedRows;

    store::Query query(&connection);
    query.SetSQL(std::move(statement.sql));
    query.SetParameters(std::move(statement.parameters));
    query.Open();

    std::vector<DueBirthday> due;
    for (query.First(); !query.Eof(); query.Next()) {
        const bool gregorian = query.FieldByName("FGregorian").AsBoolean();
        const auto when = store::NextBirthday(
            gregorian, static_cast<int>(query.FieldByName("BMonth").AsInteger()),
            static_cast<int>(query.FieldByName("BDay").AsInteger()), today);
        if (!when || when->date - today > days) continue;
        DueBirthday b;
        b.iid = query.FieldByName("IID").AsInteger();
        b.name = query.FieldByName("FName").AsString();
        b.note = query.FieldByName("FCaption").AsString();
        b.phone1 = query.FieldByName("TelNum1").AsString();
        b.phone2 = query.FieldByName("TelNum2").AsString();
        b.gregorian = gregorian;
        b.birthYear = static_cast<int>(query.FieldByName("BYear").AsInteger());
        b.when = *when;
        b.daysAway = static_cast<int>(when->date - today);
        b.age = b.birthYear > 0 && when->year > b.birthYear ? when->year - b.birthYear : 0;
        due.push_back(std::move(b));
    }
    query.Close();
    connection.Close();
    std::stable_sort(due.begin(), due.end(), [](const DueBirthday& a, const DueBirthday& b) {
        return a.daysAway != b.daysAway ? a.daysAway < b.daysAway : a.name < b.name;
    });
    return due;
}

Disclosure DisclosureFor(const CheckSettings& settings) {
    if (!settings.wspsah) return Disclosure::Full;
    return settings.noNotifyNoPsw ? Disclosure::Nothing : Disclosure::CountOnly;
}

} // namespace tessaly::notifier
