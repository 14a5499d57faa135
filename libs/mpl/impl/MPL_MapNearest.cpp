// The records of objects read by their object id, and the engine's nearest
// searches over one map: points, lines, the road junction and the area under
// a position, with the street addresses at a line's nearest point.

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <iterator>

#include "mpl/MPL_Exception.h"
#include "mpl/MPL_Map.h"
#include "mpl/impl/MPL_ObjectRecords.h"

namespace mpl {

namespace {

// Reads points, lines and areas by id and runs position searches through the map's engine context.
// An id read fills an engine record, passes the result code to ThrowOnMdbError and copies the
// record into the map's own type. The Find methods return empty-handed on a map that is not open,
// and tell "nothing found" by their return value. GetLineAddressInfo carries on from a
// nearest-line hit, and depths and elevations come from records first or from contour labels.
constexpr std::uint32_t kWholeGeometry = 0x7FFF;
// Junctions the engine reports at one crossing at most.
constexpr std::uint32_t kJunctionLines = 16;

using impl::ScratchLine_t;

// A contour label, a number of feet, in metres; none when it is no number.
glo::Optional_t<double> FeetOfLabel(const std::wstring& label) {
  if (label.empty()) return {};
  try {
    return impl::SpotHeightOf(label);
  } catch (const glo::Exception_t&) {
    return {};
  }
}

bool IsLandContour(std::uint16_t type, std::uint8_t subtype) {
  return (type >= 0x20 && type <= 0x22) || (type == 0x49 && subtype <= 2);
}

// Type 0x49 is shared with IsLandContour and split by subtype: 0 to 2 are land, 3 to 5 depth, and
// from 6 on neither. The two tests must stay disjoint, or one label would count as both a height
// and a depth.
bool IsDepthContour(std::uint16_t type, std::uint8_t subtype) {
  return (type >= 0x23 && type <= 0x25) || (type == 0x49 && subtype >= 3 && subtype <= 5) || type == 0x43;
}

// Works character by character under the current C locale, so the length never changes and a
// letter whose capital form takes two characters is not expanded.
std::wstring UpperOf(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
  return text;
}

}  // namespace

Point_t Map_t::GetPoint(std::uint32_t id) const {
  MDB_work_area_tag_type& ctx = Ctx();
  MDB_point_type p{};
  p.id = id;
  ThrowOnMdbError(MDB_get_point(&ctx, &p, nullptr), __FILE__, __LINE__, 0, ctx.map_id);
  Point_t out;
  impl::CopyPoint(p, out);
  impl::ReadPointRecords(&ctx, p, out);
  return out;
}

Line_t Map_t::GetLine(std::uint32_t id) const {
  MDB_work_area_tag_type& ctx = Ctx();
  ScratchLine_t scratch;
  scratch.line.poly.id = id;
  ThrowOnMdbError(MDB_get_line(&ctx, &scratch.line, kWholeGeometry, nullptr), __FILE__, __LINE__, 0, ctx.map_id);
  Line_t out;
  impl::CopyPoly(scratch.line.poly, out);
  impl::ReadLineRecords(&ctx, scratch.line.poly, out);
  // The direction sits in the line record outside its poly part, which is all that the two calls
  // above receive, so it is copied by itself.
  out.direction = scratch.line.direction != 0;
  return out;
}

Area_t Map_t::GetArea(std::uint32_t id) const {
  MDB_work_area_tag_type& ctx = Ctx();
  ScratchLine_t scratch;
  scratch.line.poly.id = id;
  ThrowOnMdbError(MDB_get_area(&ctx, &scratch.line.poly, kWholeGeometry, nullptr), __FILE__, __LINE__, 0,
                  ctx.map_id);
  Area_t out;
  impl::CopyPoly(scratch.line.poly, out);
  impl::ReadAreaRecords(&ctx, scratch.line.poly, out);
  return out;
}

std::wstring Map_t::GetLineLabel(const Line_t& line, std::uint32_t flags) const {
  MDB_work_area_tag_type& ctx = Ctx();
  // The label reader takes the engine's line record (a road's name comes
  // through its road reference): the line is read again without geometry.
  ScratchLine_t scratch;
  scratch.line.poly.id = line.id;
  ThrowOnMdbError(MDB_get_line(&ctx, &scratch.line, 0, nullptr), __FILE__, __LINE__, 0, ctx.map_id);
  char16_t text[256] = {};
  const int code = MDB_lbl_get_text(&ctx, &scratch.line, 2, text, sizeof text, flags);
  ThrowOnMdbError(code, __FILE__, __LINE__, 1, ctx.map_id);
  return code == MDB_OK ? impl::WideOfEngineText(text, std::size(text)) : std::wstring();
}

std::wstring Map_t::GetAreaLabel(const Area_t& area, std::uint32_t flags) const {
  return GetLabelText(area.label, flags);
}

glo::Optional_t<double> Map_t::GetPointDepth(const Point_t& point) const {
  // Kind 2 marks a depth; PointElevationOf takes kind 3 from the same field, so a point's record
  // never gives both.
  if (point.marine.kind != 2) return {};
  try {
    return MdbUnitsToMeters(point.marine.value, point.marine.unit);
  } catch (const glo::Exception_t&) {
    return {};
  }
}

glo::Optional_t<double> Map_t::GetLineElevation(const Line_t& line, const std::wstring& label) const {
  if (!IsLandContour(line.type, line.subtype)) return {};
  return FeetOfLabel(label);
}

glo::Optional_t<double> Map_t::GetLineDepth(const Line_t& line, const std::wstring& label) const {
  // A depth record counts for a line of any type and wins over the label. If its unit cannot be
  // converted the result is none; the label is not tried as a substitute.
  if (HasDepthRecord(line)) {
    try {
      const auto [flags, value] = GetDepthRecord(line);
      // The unit code is in bits 1 and 2 of the flags: flags of 5 (binary 101) give (5 >> 1) & 3 =
      // 2.
      return MdbUnitsToMeters(static_cast<std::int32_t>(value), static_cast<std::uint8_t>((flags >> 1) & 3));
    } catch (const glo::Exception_t&) {
      return {};
    }
  }
  if (!IsDepthContour(line.type, line.subtype)) return {};
  return FeetOfLabel(label);
}

glo::Optional_t<double> Map_t::GetAreaDepth(const Area_t& area) const {
  const Area_t::Value_t& v = area.value;
  try {
    if (v.kind == 2 || v.kind == 3) return MdbUnitsToMeters(static_cast<std::int32_t>(v.first), v.unit);
    if (v.kind == 13) return MdbUnitsToMeters(v.first, v.unit);
  } catch (const glo::Exception_t&) {
  }
  return {};
}

void Map_t::SetProgressCallback(MDB_progress_fn callback, void* data) {
  if (!m_open) return;
  MDB_search_state_type& search = Ctx().search;
  search.progress = callback;
  // Both pointers stay in the engine's search state after this call, so the data must outlive its
  // use by later searches or be replaced first. A null callback clears the data too.
  search.progress_data = callback != nullptr ? data : nullptr;
}

bool Map_t::FindNearestPoints(const geo::Position_t& centre, std::vector<MDB_nearest_point_type>& hits,
                              const std::wstring& name) {
  glo::Assert(!hits.empty(), __FILE__, __LINE__);
  // The caller's vector size is the number of points asked for. The slots are blanked before the
  // open check, so a closed map leaves no old hits behind, and an id of 0 marks an unused slot.
  std::fill(hits.begin(), hits.end(), MDB_nearest_point_type{});
  if (!m_open) return false;
  MDB_work_area_tag_type& ctx = Ctx();
  const scposn_type at{centre.GetLatitude(), centre.GetLongitude()};
  MDB_point_type nearest{};
  const int code =
      MDB_nearest_points(&ctx, &at, &nearest, hits.data(), static_cast<std::uint32_t>(hits.size()), nullptr);
  ThrowOnMdbError(code, __FILE__, __LINE__, 1, ctx.map_id);
  if (code != MDB_OK) return false;
  if (name.empty()) return true;
  // The names compare as the user sees them: upper-cased.
  const std::wstring wanted = UpperOf(name);
  // The matches are moved to the front in place; kept never overtakes the hit being read, so no
  // unread hit is overwritten. Ids 7, 9, 4 with only 9 and 4 matching become 9, 4, 0. The name
  // only thins out the points already found; no others are searched for to refill the slots.
  auto kept = hits.begin();
  for (const MDB_nearest_point_type& hit : hits) {
    if (hit.id == 0) break;
    if (UpperOf(GetPointLabel(GetPoint(hit.id), MDB_TXT_MIXED_CASE)).find(wanted) != std::wstring::npos) *kept++ = hit;
  }
  std::fill(kept, hits.end(), MDB_nearest_point_type{});
  return kept != hits.begin();
}

bool Map_t::FindNearestLines(const geo::Position_t& centre, std::vector<MDB_nearest_line_type>& hits) {
  glo::Assert(!hits.empty(), __FILE__, __LINE__);
  for (MDB_nearest_line_type& hit : hits) {
    hit = MDB_nearest_line_type{};
    // An unused line slot carries 0xFFFFFFFF, not the 0 that marks an unused point slot.
    hit.id = 0xFFFFFFFFu;
  }
  if (!m_open) return false;
  MDB_work_area_tag_type& ctx = Ctx();
  const scposn_type at{centre.GetLatitude(), centre.GetLongitude()};
  ScratchLine_t scratch;
  const int code = MDB_nearest_lines(&ctx, &at, &scratch.line, kWholeGeometry, hits.data(),
                                     static_cast<std::uint32_t>(hits.size()), nullptr);
  ThrowOnMdbError(code, __FILE__, __LINE__, 1, ctx.map_id);
  return code == MDB_OK;
}

bool Map_t::FindNearestIntersection(const geo::Position_t& centre, Junction_t& junction, std::uint32_t options) {
  junction = Junction_t();
  if (!m_open) return false;
  MDB_work_area_tag_type& ctx = Ctx();
  const scposn_type at{centre.GetLatitude(), centre.GetLongitude()};
  ScratchLine_t line, other;
  MDB_junction_type results[kJunctionLines];
  const int code =
      MDB_nearest_junctions(&ctx, &at, &line.line, &other.line, kWholeGeometry, results, kJunctionLines, options & 7u);
  ThrowOnMdbError(code, __FILE__, __LINE__, 1, ctx.map_id);
  if (code != MDB_OK) return false;
  junction.position = geo::Position_t(results[0].point.lat, results[0].point.lon);
  junction.distance = results[0].distance;
  // The list ends at the first id of 0xFFFFFFFF or, when the crossing fills the array, after all
  // 16 entries.
  for (const MDB_junction_type& entry : results) {
    if (entry.id == 0xFFFFFFFFu) break;
    junction.lines.push_back(entry);
  }
  return !junction.lines.empty();
}

bool Map_t::FindNearestArea(const geo::Position_t& centre, Area_t& hit) {
  if (!m_open) return false;
  MDB_work_area_tag_type& ctx = Ctx();
  const scposn_type at{centre.GetLatitude(), centre.GetLongitude()};
  ScratchLine_t scratch;
  const int code = MDB_area_at(&ctx, &at, &scratch.line.poly, kWholeGeometry, nullptr);
  ThrowOnMdbError(code, __FILE__, __LINE__, 1, ctx.map_id);
  if (code != MDB_OK) return false;
  // The caller's area is reset only once something is found, so it keeps its old content when the
  // method returns false.
  hit = Area_t();
  impl::CopyPoly(scratch.line.poly, hit);
  impl::ReadAreaRecords(&ctx, scratch.line.poly, hit);
  return true;
}

std::vector<Area_t> Map_t::FindAreasAt(const geo::Position_t& centre, std::size_t limit) {
  std::vector<Area_t> found;
  if (!m_open) return found;
  MDB_work_area_tag_type& ctx = Ctx();
  const scposn_type at{centre.GetLatitude(), centre.GetLongitude()};
  ScratchLine_t scratch;
  int code = MDB_first_area_at(&ctx, &at, &scratch.line.poly, kWholeGeometry, nullptr);
  // The next area is fetched before the limit is tested again: with a limit of 2 and three areas,
  // the third is read and dropped. The code is checked after the loop, so a failure part way goes
  // to ThrowOnMdbError instead of passing for a short list.
  while (code == MDB_OK && found.size() < limit) {
    Area_t area;
    impl::CopyPoly(scratch.line.poly, area);
    impl::ReadAreaRecords(&ctx, scratch.line.poly, area);
    found.push_back(std::move(area));
    code = MDB_next_area_at(&ctx, &at, &scratch.line.poly, kWholeGeometry, nullptr);
  }
  ThrowOnMdbError(code, __FILE__, __LINE__, 1, ctx.map_id);
  return found;
}

glo::Optional_t<MDB_nrst_adr_type> Map_t::GetLineAddressInfo(const MDB_nearest_line_type& hit) {
  if (!m_open || hit.road_ref == -1) return {};
  MDB_work_area_tag_type& ctx = Ctx();
  // The address reader walks the road's own polylines: the nearest point is
  // found again on the road, whose polyline numbers it takes.
  MDB_ulnk_hdr_type road{};
  road.road_ref = hit.road_ref;
  MDB_nearest_line_type onRoad{};
  int code = MDB_nearest_point_on_road(&ctx, &hit.point, &road, kWholeGeometry, &onRoad);
  ThrowOnMdbError(code, __FILE__, __LINE__, 1, ctx.map_id);
  if (code != MDB_OK) return {};
  // The address reader gets the road reference of the original hit, whatever the search left in
  // this field.
  onRoad.road_ref = hit.road_ref;
  ScratchLine_t scratch;
  MDB_nrst_adr_type address{};
  code = MDB_addr_at_nearest(&ctx, &scratch.line, kWholeGeometry, &onRoad, &address);
  ThrowOnMdbError(code, __FILE__, __LINE__, 1, ctx.map_id);
  if (code != MDB_OK) return {};
  return address;
}

std::wstring Map_t::FormatStreetAddress(std::int32_t number, std::uint8_t form, const std::wstring& street) const {
  char buffer[16] = {};
  MDB_format_house_number(buffer, sizeof buffer, number, form);
  std::wstring text;
  // Without the step through unsigned char, a byte above 0x7F could be sign-extended into a wrong
  // wide character.
  for (const char* c = buffer; *c != 0; ++c) text += static_cast<wchar_t>(static_cast<unsigned char>(*c));
  if (text.empty()) return street;
  return street.empty() ? text : text + L" " + street;
}

}  // namespace mpl

