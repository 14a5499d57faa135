// Integer geometry of roads: the direction of a vector without floating
// point, the Q31 product, integer square roots, distances with a cosine
// factor and the box that holds every path of a given length between two
// points. Products are formed in 64 bits (128 where a sum of squares can
// pass 2^64) and right shifts of signed values are arithmetic.

#include <algorithm>
#include <cmath>
#include <limits>

#include "mpl/eng/MDB_Internal.h"

namespace {

// (a << 31) / b for 0 <= a < b, truncating.
std::int32_t AngleQuotient(std::uint32_t a, std::uint32_t b) {
  return static_cast<std::int32_t>((std::uint64_t{a} << 31) / b);
}

std::int32_t HalvedTowardZero(std::int32_t v) { return v / 2; }

std::int32_t ClampLatitude(std::int64_t v) {
  if (v > 0x40000000) return 0x40000000;
  if (v < -0x40000000) return -0x40000000;
  return static_cast<std::int32_t>(v);
}

std::int32_t AddLongitude(std::int32_t lon, std::int64_t delta) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(lon) +
                                   static_cast<std::uint32_t>(delta));
}

// Longitude units of a length in latitude units at cosine c.
std::int32_t ToLongitude(std::int32_t v, std::int32_t c) { return MDB_frac_div(v, c); }

std::uint64_t SaturatedSum(unsigned __int128 a, unsigned __int128 b) {
  const unsigned __int128 s = a + b;
  return s > std::numeric_limits<std::uint64_t>::max() ? std::numeric_limits<std::uint64_t>::max()
                                                       : static_cast<std::uint64_t>(s);
}

unsigned __int128 Square(std::int64_t v) {
  const auto m = static_cast<unsigned __int128>(v < 0 ? -v : v);
  return m * m;
}

}  // namespace

std::uint32_t mdb::impl::Hypot(std::int64_t dx, std::int64_t dy) {
  const std::uint64_t root = MDB_isqrt64(SaturatedSum(Square(dx), Square(dy)));
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(root, 0xFFFFFFFFu));
}

std::int32_t MDB_atan_kernel(std::int32_t a) {
  const std::int64_t c = (std::int64_t{a} * a) >> 30;
  const std::int64_t e = (c * c) >> 30;
  const std::int64_t numerator = 0x76200000LL + ((c * 0x5BE00000LL) >> 34) + (e >> 11);
  const std::int64_t denominator =
      0x76200000LL + ((c * 0x41A00000LL) >> 33) + ((e * 0x1C200000LL) >> 38);
  const std::int64_t q = (numerator << 30) / denominator;
  const std::int64_t u = (q * a) >> 30;
  return static_cast<std::int32_t>((u * 1367130550LL) >> 32);
}

std::int32_t MDB_atan_ratio(std::int32_t r) {
  const std::uint32_t k = ((static_cast<std::uint32_t>(r) + 0x20000000u) >> 30) & 3;
  if (k == 0) return MDB_atan_kernel(static_cast<std::int32_t>(2 * static_cast<std::uint32_t>(r))) / 2;
  static constexpr std::int32_t kBase[3] = {0, 0x12E4051D, 0x20000000};
  // Twice the tangent of the angle less atan(k / 2).
  const std::int64_t num = std::int64_t{r} - std::int64_t{k} * 0x40000000LL;
  const std::int64_t den = (std::int64_t{r} >> (3 - k)) + 0x40000000LL;
  const auto t = static_cast<std::int32_t>((num * (std::int64_t{1} << 31)) / den);
  return MDB_atan_kernel(t) / 2 + kBase[k];
}

std::int32_t MDB_angle(std::int32_t x, std::int32_t y) {
  const std::uint32_t c = x == std::numeric_limits<std::int32_t>::min()
                              ? 0x7FFFFFFFu
                              : static_cast<std::uint32_t>(x < 0 ? -x : x);
  std::uint32_t angle = 0x40000000u;
  if (c != 0) {
    // y = -2^31 takes the largest magnitude, as x does: any smaller stand-in
    // would turn a vector pointing south into one near the x axis.
    const std::uint32_t e = y == std::numeric_limits<std::int32_t>::min()
                                ? 0x7FFFFFFFu
                                : static_cast<std::uint32_t>(y < 0 ? -y : y);
    if (e == 0)
      angle = 0;
    else if (e == c)
      angle = 0x20000000u;
    else if (e < c)
      angle = static_cast<std::uint32_t>(MDB_atan_ratio(AngleQuotient(e, c)));
    else
      angle = 0x40000000u - static_cast<std::uint32_t>(MDB_atan_ratio(AngleQuotient(c, e)));
  }
  if (x < 0) angle = 0x80000000u - angle;
  if (y < 0) angle = 0u - angle;
  if (angle == 0x80000000u) angle = 0x80000001u;
  return static_cast<std::int32_t>(angle);
}

