// Reads the bytes as a user-data file into a fresh database, as they are and
// with the checksum the header's footer offset names made right, so that
// mutations reach the lists behind the checksum. Every input
// must end in a database or a clear error (a damaged or newer file, a
// waypoint file with a latitude out of range), never in a failed internal
// check, a read beyond the data or an allocation or loop the data cannot
// pay for. What was read is written as all four files again, and those
// must read back.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <vector>

#include "fil/FIL_MemoryFile.h"
#include "glo/GLO_Exception.h"
#include "rez/REZ_Exception.h"
#include "rez/REZ_FileReader.h"
#include "rez/REZ_FileWriter.h"
#include "win/WIN_ResourceModule.h"

namespace {

using RezWriteOp_t = void (rez::FileWriter_t::*)(fil::FileIntf_t&, thr::Progress_t&);

std::vector<std::uint8_t> WriteAgain(const vdb::Database_t& database, RezWriteOp_t op) {
  fil::MemoryFile_t file;
  thr::Progress_t progress;
  rez::FileWriter_t writer(database);
  (writer.*op)(file, progress);
  return file.GetBytes();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Nameless tracks take the program's text "Track".
  win::SetResourceModule(nullptr);
  return 0;
}

namespace {

void ReadAndWriteAgain(const std::vector<std::uint8_t>& bytes) {
  vdb::Database_t database(vdb::Name_t(L"WPT"), 30);
  try {
    fil::MemoryFile_t file(bytes);
    thr::Progress_t progress;
    rez::FileReader_t(database).Read(file, progress);
  } catch (const rez::Exception_t&) {
    return;
  } catch (const glo::OutOfRange_t&) {
    return;
  }
  vdb::Database_t copy(vdb::Name_t(L"WPT"), 30);
  rez::FileReader_t reader(copy);
  for (RezWriteOp_t op : {&rez::FileWriter_t::WriteProximityWaypoints, &rez::FileWriter_t::WriteWaypoints,
                          &rez::FileWriter_t::WriteRoutes, &rez::FileWriter_t::WriteTracks}) {
    const std::vector<std::uint8_t> again = WriteAgain(database, op);
    fil::MemoryFile_t file(again);
    thr::Progress_t progress;
    try {
      reader.Read(file, progress);
    } catch (const glo::Exception_t&) {
      std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> bytes(data, data + size);
  ReadAndWriteAgain(bytes);
  if (size < 15) return 0;
  std::uint32_t footer = 0;
  std::memcpy(&footer, data + 2, 4);
  if (footer > size || size - footer < 10) return 0;
  std::uint32_t sum = 0;
  for (std::uint32_t i = 0; i < footer; ++i) sum += data[i];
  std::memcpy(bytes.data() + footer + 6, &sum, 4);
  if (!std::equal(bytes.begin(), bytes.end(), data)) ReadAndWriteAgain(bytes);
  return 0;
}
