#pragma once
// Turns a receiver's capability list into its transfer kinds. The program
// has one list of finders; a receiver's initialisation applies the whole list
// to the capability list the device reported.

#include "glo/GLO_PointerVector.h"
#include "ioa/IOA_Protocols.h"
#include "kdx/core/KDX_Kinds.h"

namespace kdx {

class CapabilitiesFinderIntf_t {
 public:
  virtual ~CapabilitiesFinderIntf_t() = default;
  // Adds the kinds the list allows; never removes any. A protocol followed by
  // fewer data-type entries than its query needs raises ioa::Exception_t.
  virtual void Find(TransferKinds_t& kinds, const ioa::Protocols_t& protocols) const = 0;
};

// The program's one finder: the rule of the transfer-kind table.
class CapabilitiesFinder_t : public CapabilitiesFinderIntf_t {
 public:
  void Find(TransferKinds_t& kinds, const ioa::Protocols_t& protocols) const override;
};

class CapabilitiesFinderList_t : public glo::PointerVector_t<CapabilitiesFinderIntf_t> {
 public:
  // Appends a copy of the finder, owned by the list.
  void Add(const CapabilitiesFinder_t& finder);
  // Empties the kinds, then runs every finder in list order.
  void FindAll(const ioa::Protocols_t& protocols, TransferKinds_t& kinds) const;
};

// Made on the first call, with one kdx::CapabilitiesFinder_t; the same list
// for the rest of the run.
CapabilitiesFinderList_t& GetCapabilitiesFinders();
// The receiver's protocol queries of the transfers: maps A900, waypoints
// A100, proximity waypoints A400 (each with waypoint types), routes A200 or
// else A201, tracks A300, else A301, else A302 (with their record types).
// A protocol followed by fewer data-type entries than the query needs raises
// ioa::Exception_t, and the alternatives after it are not tried.
bool CanTransferMaps(const ioa::Protocols_t& protocols);
bool CanTransferWaypoints(const ioa::Protocols_t& protocols);
bool CanTransferProximity(const ioa::Protocols_t& protocols);
bool CanTransferRoutes(const ioa::Protocols_t& protocols);
bool CanTransferTracks(const ioa::Protocols_t& protocols);
// Elevation data for the map image (A914); the serial rate change (A001).
bool HasProtocolA914(const ioa::Protocols_t& protocols);
bool HasProtocolA001(const ioa::Protocols_t& protocols);

void FindCapabilities(const CapabilitiesFinderList_t& finders, const ioa::Protocols_t& protocols,
                      TransferKinds_t& kinds);

}  // namespace kdx
