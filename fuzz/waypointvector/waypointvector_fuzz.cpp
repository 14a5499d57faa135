// Reads the bytes as a "Waypoints" clipboard stream into an empty database.
// Every read must end in a list or a clear failure (bad clipboard data, a
// damaged stream) that leaves the database empty, never in a read beyond
// the data, a long loop or an allocation the data cannot fill. A list that
// reads well names only waypoints the database then holds.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "VD_WaypointVector.h"
#include "glo/GLO_Exception.h"
#include "vdb/records/VDB_DocErrors.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string stream(reinterpret_cast<const char*>(data), size);
  vdb::Database_t database(vdb::Name_t(L""), 32);
  try {
    const vd::WaypointKeys_t keys = vd::ReadWaypointVectorStream(stream, database);
    if (keys.empty()) std::abort();
    for (const vdb::WaypointId_t& key : keys) {
      if (!database.HasWaypoint(key)) std::abort();
    }
  } catch (const vdb::BadClipboardData_t&) {
    if (!database.GetWaypoints().empty()) std::abort();
  } catch (const vdb::BadStream_t&) {
    if (!database.GetWaypoints().empty()) std::abort();
  } catch (const glo::OutOfRange_t&) {
    // A stored time beyond what the calendar functions take: a clear error.
    if (!database.GetWaypoints().empty()) std::abort();
  }
  return 0;
}
