#pragma once
// A point of a calculated route: the start, the goal, a map crossing (goals)
// or a point the routing engine reports (nodes). The auto-router turns each
// into a waypoint of the user's route; the direction sentence is written into
// the point after the route is built.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "geo/GEO_Position.h"
#include "mpl/MPL_Link.h"
#include "mpl/MPL_Maneuver.h"

struct MDB_route_key_type;

namespace mpl {

class AbstNode_t {
 public:
  // The 16-byte object key of the point (kind 31, or 33 for starts, ends
  // and map crossings).
  using Key_t = std::array<std::uint8_t, 16>;
  static constexpr std::uint8_t kNodeKeyKind = 31;
  static constexpr std::uint8_t kGoalKeyKind = 33;

  AbstNode_t() = default;
  AbstNode_t(const AbstNode_t&) = default;
  AbstNode_t& operator=(const AbstNode_t&) = delete;
  virtual ~AbstNode_t() = default;

  virtual std::unique_ptr<AbstNode_t> Clone() const = 0;
  // The label of the road or point (not the direction sentence).
  virtual std::wstring GetDescription() const = 0;
  virtual std::uint32_t GetRoadNumber() const = 0;
  virtual std::uint32_t GetRoadWord() const = 0;
  virtual std::uint16_t GetLineType() const = 0;
  virtual std::uint32_t GetNodeId() const = 0;  // -1 none
  // The point's place on the link of its road.
  virtual Link_t::Iterator_t GetLinkPosition(const Link_t& link) const = 0;
  virtual geo::Position_t GetPosition() const = 0;
  virtual std::uint32_t GetMapId() const = 0;
  virtual Maneuver_t GetManeuver() const = 0;
  // The stretch to the next point in circle units (2^32 per circumference).
  virtual std::uint32_t GetLength() const = 0;
  virtual std::uint32_t GetRoadOffset() const = 0;
  virtual double GetTime() const = 0;
  virtual Key_t MakeKey() const;

  // The direction sentence.
  const std::wstring& GetDirectionText() const { return m_description; }
  void SetDirectionText(const std::wstring& text) { m_description = text; }

  // The key's kind for a manoeuvre: 33 for starts, ends and map crossings.
  static std::uint8_t KeyKindOf(const Maneuver_t& maneuver);

 protected:
  // The descriptor of the key from the slots; nodes add their step flags.
  void FillKeyDescriptor(MDB_route_key_type& descriptor) const;
  // Turns a descriptor into the key; an engine failure throws MdbException_t
  // with the source and line given.
  static Key_t MakeKeyFrom(std::uint8_t kind, const MDB_route_key_type& descriptor, const char* source,
                           unsigned line);

 private:
  std::wstring m_description;
};

// Metres to circle units, rounded half away from zero.
std::uint32_t MetresToCircleUnits(std::uint32_t metres);

}  // namespace mpl
