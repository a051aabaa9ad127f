#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "nutation.h"
#include "solar_terms.h"
#include "sun_position.h"
#include "table_source.h"
#include "time_scales.h"
#include "vsop87d_earth.h"

namespace st = solarterms;

namespace {

constexpr double kArcsecond = std::numbers::pi / 180.0 / 3600.0;

double reduced(double radians) {
    const double r = std::fmod(radians, 2.0 * std::numbers::pi);
    return r < 0.0 ? r + 2.0 * std::numbers::pi : r;
}

// The authors' check values for VSOP87D, Earth (vsop87.chk): JD, L, B, R.
struct VsopCheck {
    double jd, l, b, r;
};
constexpr VsopCheck kVsopChecks[] = {
    {2451545.0, 1.7519238681, -0.0000039656, 0.9833276819},
    {2415020.0, 1.7391225563, -0.0000005679, 0.9832689778},
    {2378495.0, 1.7262638916, 0.0000002083, 0.9832274321},
    {2341970.0, 1.7134419105, 0.0000025051, 0.9831498441},
    {2305445.0, 1.7006065938, -0.0000016359, 0.9831254376},
    {2268920.0, 1.6877624960, -0.0000020340, 0.9830816756},
    {2232395.0, 1.6750110961, 0.0000037879, 0.9830754409},
    {2195870.0, 1.6622048657, 0.0000015133, 0.9830942385},
    {2159345.0, 1.6495143197, -0.0000013003, 0.9830440397},
    {2122820.0, 1.6367193623, -0.0000031292, 0.9830331815},
};

TEST(Vsop87dEarth, MatchesTheAuthorsCheckValues) {
    for (const VsopCheck& c : kVsopChecks) {
        const st::HeliocentricPosition p = st::earthPosition(c.jd);
        EXPECT_NEAR(reduced(p.longitude), c.l, 1e-9) << "JD " << c.jd;
        EXPECT_NEAR(p.latitude, c.b, 1e-9) << "JD " << c.jd;
        EXPECT_NEAR(p.radius, c.r, 1e-9) << "JD " << c.jd;
    }
}

TEST(Nutation, MatchesMeeusExample22a) {
    // 1987 April 10, 0h TD: delta psi = -3.788", delta epsilon = +9.443".
    const st::Nutation n = st::nutationIau1980(2446895.5);
    EXPECT_NEAR(n.longitude / kArcsecond, -3.788, 0.002);
    EXPECT_NEAR(n.obliquity / kArcsecond, 9.443, 0.002);
}

// Meeus, example 25.b: the Sun on 1992 October 13.0 TD. The book's worked figures
// (199 deg 54' 21.818") come from its truncated series; with the complete VSOP87 it gives
// 199 deg 54' 21.56", R = 0.99760852 au, alpha = 13h13m30.749s, delta = -7 deg 47' 01.74".
TEST(ApparentSun, MatchesMeeusExample25bWithTheCompleteSeries) {
    const double jde = 2448908.5;
    const st::EclipticPosition sun = st::apparentSun(jde);
    const double expected = (199.0 + 54.0 / 60.0 + 21.56 / 3600.0) * std::numbers::pi / 180.0;
    EXPECT_NEAR((sun.longitude - expected) / kArcsecond, 0.0, 0.02);
    EXPECT_NEAR(sun.latitude / kArcsecond, 0.72, 0.01);
    EXPECT_NEAR(st::earthPosition(jde).radius, 0.99760852, 1e-8);

    // Equatorial coordinates with the true obliquity (Meeus 22.2 plus nutation).
    const double t = (jde - st::kJ2000) / 36525.0;
    const double eps = (84381.448 + t * (-46.8150 + t * (-0.00059 + t * 0.001813))) * kArcsecond +
                       st::nutationIau1980(jde).obliquity;
    const double alpha =
        std::atan2(std::sin(sun.longitude) * std::cos(eps) - std::tan(sun.latitude) * std::sin(eps),
                   std::cos(sun.longitude));
    const double delta =
        std::asin(std::sin(sun.latitude) * std::cos(eps) +
                  std::cos(sun.latitude) * std::sin(eps) * std::sin(sun.longitude));
    const double alphaSeconds = reduced(alpha) / kArcsecond / 15.0;
    EXPECT_NEAR(alphaSeconds, 13 * 3600 + 13 * 60 + 30.749, 0.002);
    EXPECT_NEAR(delta / kArcsecond, -(7 * 3600 + 47 * 60 + 1.74), 0.02);
}

TEST(DeltaT, FollowsTheObservedValuesUpTo2005) {
    // Observed Delta T (IERS, Meeus table 10.A) in seconds at the start of each decade.
    const struct {
        double year, seconds;
    } observed[] = {{1900, -2.72}, {1910, 10.46}, {1920, 21.16}, {1930, 24.02},
                    {1940, 24.33}, {1950, 29.15}, {1960, 33.15}, {1970, 40.18},
                    {1980, 50.54}, {1990, 56.86}, {2000, 63.83}, {2005, 64.69}};
    for (const auto& o : observed) {
        EXPECT_NEAR(st::deltaTSeconds(o.year), o.seconds, 1.0) << o.year;
    }
}

TEST(DeltaT, UsesTheEspenakMeeusExtrapolationAfter2005) {
    EXPECT_NEAR(st::deltaTSeconds(2020.0), 62.92 + 0.32217 * 20 + 0.005589 * 400, 1e-9);
    EXPECT_NEAR(st::deltaTSeconds(2100.0), -20.0 + 32.0 * 2.8 * 2.8 - 0.5628 * 50.0, 1e-9);
}

TEST(JulianDay, RoundTripsThroughTheGregorianCalendar) {
    EXPECT_EQ(st::julianDayNumber(2000, 1, 1), 2451545);
    EXPECT_EQ(st::julianDayNumber(1900, 3, 1) - st::julianDayNumber(1900, 2, 28), 1);
    EXPECT_EQ(st::julianDayNumber(2000, 3, 1) - st::julianDayNumber(2000, 2, 28), 2);
    for (long jdn = st::julianDayNumber(1899, 12, 25); jdn < st::julianDayNumber(2101, 1, 5);
         jdn += 17) {
        const st::CivilDate d = st::civilFromJulianDayNumber(jdn);
        EXPECT_EQ(st::julianDayNumber(d.year, d.month, d.day), jdn);
    }
}

// Equinoxes and solstices as published by the U.S. Naval Observatory, in UT to the minute.
TEST(TermEvent, EquinoxesAndSolsticesMatchPublishedInstants) {
    const struct {
        int year, term, month, day, hour, minute;
    } published[] = {
        {2000, 5, 3, 20, 7, 35},    {2000, 11, 6, 21, 1, 48},  {2000, 17, 9, 22, 17, 27},
        {2000, 23, 12, 21, 13, 37}, {2024, 5, 3, 20, 3, 6},    {2024, 11, 6, 20, 20, 51},
        {2024, 17, 9, 22, 12, 44},  {2024, 23, 12, 21, 9, 20},
    };
    for (const auto& p : published) {
        const st::TermEvent e = st::termEvent(p.year, p.term);
        const double expected =
            st::julianDayNumber(p.year, p.month, p.day) - 0.5 + (p.hour + p.minute / 60.0) / 24.0;
        // The minute is truncated or rounded; the model's Delta T is a few seconds off in 2024.
        EXPECT_NEAR((e.jdUt - expected) * 86400.0, 30.0, 60.0) << p.year << " term " << p.term;
    }
}

TEST(TermEvent, ReachesTheTermLongitude) {
    for (int term = 0; term < st::kTermsPerYear; ++term) {
        const st::TermEvent e = st::termEvent(1987, term);
        const double lon = st::apparentSun(e.jde).longitude * 180.0 / std::numbers::pi;
        EXPECT_NEAR(std::remainder(lon - st::termLongitudeDegrees(term), 360.0), 0.0, 1e-8);
    }
    EXPECT_DOUBLE_EQ(st::termLongitudeDegrees(0), 285.0);
    EXPECT_DOUBLE_EQ(st::termLongitudeDegrees(5), 0.0);
    EXPECT_DOUBLE_EQ(st::termLongitudeDegrees(23), 270.0);
}

TEST(TermEvent, GivesTheChinaStandardTimeDate) {
    // 2021's Winter Solstice came at 23:59 CST on 21 December (15:59 UT).
    const st::TermEvent e = st::termEvent(2021, 23);
    EXPECT_EQ(e.date.month, 12);
    EXPECT_EQ(e.date.day, 21);
    EXPECT_GT(e.secondsIntoDay, 23 * 3600.0 + 58 * 60.0);
    EXPECT_EQ(e.dayOfYear, 354);
}

class TermDayTable : public ::testing::Test {
protected:
    static void SetUpTestSuite() { table_ = st::termDayTable(); }
    static int at(int year, int term) { return table_.at((year - 1900) * 24 + term); }
    static std::vector<std::uint16_t> table_;
};
std::vector<std::uint16_t> TermDayTable::table_;

TEST_F(TermDayTable, HasTheKnownRows) {
    const struct {
        int year;
        int values[24];
    } rows[] = {
        {1900, {5,   19,  34,  49,  64,  79,  94,  109, 125, 140, 156, 172,
                187, 203, 219, 234, 250, 265, 281, 296, 311, 326, 340, 355}},
        {2023, {4,   19,  34,  49,  64,  79,  94,  109, 125, 140, 156, 171,
                187, 203, 219, 234, 250, 265, 280, 296, 311, 325, 340, 355}},
        {2100, {4,   19,  34,  48,  63,  78,  94,  109, 124, 140, 155, 171,
                187, 203, 218, 234, 249, 265, 280, 295, 310, 325, 340, 355}},
    };
    ASSERT_EQ(table_.size(), 201u * 24u);
    for (const auto& row : rows) {
        for (int term = 0; term < 24; ++term) {
            EXPECT_EQ(at(row.year, term), row.values[term]) << row.year << " term " << term;
        }
    }
}

TEST_F(TermDayTable, GivesTheKnownDates) {
    const struct {
        int year, term, month, day;
    } dates[] = {{2023, 2, 2, 4}, {2000, 23, 12, 21}, {2024, 5, 3, 20}, {2021, 23, 12, 21}};
    for (const auto& d : dates) {
        EXPECT_EQ(at(d.year, d.term),
                  st::julianDayNumber(d.year, d.month, d.day) - st::julianDayNumber(d.year, 1, 1))
            << d.year << " term " << d.term;
    }
}

TEST_F(TermDayTable, StaysInRangeAndIncreasesWithinEachYear) {
    for (int year = 1900; year <= 2100; ++year) {
        EXPECT_GE(at(year, 0), 3) << year;
        EXPECT_LE(at(year, 0), 6) << year;
        EXPECT_GE(at(year, 23), 354) << year;
        EXPECT_LE(at(year, 23), 356) << year;
        for (int term = 1; term < 24; ++term) {
            // Consecutive terms lie 14 to 16 days apart.
            const int gap = at(year, term) - at(year, term - 1);
            EXPECT_GE(gap, 14) << year << " term " << term;
            EXPECT_LE(gap, 16) << year << " term " << term;
        }
    }
}

TEST(TermDaysSource, WritesOneLineOfValuesPerYear) {
    std::vector<std::uint16_t> table(201 * 24);
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = static_cast<std::uint16_t>(i % 366);
    const std::string text = st::termDaysSource(table);
    EXPECT_EQ(text.rfind("// Generated by calendar/tools/solarterms; do not edit by hand.", 0), 0u);
    EXPECT_NE(text.find("\n#include \"lunar_term_days.h\"\nnamespace lunacore {\n"
                        "const std::uint16_t lunarTermDays[kTermYears * 24] = {\n"
                        "    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, "
                        "20, 21, 22, 23,  // 1900\n    24, 25,"),
              std::string::npos);
    EXPECT_NE(text.find(", 65,  // 2100\n};\n}  // namespace lunacore\n"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 28), "};\n}  // namespace lunacore\n");
    EXPECT_THROW(st::termDaysSource(std::vector<std::uint16_t>(24)), std::invalid_argument);
}

} // namespace
