#include "mapkit/MapKitTyp.h"

#include <algorithm>
#include <map>


namespace mapkit {

namespace {

void TypColourFields(Bytes& out, const std::uint32_t day[2], const std::uint32_t night[2]) {
  for (int i = 0; i < 2; ++i) Append(out, day[i], 4);
  for (int i = 0; i < 2; ++i) Append(out, night[i], 4);
}

Bytes TypPattern(const Bytes& pattern) {
  Bytes p = pattern.substr(0, 128);
  p.resize(128, '\0');
  return p;
}

std::uint32_t TypKey(std::uint16_t type, std::uint8_t subtype) { return (std::uint32_t{type} << 8) | (subtype & 0x1Fu); }

// Records under their keys, laid out in the data section in key order, and
// the sorted index over them.
Bytes TypPlace(const std::map<std::uint32_t, Bytes>& records, Bytes& data) {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> index;
  for (const auto& [key, record] : records) {
    index.push_back({key, static_cast<std::uint32_t>(data.size())});
    data += record;
  }
  return TypIndex(index);
}

// Area and line elements: label, colours, one byte of their own, subtype,
// type, pattern and zero bytes to their size.
template <typename Element>
Bytes TypStyledRecord(const Element& e, std::uint8_t byte20, std::size_t tail) {
  Bytes out;
  Append(out, static_cast<std::uint32_t>(e.label), 4);
  TypColourFields(out, e.day, e.night);
  Append(out, byte20, 1);
  Append(out, e.subtype, 1);
  Append(out, e.type, 2);
  out += TypPattern(e.pattern);
  out += Bytes(tail, '\0');
  return out;
}

}  // namespace

std::vector<std::int32_t> TypLabelReferences(const std::vector<TypLabel>& labels) {
  std::vector<std::int32_t> refs;
  std::int32_t at = 0;
  for (const TypLabel& l : labels) {
    refs.push_back(at);
    at += static_cast<std::int32_t>(TypLabelRecord(l).size());
  }
  return refs;
}

std::uint32_t TypPartEntries(const TypImagePart& part) {
  return part.palette.empty() ? 0 : static_cast<std::uint32_t>(part.palette.size()) + (part.mode == 1 ? 1 : 0);
}

std::uint8_t TypPartBitsPerPixel(const TypImagePart& part) {
  const std::uint32_t entries = TypPartEntries(part);
  if (entries == 0) return part.mode == 2 ? 28 : part.mode == 3 ? 32 : 24;
  if (entries <= 2) return 1;
  if (entries <= 4) return 2;
  if (entries <= 16) return 4;
  return 8;
}

Bytes TypAreaRecord(const TypArea& a) { return TypStyledRecord(a, a.flags, 8); }

Bytes TypLineRecord(const TypLine& l) { return TypStyledRecord(l, l.patternHeight, 4); }

Bytes TypPointRecord(const TypPoint& p) {
  const Bytes image = p.icon ? TypImageRecord(*p.icon) : Bytes();
  std::uint32_t count = 0;
  std::uint8_t dayBpp = 0, nightBpp = 0, width = 0, height = 0;
  if (p.icon) {
    count = TypPartEntries(p.icon->day);
    dayBpp = TypPartBitsPerPixel(p.icon->day);
    nightBpp = (p.icon->flags & 2) ? TypPartBitsPerPixel(p.icon->night) : 0;
    width = p.icon->width;
    height = p.icon->height;
  }
  Bytes out;
  Append(out, p.type, 2);
  Append(out, p.subtype, 1);
  Append(out, 0, 1);
  Append(out, static_cast<std::uint32_t>(p.label), 4);
  Append(out, p.colourCount.value_or(count), 4);
  Append(out, p.dayBpp.value_or(dayBpp), 1);
  Append(out, p.nightBpp.value_or(nightBpp), 1);
  Append(out, p.width.value_or(width), 1);
  Append(out, p.height.value_or(height), 1);
  Append(out, image.size(), 4);
  out += Bytes(12, '\0');
  return out + image;
}

Bytes TypLabelRecord(const TypLabel& label) {
  Bytes out;
  Append(out, label.texts.size(), 1);
  for (const auto& [language, text] : label.texts) {
    Append(out, language, 1);
    Append(out, text.size(), 1);
    out += text;
  }
  return out;
}

Bytes TypDrawOrder(const std::vector<std::vector<std::pair<std::uint16_t, std::uint32_t>>>& groups) {
  Bytes out;
  for (const auto& group : groups) {
    Append(out, group.size(), 2);
    for (const auto& [type, mask] : group) {
      Append(out, type, 2);
      Append(out, mask, 4);
    }
  }
  return out;
}

Bytes WriteTyp(const Typ& typ) {
  Bytes labels;
  for (const TypLabel& l : typ.labels) labels += TypLabelRecord(l);
  const Bytes order = TypDrawOrder(typ.drawOrder);
  std::map<std::uint32_t, Bytes> areas, lines, points, symbols;
  for (const TypArea& a : typ.areas) areas.emplace(TypKey(a.type, a.subtype), TypAreaRecord(a));
  for (const TypLine& l : typ.lines) lines.emplace(TypKey(l.type, l.subtype), TypLineRecord(l));
  for (const TypPoint& p : typ.points) points.emplace(TypKey(p.type, p.subtype), TypPointRecord(p));
  for (const TypSymbol& s : typ.symbols) {
    std::vector<Bytes> variants;
    for (const TypImage& v : s.variants) variants.push_back(TypImageRecord(v));
    symbols.emplace(s.index, TypTypeRecord(variants));
  }
  Bytes data;
  const Bytes indexes[] = {TypPlace(areas, data), TypPlace(lines, data), TypPlace(points, data),
                           TypPlace(symbols, data)};

  const std::uint32_t start = std::max<std::uint32_t>(typ.headerLength, 79);
  Bytes out(start, '\0');
  PutCommonHeader(out, typ.headerLength, typ.type, typ.version, typ.date);
  Put(out, 21, typ.codePage, 2);
  // Sections in file order; the header lists data, labels and draw order
  // first, then the four indexes.
  auto section = [&](std::uint32_t field, const Bytes& bytes) {
    Put(out, field, bytes.empty() ? 0 : out.size(), 4);
    Put(out, field + 4, bytes.size(), 4);
    out += bytes;
  };
  section(31, labels);
  section(39, order);
  section(23, data);
  for (int i = 0; i < 4; ++i) section(47 + 8 * i, indexes[i]);
  return out;
}

}  // namespace mapkit
