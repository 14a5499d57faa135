/*
 * Turns a data type number from a device's capability list into a new record of the matching
 * class. Each function keeps its own list of numbers, so a type that is valid for one, such as 300
 * for track points, raises ioa::DataTypeNotFound_t in another. Only waypoint records also need the
 * transfer protocol and the device's whole list.
 */
#include "iok/IOK_RecordFactory.h"

#include "glo/GLO_Exception.h"
#include "ioa/IOA_Exception.h"
#include "iok/IOK_MapWaypointRecords.h"
#include "iok/IOK_RouteRecords.h"
#include "iok/IOK_TrackRecords.h"
#include "iok/IOK_WaypointRecords.h"

namespace iok {

namespace {

// The tag is checked because protocols and data types share numbers: without it, protocol A100
// passed by mistake would select D100.
std::uint16_t DataTypeNumber(const ioa::Protocols_t::Entry_t& dataType) {
  glo::Assert(dataType.tag == 'D', __FILE__, __LINE__);
  return dataType.number;
}

}  // namespace

// The protocol settles the packet id, not the layout: a D108 record gets id 35 under A100, 30
// under A200 or A201 and 19 under A400. If a constructor throws, new releases the storage itself.
WaypointInterface_t* CreateWaypointRecord(const ioa::Protocols_t::Entry_t& protocol,
                                          const ioa::Protocols_t::Entry_t& dataType,
                                          const ioa::Protocols_t& deviceProtocols) {
  switch (DataTypeNumber(dataType)) {
    case 100: return new D100Wpt_t(protocol);
    case 101: return new D101Wpt_t(protocol);
    case 102: return new D102Wpt_t(protocol);
    case 103: return new D103Wpt_t(protocol);
    case 104: return new D104Wpt_t(protocol);
    case 105: return new D105Wpt_t(protocol);
    case 106: return new D106Wpt_t(protocol);
    case 107: return new D107Wpt_t(protocol);
    case 108: return new D108Wpt_t(protocol);
    case 109:
      // Both variants arrive as data type 109, so only the device's protocol list can tell them
      // apart.
      if (deviceProtocols.Holds({'A', 904})) return new D109BWpt_t(protocol);
      return new D109Wpt_t(protocol);
    case 110: return new D110Wpt_t(protocol);
    case 150: return new D150Wpt_t(protocol);
    case 151: return new D151Wpt_t(protocol);
    case 152: return new D152Wpt_t(protocol);
    case 154: return new D154Wpt_t(protocol);
    case 155: return new D155Wpt_t(protocol);
    case 400: return new D400Prx_t(protocol);
    case 403: return new D403Prx_t(protocol);
    default: throw ioa::DataTypeNotFound_t(__FILE__, __LINE__);
  }
}

// No protocol is needed, since route headers have the fixed packet id 29.
RouteHeaderInterface_t* CreateRouteHeaderRecord(const ioa::Protocols_t::Entry_t& dataType) {
  switch (DataTypeNumber(dataType)) {
    case 200: return new D200RteHdr_t;
    case 201: return new D201RteHdr_t;
    case 202: return new D202RteHdr_t;
    default: throw ioa::DataTypeNotFound_t(__FILE__, __LINE__);
  }
}

RteLinkInterface_t* CreateRteLinkRecord(const ioa::Protocols_t::Entry_t& dataType) {
  // An entry with another tag fails inside DataTypeNumber, so it raises glo::Assert_t and not the
  // exception below.
  if (DataTypeNumber(dataType) == 210) return new D210RteLink_t;
  throw ioa::DataTypeNotFound_t(__FILE__, __LINE__);
}

TrackPointInterface_t* CreateTrackPointRecord(const ioa::Protocols_t::Entry_t& dataType) {
  switch (DataTypeNumber(dataType)) {
    case 300: return new D300TrkPt_t;
    case 301: return new D301TrkPt_t;
    case 302: return new D302TrkPt_t;
    case 303: return new D303TrkPt_t;
    case 304: return new D304TrkPt_t;
    default: throw ioa::DataTypeNotFound_t(__FILE__, __LINE__);
  }
}

TrackHeaderInterface_t* CreateTrackHeaderRecord(const ioa::Protocols_t::Entry_t& dataType) {
  switch (DataTypeNumber(dataType)) {
    case 310: return new D310TrkHdr_t;
    case 311: return new D311TrkHdr_t;
    case 312: return new D312TrkHdr_t;
    default: throw ioa::DataTypeNotFound_t(__FILE__, __LINE__);
  }
}

}  // namespace iok
