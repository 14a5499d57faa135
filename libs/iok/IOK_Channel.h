#pragma once
// The data-type channel: moves waypoints, proximity waypoints, the category
// names, routes and tracks between a database and a receiver, and fetches
// the receiver's map-set directory file. Each transfer picks its protocol
// and record types from the receiver's capability list; a transfer whose
// protocol is not listed does nothing. Runs on the calling (transfer worker)
// thread; a cancel of the link tells the device to stop and is rethrown.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "glo/GLO_Exception.h"
#include "ioa/IOA_Channel.h"
#include "ioa/IOA_Phase.h"
#include "ioa/IOA_Protocols.h"
#include "iok/IOK_Record.h"
#include "iol/IOL_Link.h"
#include "iol/IOL_Packet.h"
#include "thr/THR_Progress.h"
#include "vdb/database/VDB_Database.h"

namespace iok {

using TransferProgress_t = thr::PhasedProgress_t<ioa::Phase_t>;

// A send would announce more records than a Records packet may; the text
// says which kind and what to do. The exception's own message stays empty.
class SendLimitExceeded_t : public glo::Exception_t {
 public:
  SendLimitExceeded_t(const std::wstring& limitMessage, const char* sourceFile, unsigned line)
      : glo::Exception_t(sourceFile, line), m_limitMessage(limitMessage) {}
  const std::wstring& GetLimitMessage() const { return m_limitMessage; }

 private:
  std::wstring m_limitMessage;
};

// One waypoint category name (D120) as the category transfers carry it.
class D120WptCat_t : public iol::Packet_t {
 public:
  static constexpr std::uint16_t kPacketId = 152;
  static constexpr std::size_t kMaxNameLength = 16;

  D120WptCat_t() : iol::Packet_t(kPacketId) {}
  void Read(const iol::Frame_t& frame) override;
  iol::Frame_t Write() const override;

  void SetName(const std::wstring& name) { m_name = name; }
  const std::wstring& GetName() const { return m_name; }
  // Sets category index (0 to 15) of the program's names; an empty name
  // changes nothing.
  void StoreName(std::size_t index) const;
  // Zero-terminated text in the ANSI code page, cut to 16 characters.
  void ReadFrom(bin::istream& in);
  void WriteTo(bin::ostream& out) const;

 private:
  std::wstring m_name;
};

class Channel_t : public ioa::Channel_t {
 public:
  static constexpr std::uint32_t kMaxRecords = 32767;
  // Route waypoints, links and the route transfer's end are sent with this.
  static constexpr std::uint32_t kRouteTimeout = 15000;

  static constexpr std::uint16_t kTransferProximity = 3;
  static constexpr std::uint16_t kTransferRoutes = 4;
  static constexpr std::uint16_t kTransferTracks = 6;
  static constexpr std::uint16_t kTransferWaypoints = 7;
  static constexpr std::uint16_t kTransferCategories = 121;

  // Runs the opening handshake over the link, which is not owned.
  explicit Channel_t(iol::Link_t& link);
  ~Channel_t() override;

  void SendWaypoints(const vdb::Database_t& database, TransferProgress_t& progress);
  void ReceiveWaypoints(vdb::Database_t& database, TransferProgress_t& progress);
  void SendRoutes(const vdb::Database_t& database, TransferProgress_t& progress);
  void ReceiveRoutes(vdb::Database_t& database, TransferProgress_t& progress);
  void SendTracks(const vdb::Database_t& database, TransferProgress_t& progress);
  void ReceiveTracks(vdb::Database_t& database, TransferProgress_t& progress);
  // A receiver without the file completes the progress and returns.
  void ReceiveMapSetDirectory(const std::wstring& localPath, TransferProgress_t& progress);

  // Device names that needed the lenient conversion and the names their
  // waypoints got, from the last waypoint receive (and route receives since).
  using NameTable_t = std::map<std::string, std::wstring>;
  const NameTable_t& GetNameTable() const { return m_nameTable; }

 private:
  struct DeferredWaypoint_t {
    std::string name;
    vdb::WaypointId_t key;
    vdb::Waypoint_t waypoint;
  };
  using DeferredWaypoints_t = std::vector<DeferredWaypoint_t>;
  struct DeferredTrack_t {
    std::string name;
    vdb::TrackId_t key;
    vdb::Track_t track;
  };
  using DeferredTracks_t = std::vector<DeferredTrack_t>;

