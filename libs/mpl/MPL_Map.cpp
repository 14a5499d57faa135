/*
 * Opens map tiles through the engine, runs area, line and point searches on them and picks the map
 * of a product that suits a position. A map and its copies share one work area, so resolution,
 * search area and filters set through one of them hold for the others. A search puts its criteria
 * into that context, asks the engine for the first object and then for the next, and copies what
 * it gets into the caller's item. Open has to succeed before any getter that reads the context; on
 * a closed map those throw, while the setters do nothing.
 */
#include "mpl/MPL_Map.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "glo/GLO_StringConv.h"
#include "mpl/MPL_Exception.h"
#include "mpl/MPL_FeatureTypeFilter.h"
#include "mpl/MPL_MapStateSaver.h"
#include "mpl/impl/MPL_ObjectRecords.h"
#include "win/WIN_Locale.h"

namespace mpl {

namespace {

constexpr std::uint32_t kFullGeometry = 0x7FFF;

std::string EngineMapName(const std::wstring& name) {
  return glo::ToNarrowString(name, win::GetAsciiCodePage());
}

}  // namespace

// Sets just the fields that the engine's polygon record holds. The item may still carry
// linked-record, clearance and colour values of the object before it, so the callers run the
// matching record reader straight afterwards.
void impl::CopyPoly(const MDB_poly_type& poly, Area_t& out) {
  out.type = poly.type;
  out.subtype = poly.subtype;
  out.id = poly.id;
  out.label = poly.label;
  out.bounds = poly.bounds;
  // The item is reused from object to object: its positions are set in place.
  out.polygon.resize(poly.count);
  for (std::uint32_t i = 0; i < poly.count; ++i) {
    // A corrupt latitude beyond a pole is kept at the pole.
    out.polygon[i].SetLatitude(std::clamp(poly.points[i].lat, -(1 << 30), 1 << 30));
    out.polygon[i].SetLongitude(poly.points[i].lon);
  }
}

void impl::CopyPoint(const MDB_point_type& p, Point_t& out) {
  out.type = p.type;
  out.subtype = p.subtype;
  out.id = p.id;
  out.label = p.label;
  // The same limit as for polygon points: 1 << 30 is 90 degrees, as 2^31 semicircles make 180.
  out.position = geo::Position_t(std::clamp(p.lat, -(1 << 30), 1 << 30), p.lon);
  out.fields = p.fields;
  out.info = p.info;
  out.compactValue = p.compact_value;
  out.compactWord = p.compact_word;
}

namespace {

// Engine codes 3 and 4 end a search; others are failures of the map.
bool SearchGoesOn(int status, const Map_t& map, unsigned line) {
  ThrowOnMdbError(status, __FILE__, line, 1, map.GetMapId());
  return status == MDB_OK;
}

// The member pointer selects which of the three filters is replaced; the other two stay as they
// were. The settings remain in the shared context after the search, and Next depends on finding
// them there.
void ApplyCriteria(Map_t& map, const Criteria_t& c, void (Map_t::*setFilter)(const FeatureTypeFilter_t&)) {
  map.SetResolution(c.resolution);
  map.SetSearchArea(c.searchArea);
  (map.*setFilter)(c.filter);
}

}  // namespace

MDB_rect_type ToEngineRect(const geo::Box_t& box) {
  // These edges are 90 degrees north and south and the full signed range of longitudes. The
  // engine's order is north, east, south, west.
  if (box.IsEmpty()) return MDB_rect_type{0x40000000, 0x7FFFFFFF, -0x40000000, INT32_MIN};
  return MDB_rect_type{box.GetNorth(), box.GetEast(), box.GetSouth(), box.GetWest()};
}

geo::Box_t FromEngineRect(const MDB_rect_type& r) {
  const MDB_rect_type empty = MDB_empty_box();
  // The comparison covers the raw bytes of all four edges, so just the engine's exact empty
  // rectangle turns into an empty box.
  if (std::memcmp(&r, &empty, sizeof r) == 0) return geo::Box_t();
  // The box takes north, south, east, west, unlike the engine's order, so the edges cannot be
  // passed straight through.
  return geo::Box_t(std::clamp(r.north, -(1 << 30), 1 << 30), std::clamp(r.south, -(1 << 30), 1 << 30), r.east,
                    r.west);
}

// --- work area -------------------------------------------------------------------

MapWorkArea_t::MapWorkArea_t() { MDB_init_map_ctx(&m_ctx); }

// An open TRE file is the sign that there is something to close; otherwise the context is merely
// reset. With noexcept(false) an exception raised while closing can reach the caller instead of
// ending the program.
MapWorkArea_t::~MapWorkArea_t() noexcept(false) {
  if (MDB_file_is_open(m_ctx.tre.file)) MDB_close_map(&m_ctx);
  MDB_init_map_ctx(&m_ctx);
}

// --- map -------------------------------------------------------------------------

Map_t::Map_t() : m_handle(new MDB_user_hndl_type_struct) {}

Map_t::Map_t(std::uint32_t productKey, const MapsDatabase_t& database, const std::wstring& mapName,
             const std::wstring& sortFileName)
    : Map_t() {
  // The delegated constructor has already finished here, so if Open throws, the destructor still
  // runs and releases the handle.
  Open(productKey, database, mapName, sortFileName);
}

// The cached map information is not copied; the new map reads its own when first asked. Everything
// else is shared or a plain value.
Map_t::Map_t(const Map_t& other)
    : m_productKey(other.m_productKey), m_workArea(other.m_workArea), m_handle(other.m_handle), m_open(other.m_open) {}

Map_t& Map_t::operator=(const Map_t& other) {
  if (this == &other) return *this;
  m_productKey = other.m_productKey;
  m_workArea = other.m_workArea;
  m_handle = other.m_handle;
  m_open = other.m_open;
  // The cache describes the map held before the assignment; kept, it would make GetMapInfo answer
  // for the wrong map.
  m_info = glo::Optional_t<MDB_map_info_type>();
  return *this;
}

Map_t::~Map_t() = default;

void Map_t::Open(std::uint32_t productKey, const MapsDatabase_t& database, const std::wstring& mapName,
                 const std::wstring& sortFileName) {
  OpenIn(productKey, database, mapName, sortFileName, nullptr);
}

void Map_t::Open(std::uint32_t productKey, const MapsDatabase_t& database, const std::wstring& mapName,
                 const MDB_srt_info_type& sortDescriptor) {
  // The empty sort name opens the map without a sort table; OpenIn then puts the descriptor's
  // settings in its place.
  OpenIn(productKey, database, mapName, {}, &sortDescriptor);
}

// Does the work of both Open forms. The new handle and work area are built in locals and reach the
// members only after the last step that can fail. As the old map is closed first, a failed open
// leaves this map closed, not on its former tile.
void Map_t::OpenIn(std::uint32_t productKey, const MapsDatabase_t& database, const std::wstring& mapName,
                   const std::wstring& sortFileName, const MDB_srt_info_type* sharedSort) {
  Close();
  // Copies of this map keep the old handle; this map starts a handle of its own.
  glo::SmartPtr_t<MDB_user_hndl_type_struct> handle(new MDB_user_hndl_type_struct);
  handle->database = database;
  // The family is the high half of the product key: 0x01230004 gives 0x0123.
  handle->familyId = static_cast<std::uint16_t>(productKey >> 16);
  // If the open below fails, releasing this local closes whatever the engine had opened in it by
  // then.
  glo::SmartPtr_t<MapWorkArea_t> area(new MapWorkArea_t);
  const std::string name = EngineMapName(mapName);
  const std::string sort = EngineMapName(sortFileName);
  const int status =
      MDB_open_map(&area->GetContext(), name.c_str(), sort.empty() ? nullptr : sort.c_str(), &handle->platform);
  if (status != MDB_OK) {
    std::wstring where = L"Map: " + mapName + L"\n";
    if (!database.IsNull()) where += L"Image: " + database.GetName() + L"\n";
    throw MdbException_t(__FILE__, __LINE__, status, where);
  }
  if (sharedSort != nullptr) {
    // The settings only: the sort file belongs to the descriptor's owner.
    MDB_srt_info_type& srt = area->GetContext().srt;
    // The context's own sort file has to be closed before the descriptor is overwritten, or its
    // handle would be lost.
    if (MDB_file_is_open(srt.file)) MDB_file_close(&srt.file);
    srt = *sharedSort;
    // An empty file handle keeps the closing of this work area from also closing the owner's sort
    // file.
    srt.file = MDB_file_hndl_type{};
  }
  m_productKey = productKey;
  m_handle = handle;
  m_workArea = area;
  m_open = true;
}

// Gives up this map's share of the work area; copies that hold it stay open. The handle and
// product key remain, which is why getters of the handle's contents must check for an open map
// themselves.
void Map_t::Close() {
  m_workArea = nullptr;
  m_open = false;
  m_info = glo::Optional_t<MDB_map_info_type>();
}

// The gate for access to the engine context: it throws for a closed map. It is const yet returns a
// modifiable context, because the search state belongs to the shared work area and not to this
// object.
MDB_work_area_tag_type& Map_t::Ctx() const {
  if (!m_open || !m_workArea) throw glo::Assert_t(__FILE__, __LINE__);
  return m_workArea->GetContext();
}

std::wstring Map_t::GetName() const {
  return glo::ToWideString(Ctx().map_name, std::strlen(Ctx().map_name), win::GetAsciiCodePage());
}

std::uint32_t Map_t::GetMapId() const { return Ctx().map_id; }

geo::Box_t Map_t::GetBounds() const { return FromEngineRect(Ctx().bounds); }

MapsDatabase_t Map_t::GetMapsDatabase() const {
  // Called for its check alone: without it a closed map would still give out the database of its
  // last handle.
  Ctx();
  return m_handle->database;
}

std::uint16_t Map_t::GetCodePage() const {
  const std::uint16_t cp = Ctx().lbl.code_page;
  return cp != 0 ? cp : 1252;
}

std::wstring Map_t::GetLabelText(std::uint32_t label, std::uint32_t flags) const {
  char16_t text[256] = {};
  // The engine takes the reference by address and signed, so a label of 0xFFFFFFFF arrives as -1.
  // A failed lookup gives an empty text here, whereas PostalCode throws.
  std::int32_t reference = static_cast<std::int32_t>(label);
  // Kind 5: a label reference.
  if (MDB_lbl_get_text(&Ctx(), &reference, 5, text, sizeof text, flags) != MDB_OK) return {};
  return impl::WideOfEngineText(text, std::size(text));
}

std::wstring Map_t::PostalCode(std::uint32_t id) const {
  char16_t text[256] = {};
  std::uint32_t number = id;
  // Kind 6: a postal-code number.
  const int status = MDB_lbl_get_text(&Ctx(), &number, 6, text, sizeof text, 0);
  if (status != MDB_OK) throw MdbException_t(__FILE__, __LINE__, status, L"PostalCodeId: " + std::to_wstring(id));
  // The engine was given the buffer size in bytes (512), but this conversion counts UTF-16 units
  // (256).
  return impl::WideOfEngineText(text, std::size(text));
}

// Returns the bits per coordinate of the lowest usable level, not the level's number. FindMapAt
// stores it as the map's finest resolution. A map without a usable level is a failed check.
std::uint8_t Map_t::GetFirstLevel() const {
  const MDB_work_area_tag_type& ctx = Ctx();
  // The second bound keeps the index inside the level table even if the map's header names a
  // higher level.
  for (int level = ctx.tre.lowest_level; level <= ctx.tre.highest_level && level < MDB_LEVELS; ++level)
    if (MDB_level_usable(&ctx, level)) return ctx.tre.level_bits[level];
  throw glo::Assert_t(__FILE__, __LINE__);
}

std::uint8_t Map_t::GetCoarsestResolution() const {
  const MDB_work_area_tag_type& ctx = Ctx();
  // The start is limited to the last table entry. The counter is a signed int, so with a lowest
  // level of 0 it can reach -1 and end the loop.
  for (int level = std::min<int>(ctx.tre.highest_level, MDB_LEVELS - 1); level >= ctx.tre.lowest_level; --level)
    if (MDB_level_usable(&ctx, level)) return ctx.tre.level_bits[level];
  throw glo::Assert_t(__FILE__, __LINE__);
}

const MDB_map_info_type& Map_t::GetMapInfo() const {
  MDB_work_area_tag_type& ctx = Ctx();
  // Read from the engine on first use and kept until Close, Open or an assignment empties it. A
  // failed read throws before anything is stored, so the next call tries again.
  if (!m_info.IsSet()) {
    MDB_map_info_type info{};
    ThrowOnMdbError(MDB_get_map_info(&ctx, &info, sizeof info, nullptr), __FILE__, __LINE__, 0, ctx.map_id);
    m_info = info;
  }
  return m_info.Get();
}

std::uint8_t Map_t::GetResolution() const {
  const MDB_work_area_tag_type& ctx = Ctx();
  return ctx.tre.level_bits[std::min<int>(ctx.search.current_level, MDB_LEVELS - 1)];
}

geo::Box_t Map_t::GetSearchArea() const { return FromEngineRect(Ctx().search.rect); }

glo::Optional_t<geo::Box_t> Map_t::GetExclusionBox() const {
  const MDB_rect_type& r = Ctx().search.exclusion;
  const MDB_rect_type empty = MDB_empty_box();
  // The engine has no separate flag for a missing exclusion box; its empty rectangle stands for
  // none, as SetExclusionBox writes it.
  if (std::memcmp(&r, &empty, sizeof r) == 0) return {};
  return FromEngineRect(r);
}

const FeatureTypeFilter_t& Map_t::GetAreaFilter() const { return Ctx().search.area_filter; }
const FeatureTypeFilter_t& Map_t::GetLineFilter() const { return Ctx().search.line_filter; }
const FeatureTypeFilter_t& Map_t::GetPointFilter() const { return Ctx().search.point_filter; }

bool Map_t::HasElevationData() const { return MDB_file_is_open(Ctx().dem.file); }

bool Map_t::HasContourData() const {
  const MDB_work_area_tag_type& ctx = Ctx();
  // A copy shares the engine context: the saver puts its search back.
  Map_t map(*this);
  // Declared after the copy, so it is destroyed first and restores the search while the copy still
  // holds the context. This covers the early returns too.
  MapStateSaver_t saved(map);
  FeatureTypeFilter_t spotHeights(FeatureTypeFilter_t::kInclude);
  spotHeights.AddType(0x63);
  const geo::Box_t bounds = GetBounds();
  for (int level = ctx.tre.lowest_level; level <= ctx.tre.highest_level && level < MDB_LEVELS; ++level) {
    if (!MDB_level_usable(&ctx, level)) continue;
    // The criteria carry the level's select bits, since setting the resolution hands them to the
    // engine's level selection; that is how each pass reaches the level it means to look at.
    const std::uint8_t bits = ctx.tre.select_bits[level];
    const auto lines = map.FindLines(Criteria_t{bits, bounds, GetContourLineFilter()});
    // One object is enough: a range whose begin differs from its end has found something, and the
    // remaining levels need no search.
    if (!(lines.begin() == lines.end())) return true;
    const auto points = map.FindPoints(Criteria_t{bits, bounds, spotHeights});
    if (!(points.begin() == points.end())) return true;
  }
  return false;
}

glo::SmartPtr_t<MDB_user_hndl_type_struct> Map_t::GetEngineHandle() const {
  // As in GetMapsDatabase, the call only checks that the map is open; the handle itself outlives
  // Close.
  Ctx();
  return m_handle;
}

MDB_work_area_tag_type* Map_t::GetMdbContext() const { return &Ctx(); }

void Map_t::SetResolution(std::uint8_t bits) {
  if (m_open) MDB_select_level(&Ctx(), bits, 0);
}

void Map_t::SetSearchArea(const geo::Box_t& area) {
  if (!m_open) return;
  const MDB_rect_type rect = ToEngineRect(area);
  MDB_set_search_box(&Ctx(), &rect);
}

void Map_t::SetExclusionBox(const glo::Optional_t<geo::Box_t>& box) {
  if (!m_open) return;
  // An empty box must not go through ToEngineRect, which would make it the whole world and so
  // exclude everything. Both an unset and an empty box therefore become the engine's empty
  // rectangle.
  Ctx().search.exclusion = box.IsSet() && !box.Get().IsEmpty() ? ToEngineRect(box.Get()) : MDB_empty_box();
}

// The three filter setters write straight into the shared search state, so a change also reaches
// copies of this map.
void Map_t::SetAreaFilter(const FeatureTypeFilter_t& filter) {
  if (m_open) Ctx().search.area_filter = filter;
}
void Map_t::SetLineFilter(const FeatureTypeFilter_t& filter) {
  if (m_open) Ctx().search.line_filter = filter;
}
void Map_t::SetPointFilter(const FeatureTypeFilter_t& filter) {
  if (m_open) Ctx().search.point_filter = filter;
}

void Map_t::LoadElevationLevel(std::uint8_t bits) {
  if (!m_open || !HasElevationData()) return;
  MDB_work_area_tag_type& ctx = Ctx();
  // The level with exactly those bits, else level 0; its rows load on demand.
  std::uint8_t level = 0;
  // The loop does not stop at a match: if several levels have the same bits, the one with the
  // highest index is taken.
  for (int l = 0; l < MDB_LEVELS; ++l)
    if (ctx.tre.level_bits[l] == bits) level = static_cast<std::uint8_t>(l);
  ctx.dem.current_level = level;
  // A row index belongs to one level, so it is reset together with the level.
  ctx.dem.current_row = 0xFFFF;
}

bool Area_t::Contains(std::int32_t latitude, std::int32_t longitude) const {
  // The engine's test needs its own point type in one contiguous array, so the outline is copied
  // on each call.
  std::vector<scposn_type> outline;
  outline.reserve(polygon.size());
  for (const geo::Position_t& p : polygon) outline.push_back({p.GetLatitude(), p.GetLongitude()});
  const scposn_type at{latitude, longitude};
  const int inside = MDB_point_in_polygon(outline.data(), static_cast<std::uint32_t>(outline.size()), bounds.north,
                                          bounds.east, bounds.south, bounds.west, &at);
  // Only the low byte of the result counts, and only the value 1 in it means inside.
  return (inside & 0xFF) == 1;
}

// Reads the context as it is now, including settings made through a copy of this map.
Criteria_t Map_t::MakeAreaCriteria() const {
  Criteria_t criteria;
  criteria.resolution = GetResolution();
  criteria.searchArea = GetSearchArea();
  criteria.filter = GetAreaFilter();
  return criteria;
}

// The default-built iterator marks the end, here and in the two functions below. The criteria go
// into the context shared with copies, so starting another search changes the settings under a
// range that is still being walked.
SearchRange_t<Area_t> Map_t::FindAreas(const Criteria_t& criteria) {
  return {MapSearchIter_t<Area_t>(*this, criteria), MapSearchIter_t<Area_t>()};
}
SearchRange_t<Line_t> Map_t::FindLines(const Criteria_t& criteria) {
  return {MapSearchIter_t<Line_t>(*this, criteria), MapSearchIter_t<Line_t>()};
}
SearchRange_t<Point_t> Map_t::FindPoints(const Criteria_t& criteria) {
  return {MapSearchIter_t<Point_t>(*this, criteria), MapSearchIter_t<Point_t>()};
}

namespace impl {

namespace {

// The land-survey block of an area whose information record holds one; a
// record too short for it, or of another kind, leaves the block zero.
void ReadAreaSurveyBlock(MDB_work_area_tag_type* ctx, const MDB_point_detail_type& detail, Area_t& area) {
  // Cleared first because the item is reused: otherwise an area without a block would show the one
  // of the area before it.
  area.surveyBlock.fill(0);
  if (detail.position < 0 || detail.size < Area_t::kSurveyBlockSize) return;
  // Read into a local, so that a failed read or a record of another kind never reaches the area. A
  // read error is not raised; the area just has no survey block.
  std::array<std::uint8_t, Area_t::kSurveyBlockSize> block{};
  if (MDB_file_read(ctx->rgn.file, detail.position, block.data(), static_cast<std::uint32_t>(block.size())) != MDB_OK)
    return;
  if (block[0] == Area_t::kSurveyKind) area.surveyBlock = block;
}

// Used for the first and the following areas alike, so a reused item is refilled in full each
// time.
void FillArea(MDB_work_area_tag_type* ctx, const MDB_poly_type& poly, const MDB_point_detail_type& detail,
              Area_t& item) {
  impl::CopyPoly(poly, item);
  impl::ReadAreaRecords(ctx, poly, item);
  ReadAreaSurveyBlock(ctx, detail, item);
}

}  // namespace

template <>
bool MapSearchFirst_t<Area_t>::operator()(Map_t& map, const Criteria_t& c, State_t& s, Area_t& item) const {
  ApplyCriteria(map, c, &Map_t::SetAreaFilter);
  // Preset to no record, so the survey block stays zero for an area for which the engine reports
  // none.
  MDB_point_detail_type detail{-1, 0, 0, -1};
  if (!SearchGoesOn(MDB_first_area(map.GetMdbContext(), &s.line.poly, kFullGeometry, &detail), map, __LINE__))
    return false;
  // The engine's polygon stays with the search state, whose destructor clears it; the item
  // therefore gets its own copy of the points.
  FillArea(map.GetMdbContext(), s.line.poly, detail, item);
  return true;
}
// Unlike First, this does not apply the criteria again: it relies on the context still holding
// them and on the state being the one First filled.
template <>
bool MapSearchNext_t<Area_t>::operator()(Map_t& map, State_t& s, Area_t& item) const {
  MDB_point_detail_type detail{-1, 0, 0, -1};
  if (!SearchGoesOn(MDB_next_area(map.GetMdbContext(), &s.line.poly, kFullGeometry, &detail), map, __LINE__))
    return false;
  FillArea(map.GetMdbContext(), s.line.poly, detail, item);
  return true;
}
template <>
bool MapSearchFirst_t<Line_t>::operator()(Map_t& map, const Criteria_t& c, State_t& s, Line_t& item) const {
  ApplyCriteria(map, c, &Map_t::SetLineFilter);
  if (!SearchGoesOn(MDB_first_line(map.GetMdbContext(), &s.line, kFullGeometry, nullptr), map, __LINE__))
    return false;
  impl::CopyPoly(s.line.poly, item);
  // Runs after CopyPoly, which leaves the line's detail, style and pattern fields untouched.
  impl::ReadLineRecords(map.GetMdbContext(), s.line.poly, item);
  item.direction = s.line.direction != 0;
  return true;
}
template <>
bool MapSearchNext_t<Line_t>::operator()(Map_t& map, State_t& s, Line_t& item) const {
  if (!SearchGoesOn(MDB_next_line(map.GetMdbContext(), &s.line, kFullGeometry, nullptr), map, __LINE__))
    return false;
  impl::CopyPoly(s.line.poly, item);
  impl::ReadLineRecords(map.GetMdbContext(), s.line.poly, item);
  item.direction = s.line.direction != 0;
  return true;
}
template <>
bool MapSearchFirst_t<Point_t>::operator()(Map_t& map, const Criteria_t& c, State_t& s, Point_t& item) const {
  ApplyCriteria(map, c, &Map_t::SetPointFilter);
  if (!SearchGoesOn(MDB_first_point(map.GetMdbContext(), &s.point, nullptr), map, __LINE__)) return false;
  impl::CopyPoint(s.point, item);
  // CopyPoint leaves the marine, clearance and linked-record fields alone, so this has to follow
  // it for every point found, here and in Next.
  impl::ReadPointRecords(map.GetMdbContext(), s.point, item);
  return true;
}
template <>
bool MapSearchNext_t<Point_t>::operator()(Map_t& map, State_t& s, Point_t& item) const {
  if (!SearchGoesOn(MDB_next_point(map.GetMdbContext(), &s.point, nullptr), map, __LINE__)) return false;
  impl::CopyPoint(s.point, item);
  impl::ReadPointRecords(map.GetMdbContext(), s.point, item);
  return true;
}

}  // namespace impl

// --- single points ------------------------------------------------------------

ExtendedPointInfo_t Map_t::GetExtendedPointInfo(const Point_t& point, std::uint32_t) const {
  // Nothing is read from the map's files: the values come from the found point and the point
  // option in the label header. A closed map still throws, through GetMdbContext.
  ExtendedPointInfo_t info;
  info.station.type = point.type;
  info.station.subtype = point.subtype;
  info.station.info = point.info;
  info.station.info_flags = GetMdbContext()->lbl.point_props_option;
  info.notesLabel = point.extendedValue;
  return info;
}

void Map_t::GetExtendedPointInfo(MDB_upinfo_type& out, const Point_t& point, std::uint32_t options) const {
  // The engine's reader wants its own point record, which is rebuilt from the found point.
  const MDB_point_type engine = ToEnginePoint(point);
  ThrowOnMdbError(MDB_get_upinfo(GetMdbContext(), &out, &engine, options), __FILE__, __LINE__, 0, GetMapId());
}

// --- choosing the map at a position --------------------------------------------

const MapsDatabaseImpl_t::MapExtent_t& MapsDatabaseImpl_t::ChooseMap(const std::vector<MapExtent_t>& extents,
                                                                     const geo::Position_t& position,
                                                                     std::uint8_t r) {
  // The list must not be empty. Its first map is also the answer when no map contains the
  // position.
  const MapExtent_t* selection = &extents.front();
  bool haveBest = false;
  std::uint8_t bestCoarsest = 0, bestFinest = 0;
  const std::int32_t lat = position.GetLatitude(), lon = position.GetLongitude();
  for (const MapExtent_t& e : extents) {
    if (e.box.IsEmpty()) continue;
    const bool latitudeIn = e.box.GetSouth() <= lat && lat <= e.box.GetNorth();
    // Unsigned differences wrap, so the test also works for a box across 180 degrees. With west 10
    // and east 20, longitude 15 gives 5 and 2^32 - 5, which is inside; 25 gives 15 and 5, outside;
    // 5 gives 2^32 - 5 and 2^32 - 15, outside. The east edge gives 10 and 0, hence the extra
    // comparison that lets it in.
    const std::uint32_t fromWest = static_cast<std::uint32_t>(lon) - static_cast<std::uint32_t>(e.box.GetWest());
    const std::uint32_t fromEast = static_cast<std::uint32_t>(lon) - static_cast<std::uint32_t>(e.box.GetEast());
    const bool longitudeIn = fromWest < fromEast || lon == e.box.GetEast();
    if (!latitudeIn || !longitudeIn) continue;
    // The first map that contains the position is taken whatever its resolutions; later ones have
    // to beat it.
    if (!haveBest) {
      selection = &e;
      bestCoarsest = e.coarsest;
      bestFinest = e.finest;
      haveBest = true;
      continue;
    }
    // A map covers r when r lies between its coarsest and finest bits, both included; more bits
    // mean finer coordinates.
    const bool inBest = bestCoarsest <= r && r <= bestFinest;
    const bool inCandidate = e.coarsest <= r && r <= e.finest;
    bool takeCandidate;
    if (e.coarsest == bestCoarsest && e.finest == bestFinest) {
      // With equal ranges the later map in the list wins.
      takeCandidate = true;
    } else if (inBest != inCandidate) {
      // Exactly one of the two covers r, and that one is taken.
      takeCandidate = inCandidate;
    } else if (inBest) {
      // Both cover r, so the one with more detail wins: for r 20, a candidate of 18 to 24 replaces
      // 16 to 22. A tie goes to the later map.
      takeCandidate = e.finest >= bestFinest;
    } else if (r > bestFinest && r > e.finest) {
      // Both are coarser than r, so the higher finest value is the nearer one: for r 24, 14 to 20
      // replaces 12 to 18.
      takeCandidate = e.finest >= bestFinest;
    } else if (r < bestCoarsest && r < e.coarsest) {
      // Both are finer than r, so the lower coarsest value is the nearer one: for r 10, a range
      // from 12 replaces one from 14. Here a tie keeps the earlier map.
      takeCandidate = e.coarsest < bestCoarsest;
    } else {
      // For r 17, a candidate of 18 to 24 replaces 10 to 15, but not the other way round.
      takeCandidate = e.coarsest > r;  // r between the two: the range above it
    }
    if (takeCandidate) {
      // The selection and its two limits must change together, as the next candidate is measured
      // against them.
      selection = &e;
      bestCoarsest = e.coarsest;
      bestFinest = e.finest;
    }
  }
  return *selection;
}

std::wstring MapsDatabaseImpl_t::FindMapAt(std::uint32_t productKey, const geo::Position_t& position,
                                           std::uint8_t resolution) const {
  // The table is built on the first call and kept, so later calls open no maps.
  if (m_extents.empty()) {
    const std::vector<std::wstring> names = ListMapFiles();
    // Built aside and kept only when complete: a map that fails to open
    // leaves no partial table behind, and the next call tries again.
    std::vector<MapExtent_t> extents;
    if (names.size() == 1) {
      // A single map need not be opened: the empty box and zero resolutions are never looked at,
      // because the one-entry case returns before ChooseMap.
      extents.push_back({names.front(), geo::Box_t(), 0, 0});
    } else {
      const MapsDatabase_t self(glo::SmartPtr_t<const MapsDatabaseIntf_t>(this));
      for (const std::wstring& name : names) {
        // The map lives for one pass of the loop, so the tiles are opened and closed one after
        // another.
        Map_t map(productKey, self, name);
        extents.push_back({name, map.GetBounds(), map.GetCoarsestResolution(), map.GetFirstLevel()});
      }
    }
    // Without map files the answer is an empty name. This also keeps an empty table away from
    // ChooseMap, which reads its first entry unchecked.
    if (extents.empty()) return {};
    m_extents = std::move(extents);
  }
  if (m_extents.size() == 1) return m_extents.front().name;
  return ChooseMap(m_extents, position, resolution).name;
}

// Turns the use of a MapsDatabase_t that holds no database into a failed check instead of a null
// dereference.
const MapsDatabaseIntf_t& MapsDatabase_t::Db() const {
  if (!m_db) throw glo::Assert_t(__FILE__, __LINE__);
  return *m_db;
}

}  // namespace mpl
