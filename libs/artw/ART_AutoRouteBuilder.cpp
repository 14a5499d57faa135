#include "artw/ART_AutoRouteBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "geo/GEO_Vector.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_Format.h"
#include "glo/GLO_StringConv.h"
#include "art/ART_RouteParameters.h"
#include "fil/FIL_FileError.h"
#include "mpl/MPL_CalcRoute.h"
#include "mpl/MPL_EnginePlatform.h"
#include "mpl/MPL_Exception.h"
#include "mpl/MPL_MapRoadData.h"
#include "mpl/MPL_Utilities.h"
#include "tdb/TDB_ProductDir.h"
#include "win/WIN_ResourceString.h"

namespace art {

namespace {

constexpr const char* kBuilderSource = "ART_AutoRouteBuilder";
constexpr std::uint8_t kRouteResolution = 24;
constexpr int kLegTextControl = 5882;
// 1000 metres in semicircles on the equator (2 pi 6378137 / 2^32 metres each).
constexpr std::int32_t kLookupHalfSide = 107173;
constexpr std::uint32_t kRoutableTile = 0x4000;
constexpr double kMinCourseLeg = 10.0;
constexpr double kNoStepTime = 4294967295.0;

void DefaultCalculation(mpl::AutoRoute_t& result, const mpl::Map_t& map, bool describeStart, std::int32_t startLat,
                        std::int32_t startLon, std::int32_t goalLat, std::int32_t goalLon,
                        MDB_route_params* parameters, bool headingValid, std::uint8_t heading,
                        MDB_route_enum_maps_fn enumMaps, MDB_route_map_lookup_fn mapLookup,
                        int (*jcv)(void*, int, struct MDB_jcv_ctx*), const mpl::RouteMapSet_t& maps,
                        MDB_route_progress_fn progress, void* context, std::uint32_t snapRadius,
                        const MDB_nearest_line_type* startCandidate, std::uint32_t candidateMapId) {
  mpl::CalcRoute(result, map, describeStart, startLat, startLon, goalLat, goalLon, parameters, headingValid, heading,
                 enumMaps, mapLookup, jcv, maps, progress, context, snapRadius, startCandidate, candidateMapId);
}

RouteCalculation_t& Calculation() {
  static RouteCalculation_t calculation = &DefaultCalculation;
  return calculation;
}

std::unique_ptr<mpl::RouteRoadData_t> MapRoadData(mpl::MapReference_t& reference) {
  return std::make_unique<mpl::MapRoadData_t>(reference.GetMap());
}

LegMapSet_t::RoadDataMaker_t& RoadDataMaker() {
  static LegMapSet_t::RoadDataMaker_t maker = &MapRoadData;
  return maker;
}

std::wstring Text(unsigned id) { return win::ResourceString_t(id, kBuilderSource, __LINE__).Get(); }

// The road link of a calculated stretch, as the route stores it.
class NodeLink_t : public vdb::RoadLinkIntf_t {
 public:
  explicit NodeLink_t(const mpl::AbstNode_t& node) : m_node(node) {}
  std::int32_t GetLinkId() const override { return static_cast<std::int32_t>(m_node.GetRoadNumber()); }
  std::uint32_t GetMapId() const override { return m_node.GetMapId(); }
  std::uint16_t GetMapCode() const override { return static_cast<std::uint16_t>(m_node.GetRoadWord()); }

