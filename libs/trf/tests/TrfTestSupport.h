/*
 * Turns a traffic file, or a mapkit description plus a list of map ids, into a FileView that can
 * be compared by value. DecodeFile reads the raw bytes, while ExpectedView follows the references
 * in the description and keeps what the chosen maps need. Both replace table indexes by ids and
 * label offsets by text, so two views can be equal even when tables were renumbered or labels
 * moved. The two paths share only LabelText and the view types. WriteSource and OpenTraffic bring
 * such bytes to disk and into the map engine.
 */
#pragma once
// The trimmer tests' ground truth: an own decoder of whole traffic files
// into a view keyed by location ids, and the same view computed straight
// from a mapkit description for a selection of maps.

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "mapkit/MapKitTraffic.h"
#include "mpl/MDB_pub_trf.h"
#include "support/TestEnv.h"
#include "trf/TRF_Trimmer.h"

namespace trftest {

struct MapView {
  std::uint32_t mapId = 0;
  std::uint32_t direction = 0, linkId = 0, asegStart = 0, asegEnd = 0;
  std::array<std::uint32_t, 4> box{};
  auto operator<=>(const MapView&) const = default;
};

// References are stored as ids, and -1 means none. They are 64 bits wide so that -1 can't be
// confused with a 32-bit id.
struct LocationView {
  std::uint32_t id = 0, x = 0, y = 0;
  std::int64_t area = -1, road = -1, first = -1, second = -1;  // location ids
  std::vector<std::string> labels;
  std::vector<MapView> maps;
  auto operator<=>(const LocationView&) const = default;
};

struct RoadView {
  std::uint32_t id = 0;
  std::int64_t firstRoad = -1, secondRoad = -1, location = -1, parent = -1;
  std::vector<std::string> main, second, third, extension1, extension2;
  bool extension = false;
  std::uint32_t extendedFlags = 0;
  auto operator<=>(const RoadView&) const = default;
};

struct AreaView {
  std::uint32_t id = 0;
  std::array<std::uint32_t, 4> corners{};
  std::vector<std::string> labels;
  std::int64_t parent = -1;
  auto operator<=>(const AreaView&) const = default;
};

// Comparison depends on the order within each vector. ExpectedView sorts its lists by id and the
// decoder keeps file order, so two equal views also show that the file's tables are sorted by id.
struct CountryView {
  std::uint32_t code = 0, table = 0, extendedCode = 0;
  std::vector<LocationView> locations;  // in table order
  std::vector<RoadView> roads;
  std::vector<AreaView> areas;
  auto operator<=>(const CountryView&) const = default;
};

using FileView = std::vector<CountryView>;

inline std::string LabelText(std::uint32_t language, const std::string& text) {
  return std::to_string(language) + ":" + text;
}

// --- the decoder ------------------------------------------------------------------

class Decoder {
 public:
  explicit Decoder(const std::string& bytes) : m_b(bytes) {}

  std::uint32_t U(std::uint64_t at, unsigned width) const {
    if (at + width > m_b.size()) throw std::runtime_error("read past the end");
    std::uint32_t v = 0;
    for (unsigned i = 0; i < width; ++i) v |= std::uint32_t{static_cast<std::uint8_t>(m_b[at + i])} << (8 * i);
    return v;
  }
  // Takes n bits, lowest bit of each byte first, and moves the cursor past them. From the byte
  // 0xB4, 3 bits and then 5 bits give 4 and 22; n = 0 gives 0.
  std::uint32_t Bits(std::uint64_t& bit, unsigned n) const {
    std::uint32_t v = 0;
    for (unsigned i = 0; i < n; ++i, ++bit) {
      if (bit / 8 >= m_b.size()) throw std::runtime_error("bits past the end");
      if ((static_cast<std::uint8_t>(m_b[bit / 8]) >> (bit % 8)) & 1) v |= 1u << i;
    }
    return v;
  }
  static void Align(std::uint64_t& bit) { bit = (bit + 7) / 8 * 8; }
  // Bytes needed for n: 255 gives 1, 256 gives 2, 70000 gives 3.
  static unsigned Width(std::uint32_t n) { return n < 0x100 ? 1 : n < 0x10000 ? 2 : n < 0x1000000 ? 3 : 4; }
  // Bits needed for n, at least 1: 0 gives 1, 5 gives 3, 256 gives 9. The b < 32 test comes first
  // because a shift by 32 is undefined.
  static unsigned BitLen(std::uint32_t n) {
    unsigned b = 1;
    while (b < 32 && (n >> b)) ++b;
    return b;
  }
  std::string String(std::uint64_t& at) const {
    std::string s;
    for (;;) {
      if (at >= m_b.size()) throw std::runtime_error("string past the end");
      const char c = m_b[at++];
      if (!c) return s;
      s += c;
    }
  }

