/*
 * Moves waypoints, category names, tracks and a location's map directory between a database and an
 * open handheld, in loops that report progress and watch for a cancel. Track data crosses over in
 * both directions by being written as a link record and read back byte by byte, so the two formats
 * share one encoding. Failures travel as exceptions out of the loops: CheckCancel throws
 * Terminate_t, while handheld errors and invalid items reach PpdCatchEntries, which turns them
 * into messages. RunPpdShowingFailures wraps a whole run and decides whether the worker returns or
 * ends.
 */
#include "kdx/devices/KDX_PpdUserData.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bin/BIN_memstream.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "iok/IOK_Channel.h"
#include "iok/IOK_Exception.h"
#include "iok/IOK_TrackRecords.h"
#include "iol/IOL_Frame.h"
#include "kdx/mapset/KDX_MapSetDirectory.h"
#include "kdx/transfer/KDX_TransferFrame.h"
#include "ppd/PPD_Connection.h"
#include "ppd/PPD_Exception.h"
#include "ppd/PPD_LocationList.h"
#include "tui/TUI_MessageBoxIntf.h"
#include "tui/TUI_ProgressDlgIntf.h"
#include "vdb/records/VDB_WaypointCategoryNames.h"
#include "win/WIN_Locale.h"
#include "win/WIN_ResourceString.h"