 private:
  const mpl::AbstNode_t& m_node;
};

bool Contains(const MDB_rect_type& b, const scposn_type& p) {
  if (p.lat > b.north || p.lat < b.south) return false;
  const std::uint32_t span = static_cast<std::uint32_t>(b.east) - static_cast<std::uint32_t>(b.west);
  return static_cast<std::uint32_t>(p.lon) - static_cast<std::uint32_t>(b.west) <= span;
}

void CopyName(char (&out)[11], const std::wstring& name) {
  const std::string narrow = glo::ToNarrowString(name, 1252);
  std::memset(out, 0, sizeof out);
  std::memcpy(out, narrow.data(), std::min(narrow.size(), sizeof out - 1));
}

bool SamePlace(const geo::Position_t& a, const geo::Position_t& b) {
  return a.GetLatitude() == b.GetLatitude() && a.GetLongitude() == b.GetLongitude();
}

// The shape points of a stretch in driving order lose what lies before
// the place of its first point and after the place of its last: an end of
// the route on a shape point or a node is placed on the line by the shape
// point next to it, which may lie behind it (the stretch would run past
// the end and back).
void TrimToEnds(std::vector<geo::Position_t>& points, const geo::Position_t& from, const geo::Position_t& to) {
  const auto begin = std::find_if(points.rbegin(), points.rend(), [&](const geo::Position_t& p) {
                       return SamePlace(p, from);
                     }).base();
  const auto kept = begin == points.begin() ? points.begin() : begin - 1;
  const auto end = std::find_if(kept, points.end(), [&](const geo::Position_t& p) { return SamePlace(p, to); });
  points.erase(end == points.end() ? end : end + 1, points.end());
  points.erase(points.begin(), kept);
}

// The set's reference for a tile of the product, opened (in the factory's
// cache of the leg) and added when the set has none yet.
mpl::MapReference_t& TileReference(LegMapSet_t& maps, const tdb::Product_t& product, std::uint32_t mapId,
                                   const mpl::Area_t& area) {
  if (mpl::MapReference_t* reference = maps.FindReference(mapId)) return *reference;
  return *maps.Add(mapId, std::make_unique<mpl::MapReference_t>(maps.GetOwner(), product, mapId, area,
                                                                 kRouteResolution));
}

// A tile of the product by its map id, which must be one of the maps in
// the factory's view (the whole product).
mpl::MapReference_t& TileInView(LegMapSet_t& maps, const tdb::Product_t& product, std::uint32_t mapId,
                                unsigned line) {
  const mpl::MapsInView_t& inView = maps.GetMapFactory().GetMapsInView();
  const auto found = inView.find(mapId);
  if (found == inView.end()) throw glo::Assert_t(kBuilderSource, line);
  return TileReference(maps, product, mapId, found->second);
}

MDB_route_map_item ItemOf(mpl::MapReference_t& reference, std::uint8_t basemap) {
  const mpl::Map_t& map = reference.GetMap();
  MDB_route_map_item item{};
  item.basemap = basemap;
  item.data_source = &reference.GetEngineHandle()->platform;
  CopyName(item.name, map.GetName());
  item.map_id = map.GetMapId();
  item.flags = kRoutableTile;
  item.bounds = map.GetMapInfo().bounds;
  item.family = static_cast<std::uint16_t>(map.GetProductKey() >> 16);
  item.product_code = static_cast<std::uint16_t>(map.GetProductKey() & 0xFFFF);
  return item;
}

}  // namespace

RouteCalculation_t SetRouteCalculation(RouteCalculation_t calculation) {
  return std::exchange(Calculation(), calculation != nullptr ? calculation : &DefaultCalculation);
}

LegMapSet_t::RoadDataMaker_t SetRouteRoadDataMaker(LegMapSet_t::RoadDataMaker_t maker) {
  if (!maker) maker = &MapRoadData;
  return std::exchange(RoadDataMaker(), std::move(maker));
}

LegMapSet_t::RoadDataMaker_t GetRouteRoadDataMaker() { return RoadDataMaker(); }

void LegRequestList_t::Append(const LegRequest_t& request) {
  if (!m_requests.empty() && m_requests.back().mapId.IsSet() && request.mapId.IsSet()) anyRoutableLeg = true;
  m_requests.push_back(request);
}

const LegRequest_t* LegRequestList_t::Find(std::size_t via) const {
  for (const LegRequest_t& r : m_requests)
    if (r.via == via) return &r;
  return nullptr;
}

bool IsRoutableMap(const mpl::Map_t& map) {
  if (!map.IsOpen()) return false;
  try {
    MDB_route_map_desc desc{};
    mpl::GetRouteMapInfo(map, desc);
    const bool routable = desc.node_length != 0;
    MDB_route_desc_release(&desc);
    return routable;
  } catch (const mpl::Exception_t&) {
    return false;
  }
}

// ---- RouteBuilder_t ----

RouteBuilder_t::RouteBuilder_t(std::uint32_t productKey, MDB_route_params* parameters,
                               const ProjectSpecificIntf_t* hooks, vdb::Route_t& route, vdb::Database_t& database)
    : m_product(&tdb::ProductDir_t::Instance().Find(productKey)),
      m_parameters(parameters),
      m_hooks(hooks),
      m_database(database),
      m_route(route),
      m_mapFactory(mpl::MapFactory_t::CreatePrivate()),
      m_maps(m_mapFactory, GetRouteRoadDataMaker()) {}

RouteBuilder_t::~RouteBuilder_t() noexcept {
  try {
    m_maps.Clear();
  } catch (...) {
  }
}

void RouteBuilder_t::SetProgress(std::int32_t position) { GetProgressDlg().SetPosition(position); }

vdb::WaypointId_t RouteBuilder_t::MakeNodeWaypoint(const mpl::AbstNode_t& node, double secondsToNext) {
  vdb::Waypoint_t waypoint(node.GetPosition());
  waypoint.displayMode = 0;
  waypoint.color = 0;
  waypoint.symbol = 18;
  waypoint.routeText = node.GetDirectionText();
  waypoint.maneuver = node.GetManeuver().GetByte();
  waypoint.routeData = static_cast<std::int32_t>(node.GetRoadOffset());
  waypoint.ete = secondsToNext;
  vdb::WaypointId_t key(node);
  m_database.AssignNewWaypointName(6, key);
  try {
    m_database.InsertNewWaypoint(key, waypoint);
  } catch (const glo::Exception_t&) {
    throw glo::Assert_t(kBuilderSource, 188);
  }
  return key;
}

geo::Polyline_t RouteBuilder_t::RoadPolyline(const mpl::AbstNode_t& from, const mpl::AbstNode_t& to, bool first,
                                             bool last) {
  geo::Polyline_t line;
  if (first) line.Append(from.GetPosition());
  const mpl::RouteMapSet_t::Iterator_t map = m_maps.Find(from.GetMapId());
  bool along = false;
  if (map != m_maps.End() && map->roads != nullptr) {
    // The stretch lies on the road the route leaves `from` by, which is
    // the road by which it arrives at `to`.
    const mpl::Link_t link = map->roads->LoadLink(from.GetRoadNumber());
    mpl::Link_t::Iterator_t a = from.GetLinkPosition(link), b = to.GetLinkPosition(link);
    const bool reversed = b < a;
    // A route end's place on the line is the shape point next to it on the
    // route's side, which lies beyond the end when the end sits on a shape
    // point or shares its stretch between shape points with the other point.
    // Two points of one road know their road offsets, which give the way
    // along it: shape points only where the line runs that way, none
    // between points at one offset. (A map crossing has no offset.)
    const bool oneRoad = from.GetMapId() == to.GetMapId() && from.GetRoadNumber() == to.GetRoadNumber() &&
                         !from.GetManeuver().IsMapCrossing() && !to.GetManeuver().IsMapCrossing();
    const std::uint32_t fromOffset = from.GetRoadOffset(), toOffset = to.GetRoadOffset();
    const bool between = !oneRoad || (toOffset < fromOffset   ? !(a < b)
                                      : fromOffset < toOffset ? !(b < a)
                                                              : false);
    geo::Polyline_t stretch;
    if (between) stretch = reversed ? link.MakePolyline(b, a) : link.MakePolyline(a, b);
    std::vector<geo::Position_t> points = stretch.GetPoints();
    if (reversed) std::reverse(points.begin(), points.end());
    TrimToEnds(points, from.GetPosition(), to.GetPosition());
    for (const geo::Position_t& p : points) line.Append(p);
    along = !points.empty();
  }
  if (!along && !first) line.Append(from.GetPosition());
  if (last || !along) line.Append(to.GetPosition());
  return line;
}

namespace {

// The engine's seconds from point i of the result to the next, 0 where it
// has none (a step it could not time carries the saturated value). A route
// of its two ends alone, on one road, has no step of its own: all of its
// time lies between them.
double SecondsToNext(const mpl::AutoRoute_t& result, std::size_t i) {
  const mpl::NodeList_t& nodes = result.GetNodes();
  const double seconds = nodes.size() == 2 && i == 0 ? result.GetTotalTime() : nodes.at(i).GetTime();
  return seconds >= 0 && seconds < kNoStepTime ? seconds : 0.0;
}

}  // namespace

std::size_t RouteBuilder_t::BuildLeg(const mpl::AutoRoute_t& result, std::size_t index) {
  const mpl::NodeList_t& nodes = result.GetNodes();
  if (!nodes.empty()) {
    if (nodes.size() < 2) throw glo::Assert_t(kBuilderSource, 222);
    const vdb::WaypointId_t startKey = m_route.points[index].key;
    vdb::WaypointId_t previous = MakeNodeWaypoint(nodes.at(0), SecondsToNext(result, 0));
    m_route.points.insert(m_route.points.begin() + static_cast<std::ptrdiff_t>(index) + 1, vdb::RoutePoint_t(previous));
    m_route.points[index].path = vdb::Path_t(startKey, previous, m_database);
    ++index;
    std::int32_t links = 0;
    for (std::size_t i = 1; i < nodes.size(); ++i) {
      if (IsStopRequested()) throw glo::Terminate_t(kBuilderSource, 232);
      const mpl::AbstNode_t& q = nodes.at(i - 1);
      const mpl::AbstNode_t& n = nodes.at(i);
      vdb::Path_t path;
      const vdb::WaypointId_t key = MakeNodeWaypoint(n, SecondsToNext(result, i));
      if (q.GetManeuver().GetKind() == mpl::Maneuver_t::kLeaveMap) {
        path = vdb::Path_t(previous, key, m_database);
      } else {
        const bool first = i == 1 || (q.GetManeuver().GetKind() == mpl::Maneuver_t::kEnterMap &&
                                      (q.GetManeuver().GetByte() >> 5) == 1);
        const bool last = i + 1 == nodes.size() || (n.GetManeuver().GetKind() == mpl::Maneuver_t::kLeaveMap &&
                                                    (n.GetManeuver().GetByte() >> 5) == 2);
        path = vdb::Path_t(NodeLink_t(q), RoadPolyline(q, n, first, last));
        if (m_legCount != 0) {
          SetProgress(m_progressBase + static_cast<std::int32_t>((links + 1) * 100 / static_cast<std::int32_t>(nodes.size())) *
                                           (100 - m_progressSpan) / 100 / static_cast<std::int32_t>(m_legCount));
        }
        ++links;
      }
      m_route.points.insert(m_route.points.begin() + static_cast<std::ptrdiff_t>(index) + 1, vdb::RoutePoint_t(key));
      m_route.points[index].path = path;
      ++index;
      previous = key;
    }
  }
  if (m_legCount != 0) SetProgress(m_progressBase + (100 - m_progressSpan) / static_cast<std::int32_t>(m_legCount));
  return index;
}

// ---- AutoRouteBuilder_t ----

AutoRouteBuilder_t::AutoRouteBuilder_t(MDB_route_params* parameters, const ProjectSpecificIntf_t* hooks,
                                       vdb::Route_t& route, std::size_t first, std::size_t end,
                                       std::uint32_t productKey, vdb::Database_t& database,
                                       const LegRequestList_t& legRequests,
                                       const glo::Optional_t<double>& initialHeading)
    : RouteBuilder_t(productKey, parameters, hooks, route, database),
      m_first(first),
      m_end(end),
      m_initialHeading(initialHeading),
      m_legRequests(&legRequests) {}

void AutoRouteBuilder_t::BuildMapAreas() {
  // Every tile of the product: the view box covers the whole basemap, so
  // the factory lists each map with its definition area, none opened.
  m_mapAreas.clear();
  for (const auto& [mapId, area] : m_mapFactory.GetMapsInView()) {
    MDB_route_map_item item{};
    item.map_id = mapId;
    item.flags = kRoutableTile;
    item.bounds = area.bounds;
    m_mapAreas.push_back(item);
  }
  m_areaCursor = 0;
}

void AutoRouteBuilder_t::Run() {
  try {
    GetProgressDlg().SetTitle(Text(11157));
    m_mapFactory.SetProduct(m_product->GetKey());
    const LegRequest_t* start = m_legRequests->Find(m_first);
    if (start == nullptr) throw glo::Assert_t(kBuilderSource, 300);
    const vdb::Waypoint_t* startWaypoint = m_database.FindWaypoint(start->key);
    if (startWaypoint == nullptr) throw glo::Assert_t(kBuilderSource, 302);
    m_mapFactory.OpenBaseMap(startWaypoint->position, kRouteResolution, Text(11159));
    m_mapFactory.SetViewBox(m_mapFactory.GetBaseMap().GetBounds());
    BuildMapAreas();

    m_progressSpan = 80;
    m_progressBase = 0;
    const std::size_t vias = CountVias(m_route);
    std::size_t count = m_end - m_first;
    if (m_end >= vias && count > 0) --count;
    m_legCount = static_cast<std::uint32_t>(count);
    std::size_t done = 0;
    for (std::size_t v = m_first; v < m_end && v < vias; ++v) {
      if (IsStopRequested()) break;
      try {
        CalculateLeg(v, v == 0 ? m_initialHeading : glo::Optional_t<double>());
      } catch (const mpl::MdbException_t&) {
        if (IsStopRequested()) break;
        throw;
      }
      ++done;
      if (m_legCount != 0) m_progressBase = static_cast<std::int32_t>(done * 100 / m_legCount);
    }
  } catch (const glo::Terminate_t&) {
    // The user's cancel: task threading reports it.
  } catch (...) {
    if (!IsStopRequested()) m_failure = std::current_exception();
  }
  m_stopped = IsStopRequested();
  if (!m_stopped) {
    GetProgressDlg().ShowDone();
    GetProgressDlg().Close();
  }
}

glo::Optional_t<double> AutoRouteBuilder_t::ArrivalCourse(std::size_t via) const {
  if (via == 0) return {};
  const std::size_t from = IndexOfVia(m_route, via - 1);
  const std::size_t to = IndexOfVia(m_route, via);
  std::vector<geo::Position_t> line;
  for (std::size_t i = from; i < to; ++i)
    for (const geo::Position_t& p : m_route.points[i].path.polyline.GetPoints())
      if (line.empty() || !(line.back() == p)) line.push_back(p);
  if (line.size() < 3) return {};
  std::size_t i = line.size() - 2;
  while (i >= 1 && geo::Vector_t(geo::Segment_t(line[i], line.back())).GetDistance() < kMinCourseLeg) --i;
  return geo::Vector_t(geo::Segment_t(line[i], line.back())).GetBearing();
}

void AutoRouteBuilder_t::CalculateLeg(std::size_t via, const glo::Optional_t<double>& heading) {
  const glo::Optional_t<double> arrival = ArrivalCourse(via);
  std::size_t index = IndexOfVia(m_route, via);
  EraseCalculatedPoints(m_route, index);
  const std::size_t nextIndex = index + 1;
  if (nextIndex >= m_route.points.size()) return;
  const vdb::WaypointId_t vKey = m_route.points[index].key;
  const vdb::WaypointId_t wKey = m_route.points[nextIndex].key;
  GetProgressDlg().SetItemText(
      kLegTextControl, glo::FormatString(Text(11158), {vKey.GetName().GetText(), wKey.GetName().GetText()},
                                         kBuilderSource, __LINE__));

  std::size_t last = index;
  mpl::Map_t& basemap = m_mapFactory.GetBaseMap();
  m_maps.Clear();
  try {
    m_maps.Add(basemap.GetMapId(), std::make_unique<mpl::MapReference_t>(basemap));
    const LegRequest_t* vRequest = m_legRequests->Find(via);
    const LegRequest_t* wRequest = m_legRequests->Find(via + 1);
    if (vRequest == nullptr || wRequest == nullptr) throw glo::Assert_t(kBuilderSource, 370);
    if (vRequest->mapId.IsSet() && wRequest->mapId.IsSet()) {
      const vdb::Waypoint_t* v = m_database.FindWaypoint(vKey);
      const vdb::Waypoint_t* w = m_database.FindWaypoint(wKey);
      if (v == nullptr || w == nullptr) throw glo::Assert_t(kBuilderSource, 375);
      // The calculation takes its node numbering from the map it is given:
      // the start's detailed map, whose network the route leaves from (the
      // basemap's bridge network numbers fewer nodes, and the engine
      // refuses the detailed maps under it).
      const mpl::Map_t* startMap = &basemap;
      for (const LegRequest_t* end : {vRequest, wRequest}) {
        if (end->mapId.Get() == 0) continue;
        mpl::MapReference_t& tile = TileInView(m_maps, *m_product, static_cast<std::uint32_t>(end->mapId.Get()), 381);
        if (end == vRequest) startMap = &tile.GetMap();
      }
      const geo::Position_t s = v->position;
      const geo::Position_t e = w->position;

      RouteParameters_t local;
      MDB_route_params* parameters = nullptr;
      if (m_parameters != nullptr) {
        local = CopyRouteParameters(*m_parameters);
        parameters = local.get();
      }
      std::uint8_t headingByte = 0;
      bool headingValid = false;
      std::int32_t extension = 0;
      // In 1/256 turn, rounded half away from zero, modulo a turn.
      const auto toByte = [](double degrees) {
        return static_cast<std::uint8_t>(((std::lround(degrees * 256.0 / 360.0) % 256) + 256) % 256);
      };
      if (heading.IsSet()) {
        headingByte = toByte(heading.Get());
        headingValid = true;
        if (m_hooks != nullptr) {
          extension = static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(m_hooks->GetCalculationExtension()));
          if (parameters != nullptr) parameters->follow_distance = extension;
        }
      } else if (arrival.IsSet()) {
        headingByte = toByte(arrival.Get());
      }
      std::int32_t c = 0;
      if (m_hooks != nullptr) m_hooks->GetCalculationParameter(0, c);
      m_calls.push_back({via, headingValid, headingByte, extension});

      mpl::AutoRoute_t result;
      const auto calculate = [&] {
        struct Calculating_t {
          LegMapSet_t& maps;
          explicit Calculating_t(LegMapSet_t& m) : maps(m) { maps.BeginCalculation(); }
          ~Calculating_t() { maps.EndCalculation(); }
        } calculating(m_maps);
        // The enumeration hands the engine the tiles the leg's end boxes
        // meet; the maps-at-position callback the ones the search reaches
        // between them.
        Calculation()(result, *startMap, via == 0, s.GetLatitude(), s.GetLongitude(), e.GetLatitude(),
                      e.GetLongitude(), parameters, headingValid, headingByte, &NextMapCallback,
                      &MapsAtPositionCallback, &JcvFileCallback, m_maps, &ProgressCallback, this,
                      m_product->GetRecord().routingValue, nullptr, static_cast<std::uint32_t>(c));
      };
      try {
        calculate();
      } catch (const mpl::AutoRoutingMapException_t&) {
        m_mapAreas.clear();
        m_areaCursor = 0;
        try {
          calculate();
        } catch (const mpl::AutoRoutingMapException_t&) {
          result = mpl::AutoRoute_t();
        }
      }
      m_progressBase += m_legCount != 0 ? m_progressSpan / static_cast<std::int32_t>(m_legCount) : 0;
      m_route.startNodeId = result.GetStartNode();
      m_route.stopNodeId = result.GetGoalNode();
      last = BuildLeg(result, index);
    }
  } catch (const fil::MediaUnavailable_t&) {
    // The user declined to insert the map's medium: a direct leg.
  }
  const vdb::WaypointId_t lastKey = m_route.points[last].key;
  m_route.points[last].path = vdb::Path_t(lastKey, wKey, m_database);
  m_route.RecalculateBounds();
}

