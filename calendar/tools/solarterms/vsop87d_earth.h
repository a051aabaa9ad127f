#pragma once
// Heliocentric position of the Earth from the full VSOP87D series.
#include <array>
#include <span>

namespace solarterms {

// One periodic term A * cos(B + C * tau).
struct VsopTerm {
    double a;
    double b;
    double c;
};

// The terms multiplied by tau^n for one power n.
using VsopSeries = std::span<const VsopTerm>;

extern const std::array<VsopSeries, 6> kEarthL;
extern const std::array<VsopSeries, 5> kEarthB;
extern const std::array<VsopSeries, 6> kEarthR;

// Ecliptic coordinates referred to the mean dynamical ecliptic and equinox of date.
struct HeliocentricPosition {
    double longitude; // radians, not reduced to one turn
    double latitude;  // radians
    double radius;    // au
};

// Position of the Earth at the given Julian Ephemeris Day (TT, taken as TDB).
HeliocentricPosition earthPosition(double jde);

} // namespace solarterms
