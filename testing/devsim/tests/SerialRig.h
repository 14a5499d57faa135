#pragma once
// A simulated receiver on a pty with a raw client on its slave.

#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "devsim/DevSimSerial.h"
#include "devsim/tests/RawClient.h"

namespace devsimtest {

struct SerialRig {
  explicit SerialRig(devsim::Profile profile, devsim::SerialOptions options = {})
      : receiver(std::move(profile), log, faults), device(receiver, log, faults, options) {}

  // Starts serving and opens the client; faults and stores set before this
  // apply from the first byte.
  bool Start(speed_t speed = B9600) {
    std::string error;
    if (!device.Start(&error)) {
      ADD_FAILURE() << error;
      return false;
    }
    client = std::make_unique<RawClient>(device.SlavePath(), speed);
    return client->ok();
  }

  // Log entries of the link bytes for one frame id, in one direction.
  std::vector<devsim::LogEntry> Bytes(devsim::Dir dir, int id) const {
    return log.Select([&](const devsim::LogEntry& e) { return e.layer == "bytes" && e.dir == dir && e.id == id; });
  }
  std::vector<devsim::LogEntry> Faults() const { return log.Of("fault"); }

  devsim::Log log;
  devsim::FaultInjector faults;
  devsim::Receiver receiver;
  devsim::SerialDevice device;
  std::unique_ptr<RawClient> client;
};

// Waits at most timeoutMs for a condition that another thread makes true.
template <typename Condition>
bool WaitFor(Condition condition, int timeoutMs) {
  auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!condition()) {
    if (Clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

}  // namespace devsimtest
