/*
 * Reads one map record from a binary stream; the header values wait in locals and reach the record
 * only after the whole position list has been read.
 */
#include "mpl/MPL_CachedMapRecord.h"

namespace mpl {

bin::istream& ReadCachedMapRecord(bin::istream& in, CachedMapRecord_t& record) {
  std::uint16_t kind = 0;
  std::uint8_t flags = 0;
  std::uint32_t first = 0, second = 0, north = 0, west = 0, south = 0, east = 0, count = 0;
  in >> kind >> flags >> first >> second >> north >> west >> south >> east >> count;
  if (!in.good()) return in;
  const std::int64_t left = in.Remaining();
  // A position takes two 32-bit values, 8 bytes: a count of 3 needs 24, so with 20 left the read
  // fails before the loop. The 64-bit product cannot wrap.
  if (left >= 0 && std::uint64_t{count} * 8 > static_cast<std::uint64_t>(left)) {
    in.setstate(bin::ios::failbit);
    return in;
  }
  for (std::uint32_t i = 0; i < count && in.good(); ++i) {
    std::uint32_t lat = 0, lon = 0;
    in >> lat >> lon;
    if (in.good()) record.positions.emplace_back(lat, lon);
  }
  if (!in.good()) return in;
  record.kind = kind;
  record.flags = flags;
  record.first = first;
  record.second = second;
  record.north = north;
  record.west = west;
  record.south = south;
  record.east = east;
  record.cachedOffset = record.cachedSize = 0;
  record.cachedState = 0;
  return in;
}

}  // namespace mpl
