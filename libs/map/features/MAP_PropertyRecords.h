#pragma once
// What the feature-property code reads of a map feature and of its map.
//
// The access layer's search records carry type, subtype, position, the
// clearance index, a point's detail and linked records and its extended
// record; highways' labels and text entities come from engine records the
// access layer does not read yet. The property code
// therefore works on the records below and asks a PropertyMapIntf_t for the
// map's reads: MapPropertyReads_t answers what mpl::Map_t offers (labels,
// cities, postal codes, code page, clearances, a point's extended record,
// exit facilities, lights and navigation aids, a chart's unit and label)
// and "none" for the rest.

#include <cstdint>
#include <string>
#include <vector>

#include "geo/GEO_Position.h"
#include "mpl/MDB_pub_light.h"
#include "mpl/MPL_Clearance.h"
#include "mpl/MPL_Map.h"

namespace map {

// A feature's marine attribute record: its kind (0 none), its index into
// the map's marine data (the auxiliary record's position; for kind 10, a
// recreation point, its facility word) and the fields the property texts
// read, by kind. Fields a kind does not use stay as below.
struct MarineRecord_t {
  std::uint8_t kind = 0;
  std::uint32_t index = 0;
  // Kinds 2 and 3 (a spot sounding or height) and 9 (a hazard): the unit
  // code of the value (0 feet, 1 tenths of feet, 2 metres, 3 decimetres,
  // 4 fathoms) and the value.
  std::uint8_t unit = 0;
  std::int32_t value = 0;
  // Kind 9: how sure the position is, and the depth kind (1 to 4 a comment,
  // 5 the value).
  std::uint8_t accuracy = 0;
  std::uint8_t depthKind = 0;
  // Kind 6 (a route line): attribute bits 0 to 9, the depth in `unit`, the
  // direction in tenths of a degree, each when its flag is set.
  std::uint16_t attributes = 0;
  bool hasDepth = false;
  bool hasDirection = false;
  std::uint16_t depth = 0;
  std::uint16_t direction = 0;
  // Kinds 7 (a light) and 8 (a buoy or beacon).
  std::uint8_t lightType = 0;  // 11 Morse code
  std::uint8_t datumHeightUnit = 0;
  std::uint8_t foundationHeightUnit = 0;
  bool racon = false;
  std::int32_t datumHeight = 0;       // 0 none
  std::int32_t foundationHeight = 0;  // 0 none
  std::uint16_t period = 0;           // tenths of a second, 0 none
  std::uint16_t leadingAngle = 0xFFFF;  // tenths of a degree, above 3600 none
  std::int32_t note = -1;
  std::int32_t localDesignation = -1;
  std::int32_t internationalDesignation = -1;
  // Bits 0-2 the count, bit 3 set horizontal.
  std::uint8_t doubleLights = 0;
  // The Morse character of a Morse-code light, else non-zero when the light
  // has flash records.
  std::uint8_t morseOrFlashes = 0;
  std::uint8_t foundationColour = 0;  // kind 8
  std::uint8_t lightColour = 0;       // kind 8
};

// The marine record of an engine auxiliary record at `index` (see
// MakePropertyPoint for how its fields are taken).
MarineRecord_t MakeMarineRecord(const MDB_aux_info_type& record, std::uint32_t index);

// A navigation aid with any number of lights (a point's linked record).
struct NavaidSector_t {
  std::uint16_t start = 0, end = 0;  // tenths of a degree
  std::uint8_t colour = 0;
  std::uint16_t range = 0;  // nautical miles, 0 none
};
struct NavaidLightEntry_t {
  std::uint8_t lightType = 0;
  std::int32_t datumHeight = 0;
  std::int32_t foundationHeight = 0;
  std::uint16_t period = 0;
  std::uint16_t leadingAngle = 0;
  std::vector<NavaidSector_t> sectors;
};
struct NavaidRecord_t {
  std::uint8_t foundationColour = 0;
  std::uint8_t shape = 0;
  std::uint8_t datumHeightUnit = 0;
  std::uint8_t foundationHeightUnit = 0;
  std::int32_t note = -1;
  std::int32_t localDesignation = -1;
  std::int32_t internationalDesignation = -1;
  // Up to 3 characters and their terminating zero.
  char morse[4] = {};
  std::vector<NavaidLightEntry_t> lights;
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
  // Services (kind 4, a marina): a secondary phone and a web page label
  // (flag bits 0 and 1), the VHF plans of the working and the monitored
  // channel (flag bits 2-3 and 4-5), the service bits (flag bit 6).
  std::int32_t secondaryPhone = -1;
  std::int32_t webPage = -1;
  std::uint32_t services = 0;
  std::uint8_t serviceFlags = 0;
  std::uint8_t workingChannel = 0;
  std::uint8_t monitoredChannel = 0;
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

// A nautical chart of a marine map. Label references of -1 are absent;
// dates are packed as FormatPackedDate takes them.
struct ChartInfo_t {
  std::uint32_t notes = 0xFFFFFFFF;  // text id of the chart's notes
  std::uint32_t index = 0;
  std::uint8_t soundingUnit = 2;
  std::uint8_t ialaRegion = 0xFF;  // 0 region A, 1 region B
  std::uint8_t ellipsoid = 26;
  std::int32_t number = -1;
  std::int32_t name = -1;
  std::int32_t latitudeDelta = 0;  // semicircles
  std::int32_t longitudeDelta = 0;
  std::uint32_t scale = 0;
  std::int32_t projection = -1;
  std::int32_t publishedIn = -1;
  std::uint32_t printDate = 0;
  std::uint32_t editionDate = 0;
  std::uint32_t correctionDate = 0;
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
  // The flash and sector records of a light's marine record, in stored
  // order; none by default. Engine failures raise mpl::MdbException_t.
  virtual std::vector<MDB_light_flash_type> GetLightFlashes(const MarineRecord_t&) { return {}; }
  virtual std::vector<MDB_light_sctr_type> GetLightSectors(const MarineRecord_t&) { return {}; }
  // The navigation aid a point's linked record names; none by default.
  virtual NavaidRecord_t GetNavaid(const PropertyPoint_t&) { return {}; }
  // The access layer's map under the reads, when there is one (tide
  // stations are made from it).
  virtual mpl::Map_t* GetAccessMap() { return nullptr; }
};

// The reads over an open mpl::Map_t (which must outlive it). The access
// layer reads no highways or text entities yet: those answer none; of a
// chart it knows only the unit of its depths and its label. A point without an extended record answers the record of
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
  std::vector<MDB_light_flash_type> GetLightFlashes(const MarineRecord_t& record) override;
  std::vector<MDB_light_sctr_type> GetLightSectors(const MarineRecord_t& record) override;
  NavaidRecord_t GetNavaid(const PropertyPoint_t& point) override;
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
