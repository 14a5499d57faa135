#pragma once
// What the feature-property code reads of a map feature and of its map.
//
// The access layer's search records carry type, subtype, position, the
// clearance index, a point's detail and linked records and its extended
// record; highways' labels, exit facilities, charts and text entities come
// from engine records the access layer does not read yet. The property
// code therefore works on the records below and asks a PropertyMapIntf_t
// for the map's reads: MapPropertyReads_t answers what mpl::Map_t offers
// (labels, cities, postal codes, code page, clearances, a point's extended
// record) and "none" for the rest.

#include <cstdint>
#include <string>
#include <vector>

#include "geo/GEO_Position.h"
#include "mpl/MPL_Clearance.h"
#include "mpl/MPL_Map.h"

namespace map {

// A feature's marine attribute record: its kind (0 none) and its index into
// the map's marine data.
struct MarineRecord_t {
  std::uint8_t kind = 0;
  std::uint32_t index = 0;
};

// A found map point as the property code sees it.
struct PropertyPoint_t {
  std::uint16_t type = 0;
  std::uint8_t subtype = 0;
  geo::Position_t position;
  MarineRecord_t marine;
  // The point's object id in its map (the extended record is read through
  // it) and its extended record, -1 none.
  std::uint32_t objectId = 0;
  std::int32_t extendedRecord = -1;
  // 4 with a linked record: a navigation aid.
  std::uint8_t recordKind = 0;
  std::int32_t linkedRecord = -1;
  // The clearance record, -1 none.
  std::int32_t clearance = -1;
  // A tide or current station point (type 29 with its information): the
  // object id the station is made from; -1 none.
  std::int32_t tideStation = -1;
  bool HasLinkedRecord() const { return recordKind == 4 && linkedRecord != -1; }
};

// A found line or area.
struct PropertyFeature_t {
  std::uint16_t type = 0;
  std::uint8_t subtype = 0;
  MarineRecord_t marine;
  std::int32_t clearance = -1;
};

// The extended record of a point: its kind (0 and 2 a place with an address,
// 1 a highway exit, 3 a tide station, 4 services; others show nothing) and
// its fields; a reference or index of -1 is absent.
struct ExtendedPointInfo_t {
  std::uint8_t kind = 0xFF;
  std::int32_t label = -1;
  std::int32_t city = -1;
  std::int32_t postalCode = -1;
  std::wstring street;
  std::wstring secondText;
  // Highway exits.
  std::uint8_t overnightParking = 0;
  std::int32_t description = -1;
  std::int32_t highway = -1;
  std::int32_t facilities = -1;
};

// One facility of a highway exit.
struct ExitFacility_t {
  std::uint32_t nameLabel = 0;
  std::uint8_t direction = 0;
  std::uint8_t type = 0;
  std::uint16_t amenities = 0;
};

// A piece of map text: narrow text in the map's code page (0x03 breaks the
// line) and its layout kind (0 to 4).
struct TextEntity_t {
  std::string text;
  std::uint32_t kind = 0;
};

struct ChartInfo_t {
  std::uint32_t notes = 0xFFFFFFFF;  // text id of the chart's notes
};

// The address of a found address: city reference and postal-code id, -1
// when absent.
struct AddressRecord_t {
  std::int32_t city = -1;
  std::int32_t postalCode = -1;
};

// The reads of one open map that property display needs.
class PropertyMapIntf_t {
 public:
  virtual ~PropertyMapIntf_t() = default;
  // Label flags as the engine takes them: 2048 the full form, 4 highway names.
  virtual std::wstring GetLabelText(std::uint32_t label, std::uint32_t flags) = 0;
  // The short form, or the full form when the short form is empty.
  virtual std::wstring GetLabelName(std::uint32_t label) = 0;
  virtual mpl::CityInfo_t GetCityInfo(std::uint32_t city) = 0;
  virtual std::wstring PostalCode(std::uint32_t postalCode) = 0;
  // Set when the map writes postal codes before the city.
  virtual bool GetInfoFlagBit13() = 0;
  virtual std::uint16_t GetCodePage() = 0;
  // Engine failures raise mpl::MdbException_t.
  virtual ExtendedPointInfo_t GetExtendedPointInfo(const PropertyPoint_t& point, std::uint32_t flags) = 0;
  // The highway's label, -1 none.
  virtual std::int32_t GetHighwayLabel(std::uint32_t highway) = 0;
  virtual std::vector<ExitFacility_t> GetExitFacilities(std::uint32_t facilities) = 0;
  virtual ChartInfo_t GetChartInfo(std::uint32_t chart) = 0;
  virtual std::vector<TextEntity_t> GetTextEntities(std::uint32_t textId) = 0;
  virtual mpl::Clearance_t GetClearance(std::int32_t clearance) = 0;
  // The access layer's map under the reads, when there is one (tide
  // stations are made from it).
  virtual mpl::Map_t* GetAccessMap() { return nullptr; }
};

// The reads over an open mpl::Map_t (which must outlive it). The access
// layer reads no highways, exits, charts or text entities yet: those
// answer none. A point without an extended record answers the record of
// kind 0xFF, which shows nothing; the kind of one it has is the engine's
// point category (0 and 2 places, 1 exits, 3 tide stations, 4 services).
class MapPropertyReads_t : public PropertyMapIntf_t {
 public:
  explicit MapPropertyReads_t(mpl::Map_t& map);
  std::wstring GetLabelText(std::uint32_t label, std::uint32_t flags) override;
  std::wstring GetLabelName(std::uint32_t label) override;
  mpl::CityInfo_t GetCityInfo(std::uint32_t city) override;
  std::wstring PostalCode(std::uint32_t postalCode) override;
  bool GetInfoFlagBit13() override;
  std::uint16_t GetCodePage() override;
  ExtendedPointInfo_t GetExtendedPointInfo(const PropertyPoint_t& point, std::uint32_t flags) override;
  std::int32_t GetHighwayLabel(std::uint32_t highway) override;
  std::vector<ExitFacility_t> GetExitFacilities(std::uint32_t facilities) override;
  ChartInfo_t GetChartInfo(std::uint32_t chart) override;
  std::vector<TextEntity_t> GetTextEntities(std::uint32_t textId) override;
  // Engine failures (no record, a record that does not read) raise
  // mpl::MdbException_t.
  mpl::Clearance_t GetClearance(std::int32_t clearance) override;
  mpl::Map_t* GetAccessMap() override { return &m_map; }

 private:
  mpl::Map_t& m_map;
};

// The property records of the access layer's search records: type,
// subtype, position, clearance index, a point's detail record as its marine
// record (its kind and position) and its linked record; a station point's
// object id.
PropertyPoint_t MakePropertyPoint(const mpl::Point_t& point);
PropertyFeature_t MakePropertyFeature(const mpl::Area_t& areaOrLine);

}  // namespace map
