/*
 * Builds, decodes and stores the manoeuvre byte of a route point. The high bits change meaning
 * with the kind (0x40 is the exit flag of kind 17 but the left flag of kind 10), so the getters of
 * detail bits check the kind first and throw on a mismatch. Read and Write share one format
 * threshold, which keeps the stream in step.
 */
#include "mpl/MPL_Maneuver.h"

#include "bin/BIN_istream.h"
#include "bin/BIN_ostream.h"
#include "glo/GLO_Exception.h"

namespace mpl {

namespace {
constexpr const char* kManeuverSource = "MPL_Maneuver";
constexpr std::uint16_t kFirstFormatWithManeuver = 110;
}  // namespace

Maneuver_t::Maneuver_t(std::uint8_t kind) {
  switch (GetFeatureKind(kind)) {
    case kRamp:
    case kNthRight:
    case kNthLeft:
    case kNthRightFar:
    case kNthLeftFar:
    case kLeaveMap:
    case kEnterMap:
      throw glo::Assert_t(kManeuverSource, 30);
    default:
      break;
  }
  // The second masking drops detail bits that came with the kind: 0xE1 is stored as 1.
  m_value = GetFeatureKind(kind);
}

bool Maneuver_t::HasTurnCount() const {
  const std::uint8_t k = GetKind();
  return k == kNthRight || k == kNthLeft || k == kNthRightFar || k == kNthLeftFar;
}

std::uint8_t Maneuver_t::GetCrossingType() const {
  if (!IsMapCrossing()) throw glo::Assert_t(kManeuverSource, 70);
  // The top three bits, 0 to 7: byte 0x54 is kind 20 with type 2.
  return m_value >> 5;
}

bool Maneuver_t::NameFromNextNode() const {
  if (IsMapCrossing()) throw glo::Assert_t(kManeuverSource, 85);
  return (m_value & 0x20) != 0;
}

bool Maneuver_t::IsExit() const {
  if (GetKind() != kExitOrTurn) throw glo::Assert_t(kManeuverSource, 98);
  return (m_value & 0x40) != 0;
}

std::uint8_t Maneuver_t::GetTurnCount() const {
  if (!HasTurnCount()) throw glo::Assert_t(kManeuverSource, 124);
  // The range is 0 to 3: byte 0xCF is kind 15 with count 3.
  return (m_value >> 6) & 3;
}

bool Maneuver_t::IsLeft() const {
  if (GetKind() != kRamp) throw glo::Assert_t(kManeuverSource, 138);
  return (m_value & 0x40) != 0;
}

bool Maneuver_t::IsExitRamp() const {
  if (GetKind() != kRamp) throw glo::Assert_t(kManeuverSource, 151);
  return (m_value & 0x80) != 0;
}

void Maneuver_t::Read(bin::istream& in, std::uint16_t formatVersion) {
  if (in.fail()) return;
  if (formatVersion < kFirstFormatWithManeuver) {
    m_value = 0;
    return;
  }
  // Reading into a local keeps the old value when the read fails.
  std::uint8_t value = m_value;
  in >> value;
  if (!in.fail()) m_value = value;
}

void Maneuver_t::Write(bin::ostream& out, std::uint16_t formatVersion) const {
  if (formatVersion >= kFirstFormatWithManeuver) out << m_value;
}

}  // namespace mpl