namespace kdx {

namespace {

constexpr unsigned kIdsInvalidItem = 8427;  // to 8429: waypoint, route, track
constexpr unsigned kPpdErrorFlags = 0x10;
// Length of a D301 point as the link carries it. The handheld's block of kTrackPointSize bytes
// starts with these 21; anything after them is left zero when sending and ignored when receiving.
constexpr std::size_t kD301Size = 21;

// The record's field bytes, as the link carries them.
template <class Record_t>
std::vector<std::uint8_t> RecordBytes(const Record_t& record) {
  return record.Write().GetData();
}

// Applies the same IsUserWaypoint test as the loop in SendWaypoints, so the phase total matches
// the number of steps. Change both together.
std::size_t UserWaypointCount(const vdb::Database_t& database) {
  std::size_t count = 0;
  for (const auto& entry : database.GetWaypoints()) count += entry.first.IsUserWaypoint() ? 1 : 0;
  return count;
}

// Progress totals and the header's point count are 32-bit. A count of 4294967296 throws here
// instead of wrapping to 0.
unsigned ToTotal(std::size_t count) {
  if (count > 0xFFFFFFFFu) throw glo::OutOfRange_t(__FILE__, __LINE__);
  return static_cast<unsigned>(count);
}

}  // namespace

// ------------------------------------------------------------ conversions

ppd::TrackHeader_t PpdTrackToHeader(const vdb::TrackId_t& key, const vdb::Track_t& track) {
  // The record lays out display in byte 0, colour in byte 1 and the name from byte 2 up to a zero.
  // For a track "Hike" the name is taken from bytes 2 to 5, and strnlen keeps the search inside
  // the record even without a zero.
  iok::D310TrkHdr_t record;
  record.FromDatabase(key, track);
  const std::vector<std::uint8_t> bytes = RecordBytes(record);
  // Guards the two fixed bytes read below, and also the subtraction: with fewer than 2 bytes,
  // size() - 2 would wrap to a huge length.
  glo::Assert(bytes.size() >= 2, __FILE__, __LINE__);
  ppd::TrackHeader_t header = ppd::Device_t::NewTrackHeader();
  header.display = bytes[0];
  header.color = bytes[1];
  const auto* name = reinterpret_cast<const char*>(bytes.data() + 2);
  header.name.assign(name, strnlen(name, bytes.size() - 2));
  // The link's header record supplies display, colour and name; the count comes from the track
  // itself. SendTracks later sends exactly this many points for an accepted track.
  header.pointCount = ToTotal(track.GetPointCount());
  return header;
}

ppd::TrackPoint_t PpdTrackpointToPoint(const vdb::Trackpoint_t& point, bool newSegment) {
  iok::D301TrkPt_t record;
  record.FromDatabase(point, newSegment);
  const std::vector<std::uint8_t> bytes = RecordBytes(record);
  // The copy below has no bound of its own, so a record of another length must stop here before it
  // is written into the fixed block.
  glo::Assert(bytes.size() == kD301Size, __FILE__, __LINE__);
  std::array<std::uint8_t, ppd::kTrackPointSize> block{};
  std::copy(bytes.begin(), bytes.end(), block.begin());
  return ppd::TrackPoint_t::FromBytes(block.data());
}

void PpdPointToTrackpoint(const ppd::TrackPoint_t& in, vdb::Trackpoint_t& point, bool& newSegment) {
  // Reverse of PpdTrackpointToPoint: the point is written to its block and the first 21 bytes are
  // read back as a D301 record, which then fills both the point and its segment flag.
  std::array<std::uint8_t, ppd::kTrackPointSize> block{};
  in.ToBytes(block.data());
  iok::D301TrkPt_t record;
  record.Read(iol::Frame_t(record.GetPacketId(), std::vector<std::uint8_t>(block.begin(), block.begin() + kD301Size)));
  record.ToDatabase(point, newSegment);
}

void PpdHeaderToTrack(const ppd::TrackHeader_t& header, vdb::TrackId_t& key, vdb::Track_t& track) {
  std::vector<std::uint8_t> bytes{header.display, header.color};
  // What the handheld's header holds of the name.
  const std::array<std::uint8_t, ppd::kTrackHeaderSize> written = header.ToBytes();
  // The name starts at byte 8 of the written header and may fill it to the end with no zero, so
  // the search is bounded by the bytes that remain. Going through ToBytes means an overlong name
  // arrives here already cut.
  const auto* name = reinterpret_cast<const char*>(written.data() + 8);
  const std::size_t length = strnlen(name, ppd::kTrackHeaderSize - 8);
  bytes.insert(bytes.end(), name, name + length);
  // strnlen leaves the terminator out, so it is put back to end the record's name.
  bytes.push_back(0);
  iok::D310TrkHdr_t record;
  record.Read(iol::Frame_t(record.GetPacketId(), bytes));
  std::string narrow;
  record.ToDatabase(narrow, key, track);
  key.SetName(vdb::Name_t(iok::ToLenientName(narrow)));
}

// ------------------------------------------------------------------ loops

PpdUserData_t::PpdUserData_t(ppd::Device_t& device, Progress_t& progress, thr::CancelRequested_t& cancel,
                             const PpdRules_t& rules)
    : m_device(device), m_progress(progress), m_cancel(cancel), m_rules(rules) {}

void PpdUserData_t::CheckCancel() {
  // Called between device calls and inside point loops. The device is told first, because the
  // throw leaves the loop at once and nothing after it would do so.
  if (!m_cancel.IsRequested()) return;
  m_device.Cancel();
  throw glo::Terminate_t(__FILE__, __LINE__);
}

void PpdUserData_t::SendWaypoints(const vdb::Database_t& database) {
  const std::size_t count = UserWaypointCount(database);
  if (count > 0) {
    m_progress.SetPhase(ioa::Phase_t::kWaypoints, ToTotal(count));
    for (const auto& [key, waypoint] : database.GetWaypoints()) {
      // Checked before the filter, so a cancel is noticed even while passing over a long run of
      // entries that are not sent.
      CheckCancel();
      if (!key.IsUserWaypoint()) continue;
      // Counted before the call, so a refused waypoint is included: if the fourth of ten is
      // refused, the phase stops at 4 of 10 and the category names follow.
      m_progress.Advance(1);
      std::unique_ptr<ppd::ZelWaypoint_t> block = m_device.NewWaypoint();
      block->FromWaypoint(key, waypoint);
      // A full handheld takes no more; the names still go.
      if (!m_device.PutWaypoint(*block)) break;
    }
  }
  // Outside the count test above, so the category names are sent even when the database holds no
  // user waypoint.
  m_progress.SetPhase(ioa::Phase_t::kCategoryNames, 1);
  CheckCancel();
  std::vector<std::wstring> names;
  vdb::WaypointCategoryNames_t::Instance().GetNames(names);
  m_device.PutWaypointCategories(names);
  m_progress.Advance(1);
}

void PpdUserData_t::SendTracks(const vdb::Database_t& database) {
  std::size_t total = 0;
  for (const auto& entry : database.GetTracks()) total += entry.second.GetPointCount();
  // Decides whether tracks without points are sent at all. Two empty tracks give a total of 2 with
  // the rule and go on to the loop; without it the total is 0 and the next line returns.
  if (m_rules.tracksInTotal) total += database.GetTracks().size();
  if (total == 0) return;
  m_progress.SetPhase(ioa::Phase_t::kTracks, ToTotal(total));
  for (const auto& [key, track] : database.GetTracks()) {
    CheckCancel();
    std::int32_t handle = kRefusedTrack;
    // A header the handheld does not answer is no track either.
    if (!m_device.PutTrack(PpdTrackToHeader(key, track), handle)) handle = kRefusedTrack;
    // Both kinds of refusal, no answer and the handle 255, end up here as one value. Sending
    // points under that handle would address no stored track.
    if (handle == kRefusedTrack) continue;
    const std::size_t count = track.GetPointCount();
    auto point = track.BeginPoints();
    std::size_t sent = 0;
    while (sent < count) {
      // With a limit of 500, a track of 1200 points goes in calls of 500, 500 and 200. The
      // iterator declared outside the loop runs on from one call to the next.
      const std::size_t chunk = std::min(ppd::kMaxPointsPerCall, count - sent);
      std::vector<ppd::TrackPoint_t> points;
      points.reserve(chunk);
      for (std::size_t i = 0; i < chunk; ++i, ++point) {
        CheckCancel();
        // The sum is zero just for the track's very first point. Testing i alone would flag the
        // first point of every call and split the track at each 500.
        points.push_back(PpdTrackpointToPoint(*point, sent + i == 0));
      }
      m_device.PutTrackPoints(handle, points);
      sent += chunk;
      m_progress.Advance(static_cast<unsigned>(chunk));
    }
  }
}

void PpdUserData_t::ReceiveMaps(const ppd::ZelStorageLocation_t& location, vdb::Database_t& database) {
  m_progress.SetPhase(ioa::Phase_t::kMapData, 2);
  std::vector<std::uint8_t> file;
  // The directory is fetched whole into memory and then parsed from there; the two steps are the
  // two units of the phase total.
  m_device.GetLocationVDT(location, file);
  m_progress.Advance(1);
  bin::imemstream stream(file.data(), file.size());
  ReadVdtStream(stream, database);
  m_progress.Advance(1);
}

void PpdUserData_t::ReceiveWaypoints(vdb::Database_t& database) {
  // A negative count is taken as none. Without the clamp, the cast to unsigned in the next line
  // would turn -1 into a total of 4294967295.
  const std::int32_t count = std::max<std::int32_t>(m_device.GetWaypointCount(), 0);
  m_progress.SetPhase(ioa::Phase_t::kWaypoints, static_cast<unsigned>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    CheckCancel();
    const std::unique_ptr<ppd::ZelWaypoint_t> block = m_device.GetWaypoint(i);
    // An index for which the handheld gives no waypoint is passed over and not counted as
    // progress.
    if (!block) continue;
    m_progress.Advance(1);
    std::string name;
    vdb::WaypointId_t key;
    vdb::Waypoint_t waypoint;
    block->ToWaypoint(name, key, waypoint);
    // The block hands the name back as narrow text beside the key, so the key gets its name here.
    // This must come before HasWaypoint, which looks the key up.
    key.SetName(vdb::Name_t(iok::ToLenientName(name)));
    if (m_rules.dropProximity) waypoint.proximity.Reset();
    if (!database.HasWaypoint(key)) database.InsertWaypoint(key, waypoint);
  }
  m_progress.SetPhase(ioa::Phase_t::kCategoryNames, 1);
  CheckCancel();
  vdb::WaypointCategoryNames_t& table = vdb::WaypointCategoryNames_t::Instance();
  std::vector<std::wstring> names;
  // The list is filled with the program's own names before the handheld is asked, so an entry left
  // untouched is set back to itself. The size check protects the indexed loop below.
  table.GetNames(names);
  glo::Assert(names.size() == ppd::kCategoryCount, __FILE__, __LINE__);
  m_device.GetWaypointCategories(names);
  for (std::size_t i = 0; i < ppd::kCategoryCount; ++i) table.SetName(i, names[i]);
  m_progress.Advance(1);
}

// Stores one segment under a name not yet taken, by one of two naming rules. The counter belongs
// to the handheld track being read: ReceiveTracks starts it at 0 for each one and passes it along
// for all its pieces.
void PpdUserData_t::StoreTrackPiece(const vdb::TrackId_t& name, unsigned& counter, vdb::Track_t& track,
                                    vdb::Database_t& database) const {
  if (m_rules.segmentNames) {
    database.InsertTrack(iok::MakeSegmentTrackKey(database, name, counter), track);
    return;
  }
  vdb::TrackId_t key = name;
  database.MakeDistinctTrackId(key);
  database.InsertTrack(key, track);
}

void PpdUserData_t::ReceiveTracks(vdb::Database_t& database) {
  // Works in two passes: all headers are read first, because the phase needs the total number of
  // points before the first point is fetched.
  const std::int32_t count = std::max<std::int32_t>(m_device.GetTrackCount(), 0);
  std::vector<ppd::TrackHeader_t> headers;
  std::uint64_t total = 0;
  for (std::int32_t i = 0; i < count; ++i) {
    CheckCancel();
    std::optional<ppd::TrackHeader_t> header = m_device.GetTrackDescription(i);
    // A missing description still takes a place in the list. The position in headers is the track
    // index sent in the point requests, so leaving one out would shift every later track to the
    // wrong points.
    headers.push_back(header ? *header : ppd::Device_t::NewTrackHeader());
    total += headers.back().pointCount;
  }
  m_progress.SetPhase(ioa::Phase_t::kTracks, ToTotal(total));
  for (std::size_t index = 0; index < headers.size(); ++index) {
    const ppd::TrackHeader_t& header = headers[index];
    if (header.pointCount == 0) continue;
    CheckCancel();
    vdb::TrackId_t name;
    vdb::Track_t track;
    PpdHeaderToTrack(header, name, track);
    unsigned counter = 0;
    std::uint32_t read = 0;
    while (read < header.pointCount) {
      CheckCancel();
      // The minimum is taken in 64 bits because the two operands differ in type. A track of 1100
      // points is read from 0, 500 and 1000 in pieces of 500, 500 and 100.
      const auto chunk = static_cast<std::uint32_t>(std::min<std::uint64_t>(ppd::kMaxPointsPerCall, header.pointCount - read));
      std::vector<ppd::TrackPoint_t> points(chunk);
      const ppd::TrackPointsRequest_t request{static_cast<std::int32_t>(index), static_cast<std::int32_t>(read),
                                              static_cast<std::int32_t>(chunk)};
      // When a call fails, its points are left out and reading goes on with the next piece; read
      // advances either way, so the loop ends.
      if (m_device.GetTrackPoints(request, points)) {
        for (const ppd::TrackPoint_t& in : points) {
          CheckCancel();
          vdb::Trackpoint_t point;
          bool newSegment = false;
          PpdPointToTrackpoint(in, point, newSegment);
          // A flagged point closes the piece collected so far and opens the next. With six points
          // flagged at the first and fourth, the first flag finds an empty track and stores
          // nothing, the fourth stores points 1 to 3, and the line after the loop stores 4 to 6.
          if (newSegment && track.GetPointCount() > 0) {
            StoreTrackPiece(name, counter, track, database);
            // The same track object collects the next piece. PpdHeaderToTrack is not run again for
            // it, so the display flag and colour are those that remain after the points are
            // cleared.
            track.ClearTrackpoints();
          }
          track.AppendTrackpoint(std::move(point));
        }
      }
      read += chunk;
      m_progress.Advance(chunk);
    }
    if (track.GetPointCount() > 0) StoreTrackPiece(name, counter, track, database);
  }
}

// --------------------------------------------------------------- failures

bool PpdCatchEntries(const std::exception_ptr& failure, tui::MessageBoxIntf_t& messages) {
  // Rethrowing is how the failure's type is found, so the handlers below work on any stored
  // exception, not just one being handled by the caller.
  try {
    std::rethrow_exception(failure);
  } catch (const ppd::Exception_t& e) {
    // These two kinds leave the connection as it is; for other handheld errors a reset is marked
    // before the message is shown, so it stands even if showing fails.
    const bool initialisation = dynamic_cast<const ppd::InitializationError_t*>(&e) != nullptr;
    const bool version = dynamic_cast<const ppd::UnknownApiVersion_t*>(&e) != nullptr;
    // The connection may be broken: the next use sets it up afresh.
    if (!initialisation && !version) ppd::GetConnection().SetResetPending(true);
    messages.Show(ppd::FailureText(e), kPpdErrorFlags);
  } catch (const iok::InvalidUserData_t& e) {
    const std::int32_t kind = e.GetKind();
    // The kind is an offset into three consecutive texts: 0 gives 8427 and 2 gives 8429. Anything
    // outside would pick an unrelated text, so it is reported as not handled.
    if (kind < 0 || kind > 2) return false;
    messages.Show(win::ResourceString_t(kIdsInvalidItem + static_cast<unsigned>(kind), __FILE__, __LINE__)
                      .Format(glo::ToWideString(e.GetItemName(), win::GetAnsiCodePage()), __FILE__, __LINE__),
                  kWorkerMessageFlags);
  } catch (...) {
    return false;
  }
  return true;
}

bool PpdCatchEntries(const std::exception_ptr& failure, TransferUiIntf_t& ui) {
  return PpdCatchEntries(failure, ui.GetMessageBox());
}

void RunPpdShowingFailures(const std::function<void()>& body, tui::MessageBoxIntf_t& messages,
                           tui::ProgressDlgIntf_t& dialog) {
  // Closing must not throw, since an exception from the dialog would replace the ExitThread_t that
  // the handlers below are about to throw.
  const auto closeQuietly = [&dialog] {
    try {
      dialog.Close();
    } catch (...) {
    }
  };
  try {
    body();
  } catch (const glo::ExitThread_t&) {
    closeQuietly();
    throw;
  } catch (const glo::Terminate_t&) {
    // To the caller a cancel looks like a normal return, and the dialog is not closed here.
    return;
  } catch (const ppd::Exception_t&) {
    // Whatever goes wrong while showing the message is swallowed, so the dialog is still closed
    // and the worker still ends.
    try {
      PpdCatchEntries(std::current_exception(), messages);
    } catch (...) {
    }
    closeQuietly();
    throw glo::ExitThread_t();
  } catch (const iok::InvalidUserData_t&) {
    // An item of another kind shows nothing; it too ends the worker once the
    // dialog is closed.
    try {
      PpdCatchEntries(std::current_exception(), messages);
    } catch (...) {
    }
    closeQuietly();
    throw glo::ExitThread_t();
  }
}

}  // namespace kdx
