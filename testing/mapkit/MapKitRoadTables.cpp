/*
 * Packs a road's exit and sign tables into the bytes that follow its record. WriteRoadTables
 * builds each table completely first, since the size in front of it must be known, and the layout
 * codes stored at the head of a table fix the field widths of its entries.
 */
#include "mapkit/MapKitRoadTables.h"

namespace mapkit {
namespace {

Bytes ExitTableBytes(const RoadExitTable& t) {
  // Codes of 2 give 8 bits each; with the two bits of C that makes 18 bits, stored in 3 bytes.
  const int a = 2 << t.aCode, b = 2 << t.bCode, c = t.cField ? 2 : 0;
  const int fieldBits = a + b + c;
  const int fieldBytes = (fieldBits + 7) / 8;
  Bytes entries;
  for (const RoadExitEntry& e : t.entries) {
    // Two 16-bit fields and C need 34 bits, so C moves to a fifth byte of its own.
    if (fieldBits > 32) {
      Append(entries, e.a | (std::uint64_t{e.b} << a), 4);
      Append(entries, e.c, 1);
    } else {
      Append(entries, e.a | (std::uint64_t{e.b} << a) | (std::uint64_t{e.c} << (a + b)), fieldBytes);
    }
    Append(entries, (e.otherRoad & 0x3FFFFF) | (std::uint64_t{e.signLow & 3} << 22), 3);
  }
  Bytes body;
  Append(body, t.aCode | (t.bCode << 2) | (t.cField ? 0x10 : 0) | (t.counted ? 0x20 : 0), 1);
  if (t.counted) {
    const std::size_t n = entries.size();
    // Bit 0 marks a second byte: 200 is written as 145, then 1.
    if (n >= 128) {
      Append(body, ((n % 128) << 1) | 1, 1);
      Append(body, n / 128, 1);
    } else {
      Append(body, n << 1, 1);
    }
  }
  return body + entries;
}

Bytes SignBytes(const RoadSign& s) {
  Bytes r;
  std::uint8_t groups = s.languageList ? 0x10 : 0;
  for (int g = 0; g < 4; ++g)
    if (!s.groups[g].empty()) groups = static_cast<std::uint8_t>(groups | (1 << g));
  Append(r, groups, 1);
  // Groups carry no count. The mask names those present, and bit 23 closes each of them.
  for (const auto& group : s.groups)
    for (std::size_t i = 0; i < group.size(); ++i)
      Append(r, (group[i].ref & 0x3FFFFF) | (group[i].variant ? 1u << 22 : 0) | (i + 1 == group.size() ? 1u << 23 : 0),
             3);
  for (std::size_t i = 0; i < s.languages.size(); ++i)
    Append(r, (s.languages[i] & 0x3F) | (i + 1 == s.languages.size() ? 0x40 : 0), 1);
  Bytes sized;
  AppendNetSize(sized, static_cast<std::uint32_t>(r.size()));
  return sized + r;
}

Bytes SignTableBytes(const RoadSignTable& t) {
  const int p = 2 << t.pCode, q = 2 << t.qCode;
  const int entryBytes = (p + q + 7) / 8;
  Bytes entries, data;
  for (const RoadSignEntry& e : t.entries) {
    // The upper field is where the entry's signs start within the sign data, so it is taken before
    // they are appended.
    Append(entries, e.key | (std::uint64_t{static_cast<std::uint32_t>(data.size())} << p), entryBytes);
    for (const RoadSign& s : e.signs) data += SignBytes(s);
  }
  Bytes body;
  Append(body, t.pCode | (t.qCode << 2) | (t.wideCount ? 0x10 : 0), 1);
  Append(body, t.entries.size(), t.wideCount ? 2 : 1);
  return body + entries + data;
}

}  // namespace

// The lowest set bit tells the length: bit 0 one byte, bit 1 two, bit 2 three. 300 becomes 1202 in
// two bytes; three bytes hold values below 2^21.
void AppendNetSize(Bytes& out, std::uint32_t v) {
  if (v < (1u << 7))
    Append(out, (v << 1) | 1, 1);
  else if (v < (1u << 14))
    Append(out, (v << 2) | 2, 2);
  else
    Append(out, (v << 3) | 4, 3);
}

Bytes WriteRoadTables(const RoadTables& t) {
  Bytes out;
  Append(out, 0x80 | (t.extraBlock ? 1 : 0), 1);
  if (t.extraBlock) {
    Append(out, 0xABCDEF, 3);
    Append(out, 12, 2);  // 12 bits: two bytes follow
    Append(out, 0xFFFF, 2);
  }
  Append(out, (t.exits ? 1 : 0) | (t.signs ? 2 : 0), 1);
  if (t.exits) {
    const Bytes b = ExitTableBytes(*t.exits);
    AppendNetSize(out, static_cast<std::uint32_t>(b.size()));
    out += b;
  }
  if (t.signs) {
    const Bytes b = SignTableBytes(*t.signs);
    AppendNetSize(out, static_cast<std::uint32_t>(b.size()));
    out += b;
  }
  return out;
}

}  // namespace mapkit
