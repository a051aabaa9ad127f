#pragma once
// Apparent geocentric position of the Sun.

namespace solarterms {

struct EclipticPosition {
    double longitude; // radians, 0 <= longitude < 2 pi
    double latitude;  // radians
};

// Apparent geocentric ecliptic coordinates of the Sun at the given Julian Ephemeris Day,
// referred to the true ecliptic and equinox of date: the Earth's VSOP87D position turned
// geocentric, moved to the FK5 system, corrected for nutation in longitude and for
// aberration (Meeus, Astronomical Algorithms, 2nd ed., chapters 25 and 32).
EclipticPosition apparentSun(double jde);

} // namespace solarterms
