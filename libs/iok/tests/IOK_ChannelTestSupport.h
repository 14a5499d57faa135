#pragma once
// The data-type channel over devsim on a pty: a unit of a given capability
// list, the records it holds or was sent, and a progress that can cancel.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "devsim/DevSimReceiver.h"
#include "devsim/DevSimRecords.h"
#include "ioa/tests/IOA_DevsimRig.h"
#include "iok/IOK_Channel.h"
#include "iok/tests/IOK_RecordTestSupport.h"

namespace ioktest {

// Transfers run with short time-outs: devsim answers at once.
constexpr std::uint32_t kShortTimeout = 1500;

struct ChannelRig_t {
  explicit ChannelRig_t(const std::string& capabilities)
      : rig(ioatest::UnitProfile(9001, 100, capabilities)) {}
  ~ChannelRig_t() { channel.reset(); }

  iok::Channel_t& Open() {
    EXPECT_TRUE(rig.Start(kShortTimeout));
    channel = std::make_unique<iok::Channel_t>(*rig.link);
    return *channel;
  }
  void Hold(const std::string& store, const std::vector<devsim::Record>& records) {
    std::vector<devsim::Packet> packets;
    for (const auto& record : records) packets.push_back({PacketIdOf(store, record.type), Encoded(record)});
    rig.receiver.SetRecords(store, packets);
  }
  static std::uint16_t PacketIdOf(const std::string& store, int type) {
    if (store == "proximity") return 19;
    if (store == "waypoints") return 35;
    if (store == "categories") return 152;
    if (store == "tracks") return type >= 310 ? 99 : 34;
    if (type == 210) return 98;
    return type >= 200 && type < 300 ? 29 : 30;
  }
  // What the host sent into a store, decoded by devsim.
  std::vector<devsim::Record> Sent(const std::string& store, int type) const {
    std::vector<devsim::Record> records;
    for (const auto& packet : rig.receiver.Records(store)) records.push_back(Decoded(type, packet.data));
    return records;
  }
  std::vector<devsim::LogEntry> FromHost(int id) const { return rig.Packets(devsim::Dir::FromHost, id); }

  ioatest::DevsimRig_t rig;
  std::unique_ptr<iok::Channel_t> channel;
};

// Counts records; can signal the link's cancel after a number of them.
struct Progress_t : iok::TransferProgress_t {
  Progress_t() : iok::TransferProgress_t(0, ioa::Phase_t::kInitializing) {}
  void Advance(unsigned delta) override {
    iok::TransferProgress_t::Advance(delta);
    advanced += delta;
    if (cancelAfter > 0 && advanced == cancelAfter && cancelEvent) cancelEvent->Set();
  }
  unsigned advanced = 0;
  unsigned cancelAfter = 0;
  win::Event_t* cancelEvent = nullptr;
};

inline devsim::Record D108(const char* name, std::int64_t lat = 1000) {
  devsim::Record record{108, {}};
  record.Set("ident", name).Set("lat", lat).Set("lon", std::int64_t{2000});
  return record;
}

// A byte the user's ANSI code page has no character for, after "BAD": the
// names that need the lenient conversion. Empty when every byte is valid.
inline std::string InvalidName() {
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    std::string name = "BAD" + std::string(1, static_cast<char>(byte));
    std::wstring wide;
    if (!iok::ToStrictName(name, wide)) return name;
  }
  return {};
}

inline std::wstring NameOf(const vdb::Database_t& database, std::size_t index) {
  auto it = database.GetWaypoints().begin();
  std::advance(it, index);
  return it->first.GetName().GetText();
}

}  // namespace ioktest
