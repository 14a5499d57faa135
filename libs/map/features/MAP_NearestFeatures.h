#pragma once
// What a nearest search on the display finds: the record of a map feature
// that the map window remembers (the feature under the pointer, the
// selected one) and the results for the document's records near a point,
// with the searches that yield them.
//
// Waypoints are those under their symbol (the small symbol box round the
// point) or under their photo (the large box); routes and tracks answer
// from the database's circle queries of 6 pixels; the KML overlays are
// those whose box meets 4 pixels around the point. Each leaves the queue
// greatest key first.

#include <array>
#include <cstdint>
#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "geo/GEO_Position.h"
#include "geo/GEO_Region.h"
#include "glo/GLO_Optional.h"
#include "glo/GLO_PointerQueue.h"
#include "glo/GLO_SmartPtr.h"
#include "map/features/MAP_NearestMap.h"
#include "map/features/MAP_NearestSearchIntf.h"
#include "map/features/MAP_PropertyRecords.h"
#include "map/geometry/MAP_MapLine.h"
#include "vdb/records/VDB_Key.h"
#include "vdb/records/VDB_KmlOverlayDataId.h"
#include "vdb/records/VDB_RouteId.h"
#include "vdb/records/VDB_TrackId.h"
#include "vdb/records/VDB_WaypointId.h"

namespace gdi {
class DibSection_t;
class ImageList_t;
}  // namespace gdi

namespace vdb {
class Database_t;
class FilterIntf_t;
class Waypoint_t;
}  // namespace vdb

namespace map {

class ProjectorIntf_t;

// A map feature, or a record of the document, as the window keeps it.
struct NrstFeature_t {
  enum Kind_t : std::int32_t {
    kWaypoint = 0,
    kRoute = 1,
    kTrack = 2,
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
  // when the record has none. A feature with a map answers from the map
  // (the queries below).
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

  // The records of the map-feature search. A point asked for with its icon
  // (a non-zero flag) keeps the flag and its position only when it has one;
  // a spot height's suffix is ", " and its elevation. An address line is
  // kind 5, other lines 6.
  static NrstFeature_t OfMapPoint(const Nearest_t::NearestPoint_t& point, std::intptr_t imageFlag);
  static NrstFeature_t OfIntersection(const Nearest_t::NearestIntersection_t& intersection);
  static NrstFeature_t OfLine(const Nearest_t::NearestLine_t& line);
  static NrstFeature_t OfArea(const Nearest_t::NearestArea_t& area);

  // What the feature answers of its map, each read once and kept (the
  // country at every call); a feature without a map answers what the
  // record holds. The forms with reads take the map's reads from the
  // caller.
  bool HasProperties() const;
  bool HasProperties(PropertyMapIntf_t& reads) const;
  bool HasExtendedInfo(PropertyMapIntf_t& reads) const;
  const glo::Optional_t<std::wstring>& GetStreet() const;
  const glo::Optional_t<std::wstring>& GetStreet(PropertyMapIntf_t& reads) const;
  const glo::Optional_t<std::wstring>& GetCity() const;
  const glo::Optional_t<std::wstring>& GetCity(PropertyMapIntf_t& reads) const;
  const glo::Optional_t<std::wstring>& GetState() const;
  const glo::Optional_t<std::wstring>& GetRegion(PropertyMapIntf_t& reads) const;
  glo::Optional_t<std::wstring> GetCountry(PropertyMapIntf_t& reads) const;
  const glo::Optional_t<std::wstring>& GetPostalCode() const;
  const glo::Optional_t<std::wstring>& GetPostalCode(PropertyMapIntf_t& reads) const;
  const glo::Optional_t<std::wstring>& GetPhoneNumber() const;
  const glo::Optional_t<std::wstring>& GetPhoneNumber(PropertyMapIntf_t& reads) const;
  // Shows the properties where HasProperties answers true.
  void ShowProperties() const;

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

  // Kinds 0 to 2: the key of the document's record (only the one of the
  // kind is set).
  glo::Optional_t<vdb::WaypointId_t> waypoint;
  glo::Optional_t<vdb::RouteId_t> route;
  glo::Optional_t<vdb::TrackId_t> track;

