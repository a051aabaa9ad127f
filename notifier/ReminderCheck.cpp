#include "ReminderCheck.h"

#include "Connection.h"
#include "Settings.h"
#include "UpcomingQuery.h"
#include "lunacore.h"
#include "platform/Registry.h"

#include <algorithm>
#include <array>
#include <optional>
#include <stdexcept>
#include <variant>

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
    // The options dialog keeps it within a year; a hand-edited value is held there too.
    out.notifyDays = std::clamp(settings.NotifyDays, 0, kMaxNotifyDays);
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
// Only the columns a reminder shows, in this order.
constexpr char kColumns[] =
    "SELECT IID,FName,BYear,BMonth,BDay,FGregorian,FCaption,TelNum1,TelNum2 ";

std::int64_t Integer(const store::SqlValue& v) {
    if (const auto* i = std::get_if<std::int64_t>(&v)) return *i;
    if (const auto* d = std::get_if<double>(&v)) return static_cast<std::int64_t>(*d);
    return 0;
}

std::string Text(const store::SqlValue& v) {
    if (const auto* s = std::get_if<std::string>(&v)) return *s;
    if (const auto* i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
    return {};
}

// NextBirthday for each month and day once per check: the rows share a few hundred of them.
class PlacedDays {
public:
    explicit PlacedDays(std::int64_t today) : today_(today) {}
    const std::optional<store::Birthday>& Place(bool gregorian, int month, int day) {
        if (month < -12 || month > 12 || day < 1 || day > 31) return none_;
        const std::size_t index =
            ((gregorian ? 1u : 0u) * 25 + static_cast<std::size_t>(month + 12)) * 32 +
            static_cast<std::size_t>(day);
        if (!done_[index]) {
            placed_[index] = store::NextBirthday(gregorian, month, day, today_);
            done_[index] = true;
        }
        return placed_[index];
    }

private:
    static constexpr std::size_t kSlots = 2 * 25 * 32;
    std::int64_t today_;
    std::array<bool, kSlots> done_{};
    std::array<std::optional<store::Birthday>, kSlots> placed_{};
    std::optional<store::Birthday> none_;
};

} // namespace

std::vector<DueBirthday> FindDueBirthdays(const std::string& dbPath, const std::string& password,
                                          int days, std::int64_t today) {
    std::uint16_t y = 0, m = 0, d = 0;
    DecodeDate(today, &y, &m, &d);
    std::int32_t ly = 0, lm = 0, ld = 0, leap = 0;
    if (GDateToPDate(y, m, d, &ly, &lm, &ld, &leap) != 1)
        throw std::runtime_error(
            "今天的日期超出农历范围（1900-01-31 至 2100-12-31），无法计算生日提醒。"
            "请检查系统的日期设置。");

    store::Connection connection;
    connection.Open(dbPath, password, store::SqlDatabase::OpenMode::ReadOnly);
    // A plain file is read through a memory map rather than copied page by page (the cipher
    // reads an encrypted one as before).
    connection.Database().Exec("PRAGMA mmap_size=268435456");
    store::UpcomingStatement statement =
        store::BuildUpcomingStatement(ly, static_cast<double>(today), lm, ld, leap, days, "", "");
    // Without a date condition the statement lists every row already.
    if (statement.sql.find(" WHERE ") != std::string::npos) statement.sql += kUnplacedRows;
    statement.sql.replace(0, statement.sql.find("FROM "), kColumns);

    std::vector<DueBirthday> due;
    PlacedDays placed(today);
    {
        store::SqlStatement rows = connection.Database().Prepare(statement.sql);
        for (std::size_t i = 0; i < statement.parameters.size(); ++i)
            rows.Bind(static_cast<int>(i + 1), statement.parameters[i]);
        while (rows.Step()) {
            const bool gregorian = Integer(rows.Column(5)) != 0;
            const auto& when = placed.Place(gregorian, static_cast<int>(Integer(rows.Column(3))),
                                            static_cast<int>(Integer(rows.Column(4))));
            if (!when || when->date - today > days) continue;
            DueBirthday b;
            b.iid = Integer(rows.Column(0));
            b.name = Text(rows.Column(1));
            b.birthYear = static_cast<int>(Integer(rows.Column(2)));
            b.gregorian = gregorian;
            b.note = Text(rows.Column(6));
            b.phone1 = Text(rows.Column(7));
            b.phone2 = Text(rows.Column(8));
            b.when = *when;
            b.daysAway = static_cast<int>(when->date - today);
            b.age = b.birthYear > 0 && when->year > b.birthYear ? when->year - b.birthYear : 0;
            due.push_back(std::move(b));
        }
    }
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
