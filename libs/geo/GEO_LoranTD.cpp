/*
 * Converts between positions and pairs of Loran-C time differences for one chain and two of its
 * secondaries. The constructor checks the settings and prepares the three transmitters, which the
 * const methods then only read. ComputeTimeDifferences is the forward model; Format writes its
 * result, and SolvePosition inverts it by repeated evaluation. Parse accepts text only for the
 * chain and stations of this object's own settings, then solves for the position.
 */
#include "geo/GEO_LoranTD.h"

#include <cmath>
#include <limits>
#include <locale>
#include <sstream>

#include "geo/GEO_Position.h"
#include "geo/GEO_Vector.h"
#include "geo/impl/GEO_GridSupport.h"

namespace geo {
namespace {

// Into [-pi/2, pi/2) by whole half turns.
double NormalizeLatitude(double phi) { return phi - std::floor((phi + kPi / 2.0) / kPi) * kPi; }

// Below this sine of the arc to a transmitter the receiver sits on it (or
// on its antipode), where the direction of the distance's gradient is not
// defined: that transmitter then contributes no slope.
constexpr double kSmallestSine = 1e-9;

}  // namespace

LoranTD_t::LoranTD_t(const LoranTDSettings_t& settings) : m_settings(settings) {
  const LoranTDSettings_t& s = m_settings;
  // The order matters: the range tests stand before StationExists, which asserts on values outside
  // its tables. Equal stations are refused because they would give the same equation twice and so
  // fix no position.
  if (!IsLoranChain(s.chain) || !IsLoranStation(s.firstStation) || !IsLoranStation(s.secondStation) ||
      !StationExists(s.chain, s.firstStation) || !StationExists(s.chain, s.secondStation) ||
      s.firstStation == s.secondStation || !std::isfinite(s.firstOffset) || !std::isfinite(s.secondOffset)) {
    throw glo::OutOfRange_t(__FILE__, __LINE__);
  }
  SetStations();
}

// Derives the transmitters from m_settings, so it has to run whenever the settings are set. The
// sines and cosines are kept because each round of the solver needs them again.
void LoranTD_t::SetStations() {
  const auto make = [](double latitude, double longitude, double delay) {
    Station_t station;
    station.latitude = latitude;
    station.longitude = longitude;
    station.sinLatitude = std::sin(latitude);
    station.cosLatitude = std::cos(latitude);
    station.delay = delay;
    return station;
  };
  const RadianPosition_t& master = GetLoranMaster(m_settings.chain);
  const LoranSecondary_t& first = GetLoranSecondary(m_settings.chain, m_settings.firstStation);
  const LoranSecondary_t& second = GetLoranSecondary(m_settings.chain, m_settings.secondStation);
  m_master = make(master.latitude, master.longitude, 0.0);
  m_first = make(first.latitude, first.longitude, first.delay);
  m_second = make(second.latitude, second.longitude, second.delay);
}

LoranTimeDifferences_t LoranTD_t::ComputeTimeDifferences(const RadianPosition_t& position) const {
  const double phi = position.latitude;
  const double lambda = position.longitude;
  const double sinPhi = std::sin(phi);
  const double cosPhi = std::cos(phi);
  // The radius varies with the receiver's latitude: about 6356788 at the equator, 6378137 at 45
  // degrees and 6399486 at the poles.
  const double radius = (1.0 - kLatitudeFactor * std::cos(2.0 * phi)) * kRadius;
  const Position_t at = RadianPosition_t(phi, lambda).ToPosition();

  // Arc to a transmitter and the slopes of that arc by latitude and longitude.
  struct Arc_t {
    double sigma, p, q;
  };
  const auto arc = [&](const Station_t& t) {
    const Position_t to = RadianPosition_t(t.latitude, t.longitude).ToPosition();
    Arc_t a{GreatCircleDistance(at, to) / radius, 0.0, 0.0};
    const double sinSigma = std::sin(a.sigma);
    if (std::fabs(sinSigma) > kSmallestSine) {
      const double dLambda = lambda - t.longitude;
      // These are the derivatives of the spherical law of cosines, with the radius held constant.
      // They steer the solver; whether it has arrived is judged by the time differences
      // themselves.
      a.p = (sinPhi * t.cosLatitude * std::cos(dLambda) - cosPhi * t.sinLatitude) / sinSigma;
      a.q = cosPhi * t.cosLatitude * std::sin(dLambda) / sinSigma;
    }
    return a;
  };
  const Arc_t m = arc(m_master);
  const Arc_t s1 = arc(m_first);
  const Arc_t s2 = arc(m_second);

  LoranTimeDifferences_t td;
  // Delay and arcs are all angles here, and the factor turns their sum into microseconds. A
  // receiver equally far from both transmitters sees just the delay plus the user's offset.
  td.td1 = (s1.sigma + m_first.delay - m.sigma) * kLoranMicrosecondsPerRadian + m_settings.firstOffset;
  td.td2 = (s2.sigma + m_second.delay - m.sigma) * kLoranMicrosecondsPerRadian + m_settings.secondOffset;
  // Delays and offsets are constants, so they drop out of the derivatives.
  td.a11 = s1.p - m.p;
  td.a12 = s1.q - m.q;
  td.a21 = s2.p - m.p;
  td.a22 = s2.q - m.q;
  return td;
}

// Each round evaluates the model, compares it with the wanted values and takes one Newton step.
// The output position is written only on success.
bool LoranTD_t::SolvePosition(RadianPosition_t& position, double td1, double td2) const {
  if (!std::isfinite(td1) || !std::isfinite(td2)) return false;
  // Start at the centre of the three transmitters: the mean of their unit
  // vectors, which stays near the chain where it spans the 180th meridian
  // (a mean of longitudes would lie on the far side of the earth).
  double x = 0.0, y = 0.0, z = 0.0;
  for (const Station_t* t : {&m_master, &m_first, &m_second}) {
    x += t->cosLatitude * std::cos(t->longitude);
    y += t->cosLatitude * std::sin(t->longitude);
    z += t->sinLatitude;
  }
  RadianPosition_t r(std::atan2(z, std::hypot(x, y)), std::atan2(y, x));
  try {
    for (int round = 0; round < kMaxRounds; ++round) {
      const LoranTimeDifferences_t td = ComputeTimeDifferences(r);
      const double r1 = td1 - td.td1;
      const double r2 = td2 - td.td2;
      if (std::fabs(r1) < kConvergence && std::fabs(r2) < kConvergence) {
        position = r;
        return true;
      }
      // Cramer's rule for the two linear equations. With a11 = 1, a12 = 0.5, a21 = -0.5, a22 = 1
      // and residuals 10 and 0, det is 1.25 and the step is 8 in latitude and 4 in longitude, in
      // microseconds of arc.
      double det = td.a11 * td.a22 - td.a12 * td.a21;
      // Where the two equations are nearly dependent, a tiny determinant would throw the step far
      // away. Its size is raised to the minimum and its sign kept; zero and NaN take the negative
      // value.
      if (!(std::fabs(det) > kSmallestDeterminant)) det = det > 0.0 ? kSmallestDeterminant : -kSmallestDeterminant;
      const double dPhi = NormalizeLatitude((td.a22 * r1 - td.a12 * r2) / det * kLoranRadiansPerMicrosecond);
      const double dLambda = NormalizeLongitude((td.a11 * r2 - td.a21 * r1) / det * kLoranRadiansPerMicrosecond);
      // A latitude past the pole is folded back by half a turn: 1.6 becomes about -1.54, and the
      // next round goes on from there.
      r.latitude = NormalizeLatitude(r.latitude + dPhi);
      r.longitude = NormalizeLongitude(r.longitude + dLambda);
      if (!std::isfinite(r.latitude) || !std::isfinite(r.longitude)) return false;
    }
    // The rounds are used up: keep the position only when it is close.
    const LoranTimeDifferences_t td = ComputeTimeDifferences(r);
    // The loop tests before it steps, so the last step is judged here. The negated form also
    // rejects NaN.
    if (!(std::fabs(td1 - td.td1) <= kAcceptance && std::fabs(td2 - td.td2) <= kAcceptance)) return false;
  } catch (const glo::OutOfRange_t&) {
    return false;  // the iteration left the globe's coordinates
  }
  position = r;
  return true;
}

std::int32_t LoranTD_t::GetGri(LoranChainType_t chain) {
  const auto& gris = GetLoranChainGris();
  const auto it = gris.find(chain);
  if (it == gris.end()) throw ChainNumberNotFound_t(__FILE__, __LINE__);
  return it->second;
}

std::wstring LoranTD_t::GetStationName(LoranStationType_t slot) {
  const auto& names = GetLoranStationNames();
  const auto it = names.find(slot);
  if (it == names.end()) throw StationNameNotFound_t(__FILE__, __LINE__);
  return it->second;
}

bool LoranTD_t::StationExists(LoranChainType_t chain, LoranStationType_t slot) {
  // An empty slot is marked by a special latitude in the table, compared exactly because it is a
  // stored constant and not a computed value.
  return GetLoranSecondary(chain, slot).latitude != kLoranNoStation;
}

bool LoranTD_t::ChooseStationsForChain(LoranChainType_t chain, LoranStationType_t& first,
                                       LoranStationType_t& second) {
  glo::Assert(IsLoranStation(first) && IsLoranStation(second), __FILE__, __LINE__);
  const auto next = [](int slot) { return (slot + 1) % kLoranStationCount; };
  // Every chain has at least two secondaries, so each walk ends within two
  // turns of the slots.
  constexpr int kMaxSteps = 2 * kLoranStationCount;
  int f = first;
  for (int steps = 0; !StationExists(chain, static_cast<LoranStationType_t>(f)); ++steps) {
    glo::Assert(steps < kMaxSteps, __FILE__, __LINE__);
    // The walk skips the slot held by second, except when it has just wrapped from Z to V. If both
    // then share a slot, the second walk moves on. For a chain with W, X and Y, first V and second
    // W become X and W.
    const bool wraps = f == kLoranStationZ;
    f = next(f);
    if (!wraps && f == second) f = next(f);
  }
  // The second station never ends on the first, also when both were the
  // same slot to begin with: two equal stations give no position.
  int s = second;
  for (int steps = 0; !StationExists(chain, static_cast<LoranStationType_t>(s)) || s == f; ++steps) {
    glo::Assert(steps < kMaxSteps, __FILE__, __LINE__);
    s = next(s);
  }
  // Compared before the references are overwritten, while they still hold the caller's choice.
  const bool unchanged = f == first && s == second;
  first = static_cast<LoranStationType_t>(f);
  second = static_cast<LoranStationType_t>(s);
  return unchanged;
}

PositionText_t LoranTD_t::Format(const Position_t& position, const Datum_t& datum) const {
  const RadianPosition_t r = impl::PositionInDatum(position, datum);
  const LoranTimeDifferences_t td = ComputeTimeDifferences(r);
  std::wostringstream out;
  // The classic locale keeps the decimal point and prevents digit grouping, which could split the
  // GRI into "9,960" and make it unreadable for Parse.
  out.imbue(std::locale::classic());
  out << GetGri(m_settings.chain) << L' ' << GetStationName(m_settings.firstStation) << L' '
      << GetStationName(m_settings.secondStation) << L' ';
  out.setf(std::ios::fixed, std::ios::floatfield);
  out.precision(1);
  out << td.td1 << L' ' << td.td2;
  return PositionText_t(out.str(), r.height);
}

std::wstring LoranTD_t::FormatLatitude(const Position_t&, const Datum_t&) const {
  // A time difference depends on latitude and longitude together, so there is no separate text for
  // either.
  throw glo::Assert_t(__FILE__, __LINE__);
}

std::wstring LoranTD_t::FormatLongitude(const Position_t&, const Datum_t&) const {
  throw glo::Assert_t(__FILE__, __LINE__);
}

Position_t LoranTD_t::Parse(const PositionText_t& text, const Datum_t& datum) const {
  impl::TextReader_t in(text.text);
  int gri = 0;
  if (!in.ReadInt(gri) || gri != GetGri(m_settings.chain)) impl::ThrowInvalidInput(5363, __FILE__, __LINE__);
  std::wstring first;
  std::wstring second;
  if (!in.ReadWord(first) || !in.ReadWord(second)) impl::ThrowInvalidInput(5364, __FILE__, __LINE__);
  // The names must match exactly and in the order of the settings; swapped stations are refused,
  // since td1 and td2 would change places.
  if (first != GetStationName(m_settings.firstStation) || second != GetStationName(m_settings.secondStation)) {
    impl::ThrowInvalidInput(5364, __FILE__, __LINE__);
  }
  // The time differences get no upper limit of their own; whether a pair is possible shows only
  // when the solver finds a position or fails.
  constexpr double kMax = std::numeric_limits<double>::max();
  const double td1 = in.ReadCoordinate(5249, 5250, kMax);
  const double td2 = in.ReadCoordinate(5251, 5252, kMax);
  RadianPosition_t r;
  if (!SolvePosition(r, td1, td2)) impl::ThrowInvalidInput(5412, __FILE__, __LINE__);
  // The solver yields no height, so the altitude comes from the text.
  return impl::PositionFromText(r, text.altitude, datum, 5412);
}

double LoranTD_t::GetConvergence(const Position_t&, const Datum_t&) const { return 0.0; }

}  // namespace geo
