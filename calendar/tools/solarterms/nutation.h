#pragma once
// Nutation by the IAU 1980 theory.

namespace solarterms {

struct Nutation {
    double longitude; // delta psi, radians
    double obliquity; // delta epsilon, radians
};

// Nutation at the given Julian Ephemeris Day, with all 106 terms of the IAU 1980 series.
Nutation nutationIau1980(double jde);

} // namespace solarterms
