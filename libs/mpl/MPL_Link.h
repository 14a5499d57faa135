#pragma once
// One road line of a map, in driving order: its road record's facts and all
// its parts with their points. The iterator walks the points across the
// parts; MakePolyline cuts the stretch between two points out of the line.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "geo/GEO_Polyline.h"
#include "mpl/MDB_pub_lib_eplt.h"
#include "mpl/MPL_Map.h"

namespace mpl {

class Link_t {
 public:
  using Part_t = RoadPart_t;

  class Iterator_t {
   public:
    Iterator_t() = default;
    Iterator_t& operator++();
    Iterator_t& operator--();
    const scposn_type& operator*() const { return m_link->m_parts[m_part].points[m_point]; }
    friend bool operator==(const Iterator_t& a, const Iterator_t& b) {
      return a.m_link == b.m_link && a.m_part == b.m_part && a.m_point == b.m_point;
    }
    friend bool operator<(const Iterator_t& a, const Iterator_t& b) {
      return a.m_part < b.m_part || (a.m_part == b.m_part && a.m_point < b.m_point);
    }
    std::size_t GetPartIndex() const { return m_part; }
    std::size_t GetPointIndex() const { return m_point; }

   private:
    friend class Link_t;
    Iterator_t(const Link_t* link, std::size_t part, std::size_t point) : m_link(link), m_part(part), m_point(point) {}
    const Link_t* m_link = nullptr;
    std::size_t m_part = 0;   // == part count: the end of the line
    std::size_t m_point = 0;
  };

  // A loaded line: the road number, the road record's first label
  // reference, the first part's label (label options 34924) and the parts;
  // with direction 1 each part's points are reversed.
  Link_t(std::uint32_t road, std::uint32_t firstLabel, std::wstring label, std::vector<Part_t> parts,
         std::uint8_t direction = 0);

  Iterator_t Begin() const;
  Iterator_t End() const { return Iterator_t(this, m_parts.size(), 0); }
  Iterator_t At(std::uint16_t partIndex, std::uint16_t pointIndex) const;
  // From `from` to `to`, both included, in that order.
  geo::Polyline_t MakePolyline(Iterator_t from, Iterator_t to) const;

  std::uint32_t GetRoad() const { return m_road; }
  bool IsRamp() const;
  std::uint16_t GetLineType() const { return m_parts.empty() ? 0 : m_parts.front().lineType; }
  const std::wstring& GetLabel() const { return m_label; }
  // The road has no label reference.
  bool IsEmpty() const { return m_firstLabel == 0 || m_firstLabel == 0xFFFFFFFF; }
  std::uint32_t GetTotalPoints() const { return m_totalPoints; }
  const std::vector<Part_t>& GetParts() const { return m_parts; }

 private:
  std::uint32_t m_road;
  std::uint32_t m_firstLabel;
  std::wstring m_label;
  std::vector<Part_t> m_parts;
  std::uint32_t m_totalPoints = 0;
};

}  // namespace mpl