  // Map features: where the feature lies in its map (-1: unknown) and the
  // map engine's record of it, in the stored form of a waypoint key's
  // reference (empty: none).
  std::int32_t featureIndex = -1;
  std::vector<std::uint8_t> engineRecord;
  // A height or a depth in metres that the map gives the feature.
  glo::Optional_t<double> measuredValue;
  // A point's symbol in the map's symbol table (0: none).
  std::int32_t symbol = 0;
  // The feature's address and phone number, where the map has them.
  glo::Optional_t<std::wstring> city, state, street, postalCode, country, phone;

  // The record of the map-feature search: height and depth in metres, the
  // street-address side of an address (its city index and postal-code id),
  // the way back to the feature, the icon flag the caller gave, and what is
  // shown after the name.
  glo::Optional_t<double> elevation, depth;
  glo::Optional_t<MDB_nrst_adr_side_type> nearestAddress;
  NearestFeatureRef_t ref;
  std::intptr_t imageFlag = 0;
  std::wstring suffix;

  // The record of a document item at a position.
  static NrstFeature_t OfWaypoint(const vdb::WaypointId_t& key, const geo::Position_t& position);
  static NrstFeature_t OfRoute(const vdb::RouteId_t& key, const geo::Position_t& position);
  static NrstFeature_t OfTrack(const vdb::TrackId_t& key, const geo::Position_t& position);

 private:
  // The kind, the way back and the name.
  static NrstFeature_t OfReference(std::int32_t kind, const NearestFeatureRef_t& ref, const std::wstring& name);
  mpl::Map_t& Map() const;
  const ExtendedPointInfo_t& Extended(PropertyMapIntf_t& reads) const;
  std::int32_t CityIndex(PropertyMapIntf_t& reads) const;

  struct Cache_t {
    glo::Optional_t<glo::Optional_t<std::wstring>> street, phone, city, region, postalCode;
    glo::Optional_t<bool> hasProperties, hasExtendedInfo;
    glo::Optional_t<ExtendedPointInfo_t> extended;
  };
  mutable Cache_t m_cache;
  mutable glo::Optional_t<std::wstring> m_none;
};

// Whether a found feature of the kind has a properties page of its map's
// extended information (the find results ask).
bool HasExtendedInfoFor(int kind, const mpl::Map_t& map, std::int32_t index);

// One item a nearest search found. Held by counted references once it has
// left the search's queue.
class NearestResultIntf_t : public glo::RefCounter_t {
 public:
  ~NearestResultIntf_t() noexcept(false) override = default;

  virtual glo::Optional_t<double> GetDepth() const = 0;
  // Only when HasProperties answers true.
  virtual void ShowProperties() const = 0;
  virtual glo::Optional_t<double> GetElevation() const = 0;
  virtual bool HasProperties() const = 0;
  virtual bool HasImage() const = 0;
  // Only when HasImage answers true.
  virtual const gdi::DibSection_t& GetImage() const = 0;
  // Left, top, right, bottom of the image placed at the result.
  virtual std::array<float, 4> GetImageBounds() const = 0;
  virtual std::wstring GetName() const = 0;
  virtual glo::Optional_t<geo::Position_t> GetPosition() const = 0;
};

// The results of the document's records. Their properties open through the
// program's user-data properties provider: without one they have none. The
// found position of a route, track or overlay is where the search met it
// (none when the result was made from the key alone).
class UserDataNearestResult_t : public NearestResultIntf_t {
 public:
  explicit UserDataNearestResult_t(const glo::Optional_t<geo::Position_t>& found) : m_found(found) {}
  glo::Optional_t<double> GetDepth() const override { return {}; }
  glo::Optional_t<double> GetElevation() const override;
  bool HasProperties() const override;
  bool HasImage() const override { return true; }
  std::array<float, 4> GetImageBounds() const override;
  glo::Optional_t<geo::Position_t> GetPosition() const override { return m_found; }

 private:
  glo::Optional_t<geo::Position_t> m_found;
};

class WaypointNearestResult_t : public UserDataNearestResult_t {
 public:
  explicit WaypointNearestResult_t(const vdb::WaypointId_t& key) : UserDataNearestResult_t({}), m_key(key) {}
  WaypointNearestResult_t(const vdb::WaypointId_t& key, const vdb::Waypoint_t& waypoint);
  const vdb::WaypointId_t& GetKey() const { return m_key; }

  void ShowProperties() const override;
  // Only the document's own waypoints (types 0 and 14) open their
  // properties.
  bool HasProperties() const override;
  // The waypoint's symbol in the calling thread's symbol pictures.
  const gdi::DibSection_t& GetImage() const override;
  std::wstring GetName() const override { return m_key.GetName().GetText(); }

