/*
 * Builds the bytes and bits of point properties, information records and road points. Number texts
 * go through PackedBytes, which serves both the byte form and the bit form, so the two agree. The
 * record writers append optional parts in a fixed order; some parts are announced by a flag bit,
 * others depend on a mask or setting that the caller must keep in step with the data.
 */
#include "mapkit/MapKitPointInfo.h"

#include <stdexcept>

namespace mapkit {

namespace {

int DigitIndex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c == '-') return 10;
  throw std::invalid_argument("number texts hold digits and '-'");
}

// Two characters make one base-11 digit pair of at most 120, which leaves bit 7 free to mark the
// first and last byte. "123" is padded to "123-" and gives 13 and 43, written as 0x8D and 0xAB.
std::vector<std::uint8_t> PackedBytes(const std::string& text) {
  std::string t = text;
  if (t.size() % 2) t += '-';
  // Two bytes keep the start and end marks apart; an empty text becomes four dashes.
  if (t.size() < 4) t.resize(4, '-');  // a number has two bytes at least
  std::vector<std::uint8_t> out;
  for (std::size_t i = 0; i < t.size(); i += 2)
    out.push_back(static_cast<std::uint8_t>(DigitIndex(t[i]) * 11 + DigitIndex(t[i + 1])));
  out.front() |= 0x80;
  out.back() |= 0x80;
  return out;
}

}  // namespace

Bytes PackedNumber(const std::string& text) {
  Bytes out;
  for (std::uint8_t b : PackedBytes(text)) out += static_cast<char>(b);
  return out;
}

// The top byte comes first with bit 7 clear, whereas a packed number starts with bit 7 set, so the
// first byte tells the two apart.
Bytes NumberLabel(std::uint32_t label) {
  Bytes out;
  Append(out, (label >> 16) & 0x7F, 1);
  Append(out, label & 0xFFFF, 2);
  return out;
}

void PutNumberLabel(LsbBits& bits, std::uint32_t label) {
  bits.Put((label >> 16) & 0x3F, 8);
  bits.Put(label & 0xFFFF, 16);
}

void PutPackedNumber(LsbBits& bits, const std::string& text) {
  for (std::uint8_t b : PackedBytes(text)) bits.Put(b, 8);
}

// Seven mask bits go in each byte, lowest first, and bit 7 marks the last byte. `bytes` is a
// minimum: the loop goes on while mask bits remain. It must be at least 1 for a mask of 0, as the
// end mark needs a byte to sit in. Mask 0x81 gives 0x01 0x81.
Bytes PresenceMask(std::uint32_t mask, int bytes) {
  Bytes out;
  for (int i = 0; i < bytes || mask; ++i) {
    out += static_cast<char>(mask & 0x7F);
    mask >>= 7;
  }
  out.back() = static_cast<char>(out.back() | 0x80);
  return out;
}

Bytes AttachedBlock(const Bytes& data, std::uint32_t flags) {
  std::uint32_t length = static_cast<std::uint32_t>(data.size());
  Bytes out;
  // Each byte carries four bits of the length and three of the flags, until both are used up.
  // Length 20 with flags 1 gives 0x14 0x81; empty data still gets one byte.
  do {
    out += static_cast<char>((length & 0xF) | ((flags & 7) << 4));
    length >>= 4;
    flags >>= 3;
  } while (length || flags);
  out.back() = static_cast<char>(out.back() | 0x80);
  return out + data;
}

Bytes PointPropertiesRecord(const PointProperties& p, const PropertyWidths& w) {
  Bytes out;
  Append(out, (p.label & 0x3FFFFF) | (p.presence ? 0x800000u : 0u), 3);
  // The mask is written as given and not derived from the parts below, so the caller must set its
  // bits to match them.
  if (p.presence) out += PresenceMask(*p.presence);
  if (p.number) out += *p.number;
  if (p.street) Append(out, *p.street & 0xFFFFFF, 3);
  if (p.city) Append(out, *p.city, w.city);
  if (p.postal) Append(out, *p.postal, w.postal);
  if (p.phone) out += *p.phone;
  if (p.exit) {
    Append(out, (p.exit->label & 0x3FFFFF) | (p.exit->flag ? 0x400000u : 0u) | (p.exit->services ? 0x800000u : 0u),
           3);
    Append(out, p.exit->highway, w.highway);
    if (p.exit->services) Append(out, *p.exit->services, w.services);
  }
  if (p.attached) out += *p.attached;
  if (p.extras) out += Varnum(static_cast<std::uint32_t>(p.extras->size())) + *p.extras;
  if (p.second) out += Varnum(static_cast<std::uint32_t>(p.second->size())) + *p.second;
  if (p.further) Append(out, *p.further & 0x3FFFFF, 3);
  if (p.trailing) Append(out, *p.trailing, w.trailing);
  return out;
}

