/*
 * Turns label texts and table fields into byte strings, one function per layout; only LabelData
 * keeps state between calls. The label encoders produce bytes that LabelData can place, and the
 * reference it returns is what the 22-bit label fields of the place, highway and exit records
 * take. Those fields are masked to their width, so an oversized value is cut without an error.
 */
#include "mapkit/MapKitLabels.h"

#include <stdexcept>

namespace mapkit {

namespace {

// The 6-bit code of a byte: set 0, 1 or 2 and the code; false when no set
// holds it.
bool SixBitCode(std::uint8_t c, int* set, int* code) {
  *set = 0;
  // The comma operator stores the code, then returns true. Codes stop at 47 because 48 and up
  // begin with two one bits, which end a label; this set skips 27 and 28, the shift codes.
  if (c == ' ') return *code = 0, true;
  if (c >= 'A' && c <= 'Z') return *code = c - 'A' + 1, true;
  if (c >= 0x1D && c <= 0x1F) return *code = c - 0x1D + 29, true;
  if (c >= '0' && c <= '9') return *code = c - '0' + 32, true;
  if (c >= 0x01 && c <= 0x06) return *code = c - 1 + 42, true;
  *set = 1;
  if (c == 0x60) return *code = 0, true;
  if (c >= 'a' && c <= 'z') return *code = c - 'a' + 1, true;
  if (c >= 0x7B && c <= 0x7E) return *code = c - 0x7B + 27, true;
  if (c == 0x1B || c == 0x1C) return *code = c - 0x1B + 43, true;
  *set = 2;
  if (c == 0x40) return *code = 0, true;
  if (c >= 0x21 && c <= 0x2F) return *code = c - 0x21 + 1, true;
  if (c >= 0x3A && c <= 0x3F) return *code = c - 0x3A + 26, true;
  if (c == 0xB0) return *code = 32, true;
  if (c == 0x5B || c == 0x5C) return *code = c - 0x5B + 43, true;
  if (c >= 0x5D && c <= 0x5F) return *code = c - 0x5D + 45, true;
  return false;
}

}  // namespace

// --- label texts -----------------------------------------------------------------

Bytes SixBitCodes(const std::vector<int>& codes) {
  MsbBits bits;
  for (int c : codes) bits.Put(static_cast<std::uint32_t>(c), 6);
  // The one code of "A" gives 000001 and then 11, the single byte 0x07. Four codes fill three
  // bytes exactly, so the end mark takes a fourth, 0xFF.
  bits.Put(3, 2);
  while (bits.size() % 8) bits.Put(1, 1);
  return bits.bytes();
}

Bytes SixBitLabel(const std::string& text) {
  std::vector<int> codes;
  for (char ch : text) {
    int set = 0, code = 0;
    if (!SixBitCode(static_cast<std::uint8_t>(ch), &set, &code)) throw std::invalid_argument("no 6-bit code");
    // A shift holds for one character, so it is repeated each time: "ab" becomes 27, 1, 27, 2.
    if (set) codes.push_back(26 + set);
    codes.push_back(code);
  }
  return SixBitCodes(codes);
}

Bytes SevenBitLabel(const std::string& text) {
  Bytes out;
  // Bit 7 of the text is dropped to free it for the end mark: "AB" gives 0x41 0xC2. An empty text
  // gives no bytes at all.
  for (std::size_t i = 0; i < text.size(); ++i)
    Append(out, (static_cast<std::uint8_t>(text[i]) & 0x7Fu) | (i + 1 == text.size() ? 0x80u : 0u), 1);
  return out;
}

Bytes EightBitLabel(const std::string& text) { return text + Bytes(1, '\0'); }

Bytes CodedLabel(const std::string& text, const Encoder& encoder) {
  MsbBits bits;
  for (char ch : text) encoder.Put(bits, static_cast<std::uint8_t>(ch));
  encoder.Put(bits, 0);
  return bits.bytes();
}

std::uint32_t LabelData::Add(const Bytes& label) {
  const std::size_t unit = std::size_t{1} << m_shift;
  // Rounds up to a whole unit. With shift 2 the data starts as four zero bytes, so the first label
  // gets reference 1; if it is five bytes long, the data grows from 9 to 12 and the next label
  // gets 3.
  m_bytes.resize((m_bytes.size() + unit - 1) / unit * unit, '\0');
  const auto ref = static_cast<std::uint32_t>(m_bytes.size() >> m_shift);
  m_bytes += label;
  return ref;
}

Bytes WordDictionary(const std::vector<std::pair<std::uint8_t, std::uint32_t>>& words, int recordSize) {
  Bytes out(256u * static_cast<unsigned>(recordSize), '\0');
  for (const auto& [b, value] : words) Put(out, std::size_t{b} * recordSize, value, recordSize);
  return out;
}

Bytes TaggedRecord(const std::vector<std::uint8_t>& tokens, int headerBytes, std::uint8_t header,
                   const Encoder* encoder) {
  Bytes body;
  if (headerBytes) {
    Append(body, header, 1);
    body.resize(body.size() + headerBytes - 1, '\0');
  }
  if (encoder) {
    MsbBits bits;
    for (std::uint8_t t : tokens) encoder->Put(bits, t);
    encoder->Put(bits, 0);
    body += bits.bytes();
  } else {
    for (std::uint8_t t : tokens) Append(body, t, 1);
  }
  // The size counts header and tokens but not itself; raw tokens have no terminator, so only the
  // size ends them.
  return Varnum(static_cast<std::uint32_t>(body.size())) + body;
}

Bytes TokenTable(const std::vector<std::uint32_t>& entries, int recordSize) {
  Bytes out;
  for (std::uint32_t e : entries) {
    Bytes r;
    Append(r, e, 3);
    r.resize(static_cast<std::size_t>(recordSize), '\0');
    out += r;
  }
  return out;
}

// --- sort files --------------------------------------------------------------------

Bytes SortElement(const std::vector<std::uint32_t>& weights, const std::vector<int>& widths, int bytes) {
  LsbBits bits;
  // The widths decide the layout: missing weights become 0, surplus ones are ignored. Widths 8, 4,
  // 4 with weights 0x12, 3, 1 give 0x12 0x13.
  for (std::size_t i = 0; i < widths.size(); ++i) bits.Put(i < weights.size() ? weights[i] : 0, widths[i]);
  Bytes out = bits.bytes();
  out.resize(static_cast<std::size_t>(bytes), '\0');
  return out;
}

Bytes SortRecord(std::uint8_t flags, const Bytes& element, int size, std::optional<std::uint32_t> contraction,
                 int refBytes) {
  Bytes out;
  Append(out, flags | (contraction ? 4 : 0), 1);
  if (contraction) Append(out, *contraction, refBytes);
  out += element;
  // Must come before the resize, which would silently cut the element.
  if (static_cast<int>(out.size()) > size) throw std::invalid_argument("record larger than its size");
  out.resize(static_cast<std::size_t>(size), '\0');
  return out;
}

Bytes ContractionEntry(const std::string& sequence, const std::vector<Bytes>& elements) {
  Bytes out;
  // Three sequence bytes with two elements give 1 | 1 << 3 = 9. At least one element and two
  // sequence bytes are needed, and a ninth element would spill into the length bits.
  Append(out, (elements.size() - 1) | ((sequence.size() - 2) << 3), 1);
  out += sequence;
  for (const Bytes& e : elements) out += e;
  return out;
}

// --- place tables and the other LBL records ------------------------------------------

Bytes CountryRecord(std::uint32_t label, int group, std::optional<std::uint8_t> language,
                    std::optional<std::uint32_t> reference, int referenceBytes) {
  Bytes out;
  Append(out, (label & 0x3FFFFF) | (std::uint32_t(group & 3) << 22), 3);
  if (language) Append(out, *language, 1);
  // The field is there whenever it has a width; 0 stands for none.
  if (referenceBytes) Append(out, reference ? *reference + 1 : 0, referenceBytes);
  return out;
}

Bytes RegionRecord(std::uint16_t country, std::uint32_t label, int group, std::optional<std::uint8_t> language) {
  Bytes out;
  Append(out, country, 2);
  Append(out, (label & 0x3FFFFF) | (std::uint32_t(group & 3) << 22), 3);
  if (language) Append(out, *language, 1);
  return out;
}

Bytes CityRecord(const CityRecordSpec& c) {
  Bytes out;
  if (c.label) {
    Append(out, *c.label & 0x3FFFFF, 3);
  } else {
    Append(out, c.point & 0xFF, 1);
    Append(out, c.subdivision, 2);
  }
  // Bit 15 tells whether the three bytes before are a label or a point with its subdivision; both
  // forms are equally long.
  Append(out, (c.place & 0x3FFFu) | (c.country ? 0x4000u : 0u) | (c.label ? 0u : 0x8000u), 2);
  // Point 0x123 leaves 0x23 in the first byte and 0x100 here, so without an extension its high
  // bits are lost. The values are ORed, so the extension must keep those bits clear.
  if (c.extension)
    Append(out, *c.extension | (c.label ? 0u : ((c.point >> 8) & 0xFu) << 8) | (c.extendedPoint ? 0x2000u : 0u), 2);
  return out;
}

Bytes HighwayRecord(std::uint32_t label, std::uint32_t first) {
  Bytes out;
  Append(out, label & 0x3FFFFF, 3);
  Append(out, first & 0x3FFFFF, 3);
  return out;
}

Bytes PostalCodeRecord(std::uint32_t label) {
  Bytes out;
  Append(out, label & 0x3FFFFF, 3);
  return out;
}

Bytes PostalPointRecord(const PostalPointSpec& p, std::uint32_t postalCount, const Encoder& encoder) {
  MsbBits bits;
  bits.Put(p.flag ? 1 : 0, 1);
  // When suffixes are given there must be one more of them than deltas, since every delta is
  // written below whatever the count says.
  const std::size_t count = p.suffixes.empty() ? p.deltas.size() + 1 : p.suffixes.size();
  encoder.Put(bits, static_cast<std::uint32_t>(count - 1));
  // Finds the bits that hold the largest stored index: 300 codes give 299 and 9 bits, 256 give 255
  // and 8. A count of 0 must not wrap, and still takes one bit.
  int width = 1;
  while (width < 32 && ((postalCount ? postalCount - 1 : 0) >> width) != 0) ++width;
  bits.Put(p.postalIndex - 1, width);
  for (const std::string& suffix : p.suffixes)
    for (char ch : suffix) {
      int set = 0, code = 0;
      if (!SixBitCode(static_cast<std::uint8_t>(ch), &set, &code) || set != 0)
        throw std::invalid_argument("no 6-bit code of the base set");
      bits.Put(static_cast<std::uint32_t>(code), 6);
    }
  while (bits.size() % 8) bits.Put(0, 1);
  // The cast comes before the shift so that a negative value keeps its two's complement bits: -256
  // becomes 0xFFFFFF.
  bits.Put(static_cast<std::uint32_t>(p.a) >> 8, 24);
  bits.Put(static_cast<std::uint32_t>(p.b) >> 8, 24);
  for (int sign : {p.signA, p.signB}) {
    bits.Put(sign != 0 ? 1 : 0, 1);
    if (sign != 0) bits.Put(sign < 0 ? 1 : 0, 1);
  }
  for (const auto& [da, db] : p.deltas) {
    const std::pair<std::int32_t, int> both[] = {{da, p.signA}, {db, p.signB}};
    for (const auto& [delta, sign] : both) {
      // With a common sign only the magnitude is stored, so the delta's own sign must agree with
      // it. With sign 0, -512 is coded as 2 followed by a 1 bit, and a zero delta gets no sign
      // bit.
      const std::uint32_t units = static_cast<std::uint32_t>(delta < 0 ? -delta : delta) >> 8;
      encoder.Put(bits, units);
      if (sign == 0 && units != 0) bits.Put(delta < 0 ? 1 : 0, 1);
    }
  }
  return bits.bytes();
}

Bytes ExitServiceRecord(std::uint32_t label, bool last, std::uint8_t code, std::uint8_t serviceClass,
                        std::optional<std::uint8_t> extra) {
  Bytes out;
  Append(out, (label & 0x3FFFFF) | (last ? 0x800000u : 0u), 3);
  Append(out, (code & 0x1Fu) | (std::uint32_t(serviceClass & 7) << 5), 1);
  if (extra) Append(out, *extra, 1);
  return out;
}

Bytes MapRecord(const MapRecordSpec& m, int size) {
  Bytes out;
  Append(out, (m.value2 & 3u) | ((m.code & 3u) << 2), 1);
  Append(out, m.label1 & 0x3FFFFF, 3);
  Append(out, m.label2 & 0x3FFFFF, 3);
  for (std::int32_t v : m.values) Append(out, static_cast<std::uint32_t>(v) >> 8, 3);
  Append(out, m.byte25, 1);
  out.resize(29, '\0');
  Append(out, m.value29 & 0x3FFFFF, 3);
  Append(out, m.value32 & 0x3FFFFF, 3);
  for (int i = 0; i < 3; ++i) Append(out, (m.years[i] & 0xFFFu) | (std::uint32_t(m.months[i] & 0xF) << 12), 2);
  Append(out, m.day, 1);
  Append(out, m.byte42, 1);
  Append(out, m.value43, 3);
  // The fields end at byte 46; a smaller size cuts the last ones off, a larger one adds zeros.
  out.resize(static_cast<std::size_t>(size), '\0');
  return out;
}

}  // namespace mapkit
