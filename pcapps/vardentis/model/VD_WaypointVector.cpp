/*
 * Carries a list of waypoints through a stream and the clipboard. Copying looks each key up in the
 * database and writes a document header followed by the list; pasting reads the header, then the
 * list under it, and adds the waypoints the database lacks. The context is built from the same
 * header that stands in the stream, so both sides work with matching versions. The overloads
 * without a database argument use the open document's.
 */
#include "VD_WaypointVector.h"

#include <utility>

#include "VD_Document.h"
#include "bin/BIN_memstream.h"
#include "bin/BIN_stringstream.h"
#include "glo/GLO_Exception.h"
#include "vdb/records/VDB_DocErrors.h"
#include "vdb/records/VDB_DocInfo.h"

namespace vd {

// The count goes out before the keys are looked up, so an assertion on a missing key leaves a
// partial list in the output.
void WriteWaypointVector(vdb::DocContext_t& context, const vdb::Database_t& database, const WaypointKeys_t& keys) {
  bin::ostream& out = context.GetOutput();
  out << static_cast<std::uint32_t>(keys.size());
  for (const vdb::WaypointId_t& key : keys) {
    const vdb::Waypoint_t* waypoint = database.FindWaypoint(key);
    glo::Assert(waypoint != nullptr, "WaypointVector", __LINE__);
    key.Write(context);
    waypoint->Write(context);
  }
}

WaypointKeys_t ReadWaypointVector(vdb::DocContext_t& context, vdb::Database_t& database) {
  bin::istream& in = context.GetInput();
  std::uint32_t count = 0;
  in >> count;
  if (!in.good()) throw vdb::BadStream_t(__FILE__, __LINE__);
  // The count comes from any program: every entry takes bytes, so the
  // stream bounds it before anything is read.
  if (count == 0) throw vdb::BadClipboardData_t(__FILE__, __LINE__, "An empty waypoint list.");
  // The sign is tested before the cast, which would turn a negative value into a huge bound. With
  // 10 bytes left a count of 11 is refused and 10 passes.
  const std::int64_t remaining = in.Remaining();
  if (remaining >= 0 && count > static_cast<std::uint64_t>(remaining))
    throw vdb::BadClipboardData_t(__FILE__, __LINE__, "More waypoints than the bytes can hold.");
  std::vector<std::pair<vdb::WaypointId_t, vdb::Waypoint_t>> entries;
  entries.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    vdb::WaypointId_t key;
    vdb::Waypoint_t waypoint;
    key.Read(context);
    waypoint.Read(context);
    // Checked once per entry, after both reads and before the append, so a half-read entry never
    // joins the list.
    if (!in.good()) throw vdb::BadStream_t(__FILE__, __LINE__);
    entries.emplace_back(std::move(key), std::move(waypoint));
  }
  // Only a whole list reaches the database.
  WaypointKeys_t keys;
  keys.reserve(entries.size());
  for (const auto& [key, waypoint] : entries) {
    // The lookup runs for each entry, so a repeated key finds the waypoint its first occurrence
    // inserted. A, B, A inserts at most two waypoints but returns three keys, which keeps a
    // route's repeated stops.
    if (!database.HasWaypoint(key)) database.InsertWaypoint(key, waypoint);
    keys.push_back(key);
  }
  return keys;
}

void WriteWaypointVector(vdb::DocContext_t& context, const WaypointKeys_t& keys) {
  WriteWaypointVector(context, Document_t::GetDocument().GetDatabase(), keys);
}

WaypointKeys_t ReadWaypointVector(vdb::DocContext_t& context) {
  return ReadWaypointVector(context, Document_t::GetDocument().GetDatabase());
}

std::string WriteWaypointVectorStream(const vdb::Database_t& database, const WaypointKeys_t& keys,
                                      std::uint16_t formatVersion) {
  const doc::Info_t& header =
      formatVersion == vdb::kFormatVersion2 ? vdb::GetVersion2DocInfo() : vdb::GetCurrentDocInfo();
  // Every version other than kFormatVersion2 selects the current header, so this stops a request
  // for a version neither header has.
  glo::Assert(header.formatVersion == formatVersion, "WaypointVector", __LINE__);
  bin::stringstream out;
  doc::Info_t::Write(out, header);
  vdb::DocContext_t context(static_cast<bin::ostream&>(out), header);
  WriteWaypointVector(context, database, keys);
  return std::string(out.GetData().begin(), out.GetData().end());
}

WaypointKeys_t ReadWaypointVectorStream(const std::string& stream, vdb::Database_t& database) {
  bin::imemstream in(stream.data(), stream.size());
  doc::Info_t header;
  try {
    header = doc::Info_t::Read(in);
  } catch (const doc::InvalidRecordTypeException_t&) {
    throw vdb::BadStream_t(__FILE__, __LINE__);  // one failure for every malformed stream
  }
  // A short stream may fail without the exception above, so the state is tested before the header
  // is used.
  if (!in.good()) throw vdb::BadStream_t(__FILE__, __LINE__);
  vdb::DocContext_t context(static_cast<bin::istream&>(in), header);
  return ReadWaypointVector(context, database);
}

void CopyWaypointsToClipboard(vdb::ClipboardIntf_t& clipboard, const WaypointKeys_t& keys) {
  const vdb::Database_t& database = Document_t::GetDocument().GetDatabase();
  vdb::CopyWaypoints(clipboard, [&](std::uint16_t formatVersion) {
    return WriteWaypointVectorStream(database, keys, formatVersion);
  });
}

void PasteWaypointsFromClipboard(vdb::ClipboardIntf_t& clipboard, WaypointKeys_t& keys) {
  vdb::Database_t& database = Document_t::GetDocument().GetDatabase();
  vdb::PasteWaypoints(clipboard, [&](const std::string& stream) {
    // The keys are appended only after the whole stream was read, so a stream that throws leaves
    // the caller's list as it was.
    const WaypointKeys_t read = ReadWaypointVectorStream(stream, database);
    keys.insert(keys.end(), read.begin(), read.end());
  });
}

}  // namespace vd
