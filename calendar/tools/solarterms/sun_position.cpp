#include "sun_position.h"

#include <cmath>
#include <numbers>

#include "nutation.h"
#include "time_scales.h"
#include "vsop87d_earth.h"

namespace solarterms {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kDegree = std::numbers::pi / 180.0;
constexpr double kArcsecond = kDegree / 3600.0;

// Annual aberration of the Sun for R = 1 au, including the light-time (Meeus 25.10).
constexpr double kAberration = 20.4898 * kArcsecond;

} // namespace

EclipticPosition apparentSun(double jde) {
    const HeliocentricPosition earth = earthPosition(jde);
    // The Sun seen from the Earth lies opposite the Earth seen from the Sun.
    double longitude = earth.longitude + std::numbers::pi;
    double latitude = -earth.latitude;

    // VSOP87 dynamical ecliptic and equinox to FK5 (Meeus 32.3).
    const double t = (jde - kJ2000) / 36525.0;
    const double lambdaPrime = longitude - (1.397 * t + 0.00031 * t * t) * kDegree;
    const double c = std::cos(lambdaPrime);
    const double s = std::sin(lambdaPrime);
    longitude += (-0.09033 + 0.03916 * (c + s) * std::tan(latitude)) * kArcsecond;
    latitude += 0.03916 * (c - s) * kArcsecond;

    longitude += nutationIau1980(jde).longitude - kAberration / earth.radius;

    longitude = std::fmod(longitude, kTwoPi);
    if (longitude < 0.0) longitude += kTwoPi;
    return {longitude, latitude};
}

} // namespace solarterms
