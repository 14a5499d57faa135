#pragma once
// Records for the data types of a device's capability list. Each function
// takes a 'D' entry (another tag is glo::Assert_t), returns a new record that
// the caller owns and deletes through its interface, and raises
// ioa::DataTypeNotFound_t for a data type it does not list.

#include "iok/IOK_Record.h"
#include "ioa/IOA_Protocols.h"

namespace iok {

// Under the transfer protocol (A100, A200, A201 or A400), which gives the
// packet id. Data type 109 gives D109BWpt_t when the device lists A904.
WaypointInterface_t* CreateWaypointRecord(const ioa::Protocols_t::Entry_t& protocol,
                                          const ioa::Protocols_t::Entry_t& dataType,
                                          const ioa::Protocols_t& deviceProtocols);
RouteHeaderInterface_t* CreateRouteHeaderRecord(const ioa::Protocols_t::Entry_t& dataType);
RteLinkInterface_t* CreateRteLinkRecord(const ioa::Protocols_t::Entry_t& dataType);
TrackPointInterface_t* CreateTrackPointRecord(const ioa::Protocols_t::Entry_t& dataType);
TrackHeaderInterface_t* CreateTrackHeaderRecord(const ioa::Protocols_t::Entry_t& dataType);

}  // namespace iok
