#include "geo/impl/GEO_Dutch.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "geo/impl/GEO_ProjectionMath.h"
#include "glo/GLO_Exception.h"

namespace geo {
namespace {

constexpr double kDutchOriginLatitude = 52.156160556;   // degrees
constexpr double kDutchOriginLongitude = 5.387638889;   // degrees
constexpr double kDutchFalseEasting = 155000.0;
constexpr double kDutchFalseNorthing = 463000.0;

struct Term_t {
  int p;
  int q;
  double c;
};

constexpr Term_t kEasting[] = {{0, 1, 190066.98903}, {1, 1, -11830.85831}, {2, 1, -114.19754},
                               {0, 3, -32.3836},     {3, 1, -2.34078},     {1, 3, -0.60639},
                               {2, 3, 0.15774},      {4, 1, -0.04158},     {0, 5, -0.00661}};
constexpr Term_t kNorthing[] = {{1, 0, 309020.3181}, {0, 2, 3638.36193}, {1, 2, -157.95222}, {2, 0, 72.97141},
                                {3, 0, 59.79734},    {2, 2, -6.43481},   {0, 4, 0.09351},    {3, 2, -0.07379},
                                {1, 4, -0.05419},    {4, 0, -0.03444}};
// Seconds of arc.
constexpr Term_t kLatitude[] = {{0, 1, 3236.0331637}, {2, 0, -32.5915821}, {0, 2, -0.2472814}, {2, 1, -0.8501341},
                                {0, 3, -0.0655238},   {2, 2, -0.0171137},  {4, 0, 0.0052771},  {2, 3, -0.0003859},
                                {4, 1, 0.0003314},    {0, 4, 0.0000371},   {4, 2, 0.0000143},  {2, 4, -0.0000090}};
constexpr Term_t kLongitude[] = {{1, 0, 5261.3028966}, {1, 1, 105.9780241}, {1, 2, 2.4576469},  {3, 0, -0.8192156},
                                 {3, 1, -0.0560092},   {1, 3, 0.0560089},   {3, 2, -0.0025614}, {1, 4, 0.0012770},
                                 {5, 0, 0.0002574},    {3, 3, -0.0000973},  {5, 1, 0.0000293},  {1, 5, 0.0000291}};

constexpr int kDutchMaxPower = 5;

template <std::size_t N>
constexpr bool WithinPowers(const Term_t (&terms)[N]) {
  for (const Term_t& t : terms)
    if (t.p < 0 || t.q < 0 || t.p > kDutchMaxPower || t.q > kDutchMaxPower) return false;
  return true;
}
static_assert(WithinPowers(kEasting) && WithinPowers(kNorthing) && WithinPowers(kLatitude) &&
              WithinPowers(kLongitude));

// The highest powers of a and of b that two sums take.
template <std::size_t N, std::size_t M>
constexpr std::pair<int, int> HighestPowers(const Term_t (&one)[N], const Term_t (&other)[M]) {
  std::pair<int, int> highest{0, 0};
  for (const Term_t& t : one) highest = {std::max(highest.first, t.p), std::max(highest.second, t.q)};
  for (const Term_t& t : other) highest = {std::max(highest.first, t.p), std::max(highest.second, t.q)};
  return highest;
}

// The powers of a and b the sums take, each worked out once per position:
// the same std::pow values the terms would each ask for (the 0th and 1st
// exactly 1 and the value), so the sums stay bit for bit what they were.
// kProducts takes each power as the one below times the value instead,
// which rounds differently: only for the forward's quick route
// (QuickDutchForward), whose whole metres are the same.
struct DutchPowers_t {
  enum Way_t { kPow, kProducts };
  double a[kDutchMaxPower + 1], b[kDutchMaxPower + 1];
  DutchPowers_t(double x, double y, std::pair<int, int> highest, Way_t way = kPow) {
    a[0] = b[0] = 1.0;
    a[1] = x;
    b[1] = y;
    for (int k = 2; k <= highest.first; ++k) a[k] = way == kPow ? std::pow(x, k) : a[k - 1] * x;
    for (int k = 2; k <= highest.second; ++k) b[k] = way == kPow ? std::pow(y, k) : b[k - 1] * y;
  }
};

template <std::size_t N>
double DutchSum(const Term_t (&terms)[N], const DutchPowers_t& powers) {
  double sum = 0.0;
  for (const Term_t& t : terms) sum += t.c * powers.a[t.p] * powers.b[t.q];
  return sum;
}

std::uint32_t DutchLimit(double value, const char* sourceFile, unsigned line) {
  if (!(value >= 0.0 && value < 10000000.0)) throw glo::OutOfRange_t(sourceFile, line);
  return Zoneless_t::RoundCoordinate(value, sourceFile, line);
}

// The forward sums over powers taken as repeated products: within 2e-9 m
// of the std::pow sums while |a| and |b| stay below 2 (the terms add up to
// less than 1.1e6 m and each power is a few units in the last place from
// std::pow's), so a value clear of the half metres and of the limits
// rounds to the same metre as theirs.
bool QuickDutchForward(double a, double b, double& x, double& y) {
  if (!(std::fabs(a) < 2.0 && std::fabs(b) < 2.0)) return false;
  const DutchPowers_t powers(a, b, HighestPowers(kEasting, kNorthing), DutchPowers_t::kProducts);
  x = kDutchFalseEasting + DutchSum(kEasting, powers);
  y = kDutchFalseNorthing + DutchSum(kNorthing, powers);
  return impl::RoundsAsTheFormulas(x, 1.0, 9999998.0) && impl::RoundsAsTheFormulas(y, 1.0, 9999998.0);
}

}  // namespace

void Dutch_t::Project(const RadianPosition_t& position, const Ellipsoid_t&, std::uint32_t& easting,
                      std::uint32_t& northing) const {
  const double a = 0.36 * (position.latitude * kDegreesPerRadian - kDutchOriginLatitude);
  const double b = 0.36 * (position.longitude * kDegreesPerRadian - kDutchOriginLongitude);
  double x = 0.0, y = 0.0;
  if (QuickDutchForward(a, b, x, y)) {
    easting = Zoneless_t::RoundCoordinate(x, __FILE__, __LINE__);
    northing = Zoneless_t::RoundCoordinate(y, __FILE__, __LINE__);
    return;
  }
  const DutchPowers_t powers(a, b, HighestPowers(kEasting, kNorthing));
  const std::uint32_t re = DutchLimit(kDutchFalseEasting + DutchSum(kEasting, powers), __FILE__, __LINE__);
  const std::uint32_t rn = DutchLimit(kDutchFalseNorthing + DutchSum(kNorthing, powers), __FILE__, __LINE__);
  easting = re;
  northing = rn;
}

void Dutch_t::Unproject(RadianPosition_t& position, const Ellipsoid_t&, double easting, double northing) const {
  const double a = (easting - kDutchFalseEasting) / 100000.0;
  const double b = (northing - kDutchFalseNorthing) / 100000.0;
  const DutchPowers_t powers(a, b, HighestPowers(kLatitude, kLongitude));
  const double latitude = kDutchOriginLatitude + DutchSum(kLatitude, powers) / 3600.0;
  const double longitude = kDutchOriginLongitude + DutchSum(kLongitude, powers) / 3600.0;
  position = RadianPosition_t(latitude / kDegreesPerRadian, longitude / kDegreesPerRadian);
}

double Dutch_t::GetConvergence(const Position_t& position, const Datum_t& datum) const {
  const RadianPosition_t r = RadianPosition_t::FromPosition(position);
  return Convergence(r.longitude - kDutchOriginLongitude / kDegreesPerRadian, r.latitude, datum.GetEllipsoid());
}

}  // namespace geo
