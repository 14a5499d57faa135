// The waypoint transfers: proximity waypoints, waypoints and the category
// names, in that order, each only when the receiver lists its protocol.
#include <algorithm>
#include <set>
#include <vector>

#include "glo/GLO_Exception.h"
#include "iok/IOK_Channel.h"
#include "iol/IOL_Packet.h"
#include "vdb/records/VDB_WaypointCategoryNames.h"

namespace iok {
namespace {

const ioa::Protocols_t::Entry_t kWaypointProtocol{'A', 100};
const ioa::Protocols_t::Entry_t kCategoryProtocol{'A', 101};
const ioa::Protocols_t::Entry_t kProximityProtocol{'A', 400};

constexpr unsigned kWaypointLimitMessage = 7593;
constexpr unsigned kProximityLimitMessage = 7594;

}  // namespace

// The category names go out even when the database has no waypoints, since that step looks only at
// the protocol list.
void Channel_t::SendWaypoints(const vdb::Database_t& database, TransferProgress_t& progress) {
  CheckCommandProtocol();
  Guarded([&] {
    SendProximityWaypoints(database, progress);
    Delay();
    SendWaypointRecords(database, progress);
    Delay();
    SendCategoryNames(progress);
  });
}

void Channel_t::ReceiveWaypoints(vdb::Database_t& database, TransferProgress_t& progress) {
  CheckCommandProtocol();
  // Drops the names of an earlier receive; InsertDeferredWaypoints fills the table anew.
  m_nameTable.clear();
  // Shared by both waypoint transfers, so names that fail the strict check are gathered from the
  // two together.
  DeferredWaypoints_t deferred;
  Guarded([&] {
    ReceiveWaypointRecords(kProximityProtocol, database, progress, deferred);
    Delay();
    ReceiveWaypointRecords(kWaypointProtocol, database, progress, deferred);
    Delay();
    ReceiveCategoryNames(progress);
  });
  // Runs after both transfers have stored their valid names. Inserted any earlier, a substitute
  // name could take the place of a valid one still to come.
  InsertDeferredWaypoints(database, deferred);
}

void Channel_t::SendProximityWaypoints(const vdb::Database_t& database, TransferProgress_t& progress) {
  if (!GetProtocols().Holds(kProximityProtocol)) return;
  // Made before counting: a type the program lacks fails also an empty send.
  const auto record = CreateWaypoint(kProximityProtocol, 0);
  // The set sorts the keys by NameOrder_t and keeps one of those that compare equal. The announced
  // count is therefore the size of the set, not the number of matching waypoints.
  std::set<vdb::WaypointId_t, vdb::NameOrder_t> keys;
  for (const auto& [key, waypoint] : database.GetWaypoints())
    if (key.IsUserWaypoint() && waypoint.proximity.IsSet()) keys.insert(key);
  if (keys.empty()) return;
  progress.SetPhase(ioa::Phase_t::kProximityWaypoints, static_cast<unsigned>(keys.size()));
  SendRecordsCount(keys.size(), kProximityLimitMessage);
  for (const auto& key : keys) {
    progress.Advance(1);
    // The lookup can be dereferenced because the keys were taken from this same database.
    record->FromDatabase(key, *database.FindWaypoint(key));
    GetLink().SendPacket(dynamic_cast<const iol::Packet_t&>(*record));
  }
  EndRecordsSend(kTransferProximity, GetLink().GetDefaultTimeout());
}

void Channel_t::SendWaypointRecords(const vdb::Database_t& database, TransferProgress_t& progress) {
  // The count has to be announced ahead of the records, hence two passes. Both must use the same
  // IsUserWaypoint test, or the unit would wait for records that never come or get more than
  // announced.
  std::size_t count = 0;
  for (const auto& entry : database.GetWaypoints())
    if (entry.first.IsUserWaypoint()) ++count;
  if (count == 0 || !GetProtocols().Holds(kWaypointProtocol)) return;
  const auto record = CreateWaypoint(kWaypointProtocol, 0);
  progress.SetPhase(ioa::Phase_t::kWaypoints, static_cast<unsigned>(count));
  SendRecordsCount(count, kWaypointLimitMessage);
  for (const auto& [key, waypoint] : database.GetWaypoints()) {
    if (!key.IsUserWaypoint()) continue;
    progress.Advance(1);
    record->FromDatabase(key, waypoint);
    GetLink().SendPacket(dynamic_cast<const iol::Packet_t&>(*record));
  }
  EndRecordsSend(kTransferWaypoints, GetLink().GetDefaultTimeout());
}

// Sends the whole table each time, whether or not a waypoint uses a category.
void Channel_t::SendCategoryNames(TransferProgress_t& progress) {
  if (!GetProtocols().Holds(kCategoryProtocol)) return;
  const auto record = CreateA101Records();
  progress.SetPhase(ioa::Phase_t::kCategoryNames, vdb::WaypointCategoryNames_t::kCount);
  std::vector<std::wstring> names;
  vdb::WaypointCategoryNames_t::Instance().GetNames(names);
  // The progress total is kCount and the announced count is the size of the list; the two have to
  // agree.
  glo::Assert(names.size() == vdb::WaypointCategoryNames_t::kCount, __FILE__, __LINE__);
  SendRecordsCount(names.size(), kWaypointLimitMessage);
  for (const auto& name : names) {
    progress.Advance(1);
    record->SetName(name);
    GetLink().SendPacket(*record);
  }
  EndRecordsSend(kTransferCategories, GetLink().GetDefaultTimeout());
}

// One body for both waypoint transfers: the protocol selects the record type, the command, the
// progress phase and whether the distance is kept.
void Channel_t::ReceiveWaypointRecords(const ioa::Protocols_t::Entry_t& protocol, vdb::Database_t& database,
                                       TransferProgress_t& progress, DeferredWaypoints_t& deferred) {
  if (!GetProtocols().Holds(protocol)) return;
  const bool proximity = protocol == kProximityProtocol;
  const auto record = CreateWaypoint(protocol, 0);
  auto& packet = dynamic_cast<iol::Packet_t&>(*record);
  SendCommand(proximity ? kTransferProximity : kTransferWaypoints);
  const unsigned count = ReceiveRecordsCount();
  progress.SetPhase(proximity ? ioa::Phase_t::kProximityWaypoints : ioa::Phase_t::kWaypoints, count);
  for (unsigned i = 0; i < count; ++i) {
    GetLink().GetPacket(packet, GetLink().GetDefaultTimeout());
    std::string name;
    // Made anew for each record, so that no field of the previous waypoint carries over.
    vdb::WaypointId_t key;
    vdb::Waypoint_t waypoint;
    record->ToDatabase(name, key, waypoint);
    // Distances reach the database only through the proximity transfer.
    if (!proximity) waypoint.proximity.Reset();
    std::wstring wide;
    if (ToStrictName(name, wide)) {
      key.SetName(vdb::Name_t(wide));
      // The first of a name wins; proximity waypoints come first.
      if (!database.HasWaypoint(key)) database.InsertWaypoint(key, waypoint);
    } else {
      // Keeps the name as the device sent it; the key gets its final name in
      // InsertDeferredWaypoints.
      deferred.push_back({name, key, waypoint});
    }
    progress.Advance(1);
  }
  ReceiveTransferEnd(proximity ? kTransferProximity : kTransferWaypoints, {packet.GetPacketId()});
}

void Channel_t::ReceiveCategoryNames(TransferProgress_t& progress) {
  if (!GetProtocols().Holds(kCategoryProtocol)) return;
  const auto record = CreateA101Records();
  SendCommand(kTransferCategories);
  std::vector<std::wstring> names;
  // Only the number of names matters here: it limits how many records are stored.
  vdb::WaypointCategoryNames_t::Instance().GetNames(names);
  const unsigned announced = ReceiveRecordsCount();
  // For a table of n names and n + 4 announced, n are stored. With fewer announced than the table
  // holds, the remaining names are not touched.
  const unsigned count = std::min(announced, static_cast<unsigned>(names.size()));
  progress.SetPhase(ioa::Phase_t::kCategoryNames, count);
  for (unsigned index = 0; index < count; ++index) {
    GetLink().GetPacket(*record, GetLink().GetDefaultTimeout());
    // The place in the transfer decides which category gets the name, so the records must be taken
    // strictly in order.
    record->StoreName(index);
    progress.Advance(1);
  }
  // Names beyond the table's are passed over by the wait; when all were
  // read, one more than announced is a record the line doubled, and the
  // names read may be shifted by it.
  if (announced > count)
    ReceiveTransferComplete(kTransferCategories);
  else
    ReceiveTransferEnd(kTransferCategories, {D120WptCat_t::kPacketId});
}

// Gives each waiting waypoint a name made by ToLenientName and stores it. The entries are const,
// so the key is copied before it is renamed.
void Channel_t::InsertDeferredWaypoints(vdb::Database_t& database, const DeferredWaypoints_t& deferred) {
  for (const auto& entry : deferred) {
    vdb::WaypointId_t key = entry.key;
    key.SetName(vdb::Name_t(ToLenientName(entry.name)));
    // Unlike a valid name, a second one is kept under a name of its own.
    if (database.HasWaypoint(key)) database.MakeDistinctWaypointId(key);
    // Entered after the key was made distinct, so the table leads from the device's name to the
    // one really stored.
    m_nameTable.emplace(entry.name, key.GetName().GetText());
    database.InsertWaypoint(key, entry.waypoint);
  }
}

}  // namespace iok
