/*
 * Answers the route calculation's questions about one map by turning engine records into the route
 * types. Road geometry is reached in two steps, the road record and then its parts, with the map's
 * resolution switched for the duration by a MapStateSaver_t. Node positions go through a routing
 * descriptor that is read on first need and released with the object. Exits and signs go through
 * m_tables to free functions, which take the tables and the map as arguments.
 */
#include "mpl/MDB_pub_route.h"
#include "mpl/MPL_MapRoadData.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "mpl/MPL_AutoRoute.h"
#include "mpl/MPL_Exception.h"
#include "mpl/MPL_LabelServices.h"
#include "mpl/MPL_MapStateSaver.h"
#include "mpl/MPL_Utilities.h"

namespace mpl {

namespace {
// Road lines are read at the resolution the network is stored at.
constexpr std::uint8_t kRoadResolution = 24;
constexpr std::uint32_t kMaxSignItems = 20;
constexpr std::size_t kSignTextBytes = 151;
}  // namespace

MapRoadData_t::MapRoadData_t(const Map_t& map, const MDB_road_table_src* tables) : m_map(map) {
  if (!m_map.IsOpen()) throw glo::Assert_t(__FILE__, __LINE__);
  if (tables != nullptr) {
    m_tables = *tables;
  } else {
    // The tables of the map's own roads, in the user's language.
    m_tables.map = m_map.GetMdbContext();
    m_tables.language = MDB_get_language();
  }
}

MapRoadData_t::~MapRoadData_t() {
  // The flag is set only after GetRouteMapInfo has returned, so a descriptor whose reading threw
  // is not released here and is read anew on the next request.
  if (m_descRead) MDB_route_desc_release(&m_desc);
}

const MDB_route_map_desc& MapRoadData_t::Descriptor() {
  if (!m_descRead) {
    GetRouteMapInfo(m_map, m_desc);
    m_descRead = true;
  }
  return m_desc;
}

RouteRoadData_t::LineFacts_t MapRoadData_t::ReadLine(std::uint32_t lineObjectId) {
  const Line_t line = m_map.GetLine(lineObjectId);
  return {line.type, m_map.GetLabelAndId(line, kPointLabelOptions)};
}

// Only the first part found is described. A road without parts still delivers its flag byte, while
// firstPart stays as RoadFacts_t initializes it.
RouteRoadData_t::RoadFacts_t MapRoadData_t::ReadRoad(std::uint32_t road) {
  MapStateSaver_t saver(m_map);
  saver.SetResolution(kRoadResolution);
  MDB_ulnk_hdr_type record;
  m_map.GetRoadRecord(road, false, record);
  RoadFacts_t facts;
  facts.flagByte = record.flag08;
  const auto parts = m_map.FindRoadParts(record);
  if (!parts.IsEmpty()) {
    // The iterator holds the part it reads: it lives as long as the part is used.
    const auto at = parts.Begin();
    const RoadPart_t& first = *at;
    facts.hasParts = true;
    facts.firstPart = {first.lineType, m_map.GetLabelAndId(first, kPointLabelOptions)};
  }
  return facts;
}

std::uint16_t MapRoadData_t::GetPartIndex(std::uint32_t road, std::uint32_t lineObjectId) {
  // The saver shares m_map by reference and restores it on return, so the switch to road
  // resolution does not leak into later calls such as ReadLine.
  MapStateSaver_t saver(m_map);
  saver.SetResolution(kRoadResolution);
  MDB_ulnk_hdr_type record;
  m_map.GetRoadRecord(road, false, record);
  return m_map.GetPartIndex(record, lineObjectId);
}

RouteRoadData_t::LineInfo_t MapRoadData_t::GetLineInfo(std::uint32_t road, std::uint32_t nodeId) {
  return m_map.GetLineInfo(road, nodeId);
}

geo::Position_t MapRoadData_t::GetNodePosition(std::uint32_t nodeId) {
  scposn_type position{};
  const int code = MDB_route_node_position(&position, nullptr, &Descriptor(), nodeId);
  // Zero is the engine's only success code here; any other raises, so a zeroed position is not
  // returned as if it were the node's.
  if (code != 0) throw MdbException_t("MPL_Node", 37, code);
  return geo::Position_t(position.lat, position.lon);
}

Link_t MapRoadData_t::LoadLink(std::uint32_t road) {
  MapStateSaver_t saver(m_map);
  saver.SetResolution(kRoadResolution);
  MDB_ulnk_hdr_type record;
  m_map.GetRoadRecord(road, false, record);
  std::vector<Link_t::Part_t> parts;
  std::wstring label;
  for (const RoadPart_t& part : m_map.FindRoadParts(record)) {
    // The list is empty only on the first pass, so the label comes from the first part. A road
    // without parts gives a link with an empty label and no parts.
    if (parts.empty()) label = m_map.GetLabelAndId(part, kLinkLabelOptions);
    parts.push_back(part);
  }
  return Link_t(road, static_cast<std::uint32_t>(record.names[0].label_offset), std::move(label), std::move(parts));
}

std::uint16_t MapRoadData_t::GetNodeIndex(std::uint32_t road, std::uint32_t nodeId) {
  return m_map.GetNodeIndex(road, nodeId);
}

std::vector<MDB_road_exit> MapRoadData_t::GetRoadExits(std::uint32_t road, std::uint16_t from, std::uint16_t to) {
  // The mpl:: is needed: inside the class the plain name finds this member, which hides the free
  // function.
  return mpl::GetRoadExits(m_tables, road, from, to, m_map.GetMapId());
}

std::vector<RoadSignItem_t> MapRoadData_t::ReadRoadSign(const MDB_road_exit& exit) {
  return mpl::ReadRoadSign(m_tables, m_map, exit);
}

// An unreadable sign gives an empty list, but a failing item text raises out of GetSignItemText
// and the items gathered so far are lost.
std::vector<RoadSignItem_t> ReadRoadSign(const MDB_road_table_src& source, const Map_t& map,
                                         const MDB_road_exit& exit) {
  std::uint32_t items[kMaxSignItems] = {};
  std::uint32_t count = 0;
  if (MDB_road_sign_read(&source, &exit, items, kMaxSignItems, &count) != 0) return {};
  std::vector<RoadSignItem_t> out;
  // The bound keeps the loop inside the array: a reported count of 25 still reads 20 items.
  for (std::uint32_t i = 0; i < std::min(count, kMaxSignItems); ++i) {
    out.push_back({static_cast<std::uint8_t>(MDB_sign_item_kind(items[i])), GetSignItemText(map, items[i])});
  }
  return out;
}

std::wstring GetSignItemText(const Map_t& map, std::uint32_t item) {
  char text[kSignTextBytes] = {};
  const int code = MDB_sign_item_text(map.GetMdbContext(), item, text, sizeof text, false, 0);
  if (code != 0) throw MdbException_t("MPL_RoadSignDirectionText", 231, code);
  // The length search stops at the buffer's end, so a text that fills it without a terminator is
  // not read past.
  return glo::ToWideString(text, strnlen(text, sizeof text), map.GetCodePage());
}

}  // namespace mpl
