// Arbitrary bytes as a map-set directory file read into a fresh database:
// every path ends with the maps read or none (a damaged file), or with the
// database's refusal of a map it holds already; the journal is attached
// again whatever happened, and no map without ids of zero is taken.
#include <cstdint>
#include <cstdlib>

#include "bin/BIN_memstream.h"
#include "jnl/JNL_Journal.h"
#include "kdx/mapset/KDX_MapSetDirectory.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/records/VDB_Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  bin::imemstream in(data, size);
  vdb::Database_t database(vdb::Name_t(L""), 32);
  jnl::Journal_t journal;
  database.SetJournal(&journal);
  try {
    kdx::ReadVdtStream(in, database);
  } catch (const vdb::KeyExists_t&) {
  }
  if (database.GetJournal() != &journal || !journal.IsEmpty()) std::abort();
  for (const vdb::Map_t& map : database.GetMaps())
    for (std::uint32_t id : map.mapIds)
      if (id == 0) std::abort();
  database.SetJournal(nullptr);
  return 0;
}
