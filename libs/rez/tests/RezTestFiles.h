#pragma once
// Small user-data files for the tests, made by the writer or put together
// field by field, and the database helpers the tests share.

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fil/FIL_MemoryFile.h"
#include "rez/REZ_FileReader.h"
#include "rez/REZ_FileWriter.h"
#include "rez/impl/REZ_Bytes.h"
#include "rez/impl/REZ_DescriptorTables.h"
#include "thr/THR_Progress.h"
#include "vdb/database/VDB_Database.h"

namespace reztest {

using Bytes_t = std::vector<std::uint8_t>;
using WriteOp_t = void (rez::FileWriter_t::*)(fil::FileIntf_t&, thr::Progress_t&);

inline std::unique_ptr<vdb::Database_t> NewDatabase() {
  return std::make_unique<vdb::Database_t>(vdb::Name_t(L"WPT"), 30);
}

inline Bytes_t WriteFile(const vdb::Database_t& database, WriteOp_t op) {
  fil::MemoryFile_t file;
  thr::Progress_t progress;
  rez::FileWriter_t writer(database);
  (writer.*op)(file, progress);
  return file.GetBytes();
}

inline void ReadFile(rez::FileReader_t& reader, const Bytes_t& bytes) {
  fil::MemoryFile_t file(bytes);
  thr::Progress_t progress;
  reader.Read(file, progress);
}

inline void ReadFile(vdb::Database_t& database, const Bytes_t& bytes) {
  rez::FileReader_t reader(database);
  ReadFile(reader, bytes);
}

inline std::uint32_t U32At(const Bytes_t& bytes, std::size_t at) {
  std::uint32_t value = 0;
  std::memcpy(&value, bytes.data() + at, 4);
  return value;
}

inline void PutU32(Bytes_t& bytes, std::size_t at, std::uint32_t value) { std::memcpy(bytes.data() + at, &value, 4); }

// Recomputes the checksum in the footer that the header names, after a test
// changed bytes before it.
inline void Reseal(Bytes_t& bytes) {
  const std::uint32_t footer = U32At(bytes, 2);
  std::uint32_t sum = 0;
  for (std::uint32_t i = 0; i < footer; ++i) sum += bytes[i];
  PutU32(bytes, footer + 6, sum);
}

// A sealed file: header, the list's bytes as given (offsets in them are the
// caller's), footer.
inline Bytes_t SealedFile(std::uint8_t kind, const Bytes_t& list, std::uint32_t version = 100) {
  rez::impl::ByteWriter_t out;
  out.U16(0);
  out.U32(static_cast<std::uint32_t>(15 + list.size()));
  out.U8(kind);
  out.U32(15);
  out.U32(version);
  out.Raw(list.data(), list.size());
  std::uint32_t sum = 0;
  for (std::uint8_t b : out.Bytes()) sum += b;
  out.U16(1);
  out.U32(10);
  out.U32(sum);
  return out.Bytes();
}

// The list of a waypoint or proximity file with a table of the test's own
// and records it put together.
inline Bytes_t WaypointList(const rez::DescriptorTable_t& table, const std::vector<Bytes_t>& records) {
  rez::impl::ByteWriter_t list;
  std::size_t recordBytes = 0;
  for (const Bytes_t& r : records) recordBytes += r.size();
  list.U16(2);
  list.U32(static_cast<std::uint32_t>(22 + 4 * table.size() + recordBytes));
  list.U32(15 + 22);
  list.U32(static_cast<std::uint32_t>(table.size()));
  list.U32(static_cast<std::uint32_t>(15 + 22 + 4 * table.size()));
  list.U32(static_cast<std::uint32_t>(records.size()));
  rez::WriteDescriptorTable(list, table);
  for (const Bytes_t& r : records) list.Raw(r.data(), r.size());
  return list.Bytes();
}

inline Bytes_t WaypointFile(const rez::DescriptorTable_t& table, const std::vector<Bytes_t>& records) {
  return SealedFile(0, WaypointList(table, records));
}

// A route or track file of records the test made, laid out as the writer
// lays them out (each header followed by its points).
template <class Record>
Bytes_t PointListFile(std::uint8_t kind, rez::DescriptorTable_t headerTable, rez::DescriptorTable_t pointTable,
                      const std::vector<Record>& records) {
  for (const Record& record : records) record.Widen(headerTable, pointTable);
  rez::impl::ByteWriter_t out;
  out.Raw(Bytes_t(15).data(), 15);  // offsets are absolute: the file header's place
  out.U16(2);
  out.U32(0);
  out.U32(15 + 30);
  out.U32(static_cast<std::uint32_t>(headerTable.size()));
  out.U32(static_cast<std::uint32_t>(15 + 30 + 4 * headerTable.size()));
  out.U32(static_cast<std::uint32_t>(pointTable.size()));
  out.U32(static_cast<std::uint32_t>(15 + 30 + 4 * (headerTable.size() + pointTable.size())));
  out.U32(static_cast<std::uint32_t>(records.size()));
  rez::WriteDescriptorTable(out, headerTable);
  rez::WriteDescriptorTable(out, pointTable);
  for (const Record& record : records) record.Write(out, headerTable, pointTable);
  return SealedFile(kind, Bytes_t(out.Bytes().begin() + 15, out.Bytes().end()));
}

// Progress that remembers every call.
class RecordingProgress_t : public thr::Progress_t {
 public:
  void SetTotal(unsigned total, bool notify) override {
    calls.push_back("SetTotal " + std::to_string(total) + (notify ? " notify" : ""));
    thr::Progress_t::SetTotal(total, notify);
  }
  void Advance(unsigned delta) override {
    calls.push_back("Advance " + std::to_string(delta));
    thr::Progress_t::Advance(delta);
  }
  std::vector<std::string> calls;
};

}  // namespace reztest
