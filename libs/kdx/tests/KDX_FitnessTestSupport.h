#pragma once
// A fitness unit of devsim on USB (fitness record ids need more than a
// serial frame's byte) with the receiver device that reaches it.

#include <string>
#include <utility>
#include <vector>

#include "devsim/DevSimFitness.h"
#include "devsim/DevSimUsb.h"
#include "iou/tests/IOU_UsbRig.h"
#include "kdx/devices/KDX_Finder.h"
#include "kdx/devices/KDX_UsbGps.h"

namespace kdxtest {

struct FitnessUnit_t {
  explicit FitnessUnit_t(const devsim::Profile& profile = devsim::FitnessOtherUnitProfile())
      : rig(profile), receiver(rig.receiver), gps(L"usb:1-1", kdx::GetCapabilitiesFinders()) {}

  // What the unit took of the host's: a bulk write ends when the packet is
  // taken, not when the unit has logged it, so the last packets of a send
  // can still be on their way when the send returns on a loaded machine.
  std::vector<devsim::LogEntry> FromHost(int id) const {
    rig.device.WaitHandled(10000);
    return rig.log.Select([id](const devsim::LogEntry& e) {
      return e.layer == "packet" && e.dir == devsim::Dir::FromHost && e.id == id;
    });
  }
  // The command values the host sent, in order.
  std::vector<std::uint16_t> CommandsSent() const {
    std::vector<std::uint16_t> commands;
    for (const devsim::LogEntry& entry : FromHost(devsim::kCommand)) {
      devsim::Reader reader(entry.data);
      commands.push_back(reader.U16());
    }
    return commands;
  }

  ioutest::UsbRig_t rig;
  devsim::Receiver& receiver;
  kdx::UsbGps_t gps;
};

inline devsim::Packet Record(std::uint16_t id, devsim::Bytes data) { return devsim::Packet{id, std::move(data)}; }

// A unit without a fitness fixture.
inline devsim::Profile PlainUsbUnit() { return devsim::UsbUnitProfile(); }

}  // namespace kdxtest
