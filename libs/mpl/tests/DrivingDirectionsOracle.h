#pragma once
// The driving directions of a route held against the route's own line:
// where the line turns, which way and how much, and what a sentence of the
// turn list says. The line is a polyline of positions in driving order;
// the way into a point is the course from the line's position 3 m before
// it, the way out the course to the position 3 m after it, and the turn
// there the way out less the way in. Nothing here reads the routing
// engine's tables: a turn's side and size come from the positions alone,
// a sentence's side and kind from its own words.
// Header only; geo's positions.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "geo/GEO_Position.h"

namespace mpltest::directions {

// Metres of one map unit along a meridian (2^32 units the circumference).
inline constexpr double kMetresPerUnit = 40075016.68557844 / 4294967296.0;
// The distance along the line before and after a point that its ways in
// and out look at.
inline constexpr double kWayMetres = 3.0;

// A plain local plane: metres east and north of a reference, longitudes
// shortened by the cosine of the reference's latitude. Over a few metres,
// as the ways are, it is as good as the sphere.
struct Plane {
  double lat0 = 0, cosine = 1;
  explicit Plane(const geo::Position_t& reference)
      : lat0(reference.GetLatitude()), cosine(std::cos(reference.GetLatitude() / 2147483648.0 * M_PI)) {}
  double East(const geo::Position_t& a, const geo::Position_t& b) const {
    return (double(b.GetLongitude()) - a.GetLongitude()) * cosine * kMetresPerUnit;
  }
  double North(const geo::Position_t& a, const geo::Position_t& b) const {
    return (double(b.GetLatitude()) - a.GetLatitude()) * kMetresPerUnit;
  }
};

// Metres between two positions.
inline double Metres(const geo::Position_t& a, const geo::Position_t& b) {
  const Plane plane(a);
  return std::hypot(plane.East(a, b), plane.North(a, b));
}

// The compass course from a to b in degrees, 0 north, 90 east.
inline double Course(const geo::Position_t& a, const geo::Position_t& b) {
  const Plane plane(a);
  const double c = std::atan2(plane.East(a, b), plane.North(a, b)) * 180.0 / M_PI;
  return c < 0 ? c + 360.0 : c;
}

// b - a in degrees, in (-180, 180]: positive to the right.
inline double Turn(double a, double b) {
  double d = std::fmod(b - a, 360.0);
  if (d <= -180.0) d += 360.0;
  if (d > 180.0) d -= 360.0;
  return d;
}

// A polyline in driving order with the distance along it to every point.
class Line {
 public:
  Line() = default;
  explicit Line(const std::vector<geo::Position_t>& points) {
    for (const geo::Position_t& p : points) Add(p);
  }
  // Appends a point; one equal to the last adds nothing.
  void Add(const geo::Position_t& p) {
    if (!m_points.empty() && m_points.back().GetLatitude() == p.GetLatitude() &&
        m_points.back().GetLongitude() == p.GetLongitude())
      return;
    m_along.push_back(m_points.empty() ? 0.0 : m_along.back() + Metres(m_points.back(), p));
    m_points.push_back(p);
  }
  const std::vector<geo::Position_t>& Points() const { return m_points; }
  double Along(std::size_t i) const { return m_along.at(i); }
  double Length() const { return m_along.empty() ? 0.0 : m_along.back(); }
  bool Empty() const { return m_points.size() < 2; }

