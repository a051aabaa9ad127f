#include "solar_terms.h"

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

#include "sun_position.h"

namespace solarterms {
namespace {

constexpr double kRadiansToDegrees = 180.0 / std::numbers::pi;
constexpr double kChinaStandardTimeOffsetDays = 8.0 / 24.0;

// Signed difference a - b of two longitudes in degrees, in (-180, 180].
double longitudeDifference(double a, double b) {
    double d = std::fmod(a - b, 360.0);
    if (d <= -180.0) d += 360.0;
    if (d > 180.0) d -= 360.0;
    return d;
}

double offsetFromTarget(double jde, double target) {
    return longitudeDifference(apparentSun(jde).longitude * kRadiansToDegrees, target);
}

} // namespace

double termLongitudeDegrees(int term) {
    return std::fmod(285.0 + 15.0 * term, 360.0);
}

double solveSolarLongitude(double longitudeDegrees, double jdeGuess) {
    // Secant iteration; the first step uses the Sun's mean daily motion.
    double x0 = jdeGuess;
    double f0 = offsetFromTarget(x0, longitudeDegrees);
    double x1 = x0 - f0 / 0.9856;
    for (int i = 0; i < 20; ++i) {
        const double f1 = offsetFromTarget(x1, longitudeDegrees);
        if (f1 == f0) return x1;
        const double x2 = x1 - f1 * (x1 - x0) / (f1 - f0);
        x0 = x1;
        f0 = f1;
        x1 = x2;
        if (std::fabs(x1 - x0) < 1e-9) return x1; // below 0.1 ms
    }
    throw std::runtime_error("solar longitude " + std::to_string(longitudeDegrees) +
                             " did not converge near JDE " + std::to_string(jdeGuess));
}

TermEvent termEvent(int year, int term) {
    // Minor Cold falls on 5 or 6 January; the terms follow about 15.2 days apart.
    const double guess = static_cast<double>(julianDayNumber(year, 1, 6)) + term * 15.2184;
    TermEvent event{};
    event.jde = solveSolarLongitude(termLongitudeDegrees(term), guess);
    // Delta T changes by well under a second over the hour it shifts the instant.
    event.deltaT = deltaTSeconds(decimalYear(event.jde));
    event.jdUt = event.jde - event.deltaT / 86400.0;
    // A Julian date starts at noon; shifting by half a day makes the civil day its integer part.
    const double cst = event.jdUt + kChinaStandardTimeOffsetDays + 0.5;
    const double dayStart = std::floor(cst);
    const long jdn = static_cast<long>(dayStart);
    event.date = civilFromJulianDayNumber(jdn);
    event.dayOfYear = static_cast<int>(jdn - julianDayNumber(year, 1, 1));
    event.secondsIntoDay = (cst - dayStart) * 86400.0;
    if (event.date.year != year) {
        throw std::runtime_error("term " + std::to_string(term) + " of " + std::to_string(year) +
                                 " falls outside its year");
    }
    return event;
}

std::vector<std::uint16_t> termDayTable() {
    std::vector<std::uint16_t> table;
    table.reserve((kLastYear - kFirstYear + 1) * kTermsPerYear);
    for (int year = kFirstYear; year <= kLastYear; ++year) {
        for (int term = 0; term < kTermsPerYear; ++term) {
            table.push_back(static_cast<std::uint16_t>(termEvent(year, term).dayOfYear));
        }
    }
    return table;
}

} // namespace solarterms
