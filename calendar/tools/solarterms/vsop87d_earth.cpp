#include "vsop87d_earth.h"

#include <cmath>

#include "time_scales.h"

namespace solarterms {
namespace {

// Sums sum_n tau^n * sum_i A_i cos(B_i + C_i tau). The series lists its terms by roughly
// decreasing amplitude; adding from the end keeps the small ones from being lost in rounding.
template <std::size_t N> double evaluate(const std::array<VsopSeries, N>& powers, double tau) {
    double total = 0.0;
    double tauPower = 1.0;
    for (const VsopSeries& series : powers) {
        double sum = 0.0;
        for (auto it = series.rbegin(); it != series.rend(); ++it) {
            sum += it->a * std::cos(it->b + it->c * tau);
        }
        total += sum * tauPower;
        tauPower *= tau;
    }
    return total;
}

} // namespace

HeliocentricPosition earthPosition(double jde) {
    const double tau = (jde - kJ2000) / 365250.0;
    return {evaluate(kEarthL, tau), evaluate(kEarthB, tau), evaluate(kEarthR, tau)};
}

} // namespace solarterms
