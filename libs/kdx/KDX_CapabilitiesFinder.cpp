/*
 * Works out which kinds of transfer a device supports from the protocols it lists. A fixed table
 * pairs sets of kinds with protocol queries, and a finder adds the kinds of each rule that has a
 * query that holds. FindAll clears the result and runs every finder in the list over it, so the
 * outcome is the union of what they find.
 */
#include "kdx/KDX_CapabilitiesFinder.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace kdx {

namespace {

using DataTypes_t = ioa::Protocols_t::DataTypes_t;
using Entry_t = ioa::Protocols_t::Entry_t;

// The record types the program has for each part of a transfer.
const DataTypes_t kWaypointTypes{100, 101, 102, 103, 104, 105, 106, 107, 108, 109,
                                 110, 150, 151, 152, 154, 155, 400, 403};
const DataTypes_t kRouteHeaderTypes{200, 201, 202};
const DataTypes_t kRouteLinkTypes{210};
const DataTypes_t kTrackPointTypes{300, 301, 302, 303, 304};
const DataTypes_t kTrackHeaderTypes{310, 311, 312};
// A901 followed by D902 satisfies both this set and the next, granting kinds 16 and 17; followed
// by D901 it grants 16 alone.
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

// Kinds granted when one of the queries holds; the queries are tried in turn
// and a failing one that raises ends the search.
struct Rule_t {
  std::vector<TransferKind_t> kinds;
  std::vector<Query_t> alternatives;
};

const std::vector<Rule_t>& Rules() {
  // A device that lists A200, D201, D103 gets kinds 3 and 7 from the first route query. With A201
  // a D210 must follow as well, because the sets are matched in order.
  static const std::vector<Rule_t> rules{
      {{0, 5, 23}, {{900, {}, {}}}},
      {{1}, {{900, {}, Entry_t{'A', 916}}}},
      {{2, 6}, {{100, {kWaypointTypes}, {}}, {400, {kWaypointTypes}, {}}}},
      {{3, 7},
       {{200, {kRouteHeaderTypes, kWaypointTypes}, {}},
        {201, {kRouteHeaderTypes, kWaypointTypes, kRouteLinkTypes}, {}}}},
      {{4, 8},
       {{300, {kTrackPointTypes}, {}},
        {301, {kTrackHeaderTypes, kTrackPointTypes}, {}},
        {302, {kTrackHeaderTypes, kTrackPointTypes}, {}}}},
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
  // An empty list of data types asks for the protocol entry alone.
  if (!protocols.HasProtocol(Entry_t{'A', query.protocol}, query.dataTypes)) return false;
  return !query.alsoListed || protocols.HasProtocol(*query.alsoListed);
}

}  // namespace

void CapabilitiesFinder_t::Find(TransferKinds_t& kinds, const ioa::Protocols_t& protocols) const {
  for (const Rule_t& rule : Rules()) {
    for (const Query_t& query : rule.alternatives) {
      if (!Holds(query, protocols)) continue;
      kinds.insert(rule.kinds.begin(), rule.kinds.end());
      // All the alternatives grant the same kinds, so one that holds is enough.
      break;
    }
  }
}

// The list stores a pointer, so the finder is copied to the heap and the argument may be a
// temporary.
void CapabilitiesFinderList_t::Add(const CapabilitiesFinder_t& finder) { PushBack(new CapabilitiesFinder_t(finder)); }

void CapabilitiesFinderList_t::FindAll(const ioa::Protocols_t& protocols, TransferKinds_t& kinds) const {
  // Kinds from an earlier device must not remain, as the finders only ever insert.
  kinds.clear();
  for (const CapabilitiesFinderIntf_t* finder : *this) finder->Find(kinds, protocols);
}

CapabilitiesFinderList_t& GetCapabilitiesFinders() {
  // The initialiser runs once, on first use, and puts in the default finder. Every caller shares
  // this list, so a finder added to it takes part in later searches too.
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