  // The position at s metres along the line, s clamped to the line.
  geo::Position_t At(double s) const {
    if (m_points.empty()) return {};
    if (s <= 0) return m_points.front();
    if (s >= Length()) return m_points.back();
    const std::size_t k = static_cast<std::size_t>(std::upper_bound(m_along.begin(), m_along.end(), s) - m_along.begin());
    const geo::Position_t &a = m_points[k - 1], &b = m_points[k];
    const double f = (s - m_along[k - 1]) / (m_along[k] - m_along[k - 1]);
    return geo::Position_t(a.GetLatitude() + static_cast<std::int32_t>(std::lround((double(b.GetLatitude()) - a.GetLatitude()) * f)),
                           a.GetLongitude() + static_cast<std::int32_t>(std::lround((double(b.GetLongitude()) - a.GetLongitude()) * f)));
  }
  // The distance along the line of the position nearest to p, searched
  // from `from` metres on (a line may pass a place twice); `off` receives
  // the metres from p to it.
  double Locate(const geo::Position_t& p, double from = 0, double* off = nullptr) const {
    double best = from, bestOff = 1e300;
    if (m_points.size() == 1) best = 0, bestOff = Metres(p, m_points[0]);
    for (std::size_t k = 1; k < m_points.size(); ++k) {
      if (m_along[k] < from) continue;
      const Plane plane(m_points[k - 1]);
      const double ex = plane.East(m_points[k - 1], m_points[k]), ny = plane.North(m_points[k - 1], m_points[k]);
      const double px = plane.East(m_points[k - 1], p), py = plane.North(m_points[k - 1], p);
      const double len2 = ex * ex + ny * ny;
      double t = len2 > 0 ? (px * ex + py * ny) / len2 : 0;
      t = std::clamp(t, 0.0, 1.0);
      const double s = m_along[k - 1] + t * (m_along[k] - m_along[k - 1]);
      if (s < from) continue;
      const double d = std::hypot(px - t * ex, py - t * ny);
      // The first place as near as any (a line that turns back passes its
      // turn twice).
      if (d < bestOff - 1e-6) best = s, bestOff = d;
    }
    if (off != nullptr) *off = bestOff;
    return best;
  }

