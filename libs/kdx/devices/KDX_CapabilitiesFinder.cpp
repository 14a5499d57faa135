#include "kdx/devices/KDX_CapabilitiesFinder.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "ioa/IOA_Exception.h"

namespace kdx {

namespace {

using DataTypes_t = ioa::Protocols_t::DataTypes_t;
using Entry_t = ioa::Protocols_t::Entry_t;

// The record types the program has for each part of a transfer, made on
// first use.
const DataTypes_t& WaypointTypes() {
  static const DataTypes_t types{100, 101, 102, 103, 104, 105, 106, 107, 108, 109,
                                 110, 150, 151, 152, 154, 155, 400, 403};
  return types;
}
const DataTypes_t& RouteHeaderTypes() {
  static const DataTypes_t types{200, 201, 202};
  return types;
}
const DataTypes_t& RouteLinkTypes() {
  static const DataTypes_t types{210};
  return types;
}
const DataTypes_t& TrackPointTypes() {
  static const DataTypes_t types{300, 301, 302, 303, 304};
  return types;
}
const DataTypes_t& TrackHeaderTypes() {
  static const DataTypes_t types{310, 311, 312};
  return types;
}
const DataTypes_t kD901OrD902{901, 902};
const DataTypes_t kD902{902};
const DataTypes_t kD907ToD910{907, 908, 909, 910};
const DataTypes_t kD917{917};

// An application protocol whose next entries are data types of the sets in
// turn, and optionally a second entry anywhere in the list.
struct Query_t {
  std::uint16_t protocol;
  std::vector<DataTypes_t> dataTypes;
  std::optional<Entry_t> alsoListed;
};

// Kinds granted when one of the queries holds; the queries are tried in turn.
struct Rule_t {
  std::vector<TransferKind_t> kinds;
  std::vector<Query_t> alternatives;
};

const std::vector<Query_t>& WaypointQueries() {
  static const std::vector<Query_t> queries{{100, {WaypointTypes()}, {}}};
  return queries;
}
const std::vector<Query_t>& ProximityQueries() {
  static const std::vector<Query_t> queries{{400, {WaypointTypes()}, {}}};
  return queries;
}
const std::vector<Query_t>& RouteQueries() {
  static const std::vector<Query_t> queries{
      {200, {RouteHeaderTypes(), WaypointTypes()}, {}},
      {201, {RouteHeaderTypes(), WaypointTypes(), RouteLinkTypes()}, {}}};
  return queries;
}
const std::vector<Query_t>& TrackQueries() {
  static const std::vector<Query_t> queries{{300, {TrackPointTypes()}, {}},
                                            {301, {TrackHeaderTypes(), TrackPointTypes()}, {}},
                                            {302, {TrackHeaderTypes(), TrackPointTypes()}, {}}};
  return queries;
}

const std::vector<Rule_t>& Rules() {
  static const std::vector<Rule_t> rules{
      {{0, 5, 23}, {{900, {}, {}}}},
      {{1}, {{900, {}, Entry_t{'A', 916}}}},
      {{2, 6}, {WaypointQueries()[0], ProximityQueries()[0]}},
      {{3, 7}, RouteQueries()},
      {{4, 8}, TrackQueries()},
      {{9}, {{903, {}, {}}}},
      {{11}, {{600, {}, {}}}},
      {{14}, {{601, {}, {}}}},
      {{16}, {{901, {kD901OrD902}, {}}}},
      {{17}, {{901, {kD902}, {}}}},
      {{15}, {{650, {}, Entry_t{'D', 650}}}},
      {{12}, {{907, {kD907ToD910}, {}}}},
      {{24}, {{917, {kD917}, {}}}},
      {{27}, {{918, {}, Entry_t{'D', 918}}}},
      {{36}, {{921, {}, {}}}},
  };
  return rules;
}

bool Holds(const Query_t& query, const ioa::Protocols_t& protocols) {
  try {
    if (!protocols.HasProtocol(Entry_t{'A', query.protocol}, query.dataTypes)) return false;
  } catch (const ioa::Exception_t&) {
    // A protocol named without its data types cannot be used: the kind is
    // not offered, and the unit's other kinds still are.
    return false;
  }
  return !query.alsoListed || protocols.HasProtocol(*query.alsoListed);
}

bool AnyHolds(const std::vector<Query_t>& queries, const ioa::Protocols_t& protocols) {
  for (const Query_t& query : queries)
    if (Holds(query, protocols)) return true;
  return false;
}

}  // namespace

bool CanTransferMaps(const ioa::Protocols_t& protocols) { return protocols.HasProtocol(Entry_t{'A', 900}); }
bool CanTransferWaypoints(const ioa::Protocols_t& protocols) { return AnyHolds(WaypointQueries(), protocols); }
bool CanTransferProximity(const ioa::Protocols_t& protocols) { return AnyHolds(ProximityQueries(), protocols); }
bool CanTransferRoutes(const ioa::Protocols_t& protocols) { return AnyHolds(RouteQueries(), protocols); }
bool CanTransferTracks(const ioa::Protocols_t& protocols) { return AnyHolds(TrackQueries(), protocols); }
bool HasProtocolA914(const ioa::Protocols_t& protocols) { return protocols.HasProtocol(Entry_t{'A', 914}); }
bool HasProtocolA001(const ioa::Protocols_t& protocols) { return protocols.HasProtocol(Entry_t{'A', 1}); }

void CapabilitiesFinder_t::Find(TransferKinds_t& kinds, const ioa::Protocols_t& protocols) const {
  for (const Rule_t& rule : Rules())
    if (AnyHolds(rule.alternatives, protocols)) kinds.insert(rule.kinds.begin(), rule.kinds.end());
}

void CapabilitiesFinderList_t::Add(const CapabilitiesFinder_t& finder) { PushBack(new CapabilitiesFinder_t(finder)); }

void CapabilitiesFinderList_t::FindAll(const ioa::Protocols_t& protocols, TransferKinds_t& kinds) const {
  kinds.clear();
  for (const CapabilitiesFinderIntf_t* finder : *this) finder->Find(kinds, protocols);
}

CapabilitiesFinderList_t& GetCapabilitiesFinders() {
  static CapabilitiesFinderList_t& finders = []() -> CapabilitiesFinderList_t& {
    static CapabilitiesFinderList_t list;
    if (list.IsEmpty()) list.Add(CapabilitiesFinder_t());
    return list;
  }();
  return finders;
}

void FindCapabilities(const CapabilitiesFinderList_t& finders, const ioa::Protocols_t& protocols,
                      TransferKinds_t& kinds) {
  finders.FindAll(protocols, kinds);
}

}  // namespace kdx