Bytes RgnInfoRecord(const Bytes& body, bool labelFollows, bool optionalPart) {
  Bytes b = body;
  // The short form has no bit of its own for the label: the lowest bit of the size doubles as that
  // flag. A body of the wrong parity gets a zero byte, so 4 bytes with a label become 5 behind
  // 0x85.
  if (!optionalPart && b.size() <= 31) {
    if ((b.size() & 1) != (labelFollows ? 1u : 0u)) b += '\0';
    if (b.size() <= 31) return static_cast<char>(0x80 | b.size()) + b;
    // Padding a 31-byte body makes it 32, too long for the short form, so the unpadded body goes
    // into the long one.
    b = body;
  }
  return static_cast<char>(0xF0 | (labelFollows ? 1 : 0)) + Varnum(static_cast<std::uint32_t>(b.size())) + b;
}

LsbBits RgnInfoBits(const RgnInfo& i) {
  LsbBits bits;
  if (i.labelSkip) bits.Put(*i.labelSkip & 0x3FFFFF, 22);
  // One flag bit covers both ways to give the number, so a caller should set just one of them.
  const bool number = i.number || i.numberLabel;
  bits.Put(number ? 1 : 0, 1);
  if (i.number) PutPackedNumber(bits, *i.number);
  if (i.numberLabel) PutNumberLabel(bits, *i.numberLabel);
  bits.Put(i.street ? 1 : 0, 1);
  if (i.street) bits.Put(*i.street & 0x3FFFFF, 22);
  bits.Put(i.city ? 1 : 0, 1);
  // With a width of 0 the flag bit alone is written, without an index.
  if (i.city && i.cityBits) bits.Put(*i.city, i.cityBits);
  bits.Put(i.postal ? 1 : 0, 1);
  if (i.postal && i.postalBits) bits.Put(*i.postal, i.postalBits);
  bits.Put(i.phone ? 1 : 0, 1);
  if (i.phone) PutPackedNumber(bits, *i.phone);
  return bits;
}

Bytes PhoneTemplateTable(const std::vector<std::uint32_t>& labels, int recordSize) {
  Bytes out;
  for (std::uint32_t l : labels) Append(out, l & 0x3FFFFF, recordSize);
  return out;
}

LsbBits RoadPoiBits(const RoadPoi& p) {
  LsbBits bits;
  bits.Put(p.flag ? 1 : 0, 1);
  if (p.side) bits.Put(*p.side, 2);
  if (p.name) bits.Put(*p.name, 3);
  static constexpr int kWidths[] = {4, 8, 12, 16};
  // The width of the number is sent as a run of ones: a 0 ends it for 4 to 16 bits, and four ones
  // without a 0 mean 22. Twelve bits are sent as 110.
  int ones = 4;
  for (int k = 0; k < 4; ++k)
    if (kWidths[k] == p.numberBits) ones = k;
  if (ones == 4 && p.numberBits != 22) throw std::invalid_argument("house-number fields are 4, 8, 12, 16 or 22 bits");
  for (int k = 0; k < ones; ++k) bits.Put(1, 1);
  if (ones < 4) bits.Put(0, 1);
  bits.Put(p.number, p.numberBits);
  // The outer optional decides whether the flag bit exists at all, the inner one whether it is 1
  // and a label follows.
  if (p.extraLabel) {
    bits.Put(*p.extraLabel ? 1 : 0, 1);
    if (*p.extraLabel) bits.Put(**p.extraLabel & 0x3FFFFF, 22);
  }
  bits.Put(p.phone ? 1 : 0, 1);
  if (p.phone) PutPackedNumber(bits, *p.phone);
  return bits;
}

}  // namespace mapkit
