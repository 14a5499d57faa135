#pragma once
// The engine's file callbacks over maps databases. Every open map holds one
// user handle: the database its subfiles come from, a folder for files
// opened by path, and its product family. The handle's platform record is
// what the engine is given; its callbacks open files of the database into
// the engine's slots as ops tables over fil::FileIntf_t.
//
// Result conventions are the engine's: 0 success, 1 failure; seek answers
// the new position or -1, tell the position, size the length. Ordinary file
// failures become results; an unavailable medium (the user cancelled the
// insert-the-disk prompt), a structured exception and a failed check pass
// through the engine to its caller.

#include <cstdint>
#include <string>

#include "fil/FIL_FileIntf.h"
#include "glo/GLO_SmartPtr.h"
#include "mpl/MDB_pub_lib_eplt.h"
#include "mpl/MPL_MapsDatabase.h"

struct MDB_user_hndl_type_struct : public glo::RefCounter_t {
  MDB_user_hndl_type_struct();
  MDB_user_hndl_type_struct(const MDB_user_hndl_type_struct&) = delete;
  MDB_user_hndl_type_struct& operator=(const MDB_user_hndl_type_struct&) = delete;

  mpl::MapsDatabase_t database;
  std::wstring directory;  // ends with its separator
  std::uint16_t familyId = 0;
  // Handed to the engine; user_data is this handle.
  MDB_platform_type platform;
};

// The database's file of that name into the empty slot: 0, or 1 for a null
// or occupied slot, an unknown name or a failed open.
int MDB_file_open_db(MDB_user_hndl_type_struct* handle, MDB_file_hndl_type* slot, const char* name);
bool MDB_db_uses_combined_file(const MDB_user_hndl_type_struct* handle);
// The user handle whose platform record the engine was given; null for a
// platform of another kind (files from memory in tests and tools).
MDB_user_hndl_type_struct* MDB_handle_of_platform(const MDB_platform_type* platform);

namespace mpl {
// Places the file into the empty slot as an engine file; the slot owns it.
void AdoptEngineFile(MDB_file_hndl_type* slot, const glo::SmartPtr_t<fil::FileIntf_t>& file);
}  // namespace mpl
