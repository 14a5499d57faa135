#pragma once
// The texts of a map feature's marine, service and chart records: the names
// of coded values, and the builders of the (name, value) lines the feature
// properties dialogs list. Every text comes from the string table.
//
// Codes from map data are not trusted: a code a table does not know gives
// the table's default, a unit code nothing converts leaves its line out, a
// packed date that is no date gives an empty value; the other lines stay.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "geo/GEO_Position.h"
#include "map/features/MAP_PropertyRecords.h"
#include "map/features/MAP_PropertyTexts.h"
#include "mpl/MPL_Clearance.h"

namespace map {

// Names of coded values ("Unknown" for codes a table lacks; an empty text
// for VHF plans other than 1 to 3).
std::wstring GetFoundationColorName(std::uint8_t code);
std::wstring GetLightColorName(std::uint8_t code);
std::wstring GetLightTypeName(std::uint8_t code);
std::wstring GetNavaidShapeName(std::uint8_t code);
std::wstring GetEllipsoidName(std::uint8_t code);
std::wstring GetVhfRegionName(std::uint8_t code);
// The unit codes of map data (0 feet to 4 fathoms); "Unknown" for others.
std::wstring GetSoundingUnitName(std::uint8_t code);

// When bit `bit` (modulo 32) of flags is set, appends name to text, after
// ", " when text is not empty.
void AppendFlagName(const std::wstring& name, std::uint32_t flags, unsigned bit, std::wstring& text);

// A date packed as year in bits 16-31, day in bits 8-15 and month in bits
// 0-7, in the user's short date format; empty for a word that is no date.
std::wstring FormatPackedDate(std::uint32_t packed);

// A bearing in tenths of a degree as "360.0 °".
std::wstring FormatTenthsOfDegree(std::uint32_t tenths);

// Marine lists (kinds 6, 2 and 3, 9, and a clearance record).
PropertyList_t GetRouteLineProperties(const MarineRecord_t& record);
PropertyList_t GetSoundingProperties(const MarineRecord_t& record);
PropertyList_t GetHazardProperties(bool isPoint, std::uint16_t type, std::uint8_t subtype,
                                   const MarineRecord_t& record, const geo::Position_t& position);
PropertyList_t GetClearanceProperties(const mpl::Clearance_t& clearance);

// Services of a marina (an extended record of kind 4) and the facility
// names of a recreation point's facility word.
PropertyList_t GetMarinaProperties(const ExtendedPointInfo_t& record, PropertyMapIntf_t& map);
std::vector<std::wstring> GetRecreationFacilityNames(std::uint32_t facilities);

// Lights (kind 7), buoys and beacons (kind 8), a point's navigation aid,
// a nautical chart. A record of the wrong kind is a failed check.
PropertyList_t GetLightProperties(const MarineRecord_t& record, PropertyMapIntf_t& map);
PropertyList_t GetBuoyProperties(const MarineRecord_t& record, PropertyMapIntf_t& map);
PropertyList_t GetNavaidProperties(const PropertyPoint_t& point, PropertyMapIntf_t& map);
PropertyList_t GetMarineChartProperties(const ChartInfo_t& chart, PropertyMapIntf_t& map);

// The program's property texts: each builder's lines appended to the list.
class PropertyTexts_t : public PropertyTextsIntf_t {
 public:
  void AddRouteAttributes(PropertyList_t& list, const MarineRecord_t& record) override;
  void AddDepth(PropertyList_t& list, const MarineRecord_t& record) override;
  void AddObstruction(PropertyList_t& list, bool isPoint, std::uint16_t type, std::uint8_t subtype,
                      const MarineRecord_t& record, const geo::Position_t& position) override;
  void AddServices(PropertyList_t& list, const ExtendedPointInfo_t& record, PropertyMapIntf_t& map) override;
  void AddLight(PropertyList_t& list, const MarineRecord_t& record, PropertyMapIntf_t& map) override;
  void AddBuoy(PropertyList_t& list, const MarineRecord_t& record, PropertyMapIntf_t& map) override;
  void AddNavaid(PropertyList_t& list, const PropertyPoint_t& point, PropertyMapIntf_t& map) override;
  void AddClearances(PropertyList_t& list, const mpl::Clearance_t& clearance) override;
  void AddChartProperties(PropertyList_t& list, const ChartInfo_t& chart, PropertyMapIntf_t& map) override;
  std::vector<std::wstring> GetFacilityServiceTexts(std::uint32_t facility) override;
};

// Installs PropertyTexts_t (the program does at start-up).
void InstallPropertyTexts();

}  // namespace map
