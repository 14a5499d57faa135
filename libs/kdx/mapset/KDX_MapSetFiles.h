#pragma once
// The families' files that go into a map set beside the tiles: search
// indexes (".MDR", their ".SRT" sort table and a second index ".MD2") and
// traffic files (".TRF") cut down to the chosen maps, written to temporary
// files, and the families' type files as they are installed.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tdb/TDB_Family.h"
#include "thr/THR_CancelRequested.h"
#include "thr/THR_Progress.h"
#include "vdb/database/VDB_Database.h"

namespace kdx {

// Family id -> the map ids that the family's map index gives the selected
// tiles, tile after tile in the database's order and each tile's in index
// order. Tiles of families without a map index add nothing. A cancel raises
// glo::ExitThread_t.
using FamilyMapIds_t = std::map<std::uint16_t, std::vector<std::uint32_t>>;
FamilyMapIds_t GroupMapIdsByFamily(const vdb::Database_t& database, thr::CancelRequested_t& cancel);
// The non-zero family ids of the selected tiles.
std::set<std::uint16_t> CollectFamilyIds(const vdb::Database_t& database, thr::CancelRequested_t& cancel);

// The installed family of a selected tile; one the directory lacks is a
// failed check at the caller's source line.
const tdb::Family_t& FamilyOf(std::uint16_t familyId, const char* sourceFile, unsigned line);

// A number in eight decimal digits, the stem of the files of a family
// ("00000012") or of a tile's image.
std::wstring EightDigitStem(std::uint32_t number);
inline std::wstring FamilyFileStem(std::uint16_t familyId) { return EightDigitStem(familyId); }
// The application's temporary folder + "KdxIndexBuilder/".
std::wstring GetIndexBuilderFolder();

// Each returns the paths it wrote, in order. The index folder is emptied
// first. A cancel while the trimmers run raises glo::Terminate_t; a family
// that is not installed, or names a search index without an index file, is
// a failed check; the trimmers' failures raise glo::Exception_t (a second
// index that cannot be built is left out). Files written before a failure
// stay for the caller's next run to clear.
std::vector<std::wstring> BuildIndexFiles(thr::Progress_t& progress, thr::CancelRequested_t& cancel,
                                          const vdb::Database_t& database);
std::vector<std::wstring> BuildTrafficFiles(thr::Progress_t& progress, thr::CancelRequested_t& cancel,
                                            const vdb::Database_t& database);
// The installed type files of the families, not copied.
std::vector<std::wstring> BuildTypeFileList(thr::CancelRequested_t& cancel, const vdb::Database_t& database);

}  // namespace kdx
