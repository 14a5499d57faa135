#pragma once
// devsim on a pseudo-terminal, the program's serial link on its slave and a
// channel over that link: the device side is devsim's own code, so what the
// channel writes is read by a codec that is not the program's.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "devsim/DevSimSerial.h"
#include "ioa/IOA_Channel.h"
#include "iol/IOL_Frame.h"
#include "ios/IOS_SerialLink.h"
#include "thr/THR_CancelRequested.h"
#include "win/WIN_Event.h"

namespace ioatest {

using SteadyClock = std::chrono::steady_clock;

inline long long MsSince(SteadyClock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - start).count();
}

inline std::vector<std::uint8_t> ToVector(const std::string& bytes) { return {bytes.begin(), bytes.end()}; }
inline iol::Frame_t FrameOf(std::uint16_t id, const std::string& bytes) { return iol::Frame_t(id, ToVector(bytes)); }

// A unit with the given product data and capability list ("" : it sends none).
inline devsim::Profile UnitProfile(std::uint16_t productId, std::int16_t version, const std::string& capabilities,
                                   std::vector<std::string> descriptions = {"Handheld Software Version 2.10"}) {
  devsim::Profile profile;
  profile.name = "test";
  profile.productId = productId;
  profile.softwareVersion = version;
  profile.descriptions = std::move(descriptions);
  profile.sendsList = !capabilities.empty();
  profile.capabilities = devsim::Capabilities(capabilities);
  return profile;
}

struct DevsimRig_t {
  explicit DevsimRig_t(devsim::Profile profile = devsim::NewerUnitProfile(), devsim::SerialOptions options = {})
      : receiver(std::move(profile), log, faults), device(receiver, log, faults, options) {}
  ~DevsimRig_t() {
    channel.reset();
    link.reset();
    device.Stop();
  }
  DevsimRig_t(const DevsimRig_t&) = delete;
  DevsimRig_t& operator=(const DevsimRig_t&) = delete;

  // Serves the profile and opens the link; faults and files set before this
  // apply from the first byte.
  bool Start(std::uint32_t defaultTimeout = iol::Link_t::DefaultTimeout) {
    std::string error;
    if (!device.Start(&error)) {
      ADD_FAILURE() << error;
      return false;
    }
    link = std::make_unique<ios::SerialLink_t>(
        cancel, std::wstring(device.SlavePath().begin(), device.SlavePath().end()), 9600);
    link->SetDefaultTimeout(defaultTimeout);
    return true;
  }
  // The opening handshake.
  ioa::Channel_t& Open() {
    channel = std::make_unique<ioa::Channel_t>(*link);
    return *channel;
  }

  std::vector<devsim::LogEntry> Packets(devsim::Dir dir, int id = -1) const {
    return log.Select([dir, id](const devsim::LogEntry& e) {
      return e.layer == "packet" && e.dir == dir && (id < 0 || e.id == id);
    });
  }
  // Waits until devsim has handled as many packets of the id from the host.
  bool WaitForPackets(int id, std::size_t count, int timeoutMs = 2000) const {
    const auto until = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
    while (Packets(devsim::Dir::FromHost, id).size() < count) {
      if (SteadyClock::now() >= until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }

  devsim::Log log;
  devsim::FaultInjector faults;
  devsim::Receiver receiver;
  devsim::SerialDevice device;
  // A cancel ends the link's waits at once, as the transfer dialog's does.
  win::Event_t cancelEvent{true, false};
  thr::AbortSignaledFunctor_t cancel{cancelEvent.Get()};
  std::unique_ptr<ios::SerialLink_t> link;
  std::unique_ptr<ioa::Channel_t> channel;
};

}  // namespace ioatest
