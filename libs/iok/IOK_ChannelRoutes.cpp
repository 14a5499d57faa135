// The route transfers: a header and one waypoint per via (A200), or with a
// link record between the vias (A201).
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "glo/GLO_Exception.h"
#include "geo/GEO_Vector.h"
#include "ioa/IOA_Packet.h"
#include "iok/IOK_Channel.h"
#include "iok/IOK_Exception.h"
#include "iok/IOK_RecordFactory.h"
#include "iol/IOL_Packet.h"

namespace iok {
namespace {

const ioa::Protocols_t::Entry_t kRouteProtocol{'A', 200};
const ioa::Protocols_t::Entry_t kLinkedRouteProtocol{'A', 201};
// When the unit lists this, generated points all go out and keep their class bytes; otherwise
// SentVias thins them and SentKey overwrites those bytes.
const ioa::Protocols_t::Entry_t kAutoRoutePointsProtocol{'A', 904};

constexpr unsigned kRouteLimitMessage = 7595;

using Vias_t = std::vector<vdb::Route_t::Points_t::const_iterator>;

// The vias a send carries: without skipping all; with it the first and then
// only user points and generated ones with a direction text.
Vias_t SentVias(const vdb::Route_t& route, const vdb::Database_t& database, bool skipping) {
  // The result holds iterators into route.points, so the route must not change while they are in
  // use.
  Vias_t vias;
  for (auto it = route.points.begin(); it != route.points.end(); ++it) {
    // The empty test keeps the first point whatever its kind. With skipping, a generated start, a
    // user point, a generated point without text and one with text give three vias: the third
    // point is left out.
    if (skipping && !vias.empty() && it->key.IsAutoRoutePoint()) {
      const vdb::Waypoint_t* waypoint = database.FindWaypoint(it->key);
      // A generated point missing from the database is treated like one without text.
      if (waypoint == nullptr || waypoint->routeText.empty()) continue;
    }
    vias.push_back(it);
  }
  return vias;
}

struct RouteRecords_t {
  std::unique_ptr<RouteHeaderInterface_t> header;
  std::unique_ptr<WaypointInterface_t> waypoint;
  std::unique_ptr<RteLinkInterface_t> link;
};

const iol::Packet_t& AsPacket(const auto& record) { return dynamic_cast<const iol::Packet_t&>(record); }
// Each concrete record must derive from both its interface and iol::Packet_t, or the cast throws
// std::bad_cast. The result is the record itself, not a copy, so a received frame fills it and its
// address can be compared.
iol::Packet_t& AsPacket(auto& record) { return dynamic_cast<iol::Packet_t&>(record); }

// The key a via goes out under: a generated point keeps its class bytes only
// for a receiver that knows them.
vdb::WaypointId_t SentKey(const vdb::WaypointId_t& key, bool autoRoutePoints) {
  if (autoRoutePoints && key.IsAutoRoutePoint()) return key;
  vdb::WaypointId_t sent = key;
  // Works on a copy, so the database's key stays as it is. User points get the eight 0xFF bytes
  // too, even when the unit knows generated points.
  sent.subclass.assign(8, 0xFF);
  return sent;
}

void SendVia(iol::Link_t& link, WaypointInterface_t& record, const vdb::Route_t& route,
             vdb::Route_t::Points_t::const_iterator via, const vdb::Database_t& database, bool autoRoutePoints) {
  record.FromDatabase(SentKey(via->key, autoRoutePoints), route.GetViaWaypoint(via, database));
  link.SendPacket(AsPacket(record), Channel_t::kRouteTimeout);
}

}  // namespace

void MergeWaypoint(vdb::Database_t& database, vdb::WaypointId_t& key, const vdb::Waypoint_t& waypoint,
                   bool mergeable) {
  const auto found = database.GetWaypoints().find(key);
  if (found == database.GetWaypoints().end()) {
    database.InsertWaypoint(key, waypoint);
    return;
  }
  // Finding an entry is not enough for reuse: the key must also pass IsSameKey and the data must
  // be equal. A match that differs in either goes on to the rules below.
  if (found->first.IsSameKey(key) && found->second == waypoint) return;
  // Decided by the incoming key, before the stored one is looked at: a differing point of type 8
  // to 13 is itself renamed and never pushes a stored point aside. The new name goes back through
  // key, which the route then uses.
  if (!mergeable || (key.type >= 8 && key.type <= 13)) {
    database.MakeDistinctWaypointId(key);
    database.InsertWaypoint(key, waypoint);
    return;
  }
  // Reached only by a mergeable point of another type. If the stored type is outside 8 to 12,
  // nothing is written: the received data is dropped and key already names the stored waypoint.
  if (found->first.type >= 8 && found->first.type <= 12) {
    // A map point gives way to the device's own point of its name.
    const vdb::WaypointId_t oldKey = found->first;
    vdb::WaypointId_t newKey = oldKey;
    database.MakeDistinctWaypointId(newKey);
    database.ChangeWaypointKey(oldKey, newKey);
    database.InsertWaypoint(key, waypoint);
    return;
  }
  // The route refers to the waypoint already stored.
}

void Channel_t::SendRoutes(const vdb::Database_t& database, TransferProgress_t& progress) {
  CheckCommandProtocol();
  Guarded([&] {
    // A200 wins when the unit lists both protocols. The protocol check stands outside Guarded, so
    // a cancel there sends no abort.
    if (GetProtocols().Holds(kRouteProtocol))
      SendA200Routes(database, progress);
    else if (GetProtocols().Holds(kLinkedRouteProtocol))
      SendA201Routes(database, progress);
  });
}

void Channel_t::ReceiveRoutes(vdb::Database_t& database, TransferProgress_t& progress) {
  CheckCommandProtocol();
  Guarded([&] {
    if (GetProtocols().Holds(kRouteProtocol))
      ReceiveA200Routes(database, progress);
    else if (GetProtocols().Holds(kLinkedRouteProtocol))
      ReceiveA201Routes(database, progress);
  });
}

void Channel_t::SendA200Routes(const vdb::Database_t& database, TransferProgress_t& progress) {
  if (database.GetRoutes().empty()) return;
  // The data types are looked up before the count is sent, so a list without them fails while the
  // unit is still idle.
  const std::unique_ptr<RouteHeaderInterface_t> header(CreateRouteHeaderRecord(DataTypeAfter(kRouteProtocol, 0)));
  const auto waypoint = CreateWaypoint(kRouteProtocol, 1);
  const bool autoRoutePoints = GetProtocols().Holds(kAutoRoutePointsProtocol);
  const vdb::Route0Entry_t* route0 = database.GetRoute0().empty() ? nullptr : &database.GetRoute0().front();

  // Only routes whose header can carry their number are sent and counted:
  // an announced record that never comes leaves the receiver waiting.
  struct Sent_t {
    const vdb::RouteId_t* key;
    const vdb::Route_t* route;
    std::uint32_t number;
    Vias_t vias;
  };
  std::vector<Sent_t> sends;
  const auto plan = [&](const vdb::RouteId_t& key, const vdb::Route_t& route, std::uint32_t number) {
    try {
      // A trial fill only: a number the header cannot carry throws here, and the route is left out
      // before it is counted. The same header is filled again for the real send.
      header->FromDatabase(key, number);
    } catch (const glo::OutOfRange_t&) {
      return;
    }
    sends.push_back({&key, &route, number, SentVias(route, database, !autoRoutePoints)});
  };
  if (route0 != nullptr) {
    const auto found = database.GetRoutes().find(route0->route);
    // A route 0 entry must name a route the database holds.
    glo::Assert(found != database.GetRoutes().end(), __FILE__, __LINE__);
    plan(found->first, found->second, 0);
  }
  std::uint32_t number = 1;
  for (const auto& [key, route] : database.GetRoutes()) {
    // With routes A, B and C and B as route 0, the unit gets B as 0, A as 1 and C as 2. If B is
    // also numbered, it goes out twice: B as 0, then A, B and C as 1, 2 and 3.
    if (route0 != nullptr && key == route0->route && !route0->alsoNumbered) continue;
    // The number moves on even when plan leaves the route out, so later routes keep their place.
    plan(key, route, number++);
  }
  std::size_t count = 0;
  // One header plus its vias: a route with three vias adds 4. The loop below must send exactly
  // this many records.
  for (const auto& send : sends) count += 1 + send.vias.size();
  progress.SetPhase(ioa::Phase_t::kRoutes, static_cast<unsigned>(count));
  SendRecordsCount(count, kRouteLimitMessage);
  for (const auto& send : sends) {
    header->FromDatabase(*send.key, send.number);
    GetLink().SendPacket(AsPacket(*header));
    for (const auto via : send.vias) {
      SendVia(GetLink(), *waypoint, *send.route, via, database, autoRoutePoints);
      progress.Advance(1);
    }
    progress.Advance(1);
  }
  EndRecordsSend(kTransferRoutes, kRouteTimeout);
}

void Channel_t::SendA201Routes(const vdb::Database_t& database, TransferProgress_t& progress) {
  if (database.GetRoutes().empty()) return;
  const std::unique_ptr<RouteHeaderInterface_t> header(
      CreateRouteHeaderRecord(DataTypeAfter(kLinkedRouteProtocol, 0)));
  const auto waypoint = CreateWaypoint(kLinkedRouteProtocol, 1);
  const ioa::Protocols_t::Entry_t linkType = DataTypeAfter(kLinkedRouteProtocol, 2);
  const std::unique_ptr<RteLinkInterface_t> link(CreateRteLinkRecord(linkType));
  const bool autoRoutePoints = GetProtocols().Holds(kAutoRoutePointsProtocol);
  std::size_t count = 0;
  std::vector<Vias_t> sentVias;
  for (const auto& entry : database.GetRoutes()) {
    // Collected in the database's route order; the send loop walks both in step, so vias has to
    // advance once per route.
    sentVias.push_back(SentVias(entry.second, database, !autoRoutePoints));
    // A header, n vias and the n - 1 links between them make 2n records: three vias give 1 + 3 + 2
    // = 6. A route without vias is its header alone.
    count += sentVias.back().empty() ? 1 : 2 * sentVias.back().size();
  }
  progress.SetPhase(ioa::Phase_t::kRoutes, static_cast<unsigned>(count));
  SendRecordsCount(count, kRouteLimitMessage);
  std::uint32_t index = 0;
  auto vias = sentVias.begin();
  for (const auto& [key, route] : database.GetRoutes()) {
    header->FromDatabase(key, index);
    GetLink().SendPacket(AsPacket(*header));
    for (auto via = vias->begin(); via != vias->end(); ++via) {
      SendVia(GetLink(), *waypoint, route, *via, database, autoRoutePoints);
      progress.Advance(1);
      // No link follows the last via. Leaving here also skips one progress step, which the
      // header's step after the loop makes up for.
      if (std::next(via) == vias->end()) break;
      // The link describes the leg that starts at this via. The stored path goes along only from a
      // generated point to a unit that knows such points; otherwise an empty path is sent.
      link->FromDatabase(autoRoutePoints && (*via)->key.IsAutoRoutePoint() ? (*via)->path : vdb::Path_t());
      GetLink().SendPacket(AsPacket(*link), kRouteTimeout);
      progress.Advance(1);
    }
    progress.Advance(1);
    ++index;
    ++vias;
  }
  EndRecordsSend(kTransferRoutes, kRouteTimeout);
}

void Channel_t::StoreRouteWaypoint(vdb::Database_t& database, const std::string& name, vdb::WaypointId_t& key,
                                   const vdb::Waypoint_t& waypoint, bool mergeable) {
  std::wstring wide;
  // A name that converts exactly needs no table. The other two branches serve names with bytes the
  // code page lacks.
  if (ToStrictName(name, wide)) {
    key.SetName(vdb::Name_t(wide));
    MergeWaypoint(database, key, waypoint, mergeable);
    return;
  }
  // The table gives the same device name the same wide name as before, so the route finds the
  // waypoint stored under it.
  const auto known = m_nameTable.find(name);
  if (known != m_nameTable.end()) {
    key.SetName(vdb::Name_t(known->second));
    MergeWaypoint(database, key, waypoint, mergeable);
    return;
  }
  key.SetName(vdb::Name_t(ToLenientName(name)));
  MergeWaypoint(database, key, waypoint, mergeable);
  // Noted after the merge, because MergeWaypoint may have made the name distinct; a later via with
  // the same bytes must get that final name, not the first lenient one.
  m_nameTable.emplace(name, key.GetName().GetText());
}

namespace {

// Names a received route and stores it, or defers it when its name needs the
// lenient conversion.
void InsertNamedRoute(vdb::Database_t& database, const std::string& name, vdb::RouteId_t key, vdb::Route_t route,
                      std::vector<std::pair<std::string, std::pair<vdb::RouteId_t, vdb::Route_t>>>& deferred) {
  // Automatically named routes skip the conversion and the test for a name already in use.
  if (key.IsAutomaticName()) {
    database.InsertRoute(key, route);
    return;
  }
  std::wstring wide;
  // Put off so that exactly converted names are taken first; a lenient name that clashes with one
  // of them is then the one to change.
  if (!ToStrictName(name, wide)) {
    deferred.push_back({name, {key, route}});
    return;
  }
  key.SetName(vdb::Name_t(wide));
  if (database.HasRoute(key)) database.MakeDistinctRouteId(key);
  database.InsertRoute(key, route);
}

void InsertDeferredRoutes(vdb::Database_t& database,
                          std::vector<std::pair<std::string, std::pair<vdb::RouteId_t, vdb::Route_t>>>& deferred) {
  for (auto& [name, entry] : deferred) {
    entry.first.SetName(vdb::Name_t(ToLenientName(name)));
    // Two deferred names may convert to the same text, so each is tested against the routes
    // inserted just before it.
    if (database.HasRoute(entry.first)) database.MakeDistinctRouteId(entry.first);
    database.InsertRoute(entry.first, entry.second);
  }
}

void AppendReceivedVia(vdb::Database_t& database, vdb::Route_t& route, const vdb::WaypointId_t& key,
                       vdb::Path_t leg) {
  // The leg runs from the previous via to this one, so the first via has none to compute. Both
  // waypoints must already be stored, which is why StoreRouteWaypoint runs first and key is the
  // one it returned.
  if (!route.points.empty()) {
    const vdb::Waypoint_t* from = database.FindWaypoint(route.points.back().key);
    const vdb::Waypoint_t* to = database.FindWaypoint(key);
    glo::Assert(from != nullptr && to != nullptr, __FILE__, __LINE__);
    // Replaces only the polyline; whatever else the unit sent for the leg is kept.
    leg.SetPolyline(geo::Segment_t(from->position, to->position).GreatCirclePolyline());
  }
  route.AppendVia(vdb::RoutePoint_t(key), leg);
}

}  // namespace

void Channel_t::ReceiveA200Routes(vdb::Database_t& database, TransferProgress_t& progress) {
  const std::unique_ptr<RouteHeaderInterface_t> header(CreateRouteHeaderRecord(DataTypeAfter(kRouteProtocol, 0)));
  const auto waypoint = CreateWaypoint(kRouteProtocol, 1);
  // Sent only after the record types were found, so the unit does not start a transfer that the
  // program cannot read.
  SendCommand(kTransferRoutes);
  const unsigned count = ReceiveRecordsCount();
  progress.SetPhase(ioa::Phase_t::kRoutes, count);

  struct Identity_t {
    std::string name;
    vdb::RouteId_t key;
    int marker = 0;
  };
  struct Received_t {
    Identity_t identity;
    vdb::Route_t route;
  };
  std::vector<Received_t> received;
  bool route0Seen = false;
  std::size_t route0 = 0;
  const auto readHeader = [&] {
    Received_t next;
    bool active = false;
    header->ToDatabase(next.identity.name, next.identity.key, active);
    // Marker 1 sorts the active route behind others of its name and lets the later search look at
    // marker 0 alone.
    next.identity.marker = active ? 1 : 0;
    received.push_back(next);
    if (active) {
      route0Seen = true;
      // If several headers are active, the last one becomes route 0; the earlier ones are stored
      // like ordinary routes.
      route0 = received.size() - 1;
    }
  };
  if (count != 0) {
    // Only a header is awaited first, so received has an entry before any waypoint reads its
    // back(). The loop then starts at 1, as this record is already counted.
    GetLink().GetPacket(AsPacket(*header), GetLink().GetDefaultTimeout());
    readHeader();
    progress.Advance(1);
    for (unsigned i = 1; i < count; ++i) {
      const std::size_t which = GetLink().GetPacket(
          std::vector<iol::Packet_t*>{&AsPacket(*header), &AsPacket(*waypoint)}, GetLink().GetDefaultTimeout());
      if (which == 0) {
        readHeader();
      } else {
        // Taken anew for each record, because a header's push_back may move the elements.
        Received_t& current = received.back();
        try {
          std::string name;
          vdb::WaypointId_t key;
          vdb::Waypoint_t point;
          waypoint->ToDatabase(name, key, point);
          vdb::Path_t leg;
          // This protocol has no link record, so the leg comes out of the waypoint record itself.
          waypoint->GetLink(leg);
          // Cleared before storing, so MergeWaypoint compares and inserts the point without a
          // proximity.
          point.proximity.Reset();
          // Waypoints enter the database as they arrive, while the routes wait until the end was
          // received; a transfer that breaks off leaves the waypoints behind.
          StoreRouteWaypoint(database, name, key, point, waypoint->IsMergeable());
          AppendReceivedVia(database, current.route, key, leg);
        } catch (const WaypointLocked_t&) {
          // The record cannot be stored: the route goes on without it.
        } catch (const InvalidUserData_t&) {
          // Raised again with the name of the route the bad record belongs to.
          throw InvalidUserData_t(1, current.identity.name, __FILE__, __LINE__);
        }
      }
      progress.Advance(1);
    }
  }
  ReceiveTransferEnd(kTransferRoutes, {AsPacket(*header).GetPacketId(), AsPacket(*waypoint).GetPacketId()});

  // The map's order: byte order of the names, then the marker, then arrival.
  std::multimap<std::pair<std::string, int>, std::size_t> order;
  for (std::size_t i = 0; i < received.size(); ++i)
    order.emplace(std::make_pair(received[i].identity.name, received[i].identity.marker), i);
  std::vector<bool> dropped(received.size(), false);
  if (route0Seen) {
    Received_t& zero = received[route0];
    bool alsoNumbered = false;
    // Looks for the numbered copy of route 0, which a unit sends when the route is in both places.
    // An active HOME and an equal unmarked HOME become one stored route with alsoNumbered set; a
    // HOME with other points stays separate.
    const auto range = order.equal_range({zero.identity.name, 0});
    for (auto it = range.first; it != range.second; ++it)
      if (received[it->second].route == zero.route) {
        dropped[it->second] = true;
        alsoNumbered = true;
        break;
      }
    // Marked even when it has no points, so the loop below never stores route 0 a second time.
    dropped[route0] = true;
    if (!zero.route.points.empty()) {
      vdb::RouteId_t key = zero.identity.key;
      // Route 0 is stored before the others and takes the lenient name at once. A different route
      // of that name then finds it in use and gets a distinct one.
      if (!key.IsAutomaticName()) key.SetName(vdb::Name_t(ToLenientName(zero.identity.name)));
      database.InsertRoute(key, zero.route);
      database.InsertRoute0(vdb::Route0Entry_t(key, alsoNumbered));
    }
  }
  std::vector<std::pair<std::string, std::pair<vdb::RouteId_t, vdb::Route_t>>> deferred;
  for (const auto& entry : order) {
    const Received_t& item = received[entry.second];
    // A header without stored vias leaves no route behind.
    if (dropped[entry.second] || item.route.points.empty()) continue;
    InsertNamedRoute(database, item.identity.name, item.identity.key, item.route, deferred);
  }
  InsertDeferredRoutes(database, deferred);
}

void Channel_t::ReceiveA201Routes(vdb::Database_t& database, TransferProgress_t& progress) {
  const std::unique_ptr<RouteHeaderInterface_t> header(
      CreateRouteHeaderRecord(DataTypeAfter(kLinkedRouteProtocol, 0)));
  const auto waypoint = CreateWaypoint(kLinkedRouteProtocol, 1);
  const std::unique_ptr<RteLinkInterface_t> link(CreateRteLinkRecord(DataTypeAfter(kLinkedRouteProtocol, 2)));
  SendCommand(kTransferRoutes);
  unsigned count = ReceiveRecordsCount();
  progress.SetPhase(ioa::Phase_t::kRoutes, count);
  std::vector<std::pair<std::string, std::pair<vdb::RouteId_t, vdb::Route_t>>> deferred;
  if (count != 0) {
    std::string name;
    vdb::RouteId_t key;
    vdb::Route_t route;
    vdb::Path_t leg;
    bool active = false;
    // The state says which records may come next: a header or waypoint after a header, a header or
    // link after a waypoint, and only a waypoint after a link.
    enum { kAfterHeader, kAfterWaypoint, kAfterLink } state = kAfterHeader;
    const auto store = [&] {
      if (!route.points.empty()) InsertNamedRoute(database, name, key, route, deferred);
    };
    GetLink().GetPacket(AsPacket(*header), GetLink().GetDefaultTimeout());
    header->ToDatabase(name, key, active);
    for (;;) {
      // Accounts for the record just handled, the first header included. With a count of 1 the
      // loop ends here before waiting for another packet.
      --count;
      progress.Advance(1);
      if (count == 0) break;
      std::vector<iol::Packet_t*> allowed;
      if (state != kAfterLink) allowed.push_back(&AsPacket(*header));
      if (state == kAfterWaypoint) allowed.push_back(&AsPacket(*link));
      if (state != kAfterWaypoint) allowed.push_back(&AsPacket(*waypoint));
      // GetPacket returns a position in allowed, which is built anew for each record, so the
      // record is told by its address and not by a fixed number.
      iol::Packet_t* got = allowed[GetLink().GetPacket(allowed, GetLink().GetDefaultTimeout())];
      if (got == &AsPacket(*header)) {
        // A new header is the sign that the previous route is complete, so that route is stored
        // before its variables are reset.
        store();
        route = vdb::Route_t();
        name.clear();
        key = vdb::RouteId_t();
        header->ToDatabase(name, key, active);
        leg = vdb::Path_t();
        state = kAfterHeader;
      } else if (got == &AsPacket(*link)) {
        link->ToDatabase(leg);
        state = kAfterLink;
      } else {
        std::string pointName;
        vdb::WaypointId_t pointKey;
        vdb::Waypoint_t point;
        try {
          waypoint->ToDatabase(pointName, pointKey, point);
        } catch (const InvalidUserData_t&) {
          throw InvalidUserData_t(1, name, __FILE__, __LINE__);
        }
        StoreRouteWaypoint(database, pointName, pointKey, point, waypoint->IsMergeable());
        // The link's path counts only for the waypoint right after it; the reset below keeps it
        // from reaching a later leg.
        AppendReceivedVia(database, route, pointKey, state == kAfterLink ? leg : vdb::Path_t());
        leg = vdb::Path_t();
        state = kAfterWaypoint;
      }
    }
    // No header follows the last route, so it is stored here.
    store();
  }
  ReceiveTransferEnd(kTransferRoutes, {AsPacket(*header).GetPacketId(), AsPacket(*waypoint).GetPacketId(),
                                       AsPacket(*link).GetPacketId()});
  // Exactly named routes were inserted as they came; the deferred ones follow once the end has
  // been received.
  InsertDeferredRoutes(database, deferred);
}

}  // namespace iok
