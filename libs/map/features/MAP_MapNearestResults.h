#pragma once
// The map features the display's nearest search lists: points, the road
// junction, lines, street addresses and areas near the pointer, each as a
// nearest result that names, places and opens what was found; and the
// collection step that runs the search over the maps the display shows and
// adds what it finds to the display's results.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "geo/GEO_Position.h"
#include "glo/GLO_Optional.h"
#include "map/features/MAP_NearestFeatures.h"
#include "map/features/MAP_NearestMap.h"
#include "map/features/MAP_PropertyRecords.h"
#include "mpl/MPL_FeatureTypeFilter.h"
#include "mpl/MPL_Map.h"

namespace map {

class MapNearestResultIntf_t : public NearestResultIntf_t {
 public:
  // -1, 0, 0 and zeros where the feature has none.
  virtual std::int32_t GetObjectId() const = 0;
  virtual std::uint16_t GetType() const = 0;
  virtual std::uint8_t GetSubtype() const = 0;
  virtual std::array<std::uint32_t, 4> GetObjectRef() const = 0;
};

// What the results without a picture answer for it: a failed check.
class MapNearestResultBase_t : public MapNearestResultIntf_t {
 public:
  bool HasImage() const override { return false; }
  const gdi::DibSection_t& GetImage() const override;
  std::array<float, 4> GetImageBounds() const override;
};

class MapPointNearestResult_t : public MapNearestResultBase_t {
 public:
  // Looks the point's icon up in the calling thread's map icons.
  MapPointNearestResult_t(const mpl::Map_t& map, const Nearest_t::NearestPoint_t& point);
  bool HasImage() const override { return m_iconIndex != 0; }
  const gdi::DibSection_t& GetImage() const override;
  std::array<float, 4> GetImageBounds() const override;
  glo::Optional_t<double> GetDepth() const override { return m_depth; }
  void ShowProperties() const override;
  glo::Optional_t<double> GetElevation() const override { return m_elevation; }
  bool HasProperties() const override;
  std::wstring GetName() const override { return m_name; }
  glo::Optional_t<geo::Position_t> GetPosition() const override { return m_point.position; }
  std::int32_t GetObjectId() const override { return static_cast<std::int32_t>(m_point.id); }
  std::uint16_t GetType() const override { return m_point.type; }
  std::uint8_t GetSubtype() const override { return m_point.subtype; }
  std::array<std::uint32_t, 4> GetObjectRef() const override { return m_objectRef; }

 private:
  mutable mpl::Map_t m_map;
  std::wstring m_name;
  mpl::Point_t m_point;
  glo::Optional_t<double> m_elevation, m_depth;
  std::array<std::uint32_t, 4> m_objectRef;
  std::int32_t m_iconIndex = 0;
};

// A place rather than a map object (a junction, a street address): a name
// and a position, no object, height or depth.
class MapPlaceNearestResult_t : public MapNearestResultBase_t {
 public:
  MapPlaceNearestResult_t(const std::wstring& name, const geo::Position_t& position)
      : m_name(name), m_position(position) {}
  glo::Optional_t<double> GetDepth() const override { return {}; }
  glo::Optional_t<double> GetElevation() const override { return {}; }
  std::wstring GetName() const override { return m_name; }
  glo::Optional_t<geo::Position_t> GetPosition() const override { return m_position; }
  std::int32_t GetObjectId() const override { return -1; }
  std::uint16_t GetType() const override { return 0; }
  std::uint8_t GetSubtype() const override { return 0; }
  std::array<std::uint32_t, 4> GetObjectRef() const override { return {}; }

 protected:
  std::wstring m_name;
  geo::Position_t m_position;
};

class MapIntersectionNearestResult_t : public MapPlaceNearestResult_t {
 public:
  explicit MapIntersectionNearestResult_t(const Nearest_t::NearestIntersection_t& intersection)
      : MapPlaceNearestResult_t(intersection.name, intersection.position) {}
  // A junction has no properties: a failed check.
  void ShowProperties() const override;
  bool HasProperties() const override { return false; }
};

// A line or an area of a map: its record, where the search met it, its
// height and depth and its object reference.
template <class Record_t>
class MapFeatureNearestResult_t : public MapNearestResultBase_t {
 public:
  glo::Optional_t<double> GetDepth() const override { return m_depth; }
  glo::Optional_t<double> GetElevation() const override { return m_elevation; }
  std::wstring GetName() const override { return m_name; }
  glo::Optional_t<geo::Position_t> GetPosition() const override { return m_position; }
  std::int32_t GetObjectId() const override { return static_cast<std::int32_t>(m_record.id); }
  std::uint16_t GetType() const override { return m_record.type; }
  std::uint8_t GetSubtype() const override { return m_record.subtype; }
  std::array<std::uint32_t, 4> GetObjectRef() const override { return m_objectRef; }

 protected:
  template <class Found_t>
  MapFeatureNearestResult_t(const mpl::Map_t& map, const Found_t& found, const Record_t& record,
                            const geo::Position_t& position)
      : m_map(map),
        m_name(found.name),
        m_record(record),
        m_position(position),
        m_elevation(found.elevation),
        m_depth(found.depth),
        m_objectRef(found.ref.objectRef) {}

  mutable mpl::Map_t m_map;
  std::wstring m_name;
  Record_t m_record;
  geo::Position_t m_position;
  glo::Optional_t<double> m_elevation, m_depth;
  std::array<std::uint32_t, 4> m_objectRef;
};

class MapLineNearestResult_t : public MapFeatureNearestResult_t<mpl::Line_t> {
 public:
  MapLineNearestResult_t(const mpl::Map_t& map, const Nearest_t::NearestLine_t& line)
      : MapFeatureNearestResult_t(map, line, line.line, line.position) {}
  void ShowProperties() const override;
  bool HasProperties() const override;
};

// Found at the query position.
class MapAreaNearestResult_t : public MapFeatureNearestResult_t<mpl::Area_t> {
 public:
  MapAreaNearestResult_t(const mpl::Map_t& map, const Nearest_t::NearestArea_t& area, const geo::Position_t& query)
      : MapFeatureNearestResult_t(map, area, area.area, query) {}
  void ShowProperties() const override;
  bool HasProperties() const override;
};

class MapAddressNearestResult_t : public MapPlaceNearestResult_t {
 public:
  // The line must be an address.
  MapAddressNearestResult_t(const mpl::Map_t& map, const Nearest_t::NearestLine_t& line);
  void ShowProperties() const override;
  bool HasProperties() const override { return true; }

 private:
  mutable mpl::Map_t m_map;
  AddressRecord_t m_address;
};

// Runs the search and adds, in this order: the points, the intersection,
// the lines and addresses in search order (the roads an intersection stands
// for left out), the nearest land contour, the nearest depth contour (one
// with a depth), and the areas only when the results were still empty.
void CollectNearestMapFeatures(const Nearest_t& nearest, const geo::Position_t& query, NearestResultList_t& results,
                               const mpl::FeatureTypeFilter_t& areaFilter, const mpl::FeatureTypeFilter_t& lineFilter,
                               const mpl::FeatureTypeFilter_t& pointFilter);

// The lines step of the collection over the lines the search returned, in
// their order: addresses and plain lines at once, then the nearest land
// contour and the nearest depth contour that has a depth (of two as near,
// the first returned). With an intersection found, its roads are left out.
void CollectNearestLines(const std::vector<Nearest_t::NearestLine_t>& lines, bool intersectionFound,
                         const geo::Position_t& query, NearestResultList_t& results);

}  // namespace map
