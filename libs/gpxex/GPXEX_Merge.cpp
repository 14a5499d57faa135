/*
 * Stores waypoints in a database that may already hold one under the same key, and turns link
 * texts into URI values. Both InsertOrMergeWaypoint overloads run StoreOrMerge and differ only in
 * whether the record is copied or moved. Callers must go on with the key left in the entry, since
 * a merge or a clash can change it.
 */
#include "gpxex/GPXEX_Merge.h"

#include <algorithm>
#include <utility>

#include <xercesc/util/XMLUri.hpp>

#include "glo/GLO_Uri.h"
#include "gpxex/impl/GPXEX_Bindings.h"
#include "vdb/records/VDB_WaypointType.h"
#include "xml/XML_PlatformGuard.h"

namespace gpxex {

namespace {

bool IsUserWaypointType(std::int32_t type) {
  return type == vdb::WaypointType_t::kUserWaypoint || type == vdb::WaypointType_t::kPhoto;
}
bool IsMapWaypointType(std::int32_t type) {
  return type >= vdb::WaypointType_t::kMapPoint && type <= vdb::WaypointType_t::kMapLine;
}

// Both kinds of storing: the record moved into the database when take is
// set, else copied.
void StoreOrMerge(vdb::Database_t& database, WaypointEntry_t& entry, bool take) {
  auto insert = [&database, &entry, take] {
    if (take)
      database.InsertWaypoint(entry.key, std::move(entry.record));
    else
      database.InsertWaypoint(entry.key, entry.record);
  };
  const auto& waypoints = database.GetWaypoints();
  const auto stored = waypoints.find(entry.key);
  if (stored == waypoints.end()) {
    insert();
    return;
  }
  // A copy, since ChangeWaypointKey alters the map that holds the original.
  const vdb::WaypointId_t storedKey = stored->first;
  const bool userOverMap = IsUserWaypointType(entry.key.type) && IsMapWaypointType(storedKey.type);
  if (entry.record == stored->second) {
    if (userOverMap) {
      // The stored record stays and only its key becomes the user's; in the opposite case below
      // the entry takes on the stored user key instead.
      database.ChangeWaypointKey(storedKey, entry.key);
    } else if (IsMapWaypointType(entry.key.type) && IsUserWaypointType(storedKey.type)) {
      entry.key = storedKey;
    }
    return;
  }
  if (userOverMap) {
    vdb::WaypointId_t moved = storedKey;
    database.MakeDistinctWaypointId(moved);
    // The stored waypoint has to give up its key before the insert below can use it.
    database.ChangeWaypointKey(storedKey, moved);
  } else {
    database.MakeDistinctWaypointId(entry.key);
  }
  insert();
}

}  // namespace

void InsertOrMergeWaypoint(vdb::Database_t& database, WaypointEntry_t& entry) { StoreOrMerge(database, entry, false); }

void InsertOrMergeWaypoint(vdb::Database_t& database, WaypointEntry_t&& entry) { StoreOrMerge(database, entry, true); }

namespace {

// Xerces' own check, as the schema type anyURI has it: relative references
// valid, blanks not.
bool IsValidLinkUri(const std::wstring& text) {
  const xml::PlatformGuard_t guard;
  const std::u16string utf16 = impl::ToUtf16(text);
  // The first flag tells Xerces that there is a base URI, which lets relative references pass; the
  // last one refuses blanks.
  return XERCES_CPP_NAMESPACE::XMLUri::isValidURI(true, reinterpret_cast<const XMLCh*>(utf16.c_str()), false);
}

}  // namespace

glo::Optional_t<std::wstring> MakeLinkUri(const std::wstring& text) {
  if (text.empty()) return {};
  // Tried first so that a link already valid keeps its exact text.
  if (IsValidLinkUri(text)) return text;
  std::wstring slashes = text;
  std::replace(slashes.begin(), slashes.end(), L'\\', L'/');
  const std::wstring escaped = glo::FilePathToUri(slashes);
  if (IsValidLinkUri(escaped)) return escaped;
  return {};
}

}  // namespace gpxex
