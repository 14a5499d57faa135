/*
 * Turns a road's exit sign into a direction text, and lists a road's exit entries.
 * MakeRoadSignText sorts the sign's items into exits, roads and destinations; which of these are
 * non-empty, together with the ramp test, picks a set of strings, and GetTurnSide picks the right,
 * left or plain one within it.
 */
#include <cstdint>
#include <string>
#include <vector>

#include "glo/GLO_Exception.h"
#include "mpl/MDB_pub_route.h"
#include "mpl/MPL_AutoRoute.h"
#include "win/WIN_ResourceString.h"

namespace mpl {

namespace {
constexpr const char* kSignSource = "MPL_RoadSignDirectionText";

struct SignRow_t {
  unsigned right, left, plain;
};
constexpr SignRow_t kExitRoadTowards{6614, 6615, 6637};
constexpr SignRow_t kExitRoad{6612, 6613, 6636};
constexpr SignRow_t kExitTowards{6606, 6607, 6633};
constexpr SignRow_t kExitOnly{6602, 6603, 6631};
constexpr SignRow_t kRampRoad{6608, 6609, 6634};
constexpr SignRow_t kRampRoadTowards{6610, 6611, 6635};
constexpr SignRow_t kRampTowards{6604, 6605, 6632};

std::wstring SideText(const Maneuver_t& m, const SignRow_t& row, const std::vector<std::wstring>& args) {
  return FormatSideText(m, row.right, row.left, row.plain, args);
}

void JoinSignText(std::wstring& joined, const std::wstring& text) {
  if (!joined.empty()) joined += L'/';
  joined += text;
}
}  // namespace

// Returns 0 for right, 1 for left and 2 for neither. A ramp takes its side from the manoeuvre's
// own left flag, so it never yields 2.
std::uint8_t GetTurnSide(const Maneuver_t& m) {
  switch (m.GetKind()) {
    case 1: case 2: case 3: case 4: case 15: case 18: case 25:
      return 0;
    case 5: case 6: case 7: case 16: case 19: case 24:
      return 1;
    case Maneuver_t::kRamp:
      return m.IsLeft() ? 1 : 0;
    default:
      return 2;
  }
}

std::wstring FormatSideText(const Maneuver_t& m, unsigned right, unsigned left, unsigned plain,
                            const std::vector<std::wstring>& arguments) {
  const std::uint8_t side = GetTurnSide(m);
  const unsigned id = side == 0 ? right : side == 1 ? left : plain;
  return win::ResourceString_t(id, __FILE__, __LINE__).FormatArgs(arguments, __FILE__, __LINE__);
}

// There is no plain string here, so a manoeuvre without a side fails the check; MakeRoadSignText
// handles that case before calling.
std::wstring FormatKeepTurnText(const Maneuver_t& m, unsigned keepRight, unsigned turnRight, unsigned keepLeft,
                                unsigned turnLeft, const std::vector<std::wstring>& arguments) {
  unsigned id = 0;
  switch (GetTurnSide(m)) {
    case 0:
      id = m.GetKind() == Maneuver_t::kKeepRight ? keepRight : turnRight;
      break;
    case 1:
      id = m.GetKind() == Maneuver_t::kKeepLeft ? keepLeft : turnLeft;
      break;
    default:
      throw glo::Assert_t(kSignSource, 210);
  }
  return win::ResourceString_t(id, __FILE__, __LINE__).FormatArgs(arguments, __FILE__, __LINE__);
}

std::wstring MakeRoadSignText(RouteRoadData_t& data, const MDB_road_exit& exit, const Maneuver_t& m,
                              const std::wstring& name) {
  const std::vector<RoadSignItem_t> items = data.ReadRoadSign(exit);
  const Link_t link = data.LoadLink(exit.road);
  std::wstring exits, roads, towards;
  for (const RoadSignItem_t& item : items) {
    // Kinds 6 and 7 match no branch and are left out of the text. Two exit items "12" and "13"
    // join as "12/13".
    if (item.kind <= 1) {
      JoinSignText(exits, item.text);
    } else if (item.kind <= 3) {
      JoinSignText(roads, item.text);
    } else if (item.kind <= 5) {
      JoinSignText(towards, item.text);
    }
  }
  const bool ramp = link.GetLineType() == 8 || link.GetLineType() == 9 || m.GetKind() == Maneuver_t::kRamp;
  // The caller's name stands in only when the sign gives neither a road nor a destination: exit
  // "12" alone with the name "A1" and a manoeuvre of kind 1 becomes string 6612 with both as
  // arguments.
  if (towards.empty() && roads.empty() && !name.empty()) roads = name;
  const bool noSide = GetTurnSide(m) == 2;
  if (!roads.empty() && !exits.empty()) {
    return towards.empty() ? SideText(m, kExitRoad, {exits, roads}) : SideText(m, kExitRoadTowards, {exits, roads, towards});
  }
  if (!roads.empty() && towards.empty()) {
    // Tested before the side, because the ramp rows have a plain string for side 2. A ramp line
    // type is enough to get here, whatever the manoeuvre.
    if (ramp) return SideText(m, kRampRoad, {roads});
    if (noSide) return win::ResourceString_t(6617, __FILE__, __LINE__).Format(roads, __FILE__, __LINE__);
    return FormatKeepTurnText(m, 6623, 6624, 6625, 6626, {roads});
  }
  // Exits are empty and destinations present in this branch, since the two tests above have
  // returned for the other cases.
  if (!roads.empty()) {
    if (ramp) return SideText(m, kRampRoadTowards, {roads, towards});
    if (noSide) return win::ResourceString_t(6618, __FILE__, __LINE__).FormatArgs({roads, towards}, __FILE__, __LINE__);
    return FormatKeepTurnText(m, 6627, 6628, 6629, 6630, {roads, towards});
  }
  if (!towards.empty()) {
    if (!exits.empty()) return SideText(m, kExitTowards, {exits, towards});
    if (ramp) return SideText(m, kRampTowards, {towards});
    if (noSide) return win::ResourceString_t(6616, __FILE__, __LINE__).Format(towards, __FILE__, __LINE__);
    return FormatKeepTurnText(m, 6619, 6620, 6621, 6622, {towards});
  }
  return SideText(m, kExitOnly, {exits});
}

std::vector<MDB_road_exit> GetRoadExits(const MDB_road_table_src& source, std::uint32_t road, std::uint16_t from,
                                        std::uint16_t to, std::uint32_t mapId) {
  std::vector<MDB_road_exit> exits;
  MDB_road_exit_iter it{};
  it.road = road;
  it.from = from;
  it.to = to;
  // An exit table holds at most 2^16 entries of one road.
  int code = MDB_road_exit_first(&source, &it);
  // Codes 3 and 4 end the list without an error, so a road without exits gives an empty vector.
  // The counter stops the loop after 65536 entries even if the engine reports no end.
  for (std::uint32_t n = 0; n <= 0xFFFF; ++n, code = MDB_road_exit_next(&source, &it)) {
    if (code == 3 || code == 4) break;
    if (code != 0) ThrowOnMdbError(code, "MPL_AutoRouteImpl", 67, 0, mapId);
    exits.push_back(it.entry);
  }
  return exits;
}

}  // namespace mpl
