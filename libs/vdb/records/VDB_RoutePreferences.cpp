/*
 * Stores and streams the settings for route calculation together with two lists of avoidances, by
 * area and by road. RoutePreferences_t writes its own fields, then the lists, where a road entry
 * holds a list of links in turn; Read takes everything in the same order. The readers fill a
 * temporary and assign it while the stream is still good, so a failure leaves the target as it
 * was. Streaming at a format version below 109 throws, so callers test the version first, as
 * Route_t does.
 */
#include "vdb/records/VDB_RoutePreferences.h"

#include <algorithm>

#include "bin/BIN_ostream.h"
#include "geo/GEO_Stream.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_NoCase.h"
#include "mat/MAT_UnitConverter.h"
#include "mat/MAT_Units.h"
#include "vdb/records/VDB_StreamForms.h"

namespace vdb {

namespace {
constexpr std::uint16_t kFormatVersionPreferences = 109;
// Versions 109 to 111 end after the avoidance lists; from 112 the viapoint fields follow.
constexpr std::uint16_t kFormatVersionViapoints = 112;

// The least bytes of a list element, for the count checks: an empty name
// and an empty box; a road avoidance with empty name, polyline and links.
constexpr std::uint32_t kMinAreaBytes = 2;
// Name 1, product 4, start and stop 9 each, polyline 4 and link count 4 make 31 bytes. It has to
// stay a true minimum: set higher than the smallest real entry, it would make the count check
// wrong for good lists.
constexpr std::uint32_t kMinRoadBytes = 1 + 4 + 9 + 9 + 4 + 4;
constexpr std::uint32_t kMinLinkBytes = 16;

// Guards against a caller that streams at a version without preferences; source and line go into
// the exception to tell which one it was.
void CheckVersion(const DocContext_t& context, const char* source, unsigned line) {
  if (context.GetFormatVersion() < kFormatVersionPreferences) throw glo::Assert_t(source, line);
}

// Reads a counted list into a fresh vector and hands it over only when every
// element was read.
template <class T, class ReadOne>
void ReadWholeList(DocContext_t& context, std::vector<T>& target, std::uint32_t minBytes, ReadOne readOne) {
  // A stream that has already failed leaves the target untouched, as does a failure at the count
  // or at an element. A count of zero, however, succeeds and empties the target.
  bin::istream& in = context.GetInput();
  if (!in.good()) return;
  const std::uint32_t count = ReadCount(context, minBytes);
  if (!in.good()) return;
  // No room is reserved from the count, which comes from the document: the list grows as elements
  // really arrive.
  std::vector<T> list;
  for (std::uint32_t i = 0; i < count; ++i) {
    T element{};
    readOne(element);
    if (!in.good()) return;
    list.push_back(std::move(element));
  }
  target = std::move(list);
}

// One large distance unit of the current settings, in base units. It is asked for anew by each
// default-made RoutePreferences_t, so objects made before and after a change of units can differ.
double DefaultViapointDistance() {
  try {
    return mat::GetUnitSettings().GetDistanceConverter().LargeToBase(1.0);
  } catch (const std::exception&) {
    // Unit settings that cannot be read must not stop a route from loading.
    return 1000.0;
  }
}

// Any byte other than 0 counts as true, though Write sends 1.
bool ReadBool(bin::istream& in) {
  std::uint8_t value = 0;
  in >> value;
  return value != 0;
}
}  // namespace

// ---------------------------------------------------------------------------

void RouteAvoidance_t::Write(DocContext_t& context) const {
  CheckVersion(context, "VDB_RouteAvoidance", 77);
  context.GetOutput() << mapId << linkId << startNodeId << stopNodeId;
}

void RouteAvoidance_t::Read(DocContext_t& context) {
  CheckVersion(context, "VDB_RouteAvoidance", 52);
  RouteAvoidance_t link;
  bin::istream& in = context.GetInput();
  in >> link.mapId >> link.linkId >> link.startNodeId >> link.stopNodeId;
  if (in.good()) *this = link;
}

void WriteRouteAvoidanceList(DocContext_t& context, const RouteAvoidanceList_t& list) {
  CheckVersion(context, "VDB_RouteAvoidanceList", 58);
  context.GetOutput() << static_cast<std::uint32_t>(list.size());
  for (const RouteAvoidance_t& link : list) link.Write(context);
}

void ReadRouteAvoidanceList(DocContext_t& context, RouteAvoidanceList_t& list) {
  CheckVersion(context, "VDB_RouteAvoidanceList", 22);
  ReadWholeList(context, list, kMinLinkBytes, [&](RouteAvoidance_t& link) { link.Read(context); });
}

// ---------------------------------------------------------------------------

RouteAreaAvoidances_t::RouteAreaAvoidances_t(const RouteAreaAvoidancesIntf_t& other) {
  for (std::size_t i = 0; i < other.GetCount(); ++i) m_entries.push_back(other.GetBox(i));
}

void RouteAreaAvoidances_t::Write(DocContext_t& context) const {
  CheckVersion(context, "VDB_RouteAreaAvoidances", 129);
  bin::ostream& out = context.GetOutput();
  out << static_cast<std::uint32_t>(m_entries.size());
  for (const AreaAvoidance_t& entry : m_entries) {
    WriteText(entry.name, context);
    geo::WriteBox(out, context.GetDataVersion(), entry.box);
  }
}

void RouteAreaAvoidances_t::Read(DocContext_t& context) {
  CheckVersion(context, "VDB_RouteAreaAvoidances", 81);
  ReadWholeList(context, m_entries, kMinAreaBytes, [&](AreaAvoidance_t& entry) {
    ReadText(entry.name, context);
    geo::ReadBox(context.GetInput(), context.GetDataVersion(), entry.box);
  });
}

// ---------------------------------------------------------------------------

RouteAvoidances_t::RouteAvoidances_t(const RouteAvoidancesIntf_t& other) {
  for (std::size_t i = 0; i < other.GetCount(); ++i) m_entries.push_back(other.GetAvoidance(i));
}

// Finds the first entry whose name matches without regard to case. Remove, Contains and Rename all
// go through it, so they agree on which names are the same.
std::vector<RoadAvoidance_t>::iterator RouteAvoidances_t::Find(const std::wstring& name) {
  const glo::NoCaseEqual_t equal;
  return std::find_if(m_entries.begin(), m_entries.end(),
                      [&](const RoadAvoidance_t& entry) { return equal(entry.name, name); });
}

bool RouteAvoidances_t::Remove(const std::wstring& name) {
  auto it = Find(name);
  if (it == m_entries.end()) return false;
  m_entries.erase(it);
  return true;
}

bool RouteAvoidances_t::Contains(const std::wstring& name) const {
  // Find changes nothing; it is non-const because the iterator it returns allows changes. The cast
  // relies on that staying so.
  return const_cast<RouteAvoidances_t*>(this)->Find(name) != m_entries.end();
}

// Adds at the end without looking for the name. Where a name occurs twice, the lookups by name
// reach the earlier entry until it is removed or renamed; call Contains first to keep names
// distinct.
void RouteAvoidances_t::Add(const std::wstring& name, std::uint32_t productId, const geo::Position_t& start,
                            const geo::Position_t& stop, const geo::Polyline_t& polyline,
                            const RouteAvoidanceList_t& links) {
  m_entries.push_back({name, productId, start, stop, polyline, links});
}

std::wstring RouteAvoidances_t::GetName(std::size_t index) const {
  if (index >= m_entries.size()) throw glo::Assert_t("VDB_RouteAvoidances", 121);
  return m_entries[index].name;
}

// Returns a copy, so changing it does not touch the list. An index at or past the count throws,
// unlike the lookups by name, which answer false for an unknown name.
RoadAvoidance_t RouteAvoidances_t::GetAvoidance(std::size_t index) const {
  if (index >= m_entries.size()) throw glo::Assert_t("VDB_RouteAvoidances", 133);
  return m_entries[index];
}

// The new name is not compared with the other entries. A change of case alone works: "main" finds
// the entry "Main" and can turn it into "MAIN".
bool RouteAvoidances_t::Rename(const std::wstring& oldName, const std::wstring& newName) {
  auto it = Find(oldName);
  if (it == m_entries.end()) return false;
  it->name = newName;
  return true;
}

void RouteAvoidances_t::Write(DocContext_t& context) const {
  CheckVersion(context, "VDB_RouteAvoidances", 229);
  bin::ostream& out = context.GetOutput();
  const unsigned dataVersion = context.GetDataVersion();
  out << static_cast<std::uint32_t>(m_entries.size());
  for (const RoadAvoidance_t& entry : m_entries) {
    WriteText(entry.name, context);
    out << entry.productId;
    geo::WritePosition(out, dataVersion, entry.start);
    geo::WritePosition(out, dataVersion, entry.stop);
    geo::WritePolyline(out, dataVersion, entry.polyline);
    WriteRouteAvoidanceList(context, entry.links);
  }
}

void RouteAvoidances_t::Read(DocContext_t& context) {
  CheckVersion(context, "VDB_RouteAvoidances", 145);
  bin::istream& in = context.GetInput();
  const unsigned dataVersion = context.GetDataVersion();
  ReadWholeList(context, m_entries, kMinRoadBytes, [&](RoadAvoidance_t& entry) {
    ReadText(entry.name, context);
    in >> entry.productId;
    geo::ReadPosition(in, dataVersion, entry.start);
    geo::ReadPosition(in, dataVersion, entry.stop);
    geo::ReadPolyline(in, dataVersion, entry.polyline);
    // A failure among the links fails the stream, so ReadWholeList drops this road and the whole
    // outer list with it.
    ReadRouteAvoidanceList(context, entry.links);
  });
}

// ---------------------------------------------------------------------------

RoutePreferences_t::RoutePreferences_t() : m_viapointDistance(DefaultViapointDistance()) {}

// The avoidance lists are not among the arguments and start empty.
RoutePreferences_t::RoutePreferences_t(bool avoidTollRoads, bool avoidUnpavedRoads, bool avoidUTurns,
                                       bool avoidCarpoolLanes, bool avoidFerries, bool avoidSeasonalClosures,
                                       bool useAutoroute, CalcType_t calcType, std::uint8_t vehicleType,
                                       RoadPref_t roadsPref, const std::array<double, kSpeedCount>& speeds,
                                       ViapointCreateMethod_t viapointMethod, double viapointDistance,
                                       std::int32_t viapointCount)
    : m_avoidTollRoads(avoidTollRoads),
      m_avoidUnpavedRoads(avoidUnpavedRoads),
      m_avoidUTurns(avoidUTurns),
      m_avoidCarpoolLanes(avoidCarpoolLanes),
      m_avoidFerries(avoidFerries),
      m_avoidSeasonalClosures(avoidSeasonalClosures),
      m_useAutoroute(useAutoroute),
      m_calcType(calcType),
      m_vehicleType(vehicleType),
      m_roadsPref(roadsPref),
      m_speeds(speeds),
      m_viapointMethod(viapointMethod),
      m_viapointDistance(viapointDistance),
      m_viapointCount(viapointCount) {}

// Copies through the interface, so the source can be another implementation of it;
// Route_t::SetPreferences relies on this. The speeds are fetched one by one in the body, as the
// interface gives them by index.
RoutePreferences_t::RoutePreferences_t(const RoutePreferencesIntf_t& other)
    : m_avoidTollRoads(other.GetAvoidTollRoads()),
      m_avoidUnpavedRoads(other.GetAvoidUnpavedRoads()),
      m_avoidUTurns(other.GetAvoidUTurns()),
      m_avoidCarpoolLanes(other.GetAvoidCarpoolLanes()),
      m_avoidFerries(other.GetAvoidFerries()),
      m_avoidSeasonalClosures(other.GetAvoidSeasonalClosures()),
      m_useAutoroute(other.GetUseAutoroute()),
      m_calcType(other.GetCalcType()),
      m_vehicleType(other.GetVehicleType()),
      m_roadsPref(other.GetRoadsPref()),
      m_viapointMethod(other.GetViapointCreateMethod()),
      m_viapointDistance(other.GetViapointCreateDistance()),
      m_viapointCount(other.GetViapointCreateCount()),
      m_areaAvoidances(other.GetAreaAvoidances()),
      m_avoidances(other.GetAvoidances()) {
  for (std::size_t i = 0; i < kSpeedCount; ++i) m_speeds[i] = other.GetCustomSpeed(i);
}

void RoutePreferences_t::SetCustomSpeed(std::size_t index, double value) {
  if (index >= kSpeedCount) throw glo::Assert_t("VDB_RoutePreferences", 172);
  m_speeds[index] = value;
}

double RoutePreferences_t::GetCustomSpeed(std::size_t index) const {
  if (index >= kSpeedCount) throw glo::Assert_t("VDB_RoutePreferences", 141);
  return m_speeds[index];
}

void RoutePreferences_t::Write(DocContext_t& context) const {
  CheckVersion(context, "VDB_RoutePreferences", 250);
  bin::ostream& out = context.GetOutput();
  // The order of the flags is part of the format: the pointer list in Read must name the same ones
  // in the same order.
  for (bool flag : {m_avoidTollRoads, m_avoidUnpavedRoads, m_avoidUTurns, m_avoidCarpoolLanes, m_avoidFerries,
                    m_avoidSeasonalClosures, m_useAutoroute})
    out << std::uint8_t{flag ? std::uint8_t{1} : std::uint8_t{0}};
  out << static_cast<std::uint32_t>(m_calcType) << m_vehicleType << static_cast<std::uint32_t>(m_roadsPref);
  for (double speed : m_speeds) out << speed;
  m_areaAvoidances.Write(context);
  m_avoidances.Write(context);
  // The zero holds a reserved place between distance and count, which Read takes in and ignores.
  if (context.GetFormatVersion() >= kFormatVersionViapoints)
    out << static_cast<std::uint32_t>(m_viapointMethod) << m_viapointDistance << std::uint32_t{0}
        << static_cast<std::uint32_t>(m_viapointCount);
}

void RoutePreferences_t::Read(DocContext_t& context) {
  CheckVersion(context, "VDB_RoutePreferences", 184);
  bin::istream& in = context.GetInput();
  if (!in.good()) return;
  // Starts from the defaults, which the viapoint fields keep at versions 109 to 111, the distance
  // coming from DefaultViapointDistance.
  RoutePreferences_t p;
  for (bool* flag : {&p.m_avoidTollRoads, &p.m_avoidUnpavedRoads, &p.m_avoidUTurns, &p.m_avoidCarpoolLanes,
                     &p.m_avoidFerries, &p.m_avoidSeasonalClosures, &p.m_useAutoroute})
    *flag = ReadBool(in);
  std::uint32_t calcType = 0, roadsPref = 0;
  in >> calcType >> p.m_vehicleType >> roadsPref;
  p.m_calcType = static_cast<CalcType_t>(calcType);
  // A number outside the range is moved to a limit instead of failing the read, so the other
  // preferences still load.
  p.m_roadsPref = std::clamp(static_cast<RoadPref_t>(roadsPref), kMinRoadsPref, kMaxRoadsPref);
  for (double& speed : p.m_speeds) in >> speed;
  p.m_areaAvoidances.Read(context);
  p.m_avoidances.Read(context);
  if (context.GetFormatVersion() >= kFormatVersionViapoints) {
    std::uint32_t method = 0, reserved = 0, count = 0;
    in >> method >> p.m_viapointDistance >> reserved >> count;
    p.m_viapointMethod = static_cast<ViapointCreateMethod_t>(method);
    p.m_viapointCount = static_cast<std::int32_t>(count);
  }
  // One test covers all the reads above, lists included; after a failure the old preferences stay.
  if (in.good()) *this = p;
}

}  // namespace vdb
