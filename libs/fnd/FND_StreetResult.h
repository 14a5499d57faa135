#pragma once
// The map results that stand for an address: a street address or a road
// intersection of the map directory (or an address a find already worded),
// an address picked level by level, and a Japanese address.

#include <cstdint>
#include <map>
#include <string>

#include "fnd/FND_MapResult.h"
#include "mpl/MDB_pub_mdr.h"

namespace mpl {
class Map_t;
class MapDirectory_t;
}  // namespace mpl

namespace fnd {

// Direction code (1 to 9) to its text.
const std::map<int, std::wstring>& GetDirectionNames();

// Each street's label with its direction, joined by an ampersand.
std::wstring MakeIntersectionName(const MDB_mdr_iinfo_type& record, const mpl::Map_t& map);
// The street's label, with the house number in the map's form when there
// is one.
std::wstring MakeAddressName(const MDB_addr_match_type& address, const mpl::Map_t& map);

// Where a directory record lies: without a city, its region and country
// (the map's only ones when it has just one), else its city's.
struct RecordLocation_t {
  std::wstring city;
  std::wstring location;
};
RecordLocation_t GetRecordLocation(const mpl::Map_t& map, std::int32_t city, std::uint32_t region,
                                   std::uint32_t country);

// An address a find already put into words.
struct AddressTexts_t {
  geo::Position_t position;
  std::wstring name;
  std::wstring location;
  std::uint32_t productId = 0;
};

class StreetResult_t : public PlaceResult_t {
 public:
  // Distance in map units.
  StreetResult_t(const MDB_mdr_ainfo_type& record, const mpl::MapDirectory_t& directory, double distance);
  StreetResult_t(const MDB_mdr_iinfo_type& record, const mpl::MapDirectory_t& directory);
  explicit StreetResult_t(const AddressTexts_t& texts);
  explicit StreetResult_t(const win::RegKey_t& key);

  void SaveToRegistry(const win::RegKey_t& key) const override;
  bool IsEqual(const ResultIntf_t& other) const override;
  // Against another street result by order value.
  bool IsLess(const ResultIntf_t& other) const override;
  int GetWaypointType() const override { return isAddress ? kMapAddressWaypoint : kMapIntersectionWaypoint; }
  void PushToStack(thr::Stack_t& stack) const override;
  void PopFromStack(thr::Stack_t& stack) override;

  std::int32_t GetOrderValue() const { return orderValue; }
  bool IsAddress() const { return isAddress; }

 private:
  std::int32_t orderValue = 0;
  bool isAddress = true;
};

// Shown location first.
class LevelAddressResult_t : public PlaceResult_t {
 public:
  LevelAddressResult_t(const mpl::Map_t& map, const std::wstring& name, const geo::Position_t& position,
                       const std::wstring& location);
  explicit LevelAddressResult_t(const win::RegKey_t& key);

  std::wstring GetDisplayName() const override;
  int GetWaypointType() const override { return kMapAddressWaypoint; }
};

// The location of a Japanese address: the prefecture, then the city, each
// followed by ", " (so a non-empty location ends with one).
std::wstring JpnAddressLocation(const std::wstring& prefecture, const std::wstring& city);

// A Japanese address as its search found it: the record numbers of its
// prefecture, city and housing area.
struct JpnAddressRef_t {
  std::uint32_t prefecture = 0;
  std::uint32_t city = 0;
  std::uint32_t address = 0;
};

// Shown location first.
class JpnAddressResult_t : public PlaceResult_t {
 public:
  JpnAddressResult_t(const mpl::Map_t& map, const JpnAddressRef_t& ref);
  // From the texts the map's records give.
  JpnAddressResult_t(std::uint32_t productId, const std::wstring& name, const geo::Position_t& position,
                     const std::wstring& prefecture, const std::wstring& city);
  explicit JpnAddressResult_t(const win::RegKey_t& key);

  std::wstring GetDisplayName() const override;
  int GetWaypointType() const override { return kMapAddressWaypoint; }
};

// Location first, then the name (string 7310).
std::wstring LocationFirstName(const std::wstring& location, const std::wstring& name);

}  // namespace fnd