  // Call it once per Decoder: mapIds and groupStarts are appended to, so a second call would
  // double them. The header comes first because later field widths depend on it.
  FileView Decode() {
    loc = U(23, 4), locLen = U(27, 4), labels = U(31, 4), labelsLen = U(35, 4), info = U(41, 4),
    infoLen = U(45, 4);
    const std::uint32_t countryAt = U(49, 4), countrySize = U(53, 2), countryLen = U(55, 4);
    const std::uint32_t mapAt = U(59, 4), mapSize = U(63, 2), mapLen = U(65, 4);
    flags = U(69, 4);
    boxWidth = U(21, 1);
    linkWidth = U(22, 1);
    // A map record is a group start of mapSize - 4 bytes and then a 4-byte id, so mapSize 7 means
    // a 3-byte start. A mapSize of 0 means no maps and must not reach the division.
    for (std::uint32_t i = 0; mapSize && i < mapLen / mapSize; ++i) {
      groupStarts.push_back(U(mapAt + i * mapSize, mapSize - 4));
      mapIds.push_back(U(mapAt + i * mapSize + mapSize - 4, 4));
    }
    struct Raw {
      std::uint32_t code, table, ext, cw, widths;
      std::array<std::uint32_t, 3> offsets, sizes, bases, counts;
    };
    std::vector<Raw> raws;
    for (std::uint32_t i = 0; countrySize && i < countryLen / countrySize; ++i) {
      std::uint64_t bit = std::uint64_t{countryAt + i * countrySize} * 8;
      Raw r{};
      r.ext = Bits(bit, 8);
      r.table = Bits(bit, 6);
      r.code = Bits(bit, 4);
      r.cw = Bits(bit, 5) + 1;
      Bits(bit, 1);
      for (int k = 0; k < 4; ++k) Bits(bit, boxWidth);
      Align(bit);
      for (int k = 0; k < 3; ++k) {
        r.offsets[k] = Bits(bit, 8 * Width(locLen));
        r.sizes[k] = Bits(bit, 16);
      }
      r.widths = Bits(bit, 8);
      for (int k = 0; k < 3; ++k) r.bases[k] = Bits(bit, 8 * Width(infoLen));
      raws.push_back(r);
    }
    for (std::size_t i = 0; i < raws.size(); ++i) {
      Raw& r = raws[i];
      // No record count is stored: a table ends where the next one begins, and the last country's
      // third table ends at locLen. A first table at offset 0 with record size 6, followed by one
      // at 60, has 10 records.
      const std::uint32_t next = i + 1 < raws.size() ? raws[i + 1].offsets[0] : locLen;
      const std::uint32_t ends[3] = {r.offsets[1], r.offsets[2], next};
      for (int k = 0; k < 3; ++k) r.counts[k] = r.sizes[k] ? (ends[k] - r.offsets[k]) / r.sizes[k] : 0;
    }
    FileView view;
    for (const Raw& r : raws) {
      CountryView c;
      c.code = r.code;
      c.table = r.table;
      c.extendedCode = r.ext;
      // Table records: ids and info offsets.
      std::array<std::vector<std::uint32_t>, 3> ids, offs;
      std::vector<std::pair<std::uint32_t, std::uint32_t>> positions;
      for (int k = 0; k < 3; ++k)
        for (std::uint32_t n = 0; n < r.counts[k]; ++n) {
          const std::uint64_t at = std::uint64_t{loc} + r.offsets[k] + std::uint64_t{n} * r.sizes[k];
          // Two bits per table hold the info offset's width less one: 0x24 means 1 byte for
          // locations, 2 for roads and 3 for areas.
          const unsigned w = ((r.widths >> (2 * k)) & 3) + 1;
          std::uint64_t bit = at * 8;
          ids[k].push_back(Bits(bit, 16));
          offs[k].push_back(Bits(bit, 8 * w));
          if (k == 0) {
            const std::uint32_t x = Bits(bit, r.cw), y = Bits(bit, r.cw);
            positions.push_back({x, y});
            Align(bit);
          }
          // Checks the widths against the declared size. A location with a 2-byte info offset and
          // 12-bit coordinates must take 2 + 2 + 3 = 7 bytes.
          if (bit / 8 != at + r.sizes[k]) throw std::runtime_error("table record size");
        }
      auto id = [&](int k, std::uint32_t n) -> std::int64_t {
        if (n >= ids[k].size()) throw std::runtime_error("reference out of range");
        return ids[k][n];
      };
      for (std::uint32_t n = 0; n < r.counts[0]; ++n) {
        LocationView l;
        l.id = ids[0][n];
        l.x = positions[n].first;
        l.y = positions[n].second;
        const std::uint64_t start = std::uint64_t{info} + r.bases[0] + offs[0][n];
        std::uint64_t bit = start * 8;
        const std::uint32_t f = Bits(bit, 8);
        // The fields lie in the order of these tests, not of their flag bits. Each read moves the
        // cursor, so reordering the tests would misread all that follows.
        if (f & 4) l.area = id(2, Bits(bit, 8 * Width(r.counts[2])));
        if (f & 8) l.road = id(1, Bits(bit, 8 * Width(r.counts[1])));
        if (f & 16) l.first = id(0, Bits(bit, 8 * Width(r.counts[0])));
        if (f & 32) l.second = id(0, Bits(bit, 8 * Width(r.counts[0])));
        if (f & 1) l.labels = LabelList(bit, true, false);
        if (f & 2) l.maps = MapBlock(bit, start);
        c.locations.push_back(l);
      }
      for (std::uint32_t n = 0; n < r.counts[1]; ++n) {
        RoadView v;
        v.id = ids[1][n];
        std::uint64_t bit = (std::uint64_t{info} + r.bases[1] + offs[1][n]) * 8;
        const std::uint32_t f = Bits(bit, 8);
        // Without flag bit 0 these three references are stored two above the index, so 5 means
        // index 3. A stored 0 or 1 wraps to a huge number, which id refuses.
        const std::uint32_t minus = (flags & 1) ? 0 : 2;
        if (f & 8) v.firstRoad = id(1, Bits(bit, 8 * Width(r.counts[1])) - minus);
        if (f & 16) v.secondRoad = id(1, Bits(bit, 8 * Width(r.counts[1])) - minus);
        if (f & 32) v.location = id(0, Bits(bit, 8 * Width(r.counts[0])) - minus);
        // The main labels' form is known only after the extension: read
        // their references first.
        std::vector<std::pair<std::uint32_t, std::uint32_t>> mainRefs;
        if (f & 1) mainRefs = LabelRefs(bit, true);
        if (f & 2) v.second = LabelList(bit, true, false);
        if (f & 4) v.third = LabelList(bit, true, false);
        if (f & 64) {
          v.extension = true;
          const std::uint32_t ext = Bits(bit, 3);
          // Sized by the highest index, not the count: 5 roads take BitLen(4) = 3 bits, and a
          // single road still takes 1.
          if (ext & 1) v.parent = id(1, Bits(bit, BitLen(r.counts[1] - 1)));
          if (ext & 2) v.extension1 = LabelList(bit, false, false);
          if (ext & 4) v.extension2 = LabelList(bit, false, false);
          // The file flags give the width of this field: 0x0C means 3 bits, and a width of 0 reads
          // nothing.
          if (f & 128) v.extendedFlags = Bits(bit, (flags >> 2) & 0x1F);
        }
        // Once the file gives the extended flags a width, every main label is a pair of strings,
        // even on a road without an extension.
        const bool two = ((flags >> 2) & 0x1F) != 0 || (v.extendedFlags & 1);
        for (auto [language, offset] : mainRefs) v.main.push_back(Label(language, offset, two));
        c.roads.push_back(v);
      }
      for (std::uint32_t n = 0; n < r.counts[2]; ++n) {
        AreaView a;
        a.id = ids[2][n];
        std::uint64_t bit = (std::uint64_t{info} + r.bases[2] + offs[2][n]) * 8;
        const std::uint32_t f = Bits(bit, 8);
        for (auto& v : a.corners) v = Bits(bit, r.cw);
        Align(bit);
        if (f & 1) a.labels = LabelList(bit, true, false);
        if (f & 2) a.parent = id(2, Bits(bit, BitLen(r.counts[2] - 1)));
        c.areas.push_back(a);
      }
      view.push_back(c);
    }
    return view;
  }

