/*
 * Implements latitude/longitude boxes whose longitudes are 32-bit integers that wrap round the
 * globe. A span runs eastward from west to east, so west may be numerically greater than east, and
 * comparisons go through modular distances instead of plain ordering. Unions are computed on plain
 * edge records and written back to the corner positions only when something grew. LegBox_t uses
 * this to gather many legs and must be finished before the box shows them. Altitudes are optional
 * and count as a range only when both corners have one.
 */
#include "geo/GEO_Box.h"

#include <algorithm>

#include "geo/GEO_Polyline.h"
#include "glo/GLO_Exception.h"

namespace geo {
namespace {

// (a - b) modulo 2^32: how far east b has to walk to reach a.
std::uint32_t Eastward(std::int32_t a, std::int32_t b) {
  // Unsigned subtraction wraps by definition, where signed subtraction could overflow. From 10
  // east to 15 is 5, while from 15 east to 10 is 2^32 - 5.
  return static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b);
}

// Keeps the low 32 bits, so a sum that runs past INT32_MAX continues at INT32_MIN. Callers add in
// 64 bits first to avoid signed overflow.
std::int32_t Wrap(std::int64_t v) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v)));
}

bool CarriesAltitudes(const Box_t& b) { return b.GetMaxAltitude().IsSet() && b.GetMinAltitude().IsSet(); }

}  // namespace

// The corners are taken as given, without ordering them; FromCorners is the route for arbitrary
// corners.
Box_t::Box_t(const Position_t& northEast, const Position_t& southWest)
    : m_empty(false), m_northEast(northEast), m_southWest(southWest) {}

Box_t::Box_t(std::int32_t north, std::int32_t south, std::int32_t east, std::int32_t west,
             const OptionalDouble_t& maxAltitude, const OptionalDouble_t& minAltitude)
    : m_empty(false), m_northEast(north, east, maxAltitude), m_southWest(south, west, minAltitude) {}

Box_t::Box_t(const Circle_t& circle) : m_empty(false) {
  if (circle.radius > static_cast<std::uint32_t>(INT32_MAX)) {
    // A radius of half a turn or more reaches every longitude; the signed
    // half-width below would turn it into a narrow span.
    SetAround(circle.centre, 0, circle.radius);
    m_northEast.SetLongitude(kMaxLongitude);
    m_southWest.SetLongitude(kMinLongitude);
    return;
  }
  SetAround(circle.centre, static_cast<std::int32_t>(circle.radius), circle.radius);
}

// The first point is paired with itself, so a polyline of one point still gives a box of zero
// size. With no points the constructor returns before touching the box.
Box_t::Box_t(const Polyline_t& polyline) {
  const auto& points = polyline.GetPoints();
  if (points.empty()) return;
  const Position_t* previous = &points.front();
  LegBox_t legs(*this);
  for (const Position_t& point : points) {
    legs.Add(*previous, point);
    previous = &point;
  }
  legs.Finish();
}

Box_t Box_t::FromCorners(const Position_t& a, const Position_t& b) {
  Box_t box(a, b);
  box.Normalize();
  return box;
}

Box_t Box_t::AllLongitudes(std::int32_t north, std::int32_t south) {
  return Box_t(north, south, kMaxLongitude, kMinLongitude);
}

const Position_t& Box_t::GetNorthEast() const {
  if (m_empty) throw glo::OutOfRange_t(__FILE__, __LINE__);
  return m_northEast;
}

const Position_t& Box_t::GetSouthWest() const {
  if (m_empty) throw glo::OutOfRange_t(__FILE__, __LINE__);
  return m_southWest;
}

// Stays correct across the wrap: from west 2147483640 to east -2147483640 is 16.
std::uint32_t Box_t::Width() const { return Eastward(GetEast(), GetWest()); }

// Widened before subtracting, as the difference of two 32-bit latitudes may not fit in 32 bits.
std::int64_t Box_t::Height() const { return static_cast<std::int64_t>(GetNorth()) - GetSouth(); }

// Walks half the width east from the west edge, so the centre lies inside the span even where it
// wraps. Averaging the two longitudes could land on the far side of the globe.
Position_t Box_t::GetCenter() const {
  const std::int64_t latitude = GetSouth() + Height() / 2;
  return Position_t(static_cast<std::int32_t>(latitude), Wrap(static_cast<std::int64_t>(GetWest()) + Width() / 2));
}

