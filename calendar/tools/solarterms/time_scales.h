#pragma once
// Julian dates, the Gregorian calendar and Delta T = TT - UT.

namespace solarterms {

inline constexpr double kJ2000 = 2451545.0; // 2000-01-01 12:00 TT

// Julian Day Number (the day that begins at noon UT of the Julian date) of a Gregorian date.
long julianDayNumber(int year, int month, int day);

struct CivilDate {
    int year;
    int month;
    int day;
};

// Gregorian date of a Julian Day Number.
CivilDate civilFromJulianDayNumber(long jdn);

// Delta T in seconds for a decimal year, from the polynomials of Espenak and Meeus
// (NASA/TP-2006-214141, "Five Millennium Canon of Solar Eclipses"). They fit the observed
// values up to 2005; from 2005 they are the authors' extrapolation, which predicts about 5 s
// too much for the 2020s and reaches 203 s in 2100.
double deltaTSeconds(double decimalYear);

// Decimal year of a Julian date, as used for Delta T.
double decimalYear(double jd);

} // namespace solarterms
