/*
 * Turns plain structures into the bytes of the traffic, image, long-text, linked-record and
 * address layouts, with no reading side. Small record writers do the packing, and the larger
 * writers call them: WriteTrf builds its country records first, because their sizes go into the
 * header, and TypImageRecord joins parts made by TypPart. Fields that share bytes go through a bit
 * writer, whole-byte fields through Append and Put. Values are masked, padded or cut to their
 * place rather than checked, so a caller can also build odd records.
 */
#include "mapkit/MapKitRecords.h"

#include <algorithm>

namespace mapkit {

namespace {

// Bytes needed to store `limit` itself: 0xFF gives 1, 0x100 gives 2, and 0 still gives 1.
int SizedWidth(std::uint32_t limit) { return limit < 0x100 ? 1 : limit < 0x10000 ? 2 : limit < 0x1000000 ? 3 : 4; }

int Depth(int mode) { return mode == 2 ? 28 : mode == 3 ? 32 : 24; }

// Colours follow one another without gaps, so two 28-bit colours fill exactly 7 bytes.
Bytes TypColours(const std::vector<std::uint32_t>& colours, int depth) {
  LsbBits bits;
  for (std::uint32_t c : colours) bits.Put(c, depth);
  return bits.bytes();
}

// The head word holds the palette size in bits 0-11 and the mode in bits 12-13: 16 colours in mode
// 1 give 0x1010.
Bytes TypPart(const TypImagePart& p, bool withBitmap) {
  Bytes out;
  Append(out, (p.palette.size() & 0xFFFu) | (static_cast<std::uint32_t>(p.mode & 3) << 12), 2);
  const int depth = Depth(p.mode);
  out += TypColours(p.palette, depth);
  if (!withBitmap) return out;
  if (!p.palette.empty()) return out + p.bitmap;
  // Without a palette the pixels are colours themselves. Mode 1 puts its transparent colour in
  // front of them; with a palette that field is not written at all.
  std::vector<std::uint32_t> colours;
  if (p.mode == 1) colours.push_back(p.transparent);
  colours.insert(colours.end(), p.pixels.begin(), p.pixels.end());
  return out + TypColours(colours, depth);
}

}  // namespace

Bytes TrfCountryRecord(const TrfCountry& c, std::uint8_t width, std::uint32_t dataEnd, std::uint32_t extraLimit) {
  LsbBits bits;
  // codeA takes bits 0-7, codeB 8-13, codeC 14-17 and the count less one 18-22, so a count of 32
  // is stored as 31. The edges follow in the same bit run.
  bits.Put(c.codeA | (std::uint32_t{c.codeB & 0x3Fu} << 8) | (std::uint32_t{c.codeC & 0x0Fu} << 14) |
               (std::uint32_t{(c.countD - 1u) & 0x1Fu} << 18),
           24);
  // A width above 32 (a damaged header) writes the value and zeros above it.
  for (std::uint32_t e : c.edges) {
    bits.Put(e, std::min<int>(width, 32));
    if (width > 32) bits.Put(0, width - 32);
  }
  Bytes out = bits.bytes();
  for (int i = 0; i < 3; ++i) {
    // The width comes from the file's dataEnd, not from the reference, so the records of one file
    // agree on it.
    Append(out, c.references[i], SizedWidth(dataEnd));
    Append(out, c.recordSizes[i], 2);
  }
  Append(out, c.recordByte, 1);
  for (std::uint32_t x : c.extra) Append(out, x, SizedWidth(extraLimit));
  return out;
}

Bytes WriteTrf(const Trf& trf) {
  std::vector<Bytes> records;
  std::size_t longest = 0;
  for (const TrfCountry& c : trf.countries) {
    records.push_back(TrfCountryRecord(c, trf.coordinateWidth, trf.dataEnd, trf.extraLimit));
    longest = std::max(longest, records.back().size());
  }
  // A size that is given wins even when it is shorter than a record; the default is the longest
  // one, which cuts nothing.
  const std::size_t size = trf.recordSize ? *trf.recordSize : longest;
  Bytes countries;
  for (Bytes& r : records) {
    // Padding comes first so that substr then yields exactly `size` bytes for short and long
    // records alike.
    r.resize(std::max(r.size(), size), '\0');
    countries += r.substr(0, size);
  }
  // The last fixed field covers bytes 69-72, so the buffer has at least 73 bytes even when a
  // shorter header length is stored.
  const std::uint32_t start = std::max<std::uint32_t>(trf.headerLength, 73);
  Bytes out(start, '\0');
  PutCommonHeader(out, trf.headerLength, trf.type, trf.format, trf.date);
  Put(out, 21, trf.coordinateWidth, 1);
  Put(out, 22, trf.byte22, 1);
  Put(out, 23, trf.dataBase, 4);
  Put(out, 27, trf.dataEnd, 4);
  Put(out, 31, trf.word31, 4);
  Put(out, 35, trf.word35, 4);
  Put(out, 39, trf.word39, 2);
  Put(out, 41, trf.word41, 4);
  Put(out, 45, trf.extraLimit, 4);
  Put(out, 49, start, 4);
  Put(out, 53, size, 2);
  Put(out, 55, countries.size(), 4);
  Put(out, 59, start + countries.size(), 4);
  Put(out, 63, trf.secondRecordSize, 2);
  Put(out, 65, trf.second.size(), 4);
  Put(out, 69, trf.word69, 4);
  // These come after the computed fields and so can replace a size or an offset.
  for (const Field& f : trf.fields) Put(out, f.offset, f.value, f.width);
  return out + countries + trf.second;
}

void PutCommonHeader(Bytes& out, std::uint16_t headerLength, const std::string& type, std::uint16_t format,
                     const Date& date) {
  Put(out, 0, headerLength, 2);
  if (out.size() < 12) out.resize(12, '\0');
  // `type` must have ten characters: replace takes ten bytes out, and a shorter text would pull
  // the later bytes forward.
  out.replace(2, 10, type.substr(0, 10));
  Put(out, 12, format, 2);
  Put(out, 14, date.year, 2);
  const std::uint8_t d[] = {date.month, date.day, date.hour, date.minute, date.second};
  for (int i = 0; i < 5; ++i) Put(out, 16 + i, d[i], 1);
}

Bytes TypImageRecord(const TypImage& image) {
  Bytes out;
  Append(out, image.flags, 1);
  Append(out, image.width, 1);
  Append(out, image.height, 1);
  // With both low bits clear the record ends after three bytes. Otherwise the day part is written
  // even for flags 2, where the night part is a palette without a bitmap.
  if ((image.flags & 3) == 0) return out;
  out += TypPart(image.day, true);
  if (image.flags & 2) out += TypPart(image.night, (image.flags & 3) == 3);
  return out;
}

Bytes TypTypeRecord(const std::vector<Bytes>& variants) {
  Bytes out;
  Append(out, variants.size() & 0x3F, 1);
  for (const Bytes& v : variants) out += Varnum(static_cast<std::uint32_t>(v.size())) + v;
  return out;
}

// Entries keep the order they are given in; sorting them by key is the caller's part.
Bytes TypIndex(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& entries) {
  Bytes out;
  for (const auto& [key, offset] : entries) {
    Append(out, key, 4);
    Append(out, offset, 4);
  }
  return out;
}

Bytes LongTextRecord(const std::vector<LongTextPart>& parts, int countWidth, const Encoder* encoder,
                     std::optional<std::uint32_t> partCount) {
  Bytes out;
  Append(out, (countWidth - 1) & 3, 1);
  Append(out, partCount.value_or(static_cast<std::uint32_t>(parts.size())), countWidth);
  for (const LongTextPart& p : parts) {
    Bytes body;
    const std::uint32_t encoding = p.coded ? (p.encoding & 7u) : 0;
    const std::uint32_t widthBits = encoding ? static_cast<std::uint32_t>((p.lengthWidth - 1) & 3) << 13 : 0;
    // Bits 0-7 are `low`, 10-12 the encoding, 13-14 the length width less one, bit 15 the table
    // mark. Encoding 1 with a two-byte length and no table gives 0x2400.
    Append(body, p.low | (encoding << 10) | widthBits | (p.table ? 0x8000u : 0), 2);
    // This counts the characters before coding, while the size in front of the part counts the
    // bytes of its finished body.
    if (encoding) Append(body, p.text.size(), p.lengthWidth);
    if (p.table) Append(body, *p.table, 1);
    if (p.coded && encoder) {
      MsbBits bits;
      for (char ch : p.text) encoder->Put(bits, static_cast<std::uint8_t>(ch));
      body += bits.bytes();
    } else {
      body += p.text;
    }
    out += Varnum(static_cast<std::uint32_t>(body.size())) + body;
  }
  return out;
}

// Both streams share one bit writer, so the second begins at the very bit where the first ends.
// `secondSize` is written as given, not measured.
Bytes LinkedStreams(const std::vector<LinkedRecord>& records, bool labels, bool second, int precision, int offset,
                    std::uint32_t secondSize) {
  LsbBits bits;
  if (offset) bits.Put(0, offset);
  for (const LinkedRecord& r : records) {
    bits.Put(r.lat & 0xFFFFFF, 24);
    bits.Put((r.lon & 0x7FFFFF) | (r.flagBit ? 0x800000u : 0), 24);
    if (labels) bits.Put((r.label & 0x3FFFFF) | (std::uint32_t{r.labelKind & 3u} << 22), 24);
  }
  if (!second) return bits.bytes();
  for (char b : Varnum(secondSize)) bits.Put(static_cast<std::uint8_t>(b), 8);
  for (const LinkedRecord& r : records) {
    if (labels)
      bits.Put(r.attributes & 0x1FF, 9);
    else
      bits.Put((r.attributes >> 7) & 3, 2);
    if (r.attributes & 0x80) bits.Put(static_cast<std::uint16_t>(r.number.value_or(0)), 16);
    if (r.attributes & 0x100) {
      for (char b : Varnum(static_cast<std::uint32_t>(r.skipped.size()))) bits.Put(static_cast<std::uint8_t>(b), 8);
      for (char b : r.skipped) bits.Put(static_cast<std::uint8_t>(b), 8);
    }
    if (precision) {
      bits.Put(r.latBits, precision);
      bits.Put(r.lonBits, precision);
    }
    if (r.attributes & 0x40)
      for (std::uint32_t e : r.sublist) bits.Put(e, 32);
  }
  return bits.bytes();
}

Bytes JpnTable(const std::vector<JpnRecord>& records, int w, int m, int recordSize) {
  Bytes out;
  for (const JpnRecord& r : records) {
    Bytes rec;
    Append(rec, (r.label & 0x3FFFFF) | (r.shared ? 0x800000u : 0), 3);
    if (r.second) Append(rec, *r.second, 3);
    Append(rec, r.child, w);
    if (m) Append(rec, r.companion, m);
    // Shorter records are filled with zeros; one that is already longer keeps its full length.
    rec.resize(std::max<std::size_t>(rec.size(), recordSize), '\0');
    out += rec;
  }
  return out;
}

Bytes HousingAreaRecord(const HousingArea& h, int recordSize) {
  Bytes out;
  if (h.label) Append(out, *h.label, 3);
  if (h.second) Append(out, *h.second, 3);
  // The upper 24 of the 32 bits are stored. The unsigned cast makes the shift bring in zeros, so
  // -256 becomes 0xFFFFFF.
  if (h.lat) Append(out, static_cast<std::uint32_t>(*h.lat) >> 8, 3);
  if (h.lon) Append(out, static_cast<std::uint32_t>(*h.lon) >> 8, 3);
  out.resize(std::max<std::size_t>(out.size(), recordSize), '\0');
  return out;
}

Bytes SortedList(const std::vector<std::uint32_t>& values, int bits) {
  MsbBits out;
  for (std::uint32_t v : values) out.Put(v, bits);
  return out.bytes();
}

}  // namespace mapkit
