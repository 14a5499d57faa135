#pragma once
// The fault injector: faults scripted by direction, packet id and
// occurrence, or drawn from a seeded generator, that the serial and USB
// sides apply to what they send and receive.

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "devsim/DevSimLog.h"

namespace devsim {

enum class FaultKind {
  // Line bytes (serial) or USB bytes of one frame or packet.
  DropBytes,       // param bytes (default 1) taken out of the middle
  FlipBytes,       // the middle byte xor param (default 0xFF)
  DuplicateBytes,  // the middle byte sent twice
  DelayBytes,      // the second half held back param ms (default 200)
  // Whole frames or packets.
  DropFrame,
  DuplicateFrame,  // from the host on a serial line: the answer to the copy held param ms (default 0)
  DelayFrame,      // param ms (default 200)
  // The receiver's conduct.
  DropAck,      // no acknowledgement for the matching frame from the host
  NakAll,       // every frame from the host is answered with a NAK
  NeverAnswer,  // nothing at all is written back
  AnswerAfter,  // every answer waits param ms first
  // Lengths that lie.
  UnterminatedBlock,  // a block that never sees DLE ETX (param bytes, default 600)
  SegmentTotalHuge,   // an opening segment announcing 0xFFFFFFFF bytes
  UsbSizeLie,         // the size field off by param (default +1)
  UsbShortPacket,     // an 11-byte packet in place of the matching one
  UsbDataOnAnnounce,  // the data-available packet carries data
  UsbSizeReplyZero,   // the packet-size reply says 0
  UsbInterfaceVersion2,
  EndlessFile,  // a file transfer whose data never ends
  // The link goes away (pty master closed, USB unplugged).
  Disconnect,
};

const char* FaultName(FaultKind kind);
std::optional<FaultKind> FaultFromName(const std::string& name);

struct FaultRule {
  Dir dir = Dir::ToHost;
  int id = -1;          // packet or frame id; -1 any
  int occurrence = 0;   // 1 = the first matching event; 0 = every one
  FaultKind kind = FaultKind::DropFrame;
  int param = 0;        // 0: the kind's default
  int seen = 0;         // matching events so far
};

// A fault that fired, with its parameter resolved.
struct Fault {
  FaultKind kind;
  int param;
};

class FaultInjector {
 public:
  void Add(FaultRule rule);
  // Each matching event draws a fault of one of the kinds with the given
  // probability; the same seed and the same events give the same faults.
  // With a direction, only the events of that direction draw.
  void SetRandom(std::uint32_t seed, double probability, std::vector<FaultKind> kinds, Dir dir = Dir::None);
  bool Empty() const;

  // The fault for one event (dir, id) among the kinds that apply there, or
  // nothing. Counts the occurrence for every rule of those kinds.
  std::optional<Fault> Take(Dir dir, int id, const std::vector<FaultKind>& applicable);
  // Whether a standing fault of this kind is scripted (NakAll, NeverAnswer,
  // AnswerAfter, UsbInterfaceVersion2, ...); its parameter when so.
  std::optional<Fault> Standing(FaultKind kind) const;

  // Next value of the seeded generator (xorshift, same on every platform).
  std::uint32_t Draw();

 private:
  mutable std::mutex mutex_;
  std::vector<FaultRule> rules_;
  bool random_ = false;
  std::uint32_t state_ = 1;
  std::uint32_t threshold_ = 0;
  std::vector<FaultKind> randomKinds_;
  Dir randomDir_ = Dir::None;
};

// One rule a line: "<to-host|from-host> <id|*> <occurrence|*> <kind> [param]";
// "seed <n> <probability> <kind> ..." sets the random faults; '#' starts a
// comment. Returns an error text, empty when the script was read.
std::string ParseFaultScript(const std::string& text, FaultInjector& faults);

int DefaultParam(FaultKind kind);

}  // namespace devsim
