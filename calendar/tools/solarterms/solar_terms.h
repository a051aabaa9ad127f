#pragma once
// Instants and China Standard Time dates of the 24 solar terms.
#include <cstdint>
#include <vector>

#include "time_scales.h"

namespace solarterms {

inline constexpr int kFirstYear = 1900;
inline constexpr int kLastYear = 2100;
inline constexpr int kTermsPerYear = 24;

// Apparent solar longitude in degrees at which a term begins: term 0 (Minor Cold) at 285,
// then every 15 degrees, term 23 (Winter Solstice) at 270.
double termLongitudeDegrees(int term);

// JDE at which the Sun's apparent longitude equals the given value, for the crossing nearest
// to the guess (within a few days of it).
double solveSolarLongitude(double longitudeDegrees, double jdeGuess);

struct TermEvent {
    double jde;            // TT
    double deltaT;         // seconds, TT - UT
    double jdUt;           // UT
    CivilDate date;        // civil date in China Standard Time (UTC+8)
    int dayOfYear;         // days from 1 January of the term's year
    double secondsIntoDay; // CST time of day of the instant, 0 <= value < 86400
};

TermEvent termEvent(int year, int term);

// Day-of-year values for kFirstYear..kLastYear, 24 per year, index (year - kFirstYear) * 24 + term.
std::vector<std::uint16_t> termDayTable();

} // namespace solarterms