bool Box_t::ContainsLongitude(std::int32_t longitude) const {
  if (m_empty) return false;
  const std::int32_t west = m_southWest.GetLongitude();
  const std::int32_t east = m_northEast.GetLongitude();
  // Inside the span the walk from the west edge is shorter than the one from the east edge. For 10
  // to 20, longitude 15 gives 5 < 2^32 - 5, but 25 gives 15 against 5. The east edge itself is at
  // distance 0 and needs its own test.
  return Eastward(longitude, west) < Eastward(longitude, east) || longitude == east;
}

bool Box_t::ContainsPosition(const Position_t& position) const {
  if (m_empty) return false;
  const std::int32_t latitude = position.GetLatitude();
  return latitude >= m_southWest.GetLatitude() && latitude <= m_northEast.GetLatitude() &&
         ContainsLongitude(position.GetLongitude());
}

bool Box_t::OverlapsLongitude(const Box_t& other) const {
  if (m_empty || other.m_empty) return false;
  // Both directions are tested, since a span lying wholly inside the other contains neither of the
  // outer one's edges.
  return ContainsLongitude(other.GetEast()) || ContainsLongitude(other.GetWest()) ||
         other.ContainsLongitude(GetEast()) || other.ContainsLongitude(GetWest());
}

bool Box_t::Meets(const Box_t& other) const {
  if (m_empty || other.m_empty) return false;
  return GetNorth() >= other.GetSouth() && other.GetNorth() >= GetSouth() && OverlapsLongitude(other);
}

