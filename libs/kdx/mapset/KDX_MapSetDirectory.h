#pragma once
// The map-set directory file "VARDENTI.VDT" that every map image built for a
// device carries: what the set holds and what it is called. It is a
// sequence of old-style records (type letter, u16 length, payload), all L
// records, then P, V and F; numbers little-endian, texts NUL-terminated in a
// narrow code page:
//   L (one per tile)    u32 product key, u32 region id, product name, tile
//                       name, area name (product's code page), u32 map ids,
//                       u32 0
//   P (one per product) u32 product key, u16 product value, u32 complete
//   V (the set's name)  name (the user's ANSI code page), u8 automatic
//   F (one per product) u32 product key, product name (product's code page)

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "bin/BIN_istream.h"
#include "bin/BIN_oldrecord.h"
#include "bin/BIN_ostream.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/records/VDB_Map.h"
#include "vdb/records/VDB_VolumeLabel.h"

namespace kdx {

constexpr const wchar_t* kMapSetDirectoryName = L"VARDENTI.VDT";

// What the L and F records need of an installed product.
struct DirectoryProduct_t {
  unsigned codePage = 1252;
  std::wstring name;
};
using DirectoryProducts_t = std::map<std::uint32_t, DirectoryProduct_t>;

// The installed product's entry (tdb::ProductDir_t's not-found error for a
// key that is not installed).
DirectoryProduct_t GetDirectoryProduct(std::uint32_t productKey);

// One record each; a text too long for a record raises glo::OutOfRange_t.
void WriteMapRecord(bin::ostream& s, const vdb::Map_t& map, const std::vector<std::uint32_t>& mapIds,
                    unsigned codePage);
void WriteProductRecord(bin::ostream& s, std::uint32_t productKey, std::uint16_t productValue, bool complete);
void WriteNameRecord(bin::ostream& s, const vdb::VolumeLabel_t& name);
void WriteProductNameRecord(bin::ostream& s, std::uint32_t productKey, const DirectoryProduct_t& product);

// Read the payload of one L or V record into the map or name; false (and
// the target as it was) when the record is too short for it. An L record's
// texts are decoded in the code page of the installed product of its key,
// else in the user's ANSI code page.
bool ReadVdtMapRecord(bin::oldrecord_t& record, vdb::Map_t& map);
bool ReadVdtNameRecord(bin::oldrecord_t& record, vdb::VolumeLabel_t& name);

// Reads the maps and the name of the stream into the database, with its
// undo journal detached (nothing read is journaled). A damaged, cut or
// empty file leaves the database without maps and is not reported; a map
// whose key the database holds already raises vdb::KeyExists_t.
void ReadVdtStream(bin::istream& s, vdb::Database_t& database);
// The same from a file; false (the database untouched) when it cannot be
// opened.
bool ReadVdtFile(const std::wstring& path, vdb::Database_t& database);

}  // namespace kdx
