#pragma once
// What every result taken from a map product shares: its texts, product,
// distance and depth, how it is stored as a recent find and read back, how
// it crosses threads on a byte stack, and how a document waypoint is made
// of it.

#include <cstdint>
#include <string>

#include "fnd/FND_ResultIntf.h"
#include "geo/GEO_Box.h"
#include "geo/GEO_Position.h"
#include "glo/GLO_Optional.h"

namespace mpl {
class Map_t;
class MapDirectory_t;
}  // namespace mpl

namespace thr {
class Stack_t;
}

namespace fnd {

// Metres per map unit (a 32-bit turn of the equator).
double MapUnitsToMetres(double units);

// The recent-find kinds (the stored IntfType).
enum ResultKind_t : std::int32_t {
  kAreaResult = 0,
  kJpnAddressResult = 1,
  kMdbCityResult = 2,
  kPointResult = 3,
  kStreetResult = 4,
  kLevelAddressResult = 5,
};

// The document waypoint types the map kinds make.
inline constexpr int kMapPointWaypoint = 8;
inline constexpr int kMapAreaWaypoint = 9;
inline constexpr int kMapIntersectionWaypoint = 10;
inline constexpr int kMapAddressWaypoint = 11;

class MapResult_t : public ResultIntf_t {
 public:
  bool IsMapResult() const override { return true; }
  // The found-place marker with the name.
  void Render(ResultRenderIntf_t& renderer) const override;
  // Only points and areas have properties.
  void ShowProperties() const override;
  // Name, then the location when there is one.
  std::wstring GetDisplayName() const override;
  bool HasProperties() const override { return false; }
  gdi::ImageList_t& GetImageList() const override;
  // By name in the sort order of this result's product.
  bool IsLess(const ResultIntf_t& other) const override;
  vdb::WaypointId_t CreateWaypoint(vdb::Database_t& database, mpl::MapFactory_t& factory,
                                   bool plain) const override;
  const std::wstring& GetName() const override { return name; }
  const std::wstring& GetCity() const override { return city; }
  const std::wstring& GetPhoneNumber() const override { return phoneNumber; }
  const std::wstring& GetPostalCode() const override { return postalCode; }
  const std::wstring& GetLocation() const override { return location; }
  const std::wstring& GetDetails() const override { return details; }
  const std::wstring& GetStreet() const override { return street; }
  double GetDistance() const override { return distance; }
  std::uint32_t GetProductId() const override { return productId; }
  glo::Optional_t<double> GetDepth() const override { return depth; }
  geo::Box_t GetBounds() const override;
  bool IsWaypoint() const override { return false; }
  std::uint32_t GetIdentity() const override { return 0; }
  int GetListImageIndex() const override { return 1; }
  void OnImagesChanged() override {}
  // The default point style of the feature type.
  int GetMapImageIndex() const override;

  const std::wstring& GetRegion() const { return region; }
  const std::wstring& GetCountry() const { return country; }
  // No kind accepts anything; kept for the interface's users.
  virtual bool Accepts(std::uint32_t /*value*/) const { return false; }
  virtual std::uint8_t GetSubtype() const = 0;
  virtual std::uint16_t GetType() const = 0;
  // The common part, then a kind's own fields.
  virtual void PushToStack(thr::Stack_t& stack) const;
  // The kind's own fields, then the common part; image indices computed
  // on the pushing thread are dropped.
  virtual void PopFromStack(thr::Stack_t& stack);
  virtual std::int32_t GetFeatureId() const = 0;
  const std::wstring& GetLocationText() const { return location; }
  // The document waypoint type a route takes the result as.
  virtual int GetWaypointType() const = 0;

 protected:
  MapResult_t() = default;
  // The stored name, location and product; a missing one, or a product no
  // longer installed, throws InvalidResult_t.
  explicit MapResult_t(const win::RegKey_t& key);
  MapResult_t(const MapResult_t&) = default;
  MapResult_t& operator=(const MapResult_t&) = default;

  // Name, LocationName and Product.
  void SaveCommon(const win::RegKey_t& key) const;
  // The other is a map result with the same name, location and product,
  // and the same region and country where both know them.
  bool IsEqualBase(const ResultIntf_t& other) const;
  // The non-empty of name, street, location and phone number, one a line.
  void JoinDetails();

  std::wstring name;
  std::wstring city;
  std::wstring location;
  std::wstring region;
  std::wstring country;
  std::uint32_t productId = 0;
  std::wstring street;
  std::wstring postalCode;
  std::wstring phoneNumber;
  double distance = 0.0;
  std::wstring details;
  glo::Optional_t<double> depth;
};

// A map result that is a place of its own rather than a map feature (an
// address, an intersection, a city): a fixed position, no feature type,
// stored and compared by its common part and position.
class PlaceResult_t : public MapResult_t {
 public:
  void SaveToRegistry(const win::RegKey_t& key) const override;
  // Of the same class, with an equal common part and position.
  bool IsEqual(const ResultIntf_t& other) const override;
  geo::Position_t GetPosition() const override { return position; }
  std::uint8_t GetSubtype() const override { return 255; }
  std::uint16_t GetType() const override { return 0; }
  std::int32_t GetFeatureId() const override { return -1; }

 protected:
  PlaceResult_t(ResultKind_t kind, const geo::Position_t& at) : position(at), m_kind(kind) {}
  // The stored common part and position.
  PlaceResult_t(ResultKind_t kind, const win::RegKey_t& key);

  geo::Position_t position;

 private:
  ResultKind_t m_kind;
};

// The values of the recent-find entries, each required when read.
void WriteKind(const win::RegKey_t& key, ResultKind_t kind);
void WriteBinary32(const win::RegKey_t& key, const std::wstring& name, std::int32_t value);
std::int32_t ReadBinary32(const win::RegKey_t& key, const std::wstring& name);
void WriteDword(const win::RegKey_t& key, const std::wstring& name, std::uint32_t value);
std::uint32_t ReadDword(const win::RegKey_t& key, const std::wstring& name);
void WritePosition(const win::RegKey_t& key, const geo::Position_t& position);
geo::Position_t ReadPosition(const win::RegKey_t& key);

// Opens the map of a directory record's map number through the factory (set
// to the map's product): the product, and the map's id in it.
struct DirectoryMap_t {
  std::uint32_t productId = 0;
  std::uint32_t mapId = 0;
};
DirectoryMap_t OpenDirectoryMap(const mpl::MapDirectory_t& directory, std::uint32_t mapNumber,
                                mpl::MapFactory_t& factory, mpl::Map_t& map);

// A position on a byte stack: latitude, longitude, then the altitude when
// there is one and its flag.
void PushPosition(thr::Stack_t& stack, const geo::Position_t& position);
geo::Position_t PopPosition(thr::Stack_t& stack);

}  // namespace fnd