namespace {

// Unions are worked out on a box's edges: building boxes would copy
// positions, and every altitude is a heap cell of its own.
using Edges_t = BoxEdges_t;

// An altitude on just one corner does not make a range: it is marked as stray and both values are
// stored as 0.
Edges_t EdgesOf(const Position_t& northEast, const Position_t& southWest) {
  const OptionalDouble_t& high = northEast.GetAltitude();
  const OptionalDouble_t& low = southWest.GetAltitude();
  const bool altitudes = high.IsSet() && low.IsSet();
  return {northEast.GetLatitude(),
          southWest.GetLatitude(),
          northEast.GetLongitude(),
          southWest.GetLongitude(),
          altitudes,
          altitudes ? high.Get() : 0.0,
          altitudes ? low.Get() : 0.0,
          high.IsSet() != low.IsSet()};
}

bool Contains(const Edges_t& e, std::int32_t longitude) {
  return Eastward(longitude, e.west) < Eastward(longitude, e.east) || longitude == e.east;
}

bool Overlaps(const Edges_t& a, const Edges_t& b) {
  return Contains(a, b.east) || Contains(a, b.west) || Contains(b, a.east) || Contains(b, a.west);
}

Edges_t UnionOf(const Edges_t& a, const Edges_t& b) {
  Edges_t u{};
  u.north = std::max(a.north, b.north);
  u.south = std::min(a.south, b.south);
  const std::uint32_t w = Eastward(a.east, a.west);
  if (Contains(a, b.east) && Contains(a, b.west) && Contains(b, a.east) && Contains(b, a.west)) {
    if (a.west == b.west && a.east == b.east) {
      u.west = a.west;
      u.east = a.east;
    } else {
      // Each span holds the other's edges without being the same span: the
      // two together go all the way round.
      u.west = kMinLongitude;
      u.east = kMaxLongitude;
    }
  } else if (Overlaps(a, b)) {
    // b's west edge wins if it lies outside a, that is, if its distance to a's east edge exceeds
    // a's width. For a = 10 to 20 and b = 5 to 15 that is 15 > 10, so west becomes 5; east stays
    // 20 because 15 - 10 = 5 is within the width.
    u.west = Eastward(a.east, b.west) > w ? b.west : a.west;
    u.east = Eastward(b.east, a.west) > w ? b.east : a.east;
  } else {
    // Disjoint: bridge the smaller gap.
    const std::uint32_t gapAB = Eastward(b.west, a.east);
    const std::uint32_t gapBA = Eastward(a.west, b.east);
    if (gapAB < gapBA) {
      u.west = a.west;
      u.east = b.east;
    } else {
      u.west = b.west;
      u.east = a.east;
    }
  }
  // If one side alone has altitudes, its range is kept for the union. A stray altitude is not
  // carried over, because the stray flag stays false in the result.
  if (a.altitudes && b.altitudes) {
    u.altitudes = true;
    u.maxAltitude = std::max(a.maxAltitude, b.maxAltitude);
    u.minAltitude = std::min(a.minAltitude, b.minAltitude);
  } else if (a.altitudes || b.altitudes) {
    const Edges_t& from = a.altitudes ? a : b;
    u.altitudes = true;
    u.maxAltitude = from.maxAltitude;
    u.minAltitude = from.minAltitude;
  }
  return u;
}

// The edges of FromCorners(a, b): the latitudes ordered, the shorter way
// between the longitudes, the altitudes paired up.
Edges_t LegEdges(const Position_t& a, const Position_t& b) {
  Edges_t e{};
  e.north = std::max(a.GetLatitude(), b.GetLatitude());
  e.south = std::min(a.GetLatitude(), b.GetLatitude());
  e.east = a.GetLongitude();
  e.west = b.GetLongitude();
  // Starts with a as east and swaps if the other way is shorter. For a = 10 and b = 30, going east
  // from a takes 20, so b becomes the east edge. At exactly half a turn a stays east.
  if (Eastward(e.west, e.east) < Eastward(e.east, e.west)) std::swap(e.east, e.west);
  e.altitudes = a.GetAltitude().IsSet() && b.GetAltitude().IsSet();
  if (e.altitudes) {
    e.maxAltitude = a.GetAltitude().Get();
    e.minAltitude = b.GetAltitude().Get();
    if (e.maxAltitude < e.minAltitude) std::swap(e.maxAltitude, e.minAltitude);
  }
  return e;
}

// Whether the union of a and b is a itself: b's latitudes and longitude span
// lie within a's, and b brings no altitudes beyond a's. Most legs of a track
// fall inside the box grown so far.
bool Holds(const Edges_t& a, const Edges_t& b) {
  // A box with a stray altitude is reported as not holding anything, which forces a union that
  // leaves altitudes on both corners or on neither.
  if (a.stray || b.north > a.north || b.south < a.south) return false;
  const std::uint32_t west = Eastward(b.west, a.west);
  // Measured from a's west edge, b must start no later than it ends and end within a's width. For
  // 12 to 18 in 10 to 20 that is 2 <= 8 <= 10; a b from 18 round to 12 fails because 8 > 2.
  if (west > Eastward(b.east, a.west) || Eastward(b.east, a.west) > Eastward(a.east, a.west)) return false;
  if (!b.altitudes) return true;
  return a.altitudes && b.maxAltitude <= a.maxAltitude && b.minAltitude >= a.minAltitude;
}

void AssignCorner(Position_t& corner, std::int32_t latitude, std::int32_t longitude, bool hasAltitude,
                  double altitude) {
  corner.SetLatitude(latitude);
  corner.SetLongitude(longitude);
  // Clearing matters as much as setting: the corner is reused and may still hold an altitude from
  // before.
  if (hasAltitude)
    corner.SetAltitudeMetres(altitude);
  else
    corner.ResetAltitude();
}

// The union of own (the edges of a box, empty or not) with more: false
// when own holds more already.
bool GrowEdges(bool empty, const Edges_t& own, const Edges_t& more, Edges_t& united) {
  if (empty) {
    united = more;
    return true;
  }
  if (Holds(own, more)) return false;
  united = UnionOf(own, more);
  return true;
}

void AssignCorners(Position_t& northEast, Position_t& southWest, const Edges_t& u) {
  AssignCorner(northEast, u.north, u.east, u.altitudes, u.maxAltitude);
  AssignCorner(southWest, u.south, u.west, u.altitudes, u.minAltitude);
}

// Unites the box of the corners (empty or not) with more, in place.
void Grow(bool& empty, Position_t& northEast, Position_t& southWest, const Edges_t& more) {
  Edges_t u{};
  // The corners of an empty box carry no meaning, so they are replaced by blank edges, which
  // GrowEdges ignores in that case.
  if (!GrowEdges(empty, empty ? Edges_t{} : EdgesOf(northEast, southWest), more, u)) return;
  empty = false;
  AssignCorners(northEast, southWest, u);
}

}  // namespace

