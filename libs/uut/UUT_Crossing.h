#pragma once
// The first time an altitude-like function crosses zero in a given
// direction within a window: sampled at a step, with the extremum of every
// turn of the samples refined and put among them, so that an excursion
// shorter than the step (a body that only grazes the horizon) still shows as
// two sign changes; the crossing is then halved down to a second.

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

inline constexpr std::int64_t utl_no_crossing = -1;

// The first second of the altitude's new side between two times it is on
// either side of the horizon, halved down from them.
template <typename F>
std::int64_t utl_halve_crossing(F altitude, std::int64_t lo, std::int64_t hi, bool rising) {
  while (hi - lo > 1) {
    const std::int64_t mid = lo + (hi - lo) / 2;
    if ((altitude(mid) >= 0) == rising) hi = mid;
    else lo = mid;
  }
  return hi;
}

template <typename F>
std::int64_t utl_first_crossing(F altitude, std::int64_t from, std::int64_t to, bool rising, std::int64_t step) {
  if (to <= from || step <= 0) return utl_no_crossing;
  std::vector<std::pair<std::int64_t, double>> s;
  for (std::int64_t t = from;; t += step) {
    const std::int64_t at = std::min(t, to);
    s.emplace_back(at, altitude(at));
    if (at == to) break;
  }
  // Golden-section search for the turn between two samples either side.
  const std::size_t sampled = s.size();
  for (std::size_t i = 1; i + 1 < sampled; ++i) {
    const double a = s[i - 1].second, b = s[i].second, c = s[i + 1].second;
    const bool peak = b > a && b >= c;
    const bool dip = b < a && b <= c;
    if (!peak && !dip) continue;
    double lo = static_cast<double>(s[i - 1].first);
    double hi = static_cast<double>(s[i + 1].first);
    const double g = 0.6180339887498949;
    while (hi - lo > 1.0) {
      const double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
      const double f1 = altitude(static_cast<std::int64_t>(x1)), f2 = altitude(static_cast<std::int64_t>(x2));
      if ((f1 > f2) == peak) hi = x2;
      else lo = x1;
    }
    const auto te = static_cast<std::int64_t>((lo + hi) / 2);
    s.emplace_back(te, altitude(te));
  }
  std::sort(s.begin(), s.end());
  for (std::size_t i = 0; i + 1 < s.size(); ++i) {
    const bool up = s[i].second < 0 && s[i + 1].second >= 0;
    const bool down = s[i].second >= 0 && s[i + 1].second < 0;
    if (!(rising ? up : down)) continue;
    return utl_halve_crossing(altitude, s[i].first, s[i + 1].first, rising);
  }
  return utl_no_crossing;
}
