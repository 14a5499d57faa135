// The roads of a map's network as the route points read them: road records,
// their parts, and where graph nodes lie on them.

#include <cstdint>
#include <iterator>
#include <string>

#include "glo/GLO_Exception.h"
#include "mpl/MDB_pub_lib_eplt.h"
#include "mpl/MPL_Exception.h"
#include "mpl/MPL_Map.h"
#include "mpl/impl/MPL_ObjectRecords.h"

namespace mpl {

namespace {
constexpr std::uint32_t kRoadPartGeometry = 0x7FFF;
// Road numbers of the network are 24-bit (0xFFFFFF none).
constexpr std::uint32_t kRoadNumberLimit = 0xFFFFFF;

void CopyRoadPart(const MDB_uline_type& line, std::int32_t roadReference, RoadPart_t& out) {
  out.lineType = line.poly.type;
  out.subtype = line.poly.subtype;
  out.points.assign(line.poly.points, line.poly.points + line.poly.count);
  out.roadReference = roadReference;
  out.label = line.poly.label;
}

// A part read: true; the end of the road: false; anything else raises.
bool RoadPartRead(int code, const Map_t& map, unsigned line) {
  if (code == MDB_OK) return true;
  if (code == MDB_ABSENT) return false;
  ThrowOnMdbError(code, __FILE__, line, 0, map.GetMapId());
  return false;
}
}  // namespace

namespace impl {

bool RoadPartFirst_t::operator()(Map_t& map, const MDB_ulnk_hdr_type& road, State_t& state, RoadPart_t& item) const {
  state.road = road;
  const int code = MDB_first_road_line(map.GetMdbContext(), &state.road, &state.poly.line, kRoadPartGeometry);
  if (!RoadPartRead(code, map, __LINE__)) return false;
  CopyRoadPart(state.poly.line, state.road.road_ref, item);
  return true;
}

bool RoadPartNext_t::operator()(Map_t& map, State_t& state, RoadPart_t& item) const {
  const int code = MDB_next_road_line(map.GetMdbContext(), &state.road, &state.poly.line, kRoadPartGeometry);
  if (!RoadPartRead(code, map, __LINE__)) return false;
  CopyRoadPart(state.poly.line, state.road.road_ref, item);
  return true;
}

}  // namespace impl

void Map_t::GetRoadRecord(std::uint32_t road, bool reversed, MDB_ulnk_hdr_type& record) const {
  MDB_work_area_tag_type& ctx = Ctx();
  if (road >= kRoadNumberLimit) throw glo::Assert_t(__FILE__, __LINE__);
  record = MDB_ulnk_hdr_type{};
  record.road_ref = static_cast<std::int32_t>(road);
  ThrowOnMdbError(MDB_net_read_road(&ctx, &record, reversed ? 1 : 0, nullptr, 0), __FILE__, __LINE__, 0, ctx.map_id);
}

glo::SearchRange_t<RoadPartIter_t> Map_t::FindRoadParts(const MDB_ulnk_hdr_type& road) {
  Ctx();
  return glo::SearchRange_t<RoadPartIter_t>(RoadPartIter_t(*this, road), RoadPartIter_t());
}

std::uint16_t Map_t::GetPartIndex(const MDB_ulnk_hdr_type& road, std::uint32_t lineObjectId) const {
  MDB_work_area_tag_type& ctx = Ctx();
  MDB_ulnk_hdr_type walk = road;
  std::uint32_t index = 0;
  ThrowOnMdbError(MDB_road_line_index(&ctx, &walk, lineObjectId, &index), __FILE__, __LINE__, 0, ctx.map_id);
  if (index > 0xFFFF) throw MdbException_t(__FILE__, __LINE__, MDB_FAIL);
  return static_cast<std::uint16_t>(index);
}

LineInfo_t Map_t::GetLineInfo(std::uint32_t road, std::uint32_t nodeId) const {
  MDB_work_area_tag_type& ctx = Ctx();
  if (nodeId == 0xFFFFFFFF) throw glo::Assert_t(__FILE__, __LINE__);
  impl::ScratchLine_t scratch;
  MDB_road_node_pos_type request{};
  request.road_ref = static_cast<std::int32_t>(road);
  request.node = nodeId;
  ThrowOnMdbError(MDB_road_node_position(&ctx, &scratch.line, kRoadPartGeometry, &request), __FILE__, __LINE__, 0,
                  ctx.map_id);
  LineInfo_t info;
  info.road = road;
  info.nodeId = nodeId;
  info.partIndex = request.polylines_passed;
  info.pointIndex = request.point_index;
  info.distance = request.distance;
  info.position = geo::Position_t(request.lat, request.lon);
  info.nodeIndex = request.candidates > 0 ? static_cast<std::uint16_t>(request.candidates - 1) : 0;
  // The road's end point carries no node mark: the engine has then passed
  // every part, and the node is the last point of the last one, which its
  // line buffer still holds.
  const MDB_poly_type& last = scratch.line.poly;
  if (request.point_index == 0 && request.polylines_passed > 0 && last.count >= 2 &&
      (last.points[last.count - 1].lat & ~1) == request.lat && last.points[last.count - 1].lon == request.lon) {
    info.partIndex = static_cast<std::uint16_t>(request.polylines_passed - 1);
    info.pointIndex = static_cast<std::uint16_t>(last.count - 1);
  }
  return info;
}

std::uint16_t Map_t::GetNodeIndex(std::uint32_t road, std::uint32_t nodeId) const {
  if (nodeId == 0xFFFFFFFF) throw glo::Assert_t(__FILE__, __LINE__);
  return GetLineInfo(road, nodeId).nodeIndex;
}

std::wstring Map_t::GetLabelAndId(const RoadPart_t& part, std::uint32_t options) const {
  MDB_work_area_tag_type& ctx = Ctx();
  // The label reader resolves a part without a label of its own through its
  // road's name.
  impl::ScratchLine_t scratch;
  scratch.line.road_reference = part.roadReference;
  scratch.line.poly.type = part.lineType;
  scratch.line.poly.subtype = part.subtype;
  scratch.line.poly.id = 0xFFFFFFFF;
  scratch.line.poly.label = part.label;
  char16_t text[256] = {};
  const int code = MDB_lbl_get_text(&ctx, &scratch.line, 2, text, sizeof text, options);
  ThrowOnMdbError(code, __FILE__, __LINE__, 1, ctx.map_id);
  return code == MDB_OK ? impl::WideOfEngineText(text, std::size(text)) : std::wstring();
}

}  // namespace mpl
