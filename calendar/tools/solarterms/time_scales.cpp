/*
 * Converts between Gregorian dates and Julian Day Numbers with integer arithmetic, turns a Julian
 * date into a decimal year, and evaluates Delta T as a piecewise polynomial in that year. The
 * functions share no state; a Delta T for a given instant comes from passing decimalYear's result
 * to deltaTSeconds.
 */
#include "time_scales.h"

namespace solarterms {

long julianDayNumber(int year, int month, int day) {
    // March-based year so that the leap day comes last.
    const long a = (14 - month) / 12;
    const long y = year + 4800L - a;
    const long m = month + 12L * a - 3;
    // For example, 2000-01-01 gives a = 1, y = 6799 and m = 10, so the sum is 1 + 306 + 2481635 +
    // 1699 - 67 + 16 - 32045 = 2451545.
    return day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
}

// Inverts julianDayNumber: b counts 400-year cycles, d the 4-year cycles within one, and m the
// March-based month, which m / 10 moves back to January or February of the following year.
CivilDate civilFromJulianDayNumber(long jdn) {
    const long a = jdn + 32044;
    const long b = (4 * a + 3) / 146097;
    const long c = a - 146097 * b / 4;
    const long d = (4 * c + 3) / 1461;
    const long e = c - 1461 * d / 4;
    const long m = (5 * e + 2) / 153;
    const int day = static_cast<int>(e - (153 * m + 2) / 5 + 1);
    const int month = static_cast<int>(m + 3 - 12 * (m / 10));
    const int year = static_cast<int>(100 * b + d - 4800 + m / 10);
    return {year, month, day};
}

double decimalYear(double jd) {
    // The mean Gregorian year is the unit, so kJ2000 maps to exactly 2000.0.
    return 2000.0 + (jd - kJ2000) / 365.2425;
}

// The first bound above y picks the branch, and the first branch has no lower bound. For example,
// y = 2010.0 falls in the branch below 2050 with t = 10, which gives 62.92 + 3.2217 + 0.5589 =
// 66.7006 s.
double deltaTSeconds(double y) {
    if (y < 1900.0) {
        const double t = y - 1860.0;
        return 7.62 + t * (0.5737 +
                           t * (-0.251754 + t * (0.01680668 + t * (-0.0004473624 + t / 233174.0))));
    }
    if (y < 1920.0) {
        const double t = y - 1900.0;
        return -2.79 + t * (1.494119 + t * (-0.0598939 + t * (0.0061966 - 0.000197 * t)));
    }
    if (y < 1941.0) {
        const double t = y - 1920.0;
        return 21.20 + t * (0.84493 + t * (-0.076100 + 0.0020936 * t));
    }
    if (y < 1961.0) {
        const double t = y - 1950.0;
        return 29.07 + t * (0.407 + t * (-1.0 / 233.0 + t / 2547.0));
    }
    if (y < 1986.0) {
        const double t = y - 1975.0;
        return 45.45 + t * (1.067 + t * (-1.0 / 260.0 - t / 718.0));
    }
    if (y < 2005.0) {
        const double t = y - 2000.0;
        return 63.86 + t * (0.3345 + t * (-0.060374 +
                                          t * (0.0017275 + t * (0.000651814 + 0.00002373599 * t))));
    }
    if (y < 2050.0) {
        const double t = y - 2000.0;
        return 62.92 + t * (0.32217 + 0.005589 * t);
    }
    const double u = (y - 1820.0) / 100.0;
    return -20.0 + 32.0 * u * u - 0.5628 * (2150.0 - y);
}

} // namespace solarterms
