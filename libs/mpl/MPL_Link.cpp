/*
 * Keeps a road line as a list of parts and walks its points with a part and point index pair, from
 * which MakePolyline copies a stretch. The walk relies on the constructor keeping no empty part;
 * the end is the part count with point 0.
 */
#include "mpl/MPL_Link.h"

#include <algorithm>
#include <utility>

#include "geo/GEO_Position.h"
#include "glo/GLO_Exception.h"

namespace mpl {

Link_t::Link_t(std::uint32_t road, std::uint32_t firstLabel, std::wstring label, std::vector<Part_t> parts,
               std::uint8_t direction)
    : m_road(road), m_firstLabel(firstLabel), m_label(std::move(label)) {
  // Parts without points would leave the iterator on no point.
  for (Part_t& part : parts) {
    if (part.points.empty()) continue;
    // Reverses the points within each part; the order of the parts stays as passed.
    if (direction == 1) std::reverse(part.points.begin(), part.points.end());
    m_totalPoints += static_cast<std::uint32_t>(part.points.size());
    m_parts.push_back(std::move(part));
  }
}

Link_t::Iterator_t Link_t::Begin() const { return Iterator_t(this, 0, 0); }

Link_t::Iterator_t Link_t::At(std::uint16_t partIndex, std::uint16_t pointIndex) const {
  if (partIndex >= m_parts.size()) throw glo::Assert_t("MPL_Link", 444);
  if (pointIndex >= m_parts[partIndex].points.size()) throw glo::Assert_t("MPL_Link", 448);
  return Iterator_t(this, partIndex, pointIndex);
}

// With parts of 3 and 2 points, (0, 2) steps to (1, 0) and (1, 1) to (2, 0), which equals End().
// At the end it stays put.
Link_t::Iterator_t& Link_t::Iterator_t::operator++() {
  const auto& parts = m_link->m_parts;
  if (m_part >= parts.size()) return *this;
  if (++m_point >= parts[m_part].points.size()) {
    ++m_part;
    m_point = 0;
  }
  return *this;
}

Link_t::Iterator_t& Link_t::Iterator_t::operator--() {
  const auto& parts = m_link->m_parts;
  if (parts.empty()) return *this;
  if (m_part >= parts.size()) {
    // From the end, step to one past the last point; the decrement below then lands on it.
    m_part = parts.size() - 1;
    m_point = parts[m_part].points.size();
  }
  if (m_point > 0) {
    --m_point;
  } else if (m_part > 0) {
    --m_part;
    m_point = parts[m_part].points.size() - 1;
  }
  return *this;
}

geo::Polyline_t Link_t::MakePolyline(Iterator_t from, Iterator_t to) const {
  geo::Polyline_t line;
  auto& points = line.GetPoints();
  if (to < from) {
    Iterator_t x = from;
    // Starts one past from, because the loop steps back before it copies; thus both ends are
    // included.
    ++x;
    while (!(x == to)) {
      --x;
      points.push_back(geo::ToPosition(*x));
    }
  } else {
    // Makes the stop exclusive, so the point at to is still copied.
    ++to;
    for (Iterator_t x = from; !(x == to); ++x) points.push_back(geo::ToPosition(*x));
  }
  return line;
}

bool Link_t::IsRamp() const {
  if (m_parts.empty()) return false;
  const Part_t& first = m_parts.front();
  return first.lineType == 8 || first.lineType == 9 || (first.lineType == 72 && (first.subtype == 7 || first.subtype == 8));
}

}  // namespace mpl
