#pragma once
// The one-byte manoeuvre of a route point: bits 0-4 the kind, bits 5-7
// detail bits whose meaning depends on the kind. The engine writes it into
// each route step; the direction sentences are chosen by it and the user
// data stores it with each auto-routed waypoint.

#include <cstdint>

namespace bin {
class istream;
class ostream;
}  // namespace bin

namespace mpl {

// The kind in the low five bits.
inline std::uint8_t GetFeatureKind(std::uint8_t value) { return value & 0x1F; }

class Maneuver_t {
 public:
  enum Kind_t : std::uint8_t {
    kContinueQuiet = 0,
    kBearRight = 1,
    kTurnRight = 2,
    kTurnRightSharp = 3,
    kUTurn = 4,
    kTurnLeftSharp = 5,
    kTurnLeft = 6,
    kBearLeft = 7,
    kContinue = 8,
    kRamp = 10,
    kBoardFerry = 12,
    kLeaveFerry = 13,
    kEnterRoundabout = 14,
    kNthRight = 15,
    kNthLeft = 16,
    kExitOrTurn = 17,
    kNthRightFar = 18,
    kNthLeftFar = 19,
    kLeaveMap = 20,
    kEnterMap = 21,
    kStart = 22,
    kEnd = 23,
    kKeepLeft = 24,
    kKeepRight = 25,
  };

  Maneuver_t() = default;
  // A bare kind; the kinds whose meaning lies in their detail bits are
  // refused.
  explicit Maneuver_t(std::uint8_t kind);
  static Maneuver_t FromByte(std::uint8_t value) {
    Maneuver_t m;
    m.m_value = value;
    return m;
  }

  std::uint8_t GetByte() const { return m_value; }
  std::uint8_t GetKind() const { return GetFeatureKind(m_value); }
  bool IsMapCrossing() const { return GetKind() == kLeaveMap || GetKind() == kEnterMap; }
  bool HasTurnCount() const;
  std::uint8_t GetCrossingType() const;
  bool NameFromNextNode() const;
  bool IsExit() const;
  std::uint8_t GetTurnCount() const;
  bool IsLeft() const;
  bool IsExitRamp() const;

  // Documents of format 110 and later store the byte; older ones read as 0.
  void Read(bin::istream& in, std::uint16_t formatVersion);
  void Write(bin::ostream& out, std::uint16_t formatVersion) const;

  friend bool operator==(const Maneuver_t& a, const Maneuver_t& b) { return a.m_value == b.m_value; }

 private:
  std::uint8_t m_value = 0;
};

}  // namespace mpl
