/*
 * Reads a LOC file into bound objects and copies its waypoints into a database. The constructor
 * validates and keeps the tree, AddToDatabase turns each waypoint into a record and a key, and
 * StoreWaypoint settles clashes of names.
 */
#include "loc/LOC_Document.h"

#include <mutex>

#include "loc/LOC_Binding.h"
#include "vdb/database/VDB_Database.h"
#include "vdres/CustomResources_loc.h"
#include "xml/XML_Streams.h"

namespace loc {

namespace {
constexpr std::int32_t kLocSchema = 10600;
}  // namespace

xml::SchemaMap_t MakeSchemaLocations() {
  // The resources have to be registered before the schema is looked up by number, and once per
  // process is enough, even with several threads.
  static std::once_flag registered;
  std::call_once(registered, vdres::RegisterCustomResources_loc);
  return xml::MakeSchemaMap<loc1::Loc_t>(L"", kLocSchema);
}

Document_t::Document_t(const std::wstring& path) {
  xml::IFileStream_t stream(path);
  // Has to come before Read, which validates against these schemas.
  stream.AddSchemaLocations(MakeSchemaLocations());
  m_root.Read(stream);
  // Points into the tree that m_root owns, and is null when the root has another class.
  m_loc = dynamic_cast<const loc1::Loc_t*>(m_root.Get());
  if (!m_loc) throw InvalidLocFile_t(__FILE__, __LINE__);
}

Document_t::~Document_t() = default;

void Document_t::AddToDatabase(vdb::Database_t& database) const {
  glo::Assert(m_loc != nullptr, __FILE__, __LINE__);
  for (const loc1::Waypoint_t& waypoint : m_loc->waypoints) {
    vdb::Waypoint_t record;
    record.SetComment(waypoint.name.Get());
    record.position.SetLatitude(waypoint.coord.lat.Get());
    record.position.SetLongitude(waypoint.coord.lon.Get());
    // The first Get unwraps the optional, the second returns the link's address. The link's text
    // isn't imported.
    if (waypoint.link.IsSet()) record.SetLinks({waypoint.link.Get().Get()});
    vdb::WaypointId_t key;
    // A name without id is named by its text, and a blank one by the
    // database, rather than stored without a name.
    const vdb::Name_t name(waypoint.name.id.IsSet() ? waypoint.name.id.Get().Get() : waypoint.name.Get());
    if (waypoint.name.id.IsSet() || !name.GetText().empty())
      key.SetName(name);
    else
      database.AssignNewWaypointName(key);
    StoreWaypoint(database, key, record);
  }
}

void Document_t::StoreWaypoint(vdb::Database_t& database, vdb::WaypointId_t key, const vdb::Waypoint_t& record) {
  const auto& waypoints = database.GetWaypoints();
  const auto stored = waypoints.find(key);
  if (stored != waypoints.end()) {
    if (stored->second == record) return;
    // A copy, because changing the key below would affect the stored entry it comes from.
    const vdb::WaypointId_t storedKey = stored->first;
    if (storedKey.type >= vdb::WaypointType_t::kMapPoint && storedKey.type <= vdb::WaypointType_t::kMapLine) {
      vdb::WaypointId_t moved = storedKey;
      database.MakeDistinctWaypointId(moved);
      database.ChangeWaypointKey(storedKey, moved);
    } else {
      // Here the new waypoint gives way: with GC2 already stored at latitude 1, a GC2 at 1.5 gets
      // another name.
      database.MakeDistinctWaypointId(key);
    }
  }
  database.InsertWaypoint(key, record);
}

}  // namespace loc
