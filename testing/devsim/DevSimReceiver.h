#pragma once
// The receiver behind either side of the link: it answers the host's
// packets as the profile says. Handlers are registered by packet id and by
// command value, and the records and files it keeps live in stores keyed by
// name, so further packets and transfers are added without changing this
// class. It runs on the thread of the side that carries it; the stores and
// the registration may be reached from other threads.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "devsim/DevSimFaults.h"
#include "devsim/DevSimLog.h"
#include "devsim/DevSimProfile.h"

namespace devsim {

struct Packet {
  std::uint16_t id = 0;
  Bytes data;
};

// Where the receiver's packets go: the serial or USB side.
class PacketSink {
 public:
  virtual ~PacketSink() = default;
  // Queues a packet for the host, after those already queued.
  virtual void SendPacket(const Packet& packet) = 0;
  // Forgets queued packets not yet on their way (id -1: all of them).
  virtual void DropPending(int id) = 0;
  // Packets queued and not yet taken by the host.
  virtual std::size_t Pending() const = 0;
};

class Receiver {
 public:
  using Handler = std::function<void(Receiver&, const Packet&)>;

  Receiver(Profile profile, Log& log, FaultInjector& faults);
  Receiver(const Receiver&) = delete;
  Receiver& operator=(const Receiver&) = delete;

  // Replaces the handler of a packet id, or of a command value of packet 10.
  void OnPacket(std::uint16_t id, Handler handler);
  void OnCommand(std::uint16_t command, Handler handler);
  // A command that sends the named store as 27, its records, 12; records
  // that the host sends between 27 and a 12 naming the command replace it.
  void RegisterTransfer(std::uint16_t command, const std::string& store);

  // Called by the side that carries the receiver.
  void Attach(PacketSink* sink);
  // The lock the receiver and its device share.
  std::recursive_mutex& Mutex() const { return mutex_; }
  void Handle(const Packet& packet);
  void RunDue();
  // Milliseconds until the next timer, or -1 when none is set.
  int NextDueMs() const;

  // For handlers: answer the host (after the scripted delay, if any), run
  // something later, reach the profile, the log and the faults.
  void Send(std::uint16_t id, Bytes data);
  void After(int ms, std::function<void()> action);
  const Profile& profile() const { return profile_; }
  Log& log() { return log_; }
  FaultInjector& faults() { return faults_; }
  PacketSink* sink() { return sink_; }

  // Stores of records (raw packets) and of files, keyed by name.
  std::vector<Packet> Records(const std::string& store) const;
  void SetRecords(const std::string& store, std::vector<Packet> records);
  std::optional<Bytes> File(const std::string& name) const;
  void SetFile(const std::string& name, Bytes bytes);
  std::string UnitName() const;
  // The unit leaves the USB bus (false) and comes back (true); set by the
  // side that can unplug the device.
  void SetReenumerate(std::function<void(bool plugged)> reenumerate);
  // The version a software region reports now (its profile's until an
  // update was installed); nothing for a region the unit lacks.
  std::optional<std::uint16_t> RegionVersion(std::uint16_t id) const;
  // Region starts (75) taken so far.
  int RegionStarts() const;
  // What the region uploads broke (gaps, blocks crossing 64 KiB, ...).
  std::vector<std::string> RegionProblems() const;

 private:
  struct Timer {
    std::chrono::steady_clock::time_point due;
    std::uint64_t order;
    std::function<void()> action;
  };
  void InstallDefaults();
  void Emit(const Packet& packet);
  void SendTransfer(std::uint16_t command);
  void SendFile(const Packet& packet);
  // The file a request names: the map-set directory comes out of the last
  // region taken, other names from the file store.
  std::optional<Bytes> RequestedFile(const std::string& name) const;
  void PumpEndlessFile(std::uint8_t sequence);
  void RegionData(const Packet& packet);
  void RegionProblem(const std::string& text);
  const SoftwareRegion* FindSoftwareRegion(int id) const;
  void CloseRegion();
  void SendChecksum(const Packet& packet);

  Profile profile_;
  Log& log_;
  FaultInjector& faults_;
  PacketSink* sink_ = nullptr;
  // Also the lock of the device that serves the receiver: the device's
  // thread calls into the receiver and the receiver into the device, from
  // either side, so one lock keeps the two from waiting on each other.
  mutable std::recursive_mutex mutex_;
  std::map<std::uint16_t, Handler> packetHandlers_;
  std::map<std::uint16_t, Handler> commandHandlers_;
  std::map<std::uint16_t, std::string> transferStores_;
  std::map<std::string, std::vector<Packet>> stores_;
  std::map<std::string, Bytes> files_;
  std::vector<Timer> timers_;
  std::uint64_t timerOrder_ = 0;
  std::string unitName_;

  // An upload from the host in progress.
  std::vector<Packet> upload_;
  int uploadCount_ = -1;
  // A file being sent.
  bool fileActive_ = false;
  // The region being uploaded.
  bool regionActive_ = false;
  int regionId_ = 0;
  std::uint32_t regionNext_ = 0;
  Bytes regionBytes_;
  bool regionStopped_ = false;
  // A byte of the region that never came (data after a gap).
  bool regionGap_ = false;
  bool regionGotData_ = false;  // a region of 0 bytes still comes as one data packet
  // The store name of the last region taken whole ("region/<id>").
  std::string lastRegion_;
  std::vector<std::string> regionProblems_;
  std::map<std::uint16_t, std::uint16_t> installedVersions_;
  std::function<void(bool)> reenumerate_;
  bool reenumerated_ = false;
  int regionStarts_ = 0;
};

// The packet ids that carry records of the transfers.
bool IsRecordPacket(std::uint16_t id);

}  // namespace devsim
