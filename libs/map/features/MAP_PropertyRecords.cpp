#include "map/features/MAP_PropertyRecords.h"

#include "mpl/MDB_pub_light.h"
#include "mpl/MPL_Exception.h"
#include "mpl/MPL_Navaid.h"

namespace map {

namespace {

constexpr std::uint16_t kTideStationPointType = 29;
constexpr std::uint8_t kChartValueKind = 11;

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
  result.secondaryPhone = record.extra[0];
  result.webPage = record.extra[1];
  result.services = static_cast<std::uint32_t>(record.extras_value);
  result.serviceFlags = record.extras_flags;
  result.workingChannel = record.extras_small[0];
  result.monitoredChannel = record.extras_small[1];
  return result;
}

std::int32_t MapPropertyReads_t::GetHighwayLabel(std::uint32_t) { return -1; }

std::vector<ExitFacility_t> MapPropertyReads_t::GetExitFacilities(std::uint32_t facilities) {
  // The facilities of an exit are a run of service entries from its first:
  // each names its facility, lies on a side of the exit (its class), is of a
  // type (its code) and lists its amenities (its extra byte).
  MDB_work_area_tag_type* ctx = m_map.GetMdbContext();
  std::uint16_t count = 0;
  if (const int status = MDB_count_exit_services(ctx, facilities, &count))
    throw mpl::MdbException_t(__FILE__, __LINE__, status);
  std::vector<ExitFacility_t> result;
  for (std::uint32_t i = 0; i < count; ++i) {
    MDB_ex_srvc_type service{};
    service.entry = facilities + i;
    if (const int status = MDB_read_exit_service(ctx, &service)) throw mpl::MdbException_t(__FILE__, __LINE__, status);
    result.push_back(ExitFacility_t{static_cast<std::uint32_t>(service.label), service.service_class, service.code,
                                    service.extra});
  }
  return result;
}

ChartInfo_t MapPropertyReads_t::GetChartInfo(std::uint32_t chart) {
  // The engine keeps of a chart its area's linked record: the unit of its
  // depths and, after the record's head, the chart's label.
  ChartInfo_t result;
  result.index = chart;
  MDB_aux_info_type record{};
  if (const int status = MDB_read_aux_info(m_map.GetMdbContext(), chart, &record))
    throw mpl::MdbException_t(__FILE__, __LINE__, status);
  result.soundingUnit = record.unit;
  std::uint32_t label = 0;
  if (MDB_read_aux_word(m_map.GetMdbContext(), chart, &label) == 0 && label != 0)
    result.name = static_cast<std::int32_t>(label);
  return result;
}

std::vector<TextEntity_t> MapPropertyReads_t::GetTextEntities(std::uint32_t) { return {}; }

mpl::Clearance_t MapPropertyReads_t::GetClearance(std::int32_t clearance) { return m_map.GetClearance(clearance); }

std::vector<MDB_light_flash_type> MapPropertyReads_t::GetLightFlashes(const MarineRecord_t& record) {
  const mpl::Navaid_t light(m_map.GetMdbContext(), record.index);
  if (light.GetLights().empty()) return {};
  return light.GetLights().front().flashes;
}

std::vector<MDB_light_sctr_type> MapPropertyReads_t::GetLightSectors(const MarineRecord_t& record) {
  const mpl::Navaid_t light(m_map.GetMdbContext(), record.index);
  if (light.GetLights().empty()) return {};
  return light.GetLights().front().sectors;
}

NavaidRecord_t MapPropertyReads_t::GetNavaid(const PropertyPoint_t& point) {
  const mpl::Navaid_t navaid(m_map, m_map.GetPoint(point.objectId));
  const MDB_aux_info_type& aux = navaid.GetAuxInfo();
  // The engine's navaid record keeps one character code, colour and shape
  // for the aid; its light records keep colour, range, sectors and flashes.
  NavaidRecord_t result;
  result.foundationColour = aux.colour_code;
  result.shape = aux.shape;
  result.datumHeightUnit = aux.unit;
  result.foundationHeightUnit = aux.second_unit;
  for (const mpl::NavaidLight_t& light : navaid.GetLights()) {
    NavaidLightEntry_t entry;
    entry.lightType = aux.pattern;
    entry.period = aux.flags;
    for (const MDB_light_sctr_type& sector : light.sectors)
      entry.sectors.push_back(NavaidSector_t{sector.start, sector.end, sector.colour, sector.range});
    result.lights.push_back(std::move(entry));
  }
  return result;
}

MarineRecord_t MakeMarineRecord(const MDB_aux_info_type& d, std::uint32_t index) {
  // The engine's auxiliary head is small: each kind takes the fields the
  // property texts read from it as below, the rest stay absent.
  MarineRecord_t r;
  r.kind = d.kind;
  r.index = index;
  r.unit = d.unit;
  r.value = d.value;
  switch (d.kind) {
    case 6:
      // Attribute bits in the flag word; depth and direction share the
      // value (depth low, direction high), each present by its value-kind bit.
      r.attributes = d.flags;
      r.hasDepth = (d.value_kind & 1) != 0;
      r.hasDirection = (d.value_kind & 2) != 0;
      r.depth = static_cast<std::uint16_t>(static_cast<std::uint32_t>(d.value) & 0xFFFF);
      r.direction = static_cast<std::uint16_t>(static_cast<std::uint32_t>(d.value) >> 16);
      break;
    case 9:
      r.accuracy = d.flag;
      r.depthKind = d.value_kind;
      break;
    case 7:
    case 8:
      // The light's character is the pattern code, its height above datum
      // the value, the period (tenths of a second) the flag word; the
      // foundation's colour the colour code (kind 8), the light's the first
      // light record's colour.
      r.lightType = d.pattern;
      r.datumHeightUnit = d.unit;
      r.foundationHeightUnit = d.second_unit;
      r.racon = (d.flag & 1) != 0;
      r.datumHeight = d.kind == 7 ? d.value : 0;
      r.period = d.flags;
      r.doubleLights = d.kind == 7 ? d.topmark : 0;
      r.morseOrFlashes = d.pattern == 11 ? d.shape : static_cast<std::uint8_t>(d.flash_count & 0xFF);
      r.foundationColour = d.kind == 8 ? d.colour_code : 0;
      r.lightColour = d.kind == 8 ? d.colour : 0;
      break;
    case 10:
      // A recreation point: the facility dialog lists the bits of its
      // facility word, the record's value.
      r.index = static_cast<std::uint32_t>(d.value);
      break;
    default:
      break;
  }
  return r;
}

PropertyPoint_t MakePropertyPoint(const mpl::Point_t& point) {
  PropertyPoint_t result;
  result.type = point.type;
  result.subtype = point.subtype;
  result.position = point.position;
  result.objectId = point.id;
  if (point.detail.kind != 0) result.marine = MakeMarineRecord(point.detail, point.detailReference);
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
  // A chart's area names its chart by its linked record.
  if (areaOrLine.value.kind == kChartValueKind && areaOrLine.linkedRecord != -1)
    result.marine = MarineRecord_t{kChartValueKind, static_cast<std::uint32_t>(areaOrLine.linkedRecord)};
  return result;
}

}  // namespace map
