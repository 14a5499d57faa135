// The bytes as the frame of every device data-type record in turn: each
// read ends in a record or a bad frame, each conversion of a record read in
// a database item or one of the records' own errors (a position out of
// range, a locked waypoint), never in a failed internal check, a read past
// the frame or an allocation the bytes do not justify.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ioa/IOA_Protocols.h"
#include "iok/IOK_Exception.h"
#include "iok/IOK_RecordFactory.h"
#include "iol/IOL_Exception.h"
#include "win/WIN_ResourceModule.h"

namespace {

const ioa::Protocols_t::Entry_t kA100{'A', 100};

// Reads the frame; false for a bad frame or a locked waypoint.
bool ReadFrame(iol::Packet_t& packet, const std::vector<std::uint8_t>& bytes) {
  try {
    packet.Read(iol::Frame_t(packet.GetPacketId(), bytes));
    return true;
  } catch (const iol::BadFrame_t&) {
  } catch (const iok::WaypointLocked_t&) {
  }
  return false;
}

template <class Convert_t>
void Convert(Convert_t convert) {
  try {
    convert();
  } catch (const iok::InvalidUserData_t&) {
  } catch (const iok::WaypointLocked_t&) {
  } catch (const iok::TrackPositionUnknown_t&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The name of a track without one comes from the string table.
  win::SetResourceModule(nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> bytes(data, data + size);
  static const ioa::Protocols_t plain = ioa::Protocols_t::FromText("A010 A100 D109");
  static const ioa::Protocols_t a904 = ioa::Protocols_t::FromText("A010 A100 D109 A904");

  for (std::uint16_t type : {100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 150, 151, 152, 154, 155, 400, 403}) {
    for (const ioa::Protocols_t* list : {&plain, &a904}) {
      if (type != 109 && list == &a904) continue;
      std::unique_ptr<iok::WaypointInterface_t> record(iok::CreateWaypointRecord(kA100, {'D', type}, *list));
      if (!ReadFrame(dynamic_cast<iol::Packet_t&>(*record), bytes)) continue;
      Convert([&] {
        std::string name;
        vdb::WaypointId_t key;
        vdb::Waypoint_t waypoint;
        record->ToDatabase(name, key, waypoint);
      });
      vdb::Path_t link;
      record->GetLink(link);
      record->IsMergeable();
    }
  }
  for (std::uint16_t type : {200, 201, 202}) {
    std::unique_ptr<iok::RouteHeaderInterface_t> record(iok::CreateRouteHeaderRecord({'D', type}));
    if (!ReadFrame(dynamic_cast<iol::Packet_t&>(*record), bytes)) continue;
    std::string name;
    vdb::RouteId_t key;
    bool active = false;
    record->ToDatabase(name, key, active);
  }
  {
    std::unique_ptr<iok::RteLinkInterface_t> record(iok::CreateRteLinkRecord({'D', 210}));
    if (ReadFrame(dynamic_cast<iol::Packet_t&>(*record), bytes)) {
      vdb::Path_t link;
      record->ToDatabase(link);
    }
  }
  for (std::uint16_t type : {300, 301, 302, 303, 304}) {
    std::unique_ptr<iok::TrackPointInterface_t> record(iok::CreateTrackPointRecord({'D', type}));
    if (!ReadFrame(dynamic_cast<iol::Packet_t&>(*record), bytes)) continue;
    Convert([&] {
      vdb::Trackpoint_t point;
      bool newSegment = false;
      record->ToDatabase(point, newSegment);
    });
  }
  for (std::uint16_t type : {310, 311, 312}) {
    std::unique_ptr<iok::TrackHeaderInterface_t> record(iok::CreateTrackHeaderRecord({'D', type}));
    if (!ReadFrame(dynamic_cast<iol::Packet_t&>(*record), bytes)) continue;
    std::string name;
    vdb::TrackId_t key;
    vdb::Track_t track;
    record->ToDatabase(name, key, track);
  }
  return 0;
}