  std::vector<std::uint32_t> mapIds, groupStarts;
  std::uint32_t flags = 0;

 private:
  // Reads pairs until an end bit of 1, so a list has at least one. With code 2 and labelsLen 1000
  // an entry takes 4 + 10 + 1 = 15 bits; code 0 spends none on the language.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> LabelRefs(std::uint64_t& bit, bool align) const {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> refs;
    const std::uint32_t code = Bits(bit, 2);
    for (;;) {
      const std::uint32_t language = Bits(bit, 2 * code);
      const std::uint32_t offset = Bits(bit, BitLen(labelsLen));
      refs.push_back({language, offset});
      if (Bits(bit, 1)) break;
    }
    if (align) Align(bit);
    return refs;
  }
  std::string Label(std::uint32_t language, std::uint32_t offset, bool two) const {
    std::uint64_t at = std::uint64_t{labels} + offset;
    std::string text = String(at);
    if (two) text += "|" + String(at);
    return LabelText(language, text);
  }
  std::vector<std::string> LabelList(std::uint64_t& bit, bool align, bool two) const {
    std::vector<std::string> out;
    for (auto [language, offset] : LabelRefs(bit, align)) out.push_back(Label(language, offset, two));
    return out;
  }
  std::vector<MapView> MapBlock(std::uint64_t& bit, std::uint64_t recordStart) const {
    const std::uint32_t f = Bits(bit, 16);
    const unsigned aseg = ((f >> 1) & 0x1F) + 1, box = ((f >> 6) & 0x1F) + 1;
    const unsigned indexBits = (f & 1) ? BitLen(static_cast<std::uint32_t>(mapIds.size())) : 0;
    // The 8 covers the last and direction bits plus one bit of each of the two aseg and four box
    // values; their other bits are added separately. With linkWidth 10, aseg 3, box 5 and no index
    // this is 8 + 10 + 4 + 16 = 38 bits, so 5 bytes.
    const unsigned computed = (8 + indexBits + linkWidth + 2 * (aseg - 1) + 4 * (box - 1) + 7) / 8;
    std::uint32_t size = ((f >> 11) & 0xF) + 1;
    // A stored 15 means exactly 16 bytes only if flag bit 1 is clear and the computed size is 16.
    // Otherwise one more byte follows: 3 there gives 19.
    if (size == 16 && ((flags & 2) || computed != 16)) size = 16 + Bits(bit, 8);
    if (!(flags & 2) && size != computed) throw std::runtime_error("map info size");
    std::uint32_t groupMap = 0;
    if (!(f & 1)) {
      // Finds the last group that starts at or before the record, relying on ascending starts.
      // With starts 0, 40 and 90, a record 50 bytes into the info section is in the second group.
      std::size_t g = 0;
      while (g + 1 < groupStarts.size() && std::uint64_t{info} + groupStarts[g + 1] <= recordStart) ++g;
      if (groupStarts.empty() || std::uint64_t{info} + groupStarts[g] > recordStart)
        throw std::runtime_error("no group");
      groupMap = mapIds[g];
    }
    std::vector<MapView> maps;
    for (;;) {
      // The next entry is found by the stored size, not by the bits read, which skips padding and
      // any extra bytes that flag bit 1 permits.
      const std::uint64_t next = bit + 8 * size;
      MapView m;
      const std::uint32_t last = Bits(bit, 1);
      if (f & 1) {
        const std::uint32_t index = Bits(bit, indexBits);
        // The index width fits the count itself, so 8 maps take 4 bits and values from 8 to 15 can
        // turn up.
        if (index >= mapIds.size()) throw std::runtime_error("map index");
        m.mapId = mapIds[index];
      } else {
        m.mapId = groupMap;
      }
      m.direction = Bits(bit, 1);
      m.linkId = Bits(bit, linkWidth);
      m.asegStart = Bits(bit, aseg);
      m.asegEnd = Bits(bit, aseg);
      for (auto& v : m.box) v = Bits(bit, box);
      maps.push_back(m);
      bit = next;
      if (last) break;
    }
    return maps;
  }

