// Binary search over sorted records and the engine's fixed-point arithmetic.
// Angles are map units (2^32 to the circle); fractions are Q31. Every product
// is formed in 64 bits and every right shift of a signed value is arithmetic.

#include <limits>

#include "mpl/MDB_pub_calc.h"
#include "mpl/eng/MDB_Internal.h"

namespace {

// One below 2^31, so both 1.0 and its negation fit a signed 32-bit result.
constexpr std::int64_t kOne = 0x7FFFFFFF;  // 1.0 in Q31

std::int32_t Clamp32(std::int64_t v) {
  if (v > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (v < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}

// x = r in radians as Q31 (0x6487ED51 is pi/4 in Q31, r is at most 2^29).
std::int64_t Radians(std::int32_t r) { return (std::int64_t{r} * 0x6487ED51) >> 29; }

// Sine of |r| <= 45 degrees by its series, innermost term first.
std::int64_t SineKernel(std::int32_t r) {
  const std::int64_t x = Radians(r);
  const std::int64_t x2 = (x * x) >> 31;
  std::int64_t t = (x2 * 1762037865) >> 38;
  // Each pair is a reciprocal as multiplier and shift: 1/110, 1/72, 1/42 and 1/20, after the 1/156
  // above and before the final 1/6. The order matters, since each turn nests the previous t inside
  // 1 - t.
  const std::int64_t k[][2] = {{1249445031, 37}, {1908874353, 37}, {1636178017, 36},
                               {1717986918, 35}};
  for (const auto& ks : k) t = ((((kOne - t) * x2) >> 31) * ks[0]) >> ks[1];
  t = ((((kOne - t) * x2) >> 31) * 1431655765) >> 33;
  return ((kOne - t) * x) >> 31;
}

std::int64_t CosineKernel(std::int32_t r) {
  const std::int64_t x = Radians(r);
  const std::int64_t x2 = (x * x) >> 31;
  std::int64_t t = (x2 * 2082408386) >> 38;
  // The same nesting with 1/90, 1/56 and 1/30, between 1/132 and 1/12. The last factor of 1/2
  // comes from shifting by 32 instead of 31.
  const std::int64_t k[][2] = {{1527099483, 37}, {1227133513, 36}, {1145324612, 35}};
  for (const auto& ks : k) t = ((((kOne - t) * x2) >> 31) * ks[0]) >> ks[1];
  t = ((((kOne - t) * x2) >> 31) * 1431655765) >> 34;
  return kOne - (((kOne - t) * x2) >> 32);
}

}  // namespace

// The callback answers 0 for a match, 1 to go lower and 2 to go higher; another value ends the
// search. Returns the length of the matching run with its first position in index, or 0 with the
// insertion point.
std::int32_t MDB_binary_search(MDB_compare_fn compare, void* user_data, std::int32_t first,
                               std::int32_t last, std::int32_t* index) {
  if (last < first) {
    *index = first;
    return 0;
  }
  // Offsets from first are kept in 64 bits, so neither last - first nor lo + hi can overflow.
  std::int64_t lo = 0, hi = std::int64_t{last} - first, mid = 0;
  int result = 1;
  bool match = false;
  while (lo <= hi) {
    mid = (lo + hi) / 2;
    result = compare(user_data, static_cast<std::int32_t>(first + mid));
    if (result == 0) {
      match = true;
      break;
    }
    if (result == 1)
      hi = mid - 1;
    else if (result == 2)
      lo = mid + 1;
    else
      lo = hi + 1;
  }
  // With keys 10, 20, 30 and a search for 25, the last probe is offset 2 and answers 1, so the
  // insertion point is 2. For 35 it answers 2 and the point moves past it, to 3.
  if (!match) {
    *index = static_cast<std::int32_t>(first + mid + (result == 2 ? 1 : 0));
    return 0;
  }
  // The last of the matching run.
  std::int64_t c = mid, h = hi;
  while (c != h) {
    // Rounding up keeps d above c; rounding down would probe c again forever once h is c + 1.
    std::int64_t d = (c + h + 1) / 2;
    int r = compare(user_data, static_cast<std::int32_t>(first + d));
    if (r == 0)
      c = d;
    else if (r == 1)
      h = d - 1;
    else
      break;
  }
  const std::int64_t lastMatch = h;
  // The first of the matching run.
  std::int64_t h2 = mid, m = mid;
  while (lo <= h2) {
    m = (lo + h2) / 2;
    int r = compare(user_data, static_cast<std::int32_t>(first + m));
    if (r == 0) {
      // h2 is known to match, so the run's start is found once lo meets it; stepping lo past it
      // ends the loop with m on that record.
      if (h2 == lo)
        lo = lo + 1;
      else
        h2 = m;
    } else if (r == 2) {
      lo = m + 1;
    } else {
      lo = h2 + 1;
    }
  }
  *index = static_cast<std::int32_t>(first + m);
  return static_cast<std::int32_t>(lastMatch - m + 1);
}

std::int32_t MDB_mul_div_round(std::int32_t a, std::int32_t b, std::int32_t c) {
  if (c == 0) return 0;  // no quotient; never a division by zero
  // The doubled product can reach 2^63, hence 128 bits. For a non-negative quotient, adding one
  // and halving rounds halves up: 7 * 1 / 2 gives q = 7 and then 4.
  __int128 q = (__int128{2} * a * b) / c;
  return Clamp32(static_cast<std::int64_t>((q + 1) >> 1));
}

void MDB_point_in_rect(const MDB_rect_type* rect, const scposn_type* point, std::uint8_t* flag) {
  // The shift moves west to the lowest signed value, so one signed comparison tests the span
  // eastward from west, even where it crosses the 180 degree meridian.
  const std::uint32_t shift = static_cast<std::uint32_t>(rect->west) - 0x80000000u;
  const auto lon = static_cast<std::int32_t>(static_cast<std::uint32_t>(point->lon) - shift);
  const auto east = static_cast<std::int32_t>(static_cast<std::uint32_t>(rect->east) - shift);
  *flag = (point->lat >= rect->south && point->lat <= rect->north && lon <= east) ? 1 : 0;
}

std::int32_t MDB_sin(std::int32_t angle) {
  // Adding 45 degrees makes the top two bits pick the nearest multiple of 90 degrees, leaving r
  // within 45 degrees of it. For 0x40000000, q is 1 and r is 0, giving 0x7FFFFFFF.
  const std::uint32_t a = static_cast<std::uint32_t>(angle) + 0x20000000u;
  const int q = static_cast<int>((static_cast<std::int32_t>(a) >> 30) & 3);
  const auto r = static_cast<std::int32_t>((a & 0x3FFFFFFFu)) - 0x20000000;
  switch (q) {
    case 0: return static_cast<std::int32_t>(SineKernel(r));
    case 1: return static_cast<std::int32_t>(CosineKernel(r));
    case 2: return static_cast<std::int32_t>(-SineKernel(r));
    default: return static_cast<std::int32_t>(-CosineKernel(r));
  }
}

std::int32_t MDB_cos(std::int32_t angle) {
  return MDB_sin(static_cast<std::int32_t>(static_cast<std::uint32_t>(angle) + 0x40000000u));
}

std::int32_t MDB_cos_kernel(std::int32_t angle) {
  // Beyond 45 degrees the series would overflow its 64-bit terms.
  if (angle > 0x20000000 || angle < -0x20000000) return MDB_cos(angle);
  return static_cast<std::int32_t>(CosineKernel(angle));
}

std::int32_t MDB_frac_div(std::int32_t a, std::int32_t b) {
  const std::int64_t aa = a < 0 ? -std::int64_t{a} : a;
  const std::int64_t bb = b < 0 ? -std::int64_t{b} : b;
  // A zero b always lands here, so the division below never sees it. Quotients of magnitude one or
  // more saturate, and 0 / 0 gives 0.
  if (aa >= bb) {
    if (a == 0) return 0;
    return ((a < 0) != (b < 0)) ? -0x7FFFFFFF : 0x7FFFFFFF;
  }
  return static_cast<std::int32_t>((std::int64_t{a} * (std::int64_t{1} << 31)) / b);
}

void MDB_point_box(const scposn_type* p, std::int32_t r, std::int32_t c, MDB_rect_type* out) {
  const std::int64_t south = std::int64_t{p->lat} - r;
  const std::int64_t north = std::int64_t{p->lat} + r;
  out->south = static_cast<std::int32_t>(south < -0x40000000 ? -0x40000000 : south);
  out->north = static_cast<std::int32_t>(north > 0x40000000 ? 0x40000000 : north);
  // For a positive c, r below reach keeps the widened radius under 90 degrees. With c at
  // 0x40000000, one half, an r of 0x1000 becomes 0x2000.
  const std::int64_t reach = (std::int64_t{0x3FFFFFFF} * c) >> 31;
  const std::int32_t lonRadius = r < reach ? MDB_frac_div(r, c) : r;
  // Longitudes wrap modulo 2^32, so east can be numerically below west; MDB_point_in_rect accepts
  // such a box.
  out->east = static_cast<std::int32_t>(static_cast<std::uint32_t>(p->lon) +
                                        static_cast<std::uint32_t>(lonRadius));
  out->west = static_cast<std::int32_t>(static_cast<std::uint32_t>(p->lon) -
                                        static_cast<std::uint32_t>(lonRadius));
}

std::int32_t MDB_fix_sin_reduced(std::int32_t angle) {
  // Exactly +45 degrees goes to MDB_sin, which assigns it to the cosine series, so both functions
  // agree at each angle.
  if (angle >= 0x20000000 || angle < -0x20000000) return MDB_sin(angle);
  return static_cast<std::int32_t>(SineKernel(angle));
}