// ---- Callbacks ----

int NextMapCallback(void* context, int reset, MDB_route_map_item* item, const MDB_rect_type* firstBox,
                    const MDB_rect_type* secondBox, MDB_route_params* parameters) {
  if (context == nullptr || item == nullptr) throw glo::Assert_t(kBuilderSource, 460);
  auto& builder = *static_cast<RouteBuilder_t*>(context);
  LegMapSet_t& maps = builder.GetMapSet();
  mpl::MapFactory_t& factory = maps.GetMapFactory();
  if (!factory.GetBaseMap().IsOpen()) throw glo::Assert_t(kBuilderSource, 464);
  std::vector<MDB_route_map_item>& areas = builder.GetMapAreas();
  std::size_t& cursor = builder.GetAreaCursor();
  if (reset) {
    cursor = 0;
    mpl::Map_t& basemap = factory.GetBaseMap();
    mpl::MapReference_t* reference = maps.FindReference(basemap.GetMapId());
    if (reference == nullptr)
      reference = maps.Add(basemap.GetMapId(), std::make_unique<mpl::MapReference_t>(basemap));
    *item = ItemOf(*reference, 1);
    if (parameters != nullptr) parameters->open_maps = static_cast<std::uint16_t>(LegMapSet_t::kCapacity);
    return 0;
  }
  const auto overlaps = [](const MDB_rect_type& a, const MDB_rect_type* b) {
    return b != nullptr && MDB_rect_overlap(&a, b);
  };
  while (cursor < areas.size()) {
    const MDB_route_map_item area = areas[cursor++];
    if (!overlaps(area.bounds, firstBox) && !overlaps(area.bounds, secondBox)) continue;
    try {
      *item = ItemOf(TileInView(maps, builder.GetProduct(), area.map_id, 487), 0);
      item->bounds = area.bounds;
      return 0;
    } catch (const mpl::Exception_t&) {
      // A map that cannot be opened is left out.
    }
  }
  if (parameters != nullptr) parameters->max_maps = static_cast<std::uint16_t>(areas.size() + 1);
  return 1;
}

