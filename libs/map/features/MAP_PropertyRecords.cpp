#include "map/features/MAP_PropertyRecords.h"

#include "mpl/MPL_Exception.h"

namespace map {

namespace {

constexpr std::uint16_t kTideStationPointType = 29;

}  // namespace

MapPropertyReads_t::MapPropertyReads_t(mpl::Map_t& map) : m_map(map) {}

std::wstring MapPropertyReads_t::GetLabelText(std::uint32_t label, std::uint32_t flags) {
  return m_map.GetLabelText(label, flags);
}

std::wstring MapPropertyReads_t::GetLabelName(std::uint32_t label) { return m_map.GetLabelName(label); }

mpl::CityInfo_t MapPropertyReads_t::GetCityInfo(std::uint32_t city) { return m_map.GetCityInfo(city); }

std::wstring MapPropertyReads_t::PostalCode(std::uint32_t postalCode) { return m_map.PostalCode(postalCode); }

bool MapPropertyReads_t::GetInfoFlagBit13() { return false; }

std::uint16_t MapPropertyReads_t::GetCodePage() { return m_map.GetCodePage(); }

ExtendedPointInfo_t MapPropertyReads_t::GetExtendedPointInfo(const PropertyPoint_t& point, std::uint32_t flags) {
  ExtendedPointInfo_t result;
  if (point.extendedRecord == -1) return result;
  MDB_upinfo_type record{};
  m_map.GetExtendedPointInfo(record, m_map.GetPoint(point.objectId), flags);
  result.kind = record.category;
  result.label = record.label;
  result.city = record.city;
  result.postalCode = record.postal;
  result.street = mpl::WideOfRecordText(record.address, sizeof record.address);
  result.secondText = mpl::WideOfRecordText(record.phone, sizeof record.phone);
  result.overnightParking = record.exit_flag;
  result.description = record.exit_label;
  result.highway = record.highway;
  result.facilities = record.exit_services;
  return result;
}

std::int32_t MapPropertyReads_t::GetHighwayLabel(std::uint32_t) { return -1; }

std::vector<ExitFacility_t> MapPropertyReads_t::GetExitFacilities(std::uint32_t) { return {}; }

ChartInfo_t MapPropertyReads_t::GetChartInfo(std::uint32_t) { return {}; }

std::vector<TextEntity_t> MapPropertyReads_t::GetTextEntities(std::uint32_t) { return {}; }

mpl::Clearance_t MapPropertyReads_t::GetClearance(std::int32_t clearance) { return m_map.GetClearance(clearance); }

PropertyPoint_t MakePropertyPoint(const mpl::Point_t& point) {
  PropertyPoint_t result;
  result.type = point.type;
  result.subtype = point.subtype;
  result.position = point.position;
  result.objectId = point.id;
  if (point.detail.kind != 0) result.marine = MarineRecord_t{point.detail.kind, point.detailReference};
  result.recordKind = point.recordKind;
  result.linkedRecord = point.linkedRecord;
  result.clearance = point.clearance;
  // A station's information is its tide record, not a properties record:
  // the station is made from its object.
  if (point.type == kTideStationPointType && point.info != -1)
    result.tideStation = static_cast<std::int32_t>(point.id);
  else
    result.extendedRecord = point.info;
  return result;
}

PropertyFeature_t MakePropertyFeature(const mpl::Area_t& areaOrLine) {
  PropertyFeature_t result;
  result.type = areaOrLine.type;
  result.subtype = areaOrLine.subtype;
  result.clearance = areaOrLine.clearance;
  return result;
}

}  // namespace map
