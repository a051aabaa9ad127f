// The packed date-time TMinuteTime and the C functions over it.
#include <ctime>
#include <utility>

#include "gregorian_rules.h"
#include "lunacore.h"
#include "packed_fields.h"

using namespace lunacore;

namespace {

// Day number of the packed date, or false when the encoder rejects it; the fields are narrowed to
// 16 bits before the check.
bool dayNumberOf(std::uint64_t packed, std::int64_t* out) {
    return encodeDateChecked(static_cast<std::uint16_t>(kYear.get(packed)),
                             static_cast<std::uint16_t>(kMonth.get(packed)),
                             static_cast<std::uint16_t>(kDay.get(packed)), out);
}

// Rewrites only the year, month and day fields from a day number, so the time of day and the
// reserved bits survive.
std::uint64_t withDate(std::uint64_t packed, std::int64_t dayNumber) {
    const CivilDate c = civilFromDayNumber(dayNumber);
    packed = kYear.put(packed, c.year);
    packed = kMonth.put(packed, c.month);
    return kDay.put(packed, c.day);
}

// Floor division, so negative offsets move to earlier days.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    // Truncating division plus a one-step correction: floorDiv(-1, 86400) gives q = 0 and a
    // nonzero remainder with mixed signs, so it returns -1.
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Moves the date by whole days and puts the time of day from a second count 0-86399.
// Leaves the value unchanged when its date is invalid.
void moveBySeconds(std::uint64_t& packed, std::int64_t totalSeconds, bool keepSecond) {
    std::int64_t dayNumber = 0;
    if (!dayNumberOf(packed, &dayNumber)) return;
    // Because the divisor is positive, rest always lands in 0..86399; for example, -1 second gives
    // days = -1 and rest = 86399, which is 23:59:59 on the previous day.
    const std::int64_t days = floorDiv(totalSeconds, 86400);
    const std::int64_t rest = totalSeconds - days * 86400;
    // A zero day step leaves the date bits exactly as they were.
    if (days != 0) packed = withDate(packed, dayNumber + days);
    packed = kHour.put(packed, rest / 3600);
    packed = kMinute.put(packed, rest % 3600 / 60);
    // With keepSecond set, the seconds field keeps its old value; incMinute relies on this because
    // it counts whole minutes only.
    if (!keepSecond) packed = kSecond.put(packed, rest % 60);
}

// No range checks: it reads whatever the hour, minute and second fields hold.
std::int64_t secondsOfDay(std::uint64_t p) {
    return static_cast<std::int64_t>(kHour.get(p) * 3600 + kMinute.get(p) * 60 + kSecond.get(p));
}

} // namespace

// Zero is the null value that isNull and null() use.
TMinuteTime::TMinuteTime() : value(0) {}

TMinuteTime::TMinuteTime(long year, long month, long day, long hour, long minute, long second)
    : value(packDateTime(year, month, day, hour, minute, second)) {}

TMinuteTime& TMinuteTime::operator=(const TMinuteTime& other) {
    value = other.value;
    return *this;
}

// Compares all 64 bits, reserved bits included, whereas the ordering operators mask them out.
bool TMinuteTime::operator==(const TMinuteTime& other) const {
    return value == other.value;
}
bool TMinuteTime::operator==(const std::uint64_t& other) const {
    return value == other;
}
// The year sits in the highest bits and the second in the lowest, so comparing the masked integers
// orders by year, then month, day, hour, minute and second, provided each field is in range.
bool TMinuteTime::operator<(const TMinuteTime& o) const {
    return (value & kOrderedBits) < (o.value & kOrderedBits);
}
bool TMinuteTime::operator<=(const TMinuteTime& o) const {
    return (value & kOrderedBits) <= (o.value & kOrderedBits);
}
bool TMinuteTime::operator>(const TMinuteTime& o) const {
    return (value & kOrderedBits) > (o.value & kOrderedBits);
}
bool TMinuteTime::operator>=(const TMinuteTime& o) const {
    return (value & kOrderedBits) >= (o.value & kOrderedBits);
}
bool TMinuteTime::dateEqual(const TMinuteTime& other) const {
    return dateEqual(other.value);
}
// Masks to bits 17-37, so only year, month and day are compared.
bool TMinuteTime::dateEqual(const std::uint64_t& other) const {
    return (value & kDateBits) == (other & kDateBits);
}

// Only an all-zero value is null; a value with nothing but reserved bits set is not.
bool TMinuteTime::isNull() const {
    return value == 0;
}
void TMinuteTime::clear() {
    value = 0;
}
TMinuteTime TMinuteTime::null() {
    return TMinuteTime();
}

std::uint16_t TMinuteTime::getYear() const {
    return static_cast<std::uint16_t>(kYear.get(value));
}
void TMinuteTime::setYear(long year) {
    value = kYear.put(value, year);
}

TMinuteTime& TMinuteTime::setDateTime(long year, long month, long day, long hour, long minute,
                                      long second) {
    // The reserved bits stay as they are.
    value = (value & ~kOrderedBits) | packDateTime(year, month, day, hour, minute, second);
    return *this;
}

// Day numbers at or below kZeroDate, or after 9999-12-31, are ignored without any signal.
TMinuteTime& TMinuteTime::setDate(const std::int64_t& dayNumber) {
    if (dayNumber > kZeroDate && dayNumber <= mustEncode(9999, 12, 31))
        value = withDate(value, dayNumber);
    return *this;
}

TMinuteTime& TMinuteTime::setUInt64(std::uint64_t packed) {
    value = packed;
    return *this;
}

const std::uint64_t& TMinuteTime::asUInt64() const {
    return value;
}

