#pragma once
// The map-set directory file a receiver keeps of the maps it holds.

#include <string>

#include "vdb/VDB_Database.h"

namespace kdx {

// Reads the file into the database, which thereby holds the maps of the set;
// false when the file cannot be opened.
//
// Stand-in until the map-set transfers land (which keep this name): it
// checks that the file opens and adds no map.
bool ReadMapSetDirectory(const std::wstring& path, vdb::Database_t& database);

}  // namespace kdx