// Works on a copy of the edges and keeps a reference to the box, so the box must outlive this
// object. Changes made to the box in between are overwritten by a Finish that has something to
// write.
LegBox_t::LegBox_t(Box_t& box) : m_box(box), m_empty(box.m_empty) {
  if (!m_empty) m_edges = EdgesOf(box.m_northEast, box.m_southWest);
}

void LegBox_t::Add(const Position_t& a, const Position_t& b) {
  Edges_t u{};
  // A union (as a leg's edges) carries altitudes on both corners or on
  // neither, and none it does not carry: the edges its corners would give.
  if (!GrowEdges(m_empty, m_edges, LegEdges(a, b), u)) return;
  m_edges = u;
  m_empty = false;
  m_grown = true;
}

// Writes the corners once for any number of legs. If nothing grew, the box is left untouched, a
// lone altitude included. Clearing the flag lets more legs be added and finished later.
void LegBox_t::Finish() {
  if (!m_grown) return;
  m_box.m_empty = false;
  AssignCorners(m_box.m_northEast, m_box.m_southWest, m_edges);
  m_grown = false;
}

Box_t Box_t::Union(const Box_t& b) const {
  Box_t united(*this);
  united.Extend(b);
  return united;
}

void Box_t::Extend(const Box_t& other) {
  if (other.m_empty || this == &other) return;
  // An empty box takes over the other one whole, including an altitude set on one corner, which
  // going through Grow would drop.
  if (m_empty) {
    *this = other;
    return;
  }
  Grow(m_empty, m_northEast, m_southWest, EdgesOf(other.m_northEast, other.m_southWest));
}

void Box_t::ExtendToLeg(const Position_t& a, const Position_t& b) {
  Grow(m_empty, m_northEast, m_southWest, LegEdges(a, b));
}

Box_t Box_t::Intersection(const Box_t& b) const {
  const Box_t& a = *this;
  if (a.m_empty || b.m_empty || a.GetNorth() < b.GetSouth() || b.GetNorth() < a.GetSouth() ||
      !a.OverlapsLongitude(b)) {
    return Box_t();
  }
  const std::int32_t north = std::min(a.GetNorth(), b.GetNorth());
  const std::int32_t south = std::max(a.GetSouth(), b.GetSouth());

  std::int32_t west, east;
  // Holds for identical spans, and for two spans that overlap at both ends. Such an overlap has
  // two separate pieces, which one box cannot express, so this box's span is used.
  if (a.ContainsLongitude(b.GetEast()) && a.ContainsLongitude(b.GetWest()) && b.ContainsLongitude(a.GetEast()) &&
      b.ContainsLongitude(a.GetWest())) {
    west = a.GetWest();
    east = a.GetEast();
  } else {
    const std::uint32_t w = a.Width();
    // For 10 to 20 and 15 to 30, the other's west edge is 5 from this east edge, within the width
    // of 10, so west is 15. Its east edge is 20 away from this west edge, so east stays 20.
    west = Eastward(a.GetEast(), b.GetWest()) <= w ? b.GetWest() : a.GetWest();
    east = Eastward(b.GetEast(), a.GetWest()) <= w ? b.GetEast() : a.GetEast();
  }

  OptionalDouble_t maxAltitude, minAltitude;
  if (CarriesAltitudes(a) && CarriesAltitudes(b)) {
    const double greatest = std::min(a.GetMaxAltitude().Get(), b.GetMaxAltitude().Get());
    const double least = std::max(a.GetMinAltitude().Get(), b.GetMinAltitude().Get());
    // Altitude ranges that merely touch give an empty box, whereas touching latitudes give one of
    // zero height. Unless both boxes carry altitudes, the result has none.
    if (!(least < greatest)) return Box_t();
    maxAltitude = greatest;
    minAltitude = least;
  }
  return Box_t(north, south, east, west, maxAltitude, minAltitude);
}

