#pragma once
// What a nearest search on the display finds: the record of a map feature
// that the map window remembers (the feature under the pointer, the
// selected one) and the results for the document's records near a point,
// with the searches that yield them.
//
// The searches over the document here find nothing yet: the nearest-item
// queries over waypoints, routes, tracks and KML overlays come with the
// feature-query library. They keep the signatures their callers use, so
// the display layers that ask them need no change when they land.

#include <cstdint>
#include <string>
#include <vector>

#include "geo/GEO_Position.h"
#include "glo/GLO_Optional.h"
#include "glo/GLO_PointerQueue.h"
#include "glo/GLO_SmartPtr.h"
#include "map/features/MAP_NearestSearchIntf.h"
#include "map/geometry/MAP_MapLine.h"
#include "vdb/VDB_KmlOverlayDataId.h"
#include "vdb/VDB_RouteId.h"
#include "vdb/VDB_TrackId.h"
#include "vdb/VDB_WaypointId.h"

namespace gdi {
class ImageList_t;
}

namespace vdb {
class Database_t;
class FilterIntf_t;
}  // namespace vdb

namespace map {

class ProjectorIntf_t;

// A map feature as the window keeps it.
struct NrstFeature_t {
  enum Kind_t : std::int32_t {
    kPoint = 3,
    kIntersection = 4,
    kAddressLine = 5,
    kLine = 6,
    kArea = 7,  // carries the outline of the area
    kEmpty = 8,
  };
  // The map line record of an area's outline, owning its points.
  struct Outline_t {
    MapLinePoint_t northEast;
    MapLinePoint_t southWest;
    std::vector<MapLinePoint_t> points;
    MapLineView_t View() const { return {northEast, southWest, points}; }
  };

  // The parts of the feature's address that the record holds; each is absent
  // when the record has none. Nothing looks them up in the map products yet.
  struct Address_t {
    glo::Optional_t<std::wstring> street;
    glo::Optional_t<std::wstring> city;
    glo::Optional_t<std::wstring> postalCode;
    glo::Optional_t<std::wstring> state;
    glo::Optional_t<std::wstring> phoneNumber;
  };

  NrstFeature_t() = default;
  // A place that is no map feature: kind 0 with a position, and a name.
  explicit NrstFeature_t(const geo::Position_t& at) : kind(0), position(at) {}
  NrstFeature_t(const std::wstring& name, const geo::Position_t& at) : kind(0), position(at), label(name) {}

  const glo::Optional_t<std::wstring>& GetStreet() const { return address.street; }
  const glo::Optional_t<std::wstring>& GetCity() const { return address.city; }
  const glo::Optional_t<std::wstring>& GetPostalCode() const { return address.postalCode; }
  const glo::Optional_t<std::wstring>& GetState() const { return address.state; }
  const glo::Optional_t<std::wstring>& GetPhoneNumber() const { return address.phoneNumber; }

  std::int32_t kind = kEmpty;
  std::uint16_t type = 0;
  std::uint8_t subtype = 0;
  glo::Optional_t<geo::Position_t> position;
  // The feature's name.
  std::wstring label;
  Address_t address;
  // Set for kind 7 only.
  glo::Optional_t<Outline_t> outline;
  // What a hover label shows after the label, and the feature's icon: an
  // index into a list that is not owned and must outlive the record's use
  // (none: no icon).
  std::wstring secondText;
  const gdi::ImageList_t* imageList = nullptr;
  std::int32_t imageIndex = 0;
};

// One item a nearest search found. Held by counted references once it has
// left the search's queue.
class NearestResultIntf_t : public glo::RefCounter_t {
 public:
  ~NearestResultIntf_t() noexcept(false) override = default;
};

class WaypointNearestResult_t : public NearestResultIntf_t {
 public:
  explicit WaypointNearestResult_t(const vdb::WaypointId_t& key) : m_key(key) {}
  const vdb::WaypointId_t& GetKey() const { return m_key; }

 private:
  vdb::WaypointId_t m_key;
};

class RouteNearestResult_t : public NearestResultIntf_t {
 public:
  explicit RouteNearestResult_t(const vdb::RouteId_t& key) : m_key(key) {}
  const vdb::RouteId_t& GetKey() const { return m_key; }

 private:
  vdb::RouteId_t m_key;
};

class TrackNearestResult_t : public NearestResultIntf_t {
 public:
  explicit TrackNearestResult_t(const vdb::TrackId_t& key) : m_key(key) {}
  const vdb::TrackId_t& GetKey() const { return m_key; }

 private:
  vdb::TrackId_t m_key;
};

class OverlayNearestResult_t : public NearestResultIntf_t {
 public:
  explicit OverlayNearestResult_t(const vdb::KmlOverlayDataId_t& key) : m_key(key) {}
  const vdb::KmlOverlayDataId_t& GetKey() const { return m_key; }

 private:
  vdb::KmlOverlayDataId_t m_key;
};

// The results of the display's nearest search that the user-data layers
// add to, in the order they were added.
class NearestResultList_t : public NearestResults_t {
 public:
  void Append(const glo::SmartPtr_t<NearestResultIntf_t>& result) { m_results.push_back(result); }
  std::size_t GetCount() const { return m_results.size(); }
  const NearestResultIntf_t& Get(std::size_t index) const { return *m_results.at(index); }

 private:
  std::vector<glo::SmartPtr_t<NearestResultIntf_t>> m_results;
};

// The document's records near a map position, nearest first, appended to
// the queue. Waypoints, routes and tracks pass the filter; overlays are
// those whose box meets 4 pixels around the projected position.
void FindNearestWaypoints(const vdb::Database_t& database, const vdb::FilterIntf_t& filter,
                          const ProjectorIntf_t& projector, const geo::Position_t& position,
                          glo::PointerQueue_t<WaypointNearestResult_t>& out);
void FindNearestRoutes(const vdb::Database_t& database, const vdb::FilterIntf_t& filter,
                       const ProjectorIntf_t& projector, const geo::Position_t& position,
                       glo::PointerQueue_t<RouteNearestResult_t>& out);
void FindNearestTracks(const vdb::Database_t& database, const vdb::FilterIntf_t& filter,
                       const ProjectorIntf_t& projector, const geo::Position_t& position,
                       glo::PointerQueue_t<TrackNearestResult_t>& out);
void FindNearestKmlOverlays(const vdb::Database_t& database, const ProjectorIntf_t& projector,
                            const geo::Position_t& position, glo::PointerQueue_t<OverlayNearestResult_t>& out);

}  // namespace map
