#pragma once
// The property texts of map features that the nearest-feature and property
// code of the program composes (name/value lists, facility service texts)
// and the tide stations, behind interfaces: the program installs its own
// (map::PropertyTexts_t of MAP_PropertyUtilities.h for the texts) at
// start-up; until then the stand-ins give empty lists and no valid station.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "geo/GEO_Position.h"
#include "map/features/MAP_PropertyRecords.h"

namespace map {

using PropertyList_t = std::vector<std::pair<std::wstring, std::wstring>>;

// Each builder appends its (name, value) pairs to the list.
class PropertyTextsIntf_t {
 public:
  virtual ~PropertyTextsIntf_t() = default;
  virtual void AddRouteAttributes(PropertyList_t& list, const MarineRecord_t& record) = 0;
  virtual void AddDepth(PropertyList_t& list, const MarineRecord_t& record) = 0;
  virtual void AddObstruction(PropertyList_t& list, bool isPoint, std::uint16_t type, std::uint8_t subtype,
                              const MarineRecord_t& record, const geo::Position_t& position) = 0;
  virtual void AddServices(PropertyList_t& list, const ExtendedPointInfo_t& record, PropertyMapIntf_t& map) = 0;
  virtual void AddLight(PropertyList_t& list, const MarineRecord_t& record, PropertyMapIntf_t& map) = 0;
  virtual void AddBuoy(PropertyList_t& list, const MarineRecord_t& record, PropertyMapIntf_t& map) = 0;
  virtual void AddNavaid(PropertyList_t& list, const PropertyPoint_t& point, PropertyMapIntf_t& map) = 0;
  virtual void AddClearances(PropertyList_t& list, const mpl::Clearance_t& clearance) = 0;
  virtual void AddChartProperties(PropertyList_t& list, const ChartInfo_t& chart, PropertyMapIntf_t& map) = 0;
  // The service texts of a marine facility, for its list.
  virtual std::vector<std::wstring> GetFacilityServiceTexts(std::uint32_t facility) = 0;
};

// Adds nothing.
class EmptyPropertyTexts_t : public PropertyTextsIntf_t {
 public:
  void AddRouteAttributes(PropertyList_t&, const MarineRecord_t&) override {}
  void AddDepth(PropertyList_t&, const MarineRecord_t&) override {}
  void AddObstruction(PropertyList_t&, bool, std::uint16_t, std::uint8_t, const MarineRecord_t&,
                      const geo::Position_t&) override {}
  void AddServices(PropertyList_t&, const ExtendedPointInfo_t&, PropertyMapIntf_t&) override {}
  void AddLight(PropertyList_t&, const MarineRecord_t&, PropertyMapIntf_t&) override {}
  void AddBuoy(PropertyList_t&, const MarineRecord_t&, PropertyMapIntf_t&) override {}
  void AddNavaid(PropertyList_t&, const PropertyPoint_t&, PropertyMapIntf_t&) override {}
  void AddClearances(PropertyList_t&, const mpl::Clearance_t&) override {}
  void AddChartProperties(PropertyList_t&, const ChartInfo_t&, PropertyMapIntf_t&) override {}
  std::vector<std::wstring> GetFacilityServiceTexts(std::uint32_t) override { return {}; }
};

// The texts in use: the installed ones, else the empty stand-in. Installing
// null goes back to the stand-in.
PropertyTextsIntf_t& GetPropertyTexts();
void SetPropertyTexts(std::shared_ptr<PropertyTextsIntf_t> texts);

// A highway exit facility's type text (types 0 to 13, string 4520 + type)
// and its direction text with the place (directions 0 to 6, string 4534 +
// direction); empty for any other value.
std::wstring GetExitFacilityTypeText(std::uint8_t type);
std::wstring GetExitDirectionText(std::uint8_t direction, const std::wstring& place);

// A tide or current station of a map.
class TideStationIntf_t {
 public:
  virtual ~TideStationIntf_t() = default;
  // Whether the station's data can be shown.
  virtual bool IsValid() const = 0;
};

// Makes stations and shows the tide page of one (modal, at the current
// time, with the name and the map).
class TideStationsIntf_t {
 public:
  virtual ~TideStationsIntf_t() = default;
  // Null when the map has no such station.
  virtual std::unique_ptr<TideStationIntf_t> MakeStation(PropertyMapIntf_t& map, std::int32_t station,
                                                         const std::wstring& name) = 0;
  virtual void ShowTideDialog(TideStationIntf_t& station, const std::wstring& name, PropertyMapIntf_t& map) = 0;
};

// Makes no station.
class NoTideStations_t : public TideStationsIntf_t {
 public:
  std::unique_ptr<TideStationIntf_t> MakeStation(PropertyMapIntf_t&, std::int32_t, const std::wstring&) override {
    return nullptr;
  }
  void ShowTideDialog(TideStationIntf_t&, const std::wstring&, PropertyMapIntf_t&) override {}
};

TideStationsIntf_t& GetTideStations();
void SetTideStations(std::shared_ptr<TideStationsIntf_t> stations);

}  // namespace map