void Box_t::Inflate(std::uint32_t latitudeMargin, std::uint32_t longitudeMargin) {
  if (m_empty) throw glo::OutOfRange_t(__FILE__, __LINE__);
  // Doubles hold every such sum exactly, so the limit is applied before the value returns to 32
  // bits.
  const double north = std::min(static_cast<double>(GetNorth()) + latitudeMargin, static_cast<double>(kMaxLatitude));
  const double south = std::max(static_cast<double>(GetSouth()) - latitudeMargin, static_cast<double>(kMinLatitude));
  m_northEast.SetLatitude(static_cast<std::int32_t>(north));
  m_southWest.SetLatitude(static_cast<std::int32_t>(south));

  const std::int32_t east = GetEast();
  const std::int32_t west = GetWest();
  // The span closes on itself once it and both margins reach a whole turn.
  // Deciding on the total (rather than on where the wrapped edges land) also
  // keeps margins of more than half a turn from shrinking the box.
  const std::uint64_t total = static_cast<std::uint64_t>(Width()) + 2ull * longitudeMargin;
  if (total >= (1ull << 32)) {
    // Every longitude, with the seam opposite the old middle.
    const std::int32_t middle = Wrap(static_cast<std::int64_t>(east) + west) / 2;
    // East lands at middle + 2^31 - 1 and west at middle + 2^31, one step further on, so the span
    // covers the full circle. With middle 0 these are INT32_MAX and INT32_MIN.
    m_northEast.SetLongitude(Wrap(static_cast<std::int64_t>(middle) + INT32_MAX));
    m_southWest.SetLongitude(Wrap(static_cast<std::int64_t>(middle) + 2147483648LL));
  } else {
    m_northEast.SetLongitude(Wrap(static_cast<std::int64_t>(east) + longitudeMargin));
    m_southWest.SetLongitude(Wrap(static_cast<std::int64_t>(west) - longitudeMargin));
  }
}

// Latitudes stop at the poles while longitudes wrap. Both corners receive the centre's altitude,
// which gives a range of zero height if it is set.
void Box_t::SetAround(const Position_t& centre, std::int32_t halfWidth, std::uint32_t halfHeight) {
  const double north =
      std::min(static_cast<double>(centre.GetLatitude()) + halfHeight, static_cast<double>(kMaxLatitude));
  const double south =
      std::max(static_cast<double>(centre.GetLatitude()) - halfHeight, static_cast<double>(kMinLatitude));
  const std::int32_t east = Wrap(static_cast<std::int64_t>(centre.GetLongitude()) + halfWidth);
  const std::int32_t west = Wrap(static_cast<std::int64_t>(centre.GetLongitude()) - halfWidth);
  m_northEast = Position_t(static_cast<std::int32_t>(north), east, centre.GetAltitude());
  m_southWest = Position_t(static_cast<std::int32_t>(south), west, centre.GetAltitude());
}

void Box_t::Normalize() {
  if (m_empty) return;
  if (m_northEast.GetLatitude() < m_southWest.GetLatitude()) {
    const std::int32_t north = m_southWest.GetLatitude();
    m_southWest.SetLatitude(m_northEast.GetLatitude());
    m_northEast.SetLatitude(north);
  }
  const std::int32_t e = m_northEast.GetLongitude();
  const std::int32_t w = m_southWest.GetLongitude();
  // Picks the shorter way between the two longitudes, as LegEdges does, so both routes yield the
  // same span.
  if (Eastward(w, e) < Eastward(e, w)) {
    m_northEast.SetLongitude(w);
    m_southWest.SetLongitude(e);
  }
  const OptionalDouble_t& high = m_northEast.GetAltitude();
  const OptionalDouble_t& low = m_southWest.GetAltitude();
  // An altitude found on one corner only is removed, as it cannot form a range.
  if (!high.IsSet() && low.IsSet()) {
    m_southWest.SetAltitude({});
  } else if (high.IsSet() && !low.IsSet()) {
    m_northEast.SetAltitude({});
  } else if (high.IsSet() && high.Get() < low.Get()) {
    // A copy is needed because the next call replaces the upper corner's altitude before it is
    // given to the lower one.
    const OptionalDouble_t swap = high;
    m_northEast.SetAltitude(low);
    m_southWest.SetAltitude(swap);
  }
}

bool Box_t::operator==(const Box_t& other) const {
  // Two empty boxes are equal whatever their corners hold, and an empty one differs from any that
  // is not.
  if (m_empty || other.m_empty) return m_empty == other.m_empty;
  return m_northEast == other.m_northEast && m_southWest == other.m_southWest;
}

}  // namespace geo
