/*
 * Builds complete file images in memory from the database's waypoints, routes and tracks. The
 * public methods collect records and pass them, with copies of the built-in descriptor tables, to
 * a list writer that widens the tables to the longest texts before writing list header, tables and
 * records. FinishFile then completes the header, adds the footer and hands the bytes over in one
 * write.
 */
#include "rez/REZ_FileWriter.h"

#include <cstdint>
#include <vector>

#include "glo/GLO_Exception.h"
#include "rez/impl/REZ_FileRecords.h"
#include "rez/impl/REZ_Route.h"
#include "rez/impl/REZ_Track.h"
#include "rez/impl/REZ_Waypoint.h"

namespace rez {

namespace {

// Sizes and offsets of a file are 32-bit: a file that would be larger is
// refused before anything is written.
void CheckWriterSize(std::uint64_t size) {
  if (size > UINT32_MAX) throw glo::OutOfRange_t(__FILE__, __LINE__);
}

// The offset is 0 because the end of the body is not known yet; FinishFile writes the header again
// with the real position.
impl::ByteWriter_t StartFile(std::uint8_t kind) {
  impl::ByteWriter_t out;
  WriteFileHeader(out, 0, kind);
  return out;
}

void FinishFile(impl::ByteWriter_t& out, std::uint8_t kind, fil::FileIntf_t& file) {
  // Checked on the 64-bit size, footer included, because Position narrows to 32 bits and would
  // wrap for a larger buffer.
  CheckWriterSize(static_cast<std::uint64_t>(out.Bytes().size()) + FileFooterRecord_t::kSize);
  // The header needs its final content before the footer is added: the reader sums all bytes ahead
  // of the footer, header included, and compares the result with the footer's checksum.
  WriteFileHeader(out, out.Position(), kind);
  WriteFileFooter(out);
  file.Seek(0);
  file.Write(out.Bytes().data(), out.Position());
}

void WriteWaypointList(const std::vector<Waypoint_t>& records, DescriptorTable_t table, std::uint8_t kind,
                       fil::FileIntf_t& file, thr::Progress_t& progress) {
  // The records share one table, so widths are settled before the first is written: texts of 5 and
  // 9 bytes give width 9, and the shorter is padded with 4 NULs.
  for (const Waypoint_t& record : records) record.Widen(table);
  impl::ByteWriter_t out = StartFile(kind);
  const std::uint32_t start = out.Position();
  const std::uint64_t tableBytes = 4ull * table.size();
  // Summed in 64 bits so the check sees the true size. With 6 bytes of text beside the 24 fixed
  // ones, three waypoint records take 90 bytes, and the ten descriptors 40.
  const std::uint64_t length = WptListHeaderRecord_t::kSize + tableBytes + records.size() * GetRecordSize(table);
  CheckWriterSize(start + length + FileFooterRecord_t::kSize);

  WptListHeaderRecord_t header;
  header.length = static_cast<std::uint32_t>(length);
  header.tableOffset = start + WptListHeaderRecord_t::kSize;
  header.descriptorCount = static_cast<std::uint32_t>(table.size());
  header.firstRecord = header.tableOffset + static_cast<std::uint32_t>(tableBytes);
  header.recordCount = static_cast<std::uint32_t>(records.size());
  header.Write(out);
  WriteDescriptorTable(out, table);
  progress.SetTotal(header.recordCount, true);
  for (const Waypoint_t& record : records) {
    record.Write(out, table);
    progress.Advance(1);
  }
  FinishFile(out, kind, file);
}

// Routes and tracks: a header table, a point table, and each record's
// header followed by its points.
template <class Record>
void WritePointList(const std::vector<Record>& records, DescriptorTable_t headerTable, DescriptorTable_t pointTable,
                    std::uint8_t kind, fil::FileIntf_t& file, thr::Progress_t& progress) {
  for (const Record& record : records) record.Widen(headerTable, pointTable);
  impl::ByteWriter_t out = StartFile(kind);
  const std::uint32_t start = out.Position();
  PointListHeaderRecord_t header;
  // Offsets count from the start of the file. For routes, 3 header descriptors put the point table
  // 12 bytes after the header table, and 19 point descriptors put the first record 76 bytes
  // further on.
  header.headerTableOffset = start + PointListHeaderRecord_t::kSize;
  header.headerDescriptorCount = static_cast<std::uint32_t>(headerTable.size());
  header.pointTableOffset = header.headerTableOffset + 4 * header.headerDescriptorCount;
  header.pointDescriptorCount = static_cast<std::uint32_t>(pointTable.size());
  header.firstRecord = header.pointTableOffset + 4 * header.pointDescriptorCount;
  header.recordCount = static_cast<std::uint32_t>(records.size());
  header.Write(out);
  WriteDescriptorTable(out, headerTable);
  WriteDescriptorTable(out, pointTable);
  progress.SetTotal(header.recordCount, true);
  for (const Record& record : records) {
    record.Write(out, headerTable, pointTable);
    // Record sizes vary with their point counts, so the limit is tested as the buffer grows, not
    // computed ahead.
    CheckWriterSize(out.Bytes().size());
    progress.Advance(1);
  }
  // The list's length, from its header to the last record, is known only now; it must be in place
  // before FinishFile adds the footer.
  out.PatchU32(start + 2, out.Position() - start);
  FinishFile(out, kind, file);
}

}  // namespace

void FileWriter_t::WriteWaypoints(fil::FileIntf_t& file, thr::Progress_t& progress) {
  std::vector<Waypoint_t> records;
  for (const auto& [key, waypoint] : m_database.GetWaypoints())
    if (key.IsUserWaypoint()) records.emplace_back(key, waypoint);
  WriteWaypointList(records, GetDescriptorTable(kWaypointTable), kWaypointFile, file, progress);
}

void FileWriter_t::WriteProximityWaypoints(fil::FileIntf_t& file, thr::Progress_t& progress) {
  std::vector<Waypoint_t> records;
  for (const auto& [key, waypoint] : m_database.GetWaypoints())
    if (waypoint.proximity.IsSet()) records.emplace_back(key, waypoint);
  WriteWaypointList(records, GetDescriptorTable(kProximityTable), kProximityFile, file, progress);
}

void FileWriter_t::WriteRoutes(fil::FileIntf_t& file, thr::Progress_t& progress) {
  std::vector<Route_t> records;
  for (const auto& [key, route] : m_database.GetRoutes()) records.emplace_back(m_database, key, route);
  WritePointList(records, GetDescriptorTable(kRouteTable), GetDescriptorTable(kRoutePointTable), kRouteFile, file,
                 progress);
}

void FileWriter_t::WriteTracks(fil::FileIntf_t& file, thr::Progress_t& progress) {
  std::vector<Track_t> records;
  for (const auto& [key, track] : m_database.GetTracks()) records.emplace_back(key, track);
  WritePointList(records, GetDescriptorTable(kTrackTable), GetDescriptorTable(kTrackpointTable), kTrackFile, file,
                 progress);
}

}  // namespace rez