std::uint32_t MapsAtPositionCallback(const scposn_type* position, const MDB_route_map_table* inUse,
                                     MDB_route_map_desc* out, std::uint32_t capacity, std::uint16_t productCode,
                                     void* context) {
  if (position == nullptr || inUse == nullptr || out == nullptr || context == nullptr)
    throw glo::Assert_t(kBuilderSource, 505);
  if (capacity == 0) return 0;
  auto& maps = *static_cast<LegMapSet_t*>(context);
  mpl::MapFactory_t& factory = maps.GetMapFactory();
  const geo::Box_t box(position->lat + kLookupHalfSide, position->lat - kLookupHalfSide,
                       position->lon + kLookupHalfSide, position->lon - kLookupHalfSide);
  mpl::MapsInView_t found;
  factory.FindMapsInBox(box, found);
  if (found.empty()) return 0;
  const tdb::Product_t& product = tdb::ProductDir_t::Instance().Find(factory.GetProduct());
  std::uint32_t filled = 0;
  for (const auto& [mapId, area] : found) {
    if (filled >= capacity) break;
    try {
      // A map opened here stays in the set for the leg, whether or not it
      // serves this position: the search asks again and again near a map
      // edge, and opening a map is the costly part.
      mpl::MapReference_t& reference = TileReference(maps, product, mapId, area);
      const mpl::Map_t& map = reference.GetMap();
      if ((map.GetProductKey() & 0xFFFF) != productCode || !Contains(map.GetMapInfo().bounds, *position)) continue;
      bool taken = false;
      for (std::uint16_t s = 0; s < inUse->used && !taken; ++s)
        taken = inUse->slots != nullptr && inUse->slots[s] != nullptr && inUse->slots[s]->map_id == mapId;
      if (taken) continue;
      const MDB_route_map_item item = ItemOf(reference, 0);
      MDB_route_map_desc& d = out[filled];
      if (MDB_route_desc_open(&d, item.data_source, item.name, item.map_id, 0) != 0) continue;
      if (d.node_length == 0) {  // no routing network
        MDB_route_desc_release(&d);
        continue;
      }
      d.bounds = item.bounds;
      d.product_code = item.product_code;
      d.family = item.family;
      ++filled;
    } catch (const mpl::Exception_t&) {
      // A map whose routing description cannot be read is left out.
    }
  }
  return filled;
}

int JcvFileCallback(void* /*context*/, int /*wanted*/, struct MDB_jcv_ctx* /*jcv*/) {
  // The products carry no junction views the program can open.
  return MDB_ABSENT;
}

bool ProgressCallback(std::int32_t phase, const MDB_route_label_pos*, const MDB_route_label_pos*,
                      std::int32_t percent, void* context) {
  auto& builder = *static_cast<RouteBuilder_t*>(context);
  if (builder.IsStopRequested()) return false;
  if (phase == MDB_REPORT_PROGRESS && builder.GetLegCount() != 0)
    builder.GetProgressDlg().SetPosition(builder.GetProgressBase() + (percent * builder.GetProgressSpan() / 100) /
                                                                         static_cast<std::int32_t>(builder.GetLegCount()));
  return true;
}

}  // namespace art
