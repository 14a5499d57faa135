/*
 * Keeps running figures for a measured path. Add extends the length and the latitude bounds and
 * renews the open ring sum; the two pointer queries start from these kept values and add the
 * pointer's share without changing them. Cross products take longitudes relative to the first
 * point, so m_points must not be empty when RelativeLongitude runs.
 */
#include "VD_Measurement.h"

#include <algorithm>
#include <cmath>

#include "geo/GEO_Vector.h"

namespace vd {

namespace {

double LegLength(const geo::Position_t& from, const geo::Position_t& to) {
  return geo::Vector_t(geo::Segment_t(from, to)).GetDistance();
}

}  // namespace

void Measurement_t::Clear() { *this = Measurement_t(); }

// With the first point at 170 degrees, a point at -170 gives +20, not -340.
std::int32_t Measurement_t::RelativeLongitude(const geo::Position_t& point) const {
  // Unsigned subtraction wraps: the difference lands in [-180, 180) degrees.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(point.GetLongitude()) -
                                   static_cast<std::uint32_t>(m_points.front().GetLongitude()));
}

double Measurement_t::Cross(const geo::Position_t& a, const geo::Position_t& b) const {
  return double(RelativeLongitude(a)) * double(b.GetLatitude()) -
         double(RelativeLongitude(b)) * double(a.GetLatitude());
}

double Measurement_t::Area(double closing, std::int64_t lowest, std::int64_t highest) {
  // In 64 bits: two latitudes of +90 degrees overflow 32.
  const std::int64_t mid = (lowest + highest) / 2;
  return std::fabs(geo::kMetresPerSemicircle * ((closing / 2.0) * std::cos(double(mid) / geo::kSemicirclesPerRadian) *
                                           geo::kMetresPerSemicircle));
}

void Measurement_t::Add(const geo::Position_t& point) {
  m_points.push_back(point);
  const std::size_t n = m_points.size();
  // Updated before the early return, so that the first point counts in the bounds too.
  m_lowest = std::min(m_lowest, point.GetLatitude());
  m_highest = std::max(m_highest, point.GetLatitude());
  if (n < 2) return;
  m_length += LegLength(m_points[n - 2], point);
  m_ringSum = 0.0;
  for (std::size_t j = 1; j < n; ++j) m_ringSum += Cross(m_points[j - 1], m_points[j]);
  // The closing edge is added here but left out of m_ringSum, because GetAreaWith replaces it with
  // two edges through the pointer. With two points it cancels the only leg and the area is 0.
  m_area = Area(m_ringSum + Cross(m_points[n - 1], m_points[0]), m_lowest, m_highest);
}

double Measurement_t::GetLengthTo(const geo::Position_t& pointer) const {
  if (m_points.empty()) return 0.0;
  return m_length + LegLength(m_points.back(), pointer);
}

double Measurement_t::GetAreaWith(const geo::Position_t& pointer) const {
  if (m_points.size() < 2) return m_area;
  const double closing = m_ringSum + Cross(m_points.back(), pointer) + Cross(pointer, m_points.front());
  return Area(closing, std::min(m_lowest, pointer.GetLatitude()), std::max(m_highest, pointer.GetLatitude()));
}

}  // namespace vd
