#pragma once
// What the device tests share: devsim on a pty as the far side of a serial
// receiver, a message box that records its questions and a progress that
// records its phases.

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "devsim/DevSimSerial.h"
#include "ioa/tests/IOA_DevsimRig.h"
#include "kdx/devices/KDX_Finder.h"
#include "kdx/devices/KDX_SerialGps.h"
#include "iok/tests/IOK_RecordTestSupport.h"
#include "tui/TUI_MessageBoxIntf.h"
#include "vdb/database/VDB_Database.h"

namespace kdxtest {

// The names of a finder's devices, in their order.
inline std::vector<std::wstring> DeviceNames(const kdx::DeviceList_t& devices) {
  std::vector<std::wstring> names;
  for (const kdx::Device_t* device : devices) names.push_back(device->GetName());
  return names;
}

// devsim serving a unit on a pty; the receiver device reaches it through the
// slave as its port.
struct SerialUnit_t {
  SerialUnit_t(std::uint16_t productId, const std::string& capabilities)
      : SerialUnit_t(ioatest::UnitProfile(productId, 100, capabilities), capabilities) {}
  SerialUnit_t(devsim::Profile profile, std::string capabilities)
      : list(std::move(capabilities)), receiver(std::move(profile), log, faults), device(receiver, log, faults) {
    std::string error;
    // EXPECT, because the ASSERT macros return from the function and cannot be used in a
    // constructor. A unit that fails to start therefore marks the test as failed and the
    // constructor still finishes.
    EXPECT_TRUE(device.Start(&error)) << error;
  }
  // Stops the device before the members it was built over (receiver, faults and log) are
  // destroyed.
  ~SerialUnit_t() { device.Stop(); }
  SerialUnit_t(const SerialUnit_t&) = delete;
  SerialUnit_t& operator=(const SerialUnit_t&) = delete;

  kdx::SerialFinderResult_t Result() const {
    kdx::SerialFinderResult_t result;
    // Widens byte by byte, which suits an ASCII path such as /dev/pts/3.
    result.portName = std::wstring(device.SlavePath().begin(), device.SlavePath().end());
    result.deviceName = L"Handheld (" + result.portName + L")";
    result.capabilities = ioa::Protocols_t::FromText(list);
    const devsim::Profile& profile = receiver.profile();
    std::vector<std::wstring> descriptions;
    for (const std::string& text : profile.descriptions) descriptions.emplace_back(text.begin(), text.end());
    result.productData = ioa::ProductData_t(profile.productId, profile.softwareVersion, descriptions);
    return result;
  }
  std::unique_ptr<kdx::SerialGps_t> MakeGps() const {
    return std::make_unique<kdx::SerialGps_t>(Result(), kdx::GetCapabilitiesFinders());
  }
  // A negative id, the default, takes the packets of any id; otherwise only those with that id.
  // Entries of other layers and those going to the host are left out.
  std::vector<devsim::LogEntry> FromHost(int id = -1) const {
    return log.Select([id](const devsim::LogEntry& e) {
      return e.layer == "packet" && e.dir == devsim::Dir::FromHost && (id < 0 || e.id == id);
    });
  }

  std::string list;
  // The log and the fault injector stand before the receiver, and the receiver before the device,
  // because members are built in this order and the later ones take the earlier ones as arguments.
  devsim::Log log;
  devsim::FaultInjector faults;
  devsim::Receiver receiver;
  devsim::SerialDevice device;
};

// Two waypoints (one with a proximity distance), a route over them and a
// track.
inline void AddUserData(vdb::Database_t& database) {
  vdb::Route_t route;
  for (const wchar_t* name : {L"START", L"END"}) {
    const vdb::WaypointId_t key = ioktest::Key(name);
    vdb::Waypoint_t waypoint(geo::Position_t(1000, 2000));
    if (std::wstring(name) == L"START") waypoint.proximity = 50.0;
    database.InsertWaypoint(key, waypoint);
    route.AppendVia(vdb::RoutePoint_t(key), vdb::Path_t());
  }
  vdb::RouteId_t routeKey{vdb::Name_t(L"TRIP")};
  database.InsertRoute(routeKey, route);
  vdb::Track_t track;
  for (int i = 0; i < 3; ++i) track.AppendTrackpoint(vdb::Trackpoint_t(geo::Position_t(100 * i, 7)));
  database.InsertTrack(vdb::TrackId_t(vdb::Name_t(L"WALK")), track);
}

struct RecordingMessageBox_t : tui::MessageBoxIntf_t {
  struct Shown_t {
    std::wstring text;
    unsigned flags;
  };
  int Show(const std::wstring& text, unsigned flags) override {
    shown.push_back({text, flags});
    return answer;
  }
  void ShowNoResult(const std::wstring& text, unsigned flags) override { shown.push_back({text, flags}); }

  std::vector<Shown_t> shown;
  int answer = 1;  // OK, Yes
};

struct RecordingProgress_t : kdx::Progress_t {
  RecordingProgress_t() : kdx::Progress_t(0, ioa::Phase_t::kInitializing) {}
  void SetPhase(ioa::Phase_t phase, unsigned total) override {
    kdx::Progress_t::SetPhase(phase, total);
    // Taken after the base call, so the base's own work does not run under this lock. The mutex
    // guards just the list, which a test may read through Phases while another thread sets phases.
    std::lock_guard<std::mutex> guard(mutex);
    phases.push_back(static_cast<int>(phase));
  }
  std::vector<int> Phases() {
    std::lock_guard<std::mutex> guard(mutex);
    return phases;
  }

  std::mutex mutex;
  std::vector<int> phases;
};

}  // namespace kdxtest