  const std::string& m_b;
  std::uint32_t loc = 0, locLen = 0, labels = 0, labelsLen = 0, info = 0, infoLen = 0;
  unsigned boxWidth = 0, linkWidth = 0;
};

inline FileView DecodeFile(const std::string& bytes) { return Decoder(bytes).Decode(); }

// --- the brute-force filter ---------------------------------------------------------

inline std::vector<std::string> ExpectedLabels(const mapkit::Traffic& t, const mapkit::TrafficLabelList& list,
                                               int form /* 0 plain, 1 one string + "", 2 two strings */) {
  // In language 1, a label with texts A and B gives 1:A in form 0, 1:A| in form 1 and 1:A|B in
  // form 2.
  std::vector<std::string> out;
  for (const auto& e : list.entries) {
    const auto& label = t.labels.at(e.label);
    std::string text = label.text;
    if (form == 1) text += "|";
    if (form == 2) text += "|" + label.second.value_or("");
    out.push_back(LabelText(e.language, text));
  }
  return out;
}

// Collects the needed records of each country by index, then converts them to ids. A country with
// no kept location is dropped whole; a kept one retains all its areas, referenced or not.
inline FileView ExpectedView(const mapkit::Traffic& t, const std::vector<std::uint32_t>& selectedIn) {
  std::set<std::uint32_t> selected;
  for (std::uint32_t id : selectedIn)
    if (id != 0 && std::find(t.mapIds.begin(), t.mapIds.end(), id) != t.mapIds.end()) selected.insert(id);
  const bool extWidth = ((t.flags >> 2) & 0x1F) != 0;
  std::vector<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t, std::size_t>> order;
  for (std::size_t i = 0; i < t.countries.size(); ++i)
    order.push_back({t.countries[i].code, t.countries[i].table, t.countries[i].extendedCode, i});
  // The index is the last key, so countries with equal codes stay in the description's order.
  std::sort(order.begin(), order.end());
  FileView view;
  for (const auto& [code, table, ext, ci] : order) {
    const mapkit::TrafficCountry& c = t.countries[ci];
    std::set<std::uint32_t> locs, roads;
    // Pairs of kind and index, 0 for a location and 1 for a road. The start is every location on a
    // selected map; the break queues it once however many of its maps match.
    std::vector<std::pair<int, std::uint32_t>> work;
    for (std::uint32_t n = 0; n < c.locations.size(); ++n)
      for (const auto& m : c.locations[n].maps)
        if (selected.count(m.mapId)) {
          work.push_back({0, n});
          break;
        }
    while (!work.empty()) {
      auto [kind, n] = work.back();
      work.pop_back();
      if (kind == 0) {
        // Skipping visited records is what ends the loop when references form a circle.
        if (!locs.insert(n).second) continue;
        const auto& l = c.locations[n];
        if (l.road) work.push_back({1, *l.road});
        if (l.first) work.push_back({0, *l.first});
        if (l.second) work.push_back({0, *l.second});
      } else {
        if (!roads.insert(n).second) continue;
        const auto& r = c.roads[n];
        if (r.firstRoad) work.push_back({1, *r.firstRoad});
        if (r.secondRoad) work.push_back({1, *r.secondRoad});
        if (r.location) work.push_back({0, *r.location});
        if (r.extension && r.parent) work.push_back({1, *r.parent});
      }
    }
    if (locs.empty()) continue;
    CountryView v;
    v.code = code;
    v.table = table;
    v.extendedCode = ext;
    for (std::uint32_t n : locs) {
      const auto& l = c.locations[n];
      LocationView lv;
      lv.id = l.id;
      lv.x = l.x;
      lv.y = l.y;
      if (l.area) lv.area = c.areas.at(*l.area).id;
      if (l.road) lv.road = c.roads.at(*l.road).id;
      if (l.first) lv.first = c.locations.at(*l.first).id;
      if (l.second) lv.second = c.locations.at(*l.second).id;
      lv.labels = ExpectedLabels(t, l.labels, 0);
      // A location kept only because another record refers to it ends up with an empty map list.
      for (const auto& m : l.maps)
        if (selected.count(m.mapId))
          lv.maps.push_back({m.mapId, m.direction, m.linkId, m.asegStart, m.asegEnd, m.box});
      v.locations.push_back(lv);
    }
    for (std::uint32_t n : roads) {
      const auto& r = c.roads[n];
      RoadView rv;
      rv.id = r.id;
      if (r.firstRoad) rv.firstRoad = c.roads.at(*r.firstRoad).id;
      if (r.secondRoad) rv.secondRoad = c.roads.at(*r.secondRoad).id;
      if (r.location) rv.location = c.locations.at(*r.location).id;
      rv.extension = r.extension;
      if (r.extension) {
        if (r.parent) rv.parent = c.roads.at(*r.parent).id;
        rv.extension1 = ExpectedLabels(t, r.extension1, 0);
        rv.extension2 = ExpectedLabels(t, r.extension2, 0);
        rv.extendedFlags = r.extendedFlags.value_or(0);
      }
      const bool twoStrings = rv.extendedFlags & 1;
      // The description's side of the pair rule: the real second string if flag bit 0 is set, an
      // empty one if only the file's width is nonzero, else a single string.
      rv.main = ExpectedLabels(t, r.main, twoStrings ? 2 : extWidth ? 1 : 0);
      rv.second = ExpectedLabels(t, r.second, 0);
      rv.third = ExpectedLabels(t, r.third, 0);
      v.roads.push_back(rv);
    }
    for (const auto& a : c.areas) {
      AreaView av;
      av.id = a.id;
      av.corners = a.corners;
      av.labels = ExpectedLabels(t, a.labels, 0);
      if (a.parent) av.parent = c.areas.at(*a.parent).id;
      v.areas.push_back(av);
    }
    auto byId = [](const auto& a, const auto& b) { return a.id < b.id; };
    std::sort(v.locations.begin(), v.locations.end(), byId);
    std::sort(v.roads.begin(), v.roads.end(), byId);
    std::sort(v.areas.begin(), v.areas.end(), byId);
    view.push_back(v);
  }
  return view;
}

// --- files ----------------------------------------------------------------------------

// A traffic file on disk opened by the map engine; closed at the end.
class OpenTraffic {
 public:
  explicit OpenTraffic(const std::filesystem::path& path) {
    status = MDB_trf_open(&context, path.string().c_str(), nullptr);
  }
  // Closes whatever the status is. Copying is deleted because two objects would close the same
  // context.
  ~OpenTraffic() { MDB_trf_close(&context); }
  OpenTraffic(const OpenTraffic&) = delete;
  OpenTraffic& operator=(const OpenTraffic&) = delete;
  MDB_trf_info_type context{};
  int status = 1;
};

inline std::filesystem::path WriteSource(const std::filesystem::path& dir, const std::string& bytes,
                                         const std::string& name = "source.trf") {
  const std::filesystem::path path = dir / name;
  vdtest::WriteFileBytes(path, bytes);
  return path;
}

}  // namespace trftest