TMinuteTime& TMinuteTime::loadcurrentlocal() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // struct tm counts years from 1900 and months from 0, hence the two adjustments.
    return setDateTime(local.tm_year + 1900L, local.tm_mon + 1L, local.tm_mday, local.tm_hour,
                       local.tm_min, local.tm_sec);
}

// An invalid date leaves the value unchanged; the time of day is always kept.
TMinuteTime& TMinuteTime::incDay(int days) {
    std::int64_t dayNumber = 0;
    if (dayNumberOf(value, &dayNumber)) value = withDate(value, dayNumber + days);
    return *this;
}

TMinuteTime& TMinuteTime::incWeek(long weeks) {
    return incDay(static_cast<int>(weeks * 7));
}

// Example: 23:50 plus 20 minutes gives (1430 + 20) * 60 = 87000 seconds, that is one day plus 600
// s, so the result is 00:10 on the next day.
TMinuteTime& TMinuteTime::incMinute(std::int64_t minutes) {
    const auto total = static_cast<std::int64_t>(kHour.get(value) * 60 + kMinute.get(value));
    moveBySeconds(value, (total + minutes) * 60, true);
    return *this;
}

TMinuteTime& TMinuteTime::incSecond(std::int64_t seconds) {
    moveBySeconds(value, secondsOfDay(value) + seconds, false);
    return *this;
}

bool TMinuteTime::incMonth(long months, long fixDay) {
    // k is the zero-based month count. Month 11 plus 3 gives k = 13, a year step of 1 and month 2.
    // Month 1 minus 1 gives k = -1, a year step of -1 and month 12.
    const std::int64_t k = static_cast<std::int64_t>(kMonth.get(value)) - 1 + months;
    const std::int64_t yearStep = floorDiv(k, 12);
    const std::int64_t year = static_cast<std::int64_t>(kYear.get(value)) + yearStep;
    const std::int64_t month = k - 12 * yearStep + 1;
    // Year and month are stored before validation, so a false return still leaves the new month
    // with the old day.
    value = kYear.put(value, year);
    value = kMonth.put(value, month);
    // The year is read back after put masks it to 12 bits, so the check sees the stored year.
    const auto y = static_cast<std::int32_t>(kYear.get(value));
    if (GDateIsValid(y, static_cast<std::int32_t>(month),
                     static_cast<std::int32_t>(kDay.get(value))))
        return true;
    if (fixDay == 0) return false;
    // With fixDay set, an overlong day is clamped to the month's last day, for example the 31st
    // moved into April becomes the 30th.
    value = kDay.put(value, daysOfMonthG(y, static_cast<std::int32_t>(month)));
    return true;
}

extern "C" {

std::uint64_t EncodeMinuteTime(std::int32_t year, std::int32_t month, std::int32_t day,
                               std::int32_t hour, std::int32_t minute, std::int32_t second) {
    // Each value is only masked to its field width; nothing is validated.
    return packDateTime(year, month, day, hour, minute, second);
}

// A null output pointer skips that field.
void DecodeMinuteTime(std::uint64_t packed, std::int32_t* year, std::int32_t* month,
                      std::int32_t* day, std::int32_t* hour, std::int32_t* minute,
                      std::int32_t* second) {
    const std::pair<std::int32_t*, Field> outs[] = {{year, kYear},     {month, kMonth},
                                                    {day, kDay},       {hour, kHour},
                                                    {minute, kMinute}, {second, kSecond}};
    for (const auto& [out, field] : outs)
        if (out) *out = static_cast<std::int32_t>(field.get(packed));
}

// Returns 0 for a null time; on a failed check the time has still been moved, as incMonth
// describes.
std::int32_t IncMonth(TMinuteTime* time, std::int32_t months, std::int32_t fixDay) {
    return time && time->incMonth(months, fixDay) ? 1 : 0;
}

// These take the time by value and return the moved copy, leaving the caller's object untouched.
TMinuteTime IncWeek(TMinuteTime time, std::int32_t weeks) {
    return time.incWeek(weeks);
}
TMinuteTime IncMinute(TMinuteTime time, std::int64_t minutes) {
    return time.incMinute(minutes);
}
TMinuteTime IncSecond(TMinuteTime time, std::int64_t seconds) {
    return time.incSecond(seconds);
}

// Returns a minus b in seconds, and 0 when either date is invalid, which looks the same as equal
// times.
std::int64_t secondsDelta(TMinuteTime a, TMinuteTime b) {
    std::int64_t da = 0, db = 0;
    if (!dayNumberOf(a.value, &da) || !dayNumberOf(b.value, &db)) return 0;
    return (da - db) * 86400 + secondsOfDay(a.value) - secondsOfDay(b.value);
}

std::int64_t minutesDelta(TMinuteTime a, TMinuteTime b) {
    std::int64_t da = 0, db = 0;
    if (!dayNumberOf(a.value, &da) || !dayNumberOf(b.value, &db)) return 0;
    const auto minuteOfDay = [](std::uint64_t p) {
        return static_cast<std::int64_t>(kHour.get(p) * 60 + kMinute.get(p));
    };
    // Seconds are ignored: only whole minutes of the day take part.
    return (da - db) * 1440 + minuteOfDay(a.value) - minuteOfDay(b.value);
}

// Packs a duration using 360-day years and 30-day months. Example: n = 90061 gives day 1 and
// 01:01:01, with year and month 0.
std::uint64_t FormatSecondsDelta(std::uint64_t n) {
    const std::uint64_t d = n / 86400;
    return packDateTime(static_cast<std::int64_t>(d / 360), d / 30 % 12, d % 30, n / 3600 % 24,
                        n / 60 % 60, n % 60);
}

} // extern "C"
