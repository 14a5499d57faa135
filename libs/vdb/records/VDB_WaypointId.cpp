#include "vdb/records/VDB_WaypointId.h"

#include <array>
#include <tuple>
#include <utility>

#include "bin/BIN_ostream.h"
#include "mpl/MPL_AbstNode.h"
#include "vdb/records/VDB_StreamForms.h"
#include "vdb/records/VDB_WaypointType.h"

namespace vdb {

namespace {
const std::vector<std::uint8_t> kDefaultSubclass(8, 0xFF);
}

WaypointId_t::WaypointId_t() : subclass(kDefaultSubclass) {}

WaypointId_t::WaypointId_t(const Name_t& name) : Key_t(name), subclass(kDefaultSubclass) {}

WaypointId_t::WaypointId_t(const Name_t& name, std::int32_t type_, const std::wstring& regionCode_,
                           std::uint32_t number1_, std::uint32_t number2_, const std::vector<std::uint8_t>& subclass_,
                           std::uint16_t number3_, std::uint32_t number4_)
    : Key_t(name),
      type(type_),
      regionCode(regionCode_),
      number1(number1_),
      number2(number2_),
      subclass(subclass_),
      number3(number3_),
      number4(number4_) {}

// Of the route point's object key: the map id (bytes 0-3) is number1, the
// 16 bits at bytes 12-13 (the node id's low bits, or the road offset's) are
// number3 and the road word (bytes 4-7) is number4; bytes 8-15, which begin
// with the key kind, are the subclass.
WaypointId_t::WaypointId_t(const mpl::AbstNode_t& node) : Key_t(Name_t(std::wstring())), type(WaypointType_t::kMapIntersection) {
  const mpl::AbstNode_t::Key_t key = node.MakeKey();
  const auto word = [&key](std::size_t at) {
    return std::uint32_t{key[at]} | std::uint32_t{key[at + 1]} << 8 | std::uint32_t{key[at + 2]} << 16 |
           std::uint32_t{key[at + 3]} << 24;
  };
  number1 = word(0);
  number3 = static_cast<std::uint16_t>(key[12] | key[13] << 8);
  number4 = word(4);
  subclass.assign(key.begin() + 8, key.end());
  if (mpl::AbstNode_t::KeyKindOf(node.GetManeuver()) == mpl::AbstNode_t::kGoalKeyKind) {
    type = WaypointType_t::kMapLine;
  }
}

std::wstring WaypointId_t::Describe() const { return L"Waypoint: " + GetName().GetText(); }

bool WaypointId_t::IsAutoRoutePoint() const {
  return !subclass.empty() && (subclass.front() == 0x1F || subclass.front() == 0x21);
}

bool operator<(const WaypointId_t& a, const WaypointId_t& b) {
  // std::vector<std::uint8_t> compares lexicographically as unsigned bytes,
  // a proper prefix first.
  return std::tie(a.GetName().GetKey(), a.type, a.regionCode, a.number1, a.number2, a.subclass, a.number3, a.number4) <
         std::tie(b.GetName().GetKey(), b.type, b.regionCode, b.number1, b.number2, b.subclass, b.number3, b.number4);
}

bool WaypointId_t::IsSameKey(const WaypointId_t& other) const { return !(*this < other) && !(other < *this); }

}  // namespace vdb

namespace vdb {

namespace {
constexpr std::uint16_t kFormatVersionKeyTypes13 = 109;
constexpr std::uint16_t kFormatVersionWideNumber3 = 101;
constexpr std::uint16_t kFormatVersionNumber4 = 103;
constexpr std::uint16_t kFormatVersionSwappedNumbers = 102;
constexpr std::size_t kSubclassSize = 8;
}  // namespace

void WaypointId_t::Write(DocContext_t& context) const {
  bin::ostream& out = context.GetOutput();
  WriteName(GetName(), context);
  const std::int32_t storedType =
      context.GetFormatVersion() < kFormatVersionKeyTypes13 && type >= WaypointType_t::kPoi ? 0 : type;
  out << static_cast<std::uint32_t>(storedType);
  WriteText(regionCode, context);
  out << number1 << number2;
  // Always 8 bytes: a key made in memory with another length is cut or
  // padded with the unset byte, so the stream stays readable.
  for (std::size_t i = 0; i < kSubclassSize; ++i) out << (i < subclass.size() ? subclass[i] : std::uint8_t{0xFF});
  out << number3 << number4;
}

void WaypointId_t::Read(DocContext_t& context) {
  bin::istream& in = context.GetInput();
  const std::uint16_t version = context.GetFormatVersion();
  // Read into locals and assigned at the end, so a failed read leaves the key
  // as it was without building a second key.
  Name_t name;
  ReadName(name, context);
  std::uint32_t storedType = 0;
  in >> storedType;
  if (in.good() && storedType > static_cast<std::uint32_t>(WaypointType_t::kLast)) {
    in.setstate(bin::ios::eofbit | bin::ios::failbit);
    return;
  }
  std::wstring region;
  ReadText(region, context);
  std::uint32_t first = 0;
  std::uint32_t second = 0;
  in >> first >> second;
  std::array<std::uint8_t, kSubclassSize> bytes{};
  in.ReadExact(bytes.data(), bytes.size());
  if (!in.good()) return;
  std::uint16_t third = 0;
  if (version < kFormatVersionWideNumber3) {
    std::uint8_t narrow = 0;
    in >> narrow;
    third = narrow;
  } else {
    in >> third;
  }
  if (!in.good()) return;
  std::uint32_t fourth = kUnset;
  if (version >= kFormatVersionNumber4) {
    in >> fourth;
    if (!in.good()) return;
  }
  TakeName(std::move(name));
  type = static_cast<std::int32_t>(storedType);
  regionCode = std::move(region);
  number1 = first;
  number2 = second;
  subclass.assign(bytes.begin(), bytes.end());
  number3 = third;
  number4 = fourth;
  if (version == kFormatVersionSwappedNumbers && IsAutoRoutePoint()) std::swap(number2, number4);
}

bin::istream& ReadSubclass(bin::istream& in, std::vector<std::uint8_t>& subclass) {
  std::vector<std::uint8_t> bytes(kSubclassSize);
  in.Read(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  if (in.good()) subclass = std::move(bytes);
  return in;
}

}  // namespace vdb