  // The data-type entry number 'index' after the protocol entry: ioa::Exception_t
  // when the list ends first, ioa::DataTypeNotFound_t when it is no 'D' entry.
  ioa::Protocols_t::Entry_t DataTypeAfter(const ioa::Protocols_t::Entry_t& protocol, std::size_t index) const;
  std::unique_ptr<WaypointInterface_t> CreateWaypoint(const ioa::Protocols_t::Entry_t& protocol,
                                                      std::size_t index) const;
  std::unique_ptr<D120WptCat_t> CreateA101Records() const;

  // ioa::Exception_t for a record of the transfer's own kind in place of the
  // end: the receiver sent more than it announced.
  void ReceiveTransferEnd(std::uint16_t command, const std::vector<std::uint16_t>& recordIds);
  void SendRecordsCount(std::size_t count, unsigned limitMessageId);
  // Ends a send the records count began. When the link shows that the unit
  // may have taken one of its frames twice since, the unit's count cannot
  // match: the transfer is aborted (the unit keeps none of it) and
  // iok::RecordsInDoubt_t raised instead of reporting it done; a doubt
  // about the last record, seen as the end goes out, raises it after.
  void EndRecordsSend(std::uint16_t command, std::uint32_t timeout);
  // Runs one transfer: a cancel tells the device to stop, then goes on.
  void Guarded(const std::function<void()>& transfer);

  void SendProximityWaypoints(const vdb::Database_t& database, TransferProgress_t& progress);
  void SendWaypointRecords(const vdb::Database_t& database, TransferProgress_t& progress);
  void SendCategoryNames(TransferProgress_t& progress);
  void ReceiveWaypointRecords(const ioa::Protocols_t::Entry_t& protocol, vdb::Database_t& database,
                              TransferProgress_t& progress, DeferredWaypoints_t& deferred);
  void ReceiveCategoryNames(TransferProgress_t& progress);
  void InsertDeferredWaypoints(vdb::Database_t& database, const DeferredWaypoints_t& deferred);

  void SendA200Routes(const vdb::Database_t& database, TransferProgress_t& progress);
  void SendA201Routes(const vdb::Database_t& database, TransferProgress_t& progress);
  void ReceiveA200Routes(vdb::Database_t& database, TransferProgress_t& progress);
  void ReceiveA201Routes(vdb::Database_t& database, TransferProgress_t& progress);
  // The route point's key: named from the narrow name, else through the name
  // table; then stored so that the key names a database waypoint.
  void StoreRouteWaypoint(vdb::Database_t& database, const std::string& name, vdb::WaypointId_t& key,
                          const vdb::Waypoint_t& waypoint, bool mergeable);

  void SendTrackLog(const vdb::Database_t& database, TransferProgress_t& progress);
  // Named tracks, a header and then its points, for A301 and A302 alike.
  void SendA301Tracks(const ioa::Protocols_t::Entry_t& protocol, const vdb::Database_t& database,
                      TransferProgress_t& progress);
  void ReceiveTrackLog(vdb::Database_t& database, TransferProgress_t& progress);
  void ReceiveA301Tracks(const ioa::Protocols_t::Entry_t& protocol, vdb::Database_t& database,
                         TransferProgress_t& progress);

  NameTable_t m_nameTable;
  unsigned m_doubtfulAtCount = 0;
};

// Strict conversion of a device name in the user's ANSI code page: false when
// it holds a byte sequence the code page does not have.
bool ToStrictName(const std::string& narrow, std::wstring& wide);
std::wstring ToLenientName(const std::string& narrow);

// The key for piece 'counter' of a received track: the header's name for the
// first piece, then the name, a blank and the counter in three or more
// digits, skipping names the database holds. Advances the counter.
vdb::TrackId_t MakeSegmentTrackKey(const vdb::Database_t& database, const vdb::TrackId_t& base, unsigned& counter);
// Stores a received track piece under the protocol's naming (A301: pieces,
// A302: a unique key); another protocol is ioa::Exception_t.
void InsertReceivedTrack(const ioa::Protocols_t::Entry_t& protocol, vdb::TrackId_t key, unsigned& counter,
                         vdb::Track_t& track, vdb::Database_t& database);
// Stores a route waypoint so that the key names a database waypoint: an
// equal one is reused, a map point of the name is renamed, an unmergeable
// or route-only point gets a unique key (written into the key).
void MergeWaypoint(vdb::Database_t& database, vdb::WaypointId_t& key, const vdb::Waypoint_t& waypoint,
                   bool mergeable);

}  // namespace iok
