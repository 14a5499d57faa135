/*
 * Finds the points, lines, junction and areas that a set of maps holds round one circle, and turns
 * the map engine's raw hits into named records. A search walks the maps in the order given, skips
 * those that are closed or not marked for its kind of feature, sets resolution, area and filter
 * through a state saver, and hands the hits to the Make...Record helpers. Results_t runs the
 * searches in a fixed order, because the roads of a junction can be dropped only once both
 * junction and lines are known. Where maps overlap, their order matters: it settles which equally
 * named line stays and which map gives the top area.
 */
#include "map/features/MAP_NearestMap.h"

#include <algorithm>
#include <utility>

#include "glo/GLO_Char.h"
#include "glo/GLO_Exception.h"
#include "map/features/MAP_NearestRecords.h"
#include "map/style/MAP_CategoryTables.h"
#include "map/style/MAP_FeatureTypeSets.h"
#include "mpl/MPL_CustomDrawTypes.h"
#include "mpl/MPL_LabelServices.h"
#include "mpl/MPL_LabelUtils.h"
#include "mpl/MPL_MapStateSaver.h"
#include "win/WIN_Event.h"
#include "win/WIN_Locale.h"

namespace map {

namespace {

// The largest radius whose double still fits 32 bits: 0x7FFFFFFF * 2 = 0xFFFFFFFE. RunPointPasses
// asserts it before it widens the search.
constexpr std::uint32_t kLargestPointRadius = 0x7FFFFFFFu;

// Line hits asked of a map.
constexpr std::size_t kNearestLineHits = 25;
// The junction search: the second pass over the lowest level and crossings
// between line points.
constexpr std::uint32_t kIntersectionOptions = 0x8005;
// Label options of streets, lines and areas.
constexpr std::uint32_t kStreetLabelOptions = 0x886C;
constexpr std::uint32_t kAreaLabelOptions = 0x0808;
// The label a chart area names.
constexpr std::uint32_t kChartLabelOptions = 0x0800;
// Stands in a junction entry's latitude for a neighbouring line point that does not exist;
// MakeIntersectionRecord tests for it on both sides of the junction.
constexpr std::int32_t kNoVertex = static_cast<std::int32_t>(0xBFFFFFFFu);
// Object-reference kinds.
constexpr std::uint8_t kAddressReference = 1, kAreaReference = 3, kLineReference = 13, kJunctionReference = 15;

geo::Position_t PositionOf(const scposn_type& at) { return geo::Position_t(at.lat, at.lon); }

// The bit of the label options that asks for the type's name when a point has no label;
// MakePointRecord tests it after an empty label.
constexpr std::uint32_t kTypeNameOption = 0x0008;

// The engine writes narrow text and returns its code page, which the widening needs. The buffer
// starts zeroed, so a call that writes nothing yields an empty text.
std::wstring PointTypeName(const mpl::Map_t& map, const mpl::Point_t& point) {
  char name[128] = {};
  const std::uint16_t codePage = MDB_get_type_name(map.GetMdbContext(), 4, point.type, point.subtype, name, sizeof name);
  return MDB_narrow_to_wide(name, codePage);
}

// The steps depend on each other: the category picks the label options, the label feeds the
// elevation, and the name is composed last from label, elevation and depth.
Nearest_t::NearestPoint_t MakePointRecord(const mpl::Map_t& map, const MDB_nearest_point_type& hit) {
  Nearest_t::NearestPoint_t record;
  record.distance = hit.distance;
  record.point = map.GetPoint(hit.id);
  const mpl::Point_t& point = record.point;
  record.ref = NearestFeatureRef_t(static_cast<std::int32_t>(point.id), map, point.type, point.subtype);
  record.ref.objectRef = MakeObjectRef(static_cast<std::uint8_t>(GetPointReferenceKind(point.type)), map,
                                       point.position, point.id);
  const std::uint32_t category = LookupPointCategory(GetPointCategoryTable(), point.type, point.subtype);
  const std::uint32_t options = GetPointLabelOptions(category, point.subtype);
  std::wstring label = map.GetPointLabel(point, options);
  // A label reference that leads to no text (a marine station's reference
  // is its tide record's) leaves the point unnamed: the options that ask
  // for the type's name for an unlabelled point ask for it here too.
  if (label.empty() && (options & kTypeNameOption)) label = PointTypeName(map, point);
  // Read after the type-name fallback, so the elevation is worked out with the label that the
  // point finally carries.
  record.depth = map.GetPointDepth(point);
  record.elevation = map.GetPointElevation(point, label);
  record.name = GetPointRecordName(category, label, record.elevation, record.depth);
  return record;
}

// The address side a hit names: the side byte picks one, the other answers
// where the picked one has no house number.
const MDB_nrst_adr_side_type* ChooseAddressSide(const MDB_nrst_adr_type& info, std::uint8_t side) {
  // With house numbers 12 and 0, a side byte of 1 still gives side[0], since only that side has a
  // number. With 0 and 0 the side asked for comes back with number 0, which the caller must check.
  // The pointer leads into info, so info must outlive it.
  const bool first = info.side[0].number != 0, second = info.side[1].number != 0;
  if (side != 0) return second || !first ? &info.side[1] : &info.side[0];
  return !first && second ? &info.side[1] : &info.side[0];
}

// Yields one of two records: an address when the hit has a house number and a street label,
// otherwise a plain line named by its category, label, elevation and depth.
Nearest_t::NearestLine_t MakeLineRecord(mpl::Map_t& map, const MDB_nearest_line_type& hit, bool withAddresses) {
  Nearest_t::NearestLine_t record;
  record.line = map.GetLine(hit.id);
  record.hit = hit;
  record.position = PositionOf(hit.point);
  record.distance = hit.distance;
  record.mapId = map.GetMapId();
  record.ref = NearestFeatureRef_t(static_cast<std::int32_t>(record.line.id), map, record.line.type,
                                   record.line.subtype);
  // Declared out here because side points into it and is used until the address record is
  // returned.
  glo::Optional_t<MDB_nrst_adr_type> info;
  if (withAddresses) info = map.GetLineAddressInfo(hit);
  const MDB_nrst_adr_side_type* side = info.IsSet() ? ChooseAddressSide(info.Get(), hit.side) : nullptr;
  if (side != nullptr && side->number != 0 && side->label != -1) {
    record.isAddress = true;
    // The side index comes from the side actually chosen, not from hit.side, so the reference
    // agrees with the house number when ChooseAddressSide fell back to the other side.
    record.ref.objectRef = MakeObjectRef(kAddressReference, map, record.position, record.line.id,
                                         static_cast<std::uint8_t>(side == &info.Get().side[1] ? 1 : 0));
    record.streetName = map.GetLabelText(static_cast<std::uint32_t>(side->label), kStreetLabelOptions);
    record.name = map.FormatStreetAddress(side->number, side->form, record.streetName);
    record.address = *side;
    // An address leaves here with elevation and depth unset; they are read for plain lines only.
    return record;
  }
  record.ref.objectRef = MakeObjectRef(kLineReference, map, record.position, record.line.id);
  const std::wstring label = map.GetLineLabel(record.line, kStreetLabelOptions);
  record.elevation = map.GetLineElevation(record.line, label);
  record.depth = map.GetLineDepth(record.line, label);
  record.name = GetLineRecordName(LookupCategory(GetLineCategoryTable(), record.line.type, record.line.subtype), label,
                                  record.elevation, record.depth);
  return record;
}

// All lines that meet at the junction add their street names, but the first one alone supplies the
// reference and the end flag.
Nearest_t::NearestIntersection_t MakeIntersectionRecord(const mpl::Map_t& map, const mpl::Map_t::Junction_t& junction) {
  Nearest_t::NearestIntersection_t record;
  record.distance = junction.distance;
  record.position = junction.position;
  for (std::size_t i = 0; i < junction.lines.size(); ++i) {
    const MDB_junction_type& entry = junction.lines[i];
    const mpl::Line_t line = map.GetLine(entry.id);
    const std::wstring street = map.GetLineLabel(line, kStreetLabelOptions);
    if (!street.empty()) AddIntersectionStreet(record.streets, street);
    if (i != 0) continue;
    record.ref = NearestFeatureRef_t(static_cast<std::int32_t>(line.id), map, line.type, line.subtype);
    record.ref.objectRef = MakeObjectRef(kJunctionReference, map, record.position, line.id);
    // No point before the junction sets the flag, no point after it clears it. If both neighbours
    // exist, the flag keeps its default; if both are missing, the first test wins.
    if (entry.before.lat == kNoVertex)
      record.endFlag = true;
    else if (entry.after.lat == kNoVertex)
      record.endFlag = false;
  }
  // Joined once all streets are in. When no line had a label, the list is empty and
  // KeepNearestIntersection drops the record.
  record.name = JoinIntersectionStreets(record.streets);
  return record;
}

// An area has no hit point of its own here, so both callers pass the centre of the search as the
// position that goes into the reference.
Nearest_t::NearestArea_t MakeAreaRecord(const mpl::Map_t& map, const mpl::Area_t& area, const geo::Position_t& at) {
  Nearest_t::NearestArea_t record;
  record.area = area;
  record.name = GetAreaName(map, area);
  record.depth = map.GetAreaDepth(area);
  record.ref = NearestFeatureRef_t(static_cast<std::int32_t>(area.id), map, area.type, area.subtype);
  record.ref.objectRef = MakeObjectRef(kAreaReference, map, at, area.id);
  return record;
}

// The area types tried in turn, most telling first.
const std::vector<mpl::FeatureTypeFilter_t>& GetAreaPriorityList() {
  // Built at the first call and shared from then on. FindNearestAreas copies the list before it
  // merges the caller's filter, and must go on doing so.
  static const std::vector<mpl::FeatureTypeFilter_t> list = [] {
    const auto one = [](std::uint16_t type, std::uint32_t subtype) {
      mpl::FeatureTypeFilter_t filter;
      filter.SetInclude();
      filter.Add(type, mpl::FeatureTypeFilter_t::SubtypeBit(subtype));
      return filter;
    };
    return std::vector<mpl::FeatureTypeFilter_t>{
        one(129, 5),           GetFeatureTypeSet134(), one(137, 15),          GetFeatureTypeSet14(),
        GetFeatureTypeSet40(), GetFeatureTypeSet4(),   GetFeatureTypeSet80(), GetFeatureTypeSet20(),
        GetFeatureTypeSet1to3(), GetFeatureTypeSet129(), GetFeatureTypeSet131()};
  }();
  return list;
}

// The marine areas listed beside the top area.
const mpl::FeatureTypeFilter_t& GetMarineAreaSet() {
  static const mpl::FeatureTypeFilter_t set = [] {
    mpl::FeatureTypeFilter_t filter;
    filter.SetInclude();
    for (std::uint16_t type : {77, 78, 79, 81, 82, 83, 132, 133}) filter.AddType(type);
    // Folds the listed subtypes into one mask, so that each type is added with a single call.
    const auto subtypes = [&filter](std::uint16_t type, std::initializer_list<std::uint32_t> list) {
      std::uint32_t mask = 0;
      for (std::uint32_t subtype : list) mask |= mpl::FeatureTypeFilter_t::SubtypeBit(subtype);
      filter.Add(type, mask);
    };
    // Subtypes 1 and 10 are left out of the run from 0 to 17.
    subtypes(134, {0, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17});
    subtypes(135, {1, 2, 3, 4});
    subtypes(140, {0, 1, 2, 4, 5, 6});
    subtypes(129, {4});
    subtypes(147, {7, 8, 9, 10});
    return filter;
  }();
  return set;
}

// Areas under one position of a map, at most.
constexpr std::size_t kMarineAreasPerMap = 64;

}  // namespace

// Sets the query's resolution and search area on a map whose state the
// saver keeps.
void Nearest_t::Prepare(mpl::MapStateSaver_t& saver) const {
  saver.SetResolution(m_resolution);
  saver.SetSearchArea(m_circle);
}

// Packs map id, position, object id and side into the engine's hit record, lets the engine build
// the 16-byte reference, and returns it as four words. Latitude and longitude keep their bit
// pattern when cast to unsigned, so negative values survive.
std::array<std::uint32_t, 4> MakeObjectRef(std::uint8_t kind, const mpl::Map_t& map, const geo::Position_t& at,
                                           std::uint32_t objectId, std::uint8_t side) {
  MDB_ref_hit_type hit{};
  hit.words[0] = map.GetMapId();
  hit.words[1] = static_cast<std::uint32_t>(at.GetLatitude());
  hit.words[2] = static_cast<std::uint32_t>(at.GetLongitude());
  hit.words[3] = objectId;
  hit.flags[0] = side;
  hit.ctx = map.GetMdbContext();
  MDB_object_ref_type ref{};
  MDB_make_object_ref(kind, &ref, &hit);
  std::array<std::uint32_t, 4> words{};
  // Least significant byte first, whatever the host's byte order: the bytes 01 02 00 00 give
  // 0x0201, which is 513.
  for (std::size_t w = 0; w < words.size(); ++w)
    for (std::size_t b = 0; b < 4; ++b) words[w] |= std::uint32_t{ref.bytes[w * 4 + b]} << (8 * b);
  return words;
}

// Collects hits over widening passes and over the maps in each pass. maxCount limits what one map
// adds in one pass, not the total, so the result can be longer. The order is by pass, then by map,
// not by distance overall. A set stop event ends the search with an exception and no partial
// result.
std::vector<Nearest_t::NearestPoint_t> Nearest_t::FindNearestPoints(const mpl::FeatureTypeFilter_t& filter,
                                                                    const std::wstring& name, std::uint16_t maxCount,
                                                                    const win::Event_t& stop) const {
  std::vector<NearestPoint_t> found;
  const geo::Position_t& centre = m_circle.centre;
  RunPointPasses(m_circle.radius, maxCount, [&](const PointPass_t& pass) {
    for (const SearchMap_t& entry : m_maps) {
      PollStop(stop);
      if (!entry.points || !entry.map.IsOpen()) continue;
      mpl::Map_t map = entry.map;
      // Declared after the map it works on, so it is destroyed first, also when PollStop throws.
      mpl::MapStateSaver_t saver(map);
      saver.SetResolution(m_resolution);
      saver.SetSearchArea(geo::Circle_t{centre, pass.radius});
      // From the second pass on, the ground already searched is excluded. Nothing later looks for
      // duplicates in found, so without this a point would be listed again in each wider pass.
      if (pass.inner.IsSet()) saver.SetExclusionBox(glo::Optional_t<geo::Circle_t>(geo::Circle_t{centre, pass.inner.Get()}));
      saver.SetPointFilter(filter);
      // At least one slot, so the engine never gets an empty buffer. With a maxCount of 0 the loop
      // below still keeps nothing.
      std::vector<MDB_nearest_point_type> hits(std::max<std::size_t>(maxCount, 1));
      if (!map.FindNearestPoints(centre, hits, name)) continue;
      for (std::size_t i = 0; i < hits.size() && i < maxCount; ++i) {
        const MDB_nearest_point_type& hit = hits[i];
        // An id of 0 marks the end of the filled slots. Breaking on distance relies on the hits
        // coming nearest first, and the limit is the radius of the whole query, not that of the
        // pass.
        if (hit.id == 0 || hit.distance > m_circle.radius) break;
        // Polled for each hit too, as every record costs several reads from the map.
        PollStop(stop);
        found.push_back(MakePointRecord(map, hit));
      }
    }
    // The running total over all passes, which is what RunPointPasses compares with maxCount.
    return found.size();
  });
  return found;
}

std::vector<Nearest_t::NearestLine_t> Nearest_t::FindNearestLines(bool withAddresses,
                                                                  const mpl::FeatureTypeFilter_t& filter) const {
  std::vector<NearestLine_t> found;
  for (const SearchMap_t& entry : m_maps) {
    if (!entry.lines || !entry.map.IsOpen()) continue;
    mpl::Map_t map = entry.map;
    mpl::MapStateSaver_t saver(map);
    Prepare(saver);
    saver.SetLineFilter(filter);
    std::vector<MDB_nearest_line_type> hits(kNearestLineHits);
    if (!map.FindNearestLines(m_circle.centre, hits)) continue;
    for (const MDB_nearest_line_type& hit : hits) {
      // Line hits end at an id of all ones, unlike point hits, which end at 0.
      if (hit.id == 0xFFFFFFFFu) break;
      // Skips just this hit; later ones are still tested, so no order by distance is needed.
      if (hit.distance > m_circle.radius) continue;
      AppendNearestLine(found, MakeLineRecord(map, hit, withAddresses));
    }
  }
  return found;
}

// Each map offers its one nearest junction, and the best of them is held. The result is unset when
// no map has a junction with a named street within the radius.
glo::Optional_t<Nearest_t::NearestIntersection_t> Nearest_t::FindNearestIntersection() const {
  glo::Optional_t<NearestIntersection_t> held;
  for (const SearchMap_t& entry : m_maps) {
    if (!entry.lines || !entry.map.IsOpen()) continue;
    mpl::Map_t map = entry.map;
    mpl::MapStateSaver_t saver(map);
    Prepare(saver);
    saver.SetLineFilter(GetFeatureTypeSet1());
    mpl::Map_t::Junction_t junction;
    if (!map.FindNearestIntersection(m_circle.centre, junction, kIntersectionOptions)) continue;
    if (junction.distance > m_circle.radius) continue;
    KeepNearestIntersection(held, MakeIntersectionRecord(map, junction));
  }
  return held;
}

// Gives at most one top area, then the marine areas at the centre unless the first map has its own
// loaded draw order.
std::vector<Nearest_t::NearestArea_t> Nearest_t::FindNearestAreas(const mpl::FeatureTypeFilter_t& filter) const {
  std::vector<NearestArea_t> found;
  if (m_maps.empty()) return found;
  // The first map's family decides the order of the area types: its own
  // draw order when its custom draw types give one.
  const mpl::Map_t& first = m_maps.front().map;
  const mpl::CustomDrawTypes_t* custom =
      first.IsOpen() ? mpl::GetCustomDrawTypesForProduct(first.GetProductKey()) : nullptr;
  const bool customDraw = custom != nullptr && custom->IsLoaded();
  std::vector<mpl::FeatureTypeFilter_t> priorities;
  if (customDraw) custom->GetDrawOrder(true, priorities);
  // Also covers a custom family whose draw order comes back empty. customDraw stays true then, so
  // the marine areas are still left out.
  if (priorities.empty()) priorities = GetAreaPriorityList();
  if (!filter.IsEmpty())
    for (mpl::FeatureTypeFilter_t& entry : priorities) entry.Merge(filter);
  // A lambda called on the spot, so that its return leaves both loops at the first area found.
  // Maps are the outer loop: a late type in the first map beats an early type in the second.
  [&] {
    for (const SearchMap_t& entry : m_maps) {
      if (!entry.areas || !entry.map.IsOpen()) continue;
      mpl::Map_t map = entry.map;
      mpl::MapStateSaver_t saver(map);
      Prepare(saver);
      for (const mpl::FeatureTypeFilter_t& types : priorities) {
        saver.SetAreaFilter(types);
        mpl::Area_t area;
        if (!map.FindNearestArea(m_circle.centre, area)) continue;
        found.push_back(MakeAreaRecord(map, area, m_circle.centre));
        return;
      }
    }
  }();
  if (customDraw) return found;
  // Marine areas of every map, beside the top area.
  for (const SearchMap_t& entry : m_maps) {
    if (!entry.areas || !entry.map.IsOpen()) continue;
    mpl::Map_t map = entry.map;
    mpl::MapStateSaver_t saver(map);
    saver.SetAreaFilter(GetMarineAreaSet());
    for (const mpl::Area_t& area : map.FindAreasAt(m_circle.centre, kMarineAreasPerMap)) {
      NearestArea_t record = MakeAreaRecord(map, area, m_circle.centre);
      // The access layer gives no map locale: the user's.
      if (area.type == 147 && (area.subtype == 8 || area.subtype == 9))
        record.name = glo::ToUpper(record.name, win::GetUserLocale());
      found.push_back(std::move(record));
    }
  }
  return found;
}

// The two point searches run separately, so each has its own limit of 25 and a point matching both
// filters appears in both lists.
Nearest_t::Results_t::Results_t(const Nearest_t& query, const mpl::FeatureTypeFilter_t& pointFilter) {
  {
    // Nothing here sets this event. It is there because the search requires one to poll.
    const win::Event_t stop(true, false);
    type29Points = query.FindNearestPoints(GetType29Set(), std::wstring(), 25, stop);
  }
  {
    const win::Event_t stop(true, false);
    points = query.FindNearestPoints(pointFilter, std::wstring(), 25, stop);
  }
  intersection = query.FindNearestIntersection();
  lines = query.FindNearestLines(true, GetLineFeatureCriteria());
  // Without a junction the roads stay in the list. With one, its name already carries the streets,
  // and address lines on roads are removed as well, since the test looks at the line's type alone.
  if (intersection.IsSet()) RemoveIntersectionRoads(lines);
  areas = query.FindNearestAreas(mpl::FeatureTypeFilter_t());
}

// Categories 1 to 11 except 7.
bool IsRoadOfIntersection(std::uint32_t category) {
  return (category >= 1 && category <= 6) || (category >= 8 && category <= 11);
}

int Nearest_t::Results_t::GetCount() const {
  return static_cast<int>(type29Points.size() + points.size() + lines.size() + areas.size()) +
         (intersection.IsSet() ? 1 : 0);
}

Nearest_t::Nearest_t(const geo::Circle_t& circle, std::vector<SearchMap_t> maps, std::uint8_t resolution)
    : m_circle(circle), m_maps(std::move(maps)), m_resolution(resolution) {}

// Calls the pass with radii that double up to maxRadius. If the first radius were 100 and
// maxRadius 350, the passes would be 100, then 200 without the inner 100, then 350 without the
// inner 200. The callback must return the total found so far, not the count of the one pass.
void RunPointPasses(std::uint32_t maxRadius, std::size_t maxCount,
                    const std::function<std::size_t(const PointPass_t&)>& pass) {
  PointPass_t current;
  current.radius = std::min(maxRadius, kFirstPointPassRadius);
  bool extraPassMade = false;
  for (;;) {
    const std::size_t found = pass(current);
    if (current.radius >= maxRadius) return;
    // Reaching the count does not stop at once: exactly one wider pass follows, and the next time
    // round ends the search. Reaching maxRadius ends it earlier.
    if (found >= maxCount) {
      if (extraPassMade) return;
      extraPassMade = true;
    }
    glo::Assert(current.radius <= kLargestPointRadius, __FILE__, __LINE__);
    current.inner = current.radius;
    // Doubled in 64 bits, so the product cannot wrap before it is cut to maxRadius.
    current.radius = static_cast<std::uint32_t>(std::min<std::uint64_t>(std::uint64_t{current.radius} * 2, maxRadius));
  }
}

// A wait of 0 only tests the event and never blocks. The exception unwinds through the searches,
// so their savers are destroyed on the way.
void PollStop(const win::Event_t& stop) {
  if (stop.Wait(0)) throw glo::Terminate_t(__FILE__, __LINE__);
}

// The first line of a name wins, even if a later one is nearer. Unnamed lines share the empty
// name, so at most one of them is kept.
void AppendNearestLine(std::vector<Nearest_t::NearestLine_t>& lines, const Nearest_t::NearestLine_t& line) {
  const bool named = std::any_of(lines.begin(), lines.end(),
                                 [&line](const Nearest_t::NearestLine_t& held) { return held.name == line.name; });
  if (!named) lines.push_back(line);
}

// The lines that remain keep their order.
void RemoveIntersectionRoads(std::vector<Nearest_t::NearestLine_t>& lines) {
  const CategoryTable_t& table = GetLineCategoryTable();
  lines.erase(std::remove_if(lines.begin(), lines.end(),
                             [&table](const Nearest_t::NearestLine_t& line) {
                               return IsRoadOfIntersection(LookupCategory(table, line.ref.type, line.ref.subtype));
                             }),
              lines.end());
}

void KeepNearestIntersection(glo::Optional_t<Nearest_t::NearestIntersection_t>& held,
                             const Nearest_t::NearestIntersection_t& found) {
  if (found.streets.empty()) return;
  // At equal distance the later map's junction replaces the held one.
  if (!held.IsSet() || found.distance <= held.Get().distance) held = found;
}

// The map's label comes first. Only an unlabelled area is named from its value.
std::wstring GetAreaName(const mpl::Map_t& map, const mpl::Area_t& area) {
  std::wstring name = map.GetAreaLabel(area, kAreaLabelOptions);
  if (!name.empty()) return name;
  const mpl::Area_t::Value_t& v = area.value;
  // For kind 11 the second value is a label reference, so its text is fetched here; other kinds
  // pass an empty chart name.
  const std::wstring chart = v.kind == 11 ? map.GetLabelText(v.second, kChartLabelOptions) : std::wstring();
  return GetAreaValueName(v.kind, v.first, v.second, v.unit, chart);
}

}  // namespace map
