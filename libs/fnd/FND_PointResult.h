#pragma once
// The map results that stand for a map feature: a point (a business, a
// summit, a sounding, an exit ...), a city of the map engine's city list and
// an area. Points and areas keep only their map and feature ids and open the
// map again whenever they need more, so that no result holds a map open.

#include <cstdint>
#include <string>

#include "fnd/FND_MapResult.h"
#include "geo/GEO_Region.h"
#include "mpl/MPL_Map.h"

namespace mpl {
class MapDirectory_t;
class MapFactory_t;
struct FoundFeature_t;
}  // namespace mpl

namespace fnd {

struct NearestAreaHit_t;
struct NearestPointHit_t;

// The name a point is found by: its label, as an exit's, a sounding's depth
// or a summit's elevation in the user's units (empty when the label is no
// number).
std::wstring MakePointDescription(const mpl::Map_t& map, const mpl::Point_t& point);

// The city point of the detail map at the position named as the city (the
// nearest of several), else the position itself.
geo::Position_t LocateCityPoint(const mpl::Map_t& map, const geo::Position_t& position, const std::wstring& name);

// The middle of an area's bounds.
geo::Position_t AreaCentre(const mpl::Area_t& area);

class PointResult_t : public MapResult_t {
 public:
  // Icon indices above this are of lists another thread built.
  static constexpr int kLastSharedImage = 288;

  // A feature the directory found.
  PointResult_t(const mpl::FoundFeature_t& found, const mpl::MapDirectory_t& directory);
  explicit PointResult_t(const NearestPointHit_t& hit);
  // The store's factory opens the point's map.
  PointResult_t(const win::RegKey_t& key, mpl::MapFactory_t& factory);

  void SaveToRegistry(const win::RegKey_t& key) const override;
  void Render(ResultRenderIntf_t& renderer) const override;
  void ShowProperties() const override;
  bool IsEqual(const ResultIntf_t& other) const override;
  bool HasProperties() const override { return hasProperties; }
  geo::Position_t GetPosition() const override { return position; }
  std::uint32_t GetIdentity() const override { return static_cast<std::uint32_t>(featureId); }
  // Computed on first use on the calling thread and kept.
  int GetListImageIndex() const override;
  void OnImagesChanged() override;
  int GetMapImageIndex() const override;
  std::uint8_t GetSubtype() const override { return subtype; }
  std::uint16_t GetType() const override { return type; }
  std::int32_t GetFeatureId() const override { return featureId; }
  int GetWaypointType() const override { return kMapPointWaypoint; }
  void PushToStack(thr::Stack_t& stack) const override;
  void PopFromStack(thr::Stack_t& stack) override;

  std::uint32_t GetMapId() const { return mapId; }
  // For the tests of the icon cache.
  void SetCachedImageIndex(int index) { imageIndex = index; }
  int GetCachedImageIndex() const { return imageIndex; }

 private:
  // The point's street, postal code and phone number as its map gives them.
  void FillAddressParts(const mpl::Map_t& map);
  void ReadPoint(const mpl::Map_t& map, const mpl::Point_t& point);
  // The point's map through the factory (map id 0: the basemap at the
  // position) and the point.
  mpl::Point_t OpenPoint(mpl::MapFactory_t& factory, mpl::Map_t& map, const geo::Position_t& at) const;

  std::uint32_t mapId = 0;
  mutable int imageIndex = -1;
  bool hasProperties = false;
  geo::Position_t position;
  std::int32_t featureId = -1;
  std::uint8_t subtype = 0;
  std::uint16_t type = 0;
};

class MdbCityResult_t : public PlaceResult_t {
 public:
  MdbCityResult_t(const mpl::Map_t& map, std::uint32_t city);
  explicit MdbCityResult_t(const win::RegKey_t& key);
  int GetWaypointType() const override { return kMapPointWaypoint; }
};

class AreaResult_t : public MapResult_t {
 public:
  // A feature the directory found; its label as the map gives it.
  AreaResult_t(const mpl::FoundFeature_t& found, const mpl::MapDirectory_t& directory);
  explicit AreaResult_t(const NearestAreaHit_t& hit);
  // An area a search already read (the land survey's), distance 0.
  AreaResult_t(const mpl::Area_t& area, std::uint32_t productId, std::uint32_t mapId);
  explicit AreaResult_t(const win::RegKey_t& key);

  void SaveToRegistry(const win::RegKey_t& key) const override;
  void Render(ResultRenderIntf_t& renderer) const override;
  void ShowProperties() const override;
  bool IsEqual(const ResultIntf_t& other) const override;
  bool HasProperties() const override { return hasProperties; }
  geo::Position_t GetPosition() const override { return position; }
  geo::Box_t GetBounds() const override;
  std::uint32_t GetIdentity() const override { return static_cast<std::uint32_t>(featureId); }
  int GetListImageIndex() const override { return 0; }
  std::uint8_t GetSubtype() const override { return subtype; }
  std::uint16_t GetType() const override { return type; }
  std::int32_t GetFeatureId() const override { return featureId; }
  int GetWaypointType() const override { return kMapAreaWaypoint; }
  void PushToStack(thr::Stack_t& stack) const override;
  void PopFromStack(thr::Stack_t& stack) override;

  // Read from the map when the result came without its outline.
  const mpl::Area_t& GetArea() const;
  geo::Region_t GetOutline() const;

 private:
  // Name (upper-cased for the survey's sections when asked), properties,
  // position, type and details from the area.
  void TakeArea(const mpl::Map_t& map, bool upperCaseSections);
  void OpenMap(mpl::MapFactory_t& factory, mpl::Map_t& map, const geo::Position_t& at) const;

  std::uint32_t mapId = 0;
  bool hasProperties = false;
  geo::Position_t position;
  std::int32_t featureId = -1;
  std::uint8_t subtype = 0;
  std::uint16_t type = 0;
  mutable mpl::Area_t area;
};

}  // namespace fnd