std::int32_t MDB_mul_q31(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>((std::int64_t{a} * b) >> 31);
}

bool MDB_sorted_contains(std::uint32_t value, const std::uint32_t* values, std::uint32_t n) {
  if (n == 0 || !values) return false;
  std::int64_t lo = 0, hi = std::int64_t{n} - 1;
  while (lo <= hi) {
    const std::int64_t mid = (lo + hi) / 2;
    if (values[mid] == value) return true;
    if (values[mid] < value)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  return false;
}

std::uint32_t MDB_isqrt64(std::uint64_t value) {
  // The floating-point root is within one of the integer root; the two
  // corrections make it exact (products in 128 bits never overflow).
  std::uint64_t root = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(value)));
  if (root > 0xFFFFFFFFu) root = 0xFFFFFFFFu;
  while (static_cast<unsigned __int128>(root) * root > value) --root;
  while (static_cast<unsigned __int128>(root + 1) * (root + 1) <= value) ++root;
  return static_cast<std::uint32_t>(root);
}

std::uint32_t MDB_sqrt_diff_sq(std::int32_t a, std::int32_t b) {
  const unsigned __int128 aa = Square(a), bb = Square(b);
  if (bb >= aa) return 0;
  return MDB_isqrt64(static_cast<std::uint64_t>(aa - bb));
}

std::uint32_t MDB_distance(std::int32_t dlon, std::int32_t dlat, std::int32_t cosine) {
  const std::int64_t c = cosine == 0 ? 1 : cosine;
  std::int64_t lon = dlon < 0 ? -std::int64_t{dlon} : dlon;
  if (lon > 0x7FFFFFFF) lon = 0x7FFFFFFF;
  const std::int64_t scaled = (lon * c) >> 31;
  return MDB_isqrt64(SaturatedSum(Square(dlat), Square(scaled)));
}

void MDB_road_box(const scposn_type* a, const scposn_type* b, std::int32_t length,
                  MDB_rect_type* out) {
  const bool aWest =
      static_cast<std::uint32_t>(b->lon) - static_cast<std::uint32_t>(a->lon) < 0x80000000u;
  const scposn_type& west = aWest ? *a : *b;
  const scposn_type& east = aWest ? *b : *a;
  const std::int32_t m = HalvedTowardZero(a->lat) + HalvedTowardZero(b->lat);
  const std::uint32_t span = static_cast<std::uint32_t>(east.lon) - static_cast<std::uint32_t>(west.lon);
  const std::int32_t midLon = AddLongitude(west.lon, span / 2);
  std::int32_t c = MDB_cos(m);
  if (c == 0) c = 1;
  const std::int64_t dx = MDB_mul_q31(static_cast<std::int32_t>(static_cast<std::uint32_t>(b->lon) -
                                                                 static_cast<std::uint32_t>(a->lon)),
                                      c);
  const std::int64_t dy = std::int64_t{b->lat} - a->lat;
  const std::uint32_t chord = MDB_isqrt64(SaturatedSum(Square(dx), Square(dy)));
  if (length <= 0 || static_cast<std::uint32_t>(length) <= chord) {
    out->north = a->lat > b->lat ? a->lat : b->lat;
    out->south = a->lat < b->lat ? a->lat : b->lat;
    out->east = east.lon;
    out->west = west.lon;
    return;
  }
  // An ellipse with the points as foci and the length as major axis.
  const std::int32_t half = length / 2;
  std::int64_t h = half, v = half;
  if (chord >= 256) {
    // chord < length <= 2^31 - 1, so the quotients are fractions.
    const std::int32_t l = static_cast<std::int32_t>(chord);
    const std::int32_t ux = MDB_frac_div(static_cast<std::int32_t>(dx), l);
    const std::int32_t uy = MDB_frac_div(static_cast<std::int32_t>(dy), l);
    const auto minor = static_cast<std::int32_t>(MDB_sqrt_diff_sq(length, l) / 2);
    const std::int64_t auy = MDB_mul_q31(half, uy), bux = MDB_mul_q31(minor, ux);
    const std::int64_t aux = MDB_mul_q31(half, ux), buy = MDB_mul_q31(minor, uy);
    h = MDB_isqrt64(SaturatedSum(Square(auy), Square(bux)));
    v = MDB_isqrt64(SaturatedSum(Square(aux), Square(buy)));
  }
  const std::int32_t vLon = ToLongitude(static_cast<std::int32_t>(v), c);
  out->north = ClampLatitude(std::int64_t{m} + h);
  out->south = ClampLatitude(std::int64_t{m} - h);
  out->east = AddLongitude(midLon, vLon);
  out->west = AddLongitude(midLon, -std::int64_t{vLon});
}