 private:
  std::vector<geo::Position_t> m_points;
  std::vector<double> m_along;
};

// The ways at s metres along a line: the course in from the position
// kWayMetres before (or the line's start) and out to the one kWayMetres
// after (or its end). A way shorter than `least` metres has no course:
// `in`/`out` say whether there is one.
struct Ways {
  bool in = false, out = false;
  double courseIn = 0, courseOut = 0;
  // The turn, out less in, when both exist.
  double turn = 0;
};
inline Ways WaysAt(const Line& line, double s, double least = 0.5) {
  Ways w;
  const geo::Position_t here = line.At(s), before = line.At(s - kWayMetres), after = line.At(s + kWayMetres);
  if (Metres(before, here) >= least && s - std::max(0.0, s - kWayMetres) >= least) {
    w.in = true;
    w.courseIn = Course(before, here);
  }
  if (Metres(here, after) >= least && std::min(line.Length(), s + kWayMetres) - s >= least) {
    w.out = true;
    w.courseOut = Course(here, after);
  }
  if (w.in && w.out) w.turn = Turn(w.courseIn, w.courseOut);
  return w;
}

// The places where the line turns by more than `degrees`: at its inner
// points, by the ways in and out there; of turns closer than kWayMetres
// the sharpest one stands for them.
struct LineTurn {
  double along = 0;
  double turn = 0;
  geo::Position_t at;
};
inline std::vector<LineTurn> TurnsOf(const Line& line, double degrees = 45.0) {
  std::vector<LineTurn> turns;
  for (std::size_t k = 1; k + 1 < line.Points().size(); ++k) {
    const Ways w = WaysAt(line, line.Along(k));
    if (!w.in || !w.out || std::fabs(w.turn) <= degrees) continue;
    if (!turns.empty() && line.Along(k) - turns.back().along < kWayMetres) {
      if (std::fabs(w.turn) > std::fabs(turns.back().turn)) turns.back() = {line.Along(k), w.turn, line.Points()[k]};
      continue;
    }
    turns.push_back({line.Along(k), w.turn, line.Points()[k]});
  }
  return turns;
}

// What a sentence of the turn list tells the driver, read from its words.
enum class Say { None, Start, Continue, Bear, Turn, Sharp, UTurn, Keep, Exit, Ramp, Roundabout, Ferry, Leave, Other };
enum class Side { None, Left, Right };
struct Sentence {
  Say say = Say::None;
  Side side = Side::None;
  double compass = -1;  // a start sentence's direction in degrees
};

inline bool StartsWith(const std::wstring& text, const wchar_t* prefix) { return text.rfind(prefix, 0) == 0; }
inline bool Holds(const std::wstring& text, const wchar_t* part) { return text.find(part) != std::wstring::npos; }

inline Sentence ReadSentence(const std::wstring& text) {
  Sentence s;
  if (text.empty()) return s;
  const auto side = [&](const wchar_t* left, const wchar_t* right) {
    return Holds(text, left) ? Side::Left : Holds(text, right) ? Side::Right : Side::None;
  };
  if (StartsWith(text, L"Get on ")) {
    s.say = Say::Start;
    // The last word is the compass point.
    static const wchar_t* kPoints[8] = {L" north", L" northeast", L" east", L" southeast",
                                        L" south", L" southwest", L" west", L" northwest"};
    for (int i = 7; i >= 0; --i) {
      const std::wstring p = kPoints[i];
      if (text.size() >= p.size() && text.compare(text.size() - p.size(), p.size(), p) == 0) {
        s.compass = i * 45.0;
        break;
      }
    }
  } else if (StartsWith(text, L"Turn left") || StartsWith(text, L"Turn right")) {
    s.say = Say::Turn;
    s.side = side(L"Turn left", L"Turn right");
  } else if (StartsWith(text, L"Bear ")) {
    s.say = Say::Bear;
    s.side = side(L"Bear left", L"Bear right");
  } else if (StartsWith(text, L"Keep ")) {
    s.say = Say::Keep;
    s.side = side(L"Keep left", L"Keep right");
  } else if (StartsWith(text, L"Perform a U-Turn")) {
    s.say = Say::UTurn;
  } else if (StartsWith(text, L"Continue")) {
    s.say = Say::Continue;
  } else if (StartsWith(text, L"Exit ") || StartsWith(text, L"Take exit")) {
    s.say = Say::Exit;
    s.side = side(L" left", L" right");
  } else if (StartsWith(text, L"Take left ramp") || StartsWith(text, L"Take right ramp") ||
             StartsWith(text, L"Take ramp") || (StartsWith(text, L"Take the ") && Holds(text, L" ramp"))) {
    s.say = Say::Ramp;
    s.side = side(L" left", L" right");
  } else if (StartsWith(text, L"Take the ") || StartsWith(text, L"Enter roundabout")) {
    s.say = Say::Roundabout;
  } else if (Holds(text, L"ferry")) {
    s.say = Say::Ferry;
  } else if (StartsWith(text, L"Leave road")) {
    s.say = Say::Leave;
  } else if (StartsWith(text, L"Turn onto")) {
    s.say = Say::Turn;
  } else {
    s.say = Say::Other;
  }
  return s;
}

// Whether a sentence fits the turn the line makes at its point (degrees,
// positive to the right); an empty answer when it does, else why not. A
// turn sentence needs a turn of 40 degrees or more to its side, a bear one
// 10 to 70 degrees to its side, a U-turn one 150 or more; continuing, a
// keep or an exit stays within 70 degrees of straight on, on its side
// where it names one and the line bends by more than 10.
inline std::string Judge(const Sentence& s, double turn) {
  const double a = std::fabs(turn);
  const Side way = turn > 0 ? Side::Right : Side::Left;
  const auto sideOk = [&](double least) { return s.side == Side::None || a <= least || s.side == way; };
  switch (s.say) {
    case Say::Turn:
      if (a < 40) return "a turn sentence where the line turns " + std::to_string(turn);
      if (s.side != Side::None && s.side != way) return "the wrong side: the line turns " + std::to_string(turn);
      if (a > 170) return "a turn sentence where the line turns back";
      return {};
    case Say::Bear:
      if (a < 10 || a > 70) return "a bear sentence where the line turns " + std::to_string(turn);
      if (s.side != way) return "the wrong side: the line turns " + std::to_string(turn);
      return {};
    case Say::UTurn:
      if (a < 150) return "a U-turn sentence where the line turns " + std::to_string(turn);
      return {};
    case Say::Continue:
      if (a > 45) return "a continue sentence where the line turns " + std::to_string(turn);
      return {};
    case Say::Keep:
    case Say::Exit:
    case Say::Ramp:
      if (a > 70) return "a keep or exit sentence where the line turns " + std::to_string(turn);
      if (!sideOk(10)) return "the wrong side: the line turns " + std::to_string(turn);
      return {};
    default:
      return {};
  }
}

// Whether a start sentence's compass point is the one of the course out
// (within the 45-degree sector around it, with a hair's give at the edges).
inline bool CompassFits(const Sentence& s, double course) {
  return s.compass >= 0 && std::fabs(Turn(s.compass, course)) <= 22.5 + 0.01;
}

}  // namespace mpltest::directions