namespace mpl {

// Gives the bearing of the road segment nearest to the address, in units where 2^31 is 180
// degrees. Any result but MDB_OK returns false without throwing; a segment of no length returns
// true with direction 0.
bool Map_t::GetRoadDirection(const MDB_addr_match_type& address, std::int32_t& direction) const {
  MDB_work_area_tag_type& ctx = Ctx();
  direction = 0;
  MDB_ulnk_hdr_type road{};
  road.road_ref = address.road_ref;
  const scposn_type at{address.lat, address.lon};
  MDB_nearest_line_type segment{};
  if (MDB_nearest_point_on_road(&ctx, &at, &road, kWholeGeometry, &segment) != MDB_OK) return false;
  // Longitudes shrink with the latitude's cosine; the bearing is clockwise
  // from north.
  constexpr double kPi = 3.14159265358979323846;
  constexpr double kSemicircle = 2147483648.0;
  // The first latitude is made a double before the sum, since two large 32-bit values could
  // overflow.
  const double latitude = (static_cast<double>(segment.start.lat) + segment.end.lat) / 2 / kSemicircle * kPi;
  const double north = static_cast<double>(segment.end.lat) - segment.start.lat;
  // The unsigned subtraction wraps, so a segment across the 180-degree meridian stays short: from
  // 0x7FFFFFFF to 0x80000000 the difference is 1, not almost a full turn.
  const double east =
      static_cast<double>(static_cast<std::int32_t>(static_cast<std::uint32_t>(segment.end.lon) -
                                                    static_cast<std::uint32_t>(segment.start.lon))) *
      std::cos(latitude);
  if (north == 0 && east == 0) return true;
  // East comes first in atan2 so that the angle runs clockwise from north: due east gives pi / 2,
  // or 1073741824. Due south can give 2^31, which does not fit a signed 32-bit value, so the
  // result goes through 64 bits and wraps to -2^31.
  const auto semicircles = static_cast<std::int64_t>(std::llround(std::atan2(east, north) / kPi * kSemicircle));
  direction = static_cast<std::int32_t>(static_cast<std::uint32_t>(semicircles));
  return true;
}

}  // namespace mpl