 private:
  vdb::WaypointId_t m_key;
  std::int32_t m_symbol = 18;
};

class RouteNearestResult_t : public UserDataNearestResult_t {
 public:
  explicit RouteNearestResult_t(const vdb::RouteId_t& key, const glo::Optional_t<geo::Position_t>& found = {})
      : UserDataNearestResult_t(found), m_key(key) {}
  const vdb::RouteId_t& GetKey() const { return m_key; }
  void ShowProperties() const override;
  const gdi::DibSection_t& GetImage() const override;
  std::wstring GetName() const override { return m_key.GetName().GetText(); }

 private:
  vdb::RouteId_t m_key;
};

class TrackNearestResult_t : public UserDataNearestResult_t {
 public:
  explicit TrackNearestResult_t(const vdb::TrackId_t& key, const glo::Optional_t<geo::Position_t>& found = {})
      : UserDataNearestResult_t(found), m_key(key) {}
  const vdb::TrackId_t& GetKey() const { return m_key; }
  void ShowProperties() const override;
  const gdi::DibSection_t& GetImage() const override;
  std::wstring GetName() const override { return m_key.GetName().GetText(); }

 private:
  vdb::TrackId_t m_key;
};

class OverlayNearestResult_t : public UserDataNearestResult_t {
 public:
  explicit OverlayNearestResult_t(const vdb::KmlOverlayDataId_t& key,
                                  const glo::Optional_t<geo::Position_t>& found = {})
      : UserDataNearestResult_t(found), m_key(key) {}
  const vdb::KmlOverlayDataId_t& GetKey() const { return m_key; }
  void ShowProperties() const override;
  // Only where the program has an overlay properties dialog.
  bool HasProperties() const override;
  const gdi::DibSection_t& GetImage() const override;
  std::wstring GetName() const override { return m_key.GetName().GetText(); }

 private:
  vdb::KmlOverlayDataId_t m_key;
};

// An overlay built from the tiles of a raster overlay file.
class JnxOverlayNearestResult_t : public OverlayNearestResult_t {
 public:
  using OverlayNearestResult_t::OverlayNearestResult_t;
  const gdi::DibSection_t& GetImage() const override;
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

// Pixels around a point within which the nearest searches find a waypoint,
// a route or a track.
inline constexpr std::uint32_t kWaypointPickPixels = 8;
inline constexpr std::uint32_t kLinePickPixels = 6;

// The document's records near a map position, appended to the queue; all
// but the overlays pass the filter. Waypoints: those inside the small
// symbol box round the projected position, and those shown as their photo
// inside the large one. Routes and tracks: those the circle query of 6
// pixels finds, at the point where the search met them. Overlays: those
// whose box meets 4 pixels around the projected position, found at the
// position. Each from the greatest key to the smallest.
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

// The waypoint symbol of a map feature of the point category with the
// point style code: GetWaypointSymbolForCategory.
std::int32_t GetFeatureSymbol(int featureClass, std::int32_t featureSymbol);

// Whether the segment p-q crosses an edge of the rings (each closed from its
// last position to its first), in the plane of longitude and latitude. An
// end lying on an edge counts only where the two overlap along one line by
// more than a point.
bool SegmentCrossesRings(const geo::Position_t& p, const geo::Position_t& q,
                         const std::vector<std::vector<geo::Position_t>>& rings);

// The document's records in a region: waypoints whose position lies inside
// it or in the small symbol box round its centre, or that are shown as their
// photo inside the large one, routes with a route point inside it or a leg crossing its boundary,
// tracks with a point inside it or a segment crossing its boundary. The
// database's box query over the region's bounds picks the candidates.
std::set<vdb::WaypointId_t, vdb::NameOrder_t> FindWaypointsInRegion(const ProjectorIntf_t& projector, const geo::Region_t& region,
                                                  const vdb::Database_t& database, const vdb::FilterIntf_t& filter);
std::set<vdb::RouteId_t, vdb::NameOrder_t> FindRoutesInRegion(const geo::Region_t& region, const vdb::Database_t& database,
                                            const vdb::FilterIntf_t& filter);
std::set<vdb::TrackId_t, vdb::NameOrder_t> FindTracksInRegion(const geo::Region_t& region, const vdb::Database_t& database,
                                            const vdb::FilterIntf_t& filter);

}  // namespace map
