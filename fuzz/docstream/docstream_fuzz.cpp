// Reads the bytes as a document stream into a fresh database. Every input
// must end in a database or a clear error (a damaged stream, a header record
// of the wrong type), never in a failed internal check, a read beyond the
// data or an allocation the data cannot fill. A stream that reads is written
// again and must read back.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "doc/DOC_Info.h"
#include "vdb/doc/VDB_DocStream.h"

namespace {
vdb::Database_t FreshDatabase() { return vdb::Database_t(vdb::Name_t(L""), 32); }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vdb::Database_t database = FreshDatabase();
  vdb::DocReadResult_t result;
  try {
    result = vdb::ReadDocumentBytes(data, size, database);
  } catch (const vdb::BadStream_t&) {
    return 0;
  } catch (const doc::InvalidRecordTypeException_t&) {
    return 0;
  }
  // The program writes format versions from 105 on.
  if (!vdb::IsReadableDocInfo(result.info) || result.info.formatVersion < vdb::kFormatVersionVdt) return 0;
  const std::vector<std::uint8_t> again = vdb::WriteDocumentBytes(database, result.info);
  vdb::Database_t copy = FreshDatabase();
  try {
    vdb::ReadDocumentBytes(again.data(), again.size(), copy);
  } catch (const vdb::BadStream_t&) {
    std::abort();
  }
  return 0;
}
