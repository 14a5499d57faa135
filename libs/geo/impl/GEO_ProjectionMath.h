#pragma once
// Small formulas shared by the conformal grids.

#include <cmath>
#include <optional>
#include <utility>

#include "geo/GEO_Datum.h"

namespace geo::impl {

inline constexpr double kQuarterPi = 0.7853981633974475;
inline constexpr double kHalfPi = 2.0 * kQuarterPi;

inline double Eccentricity(const Ellipsoid_t& ellipsoid) {
  return std::sqrt(2.0 * ellipsoid.f - ellipsoid.f * ellipsoid.f);
}

// ln[tan(pi/4 + phi/2) ((1 - e sin phi) / (1 + e sin phi))^(e/2)].
inline double IsometricLatitude(double phi, double e) {
  const double es = e * std::sin(phi);
  return std::log(std::tan(kQuarterPi + phi / 2.0) * std::pow((1.0 - es) / (1.0 + es), e / 2.0));
}

// Latitude from t (= exp(-isometric latitude)) by the fixed-point rounds
// phi = pi/2 - 2 atan(t ((1 - e sin phi) / (1 + e sin phi))^(e/2)), from
// start, until a change of at most 0.5 / a radians or ten rounds.
inline double LatitudeFromT(double t, double e, double a, double start) {
  double phi = start;
  for (int i = 0; i < 10; ++i) {
    const double es = e * std::sin(phi);
    const double next = kHalfPi - 2.0 * std::atan(t * std::pow((1.0 - es) / (1.0 + es), e / 2.0));
    const double change = next - phi;
    phi = next;
    if (std::fabs(change) <= 0.5 / a) break;
  }
  return phi;
}

// Whether a coordinate that a quicker route than the formulas worked out,
// within a micrometre of the formulas' own value, is sure to round to the
// same whole metre and to meet the same limits: it lies in [lowest,
// highest] (both inside the limits, a metre or more from them) and more
// than a micrometre from every half metre. A quick route that knows its
// value is so gives the formulas' answer; otherwise it takes the formulas.
inline bool RoundsAsTheFormulas(double metres, double lowest, double highest) {
  constexpr double kMicrometre = 1e-6;
  if (!(metres >= lowest && metres <= highest)) return false;
  return std::fabs(metres - std::floor(metres) - 0.5) > kMicrometre;
}

// The constants a grid works out from the ellipsoid, kept on each thread for
// the last ellipsoid asked (a run of conversions keeps to one): make's
// value for an equal key, made anew when the key changes. Each use (each
// type of make) keeps its own.
template <class Key_t, class Make_t>
auto MadeForTheLastKey(const Key_t& key, Make_t make) {
  using Value_t = decltype(make());
  thread_local std::optional<std::pair<Key_t, Value_t>> last;
  if (!last || !(last->first == key)) last.emplace(key, make());
  return last->second;
}

}  // namespace geo::impl
