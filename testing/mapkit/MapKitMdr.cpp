/*
 * Builds MDR index files byte by byte, along with the sample data and sort files that go with
 * them. Generators make seeded names and features, the family functions turn those into an `Mdr`
 * value, and `MdrAddRegions` and `MdrAddCountries` extend such a value. `WriteMdr` then serialises
 * it: sections are first gathered in a map keyed by section number, the header is laid out at its
 * final length, section data follows, and offsets known only later are patched back in. Adding
 * places relies on the sub-tables already present, so it must come after the family function that
 * sets them. The last functions wrap the bytes as files, an image or a folder.
 */
#include "mapkit/MapKitMdr.h"

#include <algorithm>
#include <fstream>
#include <random>
#include <stdexcept>

#include "mapkit/MapKitImage.h"
#include "mapkit/MapKitLabels.h"

namespace mapkit {

// Gives the bytes needed to hold n: 255 takes 1 and 256 takes 2. Zero still takes 1, so a
// reference into an empty table keeps a byte, and values past 32 bits get 4 like other large ones.
int MdrBytes(std::uint64_t n) {
  if (n < 0x100) return 1;
  if (n < 0x10000) return 2;
  if (n < 0x1000000) return 3;
  return 4;
}

// Returns the offset at which the text begins, taken before anything is appended. Equal texts are
// not merged, so adding a name twice stores it twice and the order of calls fixes the offsets.
std::uint32_t MdrStrings::Add(const std::string& text) {
  const auto at = static_cast<std::uint32_t>(m_bytes.size());
  if (m_encoder)
    m_bytes += CodedLabel(text, *m_encoder);
  else
    m_bytes += text + '\0';
  return at;
}

Bytes MdrStrings::CodeTableBytes() const { return m_table ? CodeTableBlock(*m_table) : Bytes{}; }

// Packs the entries at `width` bits each, lowest bit first, with no gap between them; spare bits
// of the last byte stay zero. Entries 5 and 3 at width 3 give the single byte 0x1D. The width must
// not exceed 32, since a 32-bit value is shifted by up to width - 1.
Bytes PackedEntries(const std::vector<std::uint32_t>& entries, int width) {
  Bytes out;
  std::uint64_t bit = 0;
  for (std::uint32_t e : entries) {
    for (int i = 0; i < width; ++i, ++bit) {
      if (out.size() <= bit / 8) out.push_back('\0');
      if ((e >> i) & 1) out[bit / 8] = static_cast<char>(out[bit / 8] | (1 << (bit % 8)));
    }
  }
  return out;
}

Bytes MdrSortFile(std::uint16_t sortId, std::uint16_t version, std::uint16_t codePage) {
  Srt srt;
  SrtDescriptor d;
  d.sortId1 = sortId;
  d.sortId2 = version;
  d.codePage = codePage;
  srt.table1 = {d};
  return WriteSrt(srt);
}

// Makes a sort file whose primary weights ignore case: 'a' gets the primary of 'A' and differs
// from it only in its tertiary weight, 1 against 2. Each pair in `equal` gives a byte the primary
// of a letter with tertiary 3, so {0xC9, 'E'} makes 0xC9 sort beside 'E'.
Bytes MdrFoldingSortFile(std::uint16_t sortId, std::uint16_t version,
                         const std::vector<std::pair<std::uint8_t, std::uint8_t>>& equal, std::uint32_t flags) {
  // The three weights take 8 + 4 + 4 = 16 bits, which is the element size of 2 bytes set below.
  static const std::vector<int> kWidths{8, 4, 4};
  SrtDescriptor d;
  d.sortId1 = sortId;
  d.sortId2 = version;
  d.codePage = 1252;
  d.flags = flags;
  d.singleRecordSize = 4;
  d.elementSize = 2;
  // Byte 0 gets no record, so the first record stands for byte 1.
  for (int b = 1; b < 256; ++b) {
    std::uint32_t primary = static_cast<std::uint32_t>(b), tertiary = 2;
    if (b >= 'a' && b <= 'z') primary = static_cast<std::uint32_t>(b - 32), tertiary = 1;
    // This runs after the lower-case rule and so overrides it; if a byte is listed twice, the
    // later pair wins.
    for (const auto& [byte, letter] : equal)
      if (b == byte) primary = letter, tertiary = 3;
    d.single += SortRecord(0, SortElement({primary, 1, tertiary}, kWidths, 2), 4);
  }
  Srt srt;
  srt.table1 = {d};
  return WriteSrt(srt);
}

// Packs the shape of a record: bit 0 says that records follow, bits 1-2 hold the target width less
// 1, bits 3-7 the record size less 2, and bits 8 up the prefix length less 1. A prefix of 2 and a
// target of 2 give 1 + 2 + 16 + 256 = 0x113. A record size of 0 means no padding.
std::uint16_t MdrSubTableFlags(int prefixLength, int targetWidth, int recordSize) {
  const int size = recordSize ? recordSize : prefixLength + targetWidth;
  return static_cast<std::uint16_t>(1 | ((targetWidth - 1) << 1) | ((size - 2) << 3) | ((prefixLength - 1) << 8));
}

// Reads the shape back out of the flags, the inverse of `MdrSubTableFlags`, so records and flags
// cannot disagree. A short prefix is filled with zero bytes and a long one is cut.
Bytes MdrSubTableRecords(std::uint16_t flags, const std::vector<MdrSubTableRecord>& records) {
  const int prefix = ((flags >> 8) & 0xF) + 1, width = ((flags >> 1) & 3) + 1, size = ((flags >> 3) & 0x1F) + 2;
  Bytes out;
  for (const MdrSubTableRecord& r : records) {
    Bytes one;
    for (int i = 0; i < prefix; ++i)
      one.push_back(i < static_cast<int>(r.prefix.size()) ? r.prefix[static_cast<std::size_t>(i)] : '\0');
    Append(one, r.target, width);
    // Pads the record to its stated size. The size must cover prefix plus target, or the end of
    // the target is cut off here.
    one.resize(static_cast<std::size_t>(size), '\0');
    out += one;
  }
  return out;
}

// Writes each sub-table as a variable-length number followed by a body of that many bytes; the
// number does not count itself. Records are added only when bit 0 of the flags is set, which lets
// a caller supply a ready-made `body` instead.
Bytes MdrSubTables(const std::vector<MdrSubTable>& tables) {
  Bytes out;
  for (const MdrSubTable& t : tables) {
    Bytes body;
    Append(body, t.flags, 2);
    if (t.second) Append(body, *t.second, 2);
    body += t.body;
    if (t.flags & 1) body += MdrSubTableRecords(t.flags, t.records);
    out += Varnum(static_cast<std::uint32_t>(body.size())) + body;
  }
  return out;
}

// Folds the one accented letter that the generator uses to its base letter, so that names
// differing only in the accent compare equal.
std::string MdrPrimary(std::string name) {
  std::replace(name.begin(), name.end(), '\xC9', 'E');
  return name;
}

// Draws names of 2 to `longest` letters; with longest = 5 the length is 2 + (0 to 3). The C++
// standard fixes the output of mt19937, so a seed gives the same data everywhere. Adding, removing
// or moving a draw changes the data for every seed.
MdrNames MdrGenerateNames(std::size_t count, unsigned seed, unsigned longest) {
  std::mt19937 random(seed);
  const char letters[] = {'A', 'B', 'E', '\xC9', 'N', 'S'};
  MdrNames g;
  for (std::size_t i = 0; i < count; ++i) {
    std::string name;
    const auto length = 2 + random() % (std::max(longest, 2u) - 1);
    for (unsigned k = 0; k < length; ++k) name += letters[random() % sizeof letters];
    g.names.push_back(name);
  }
  // Sorts on the folded names, which puts equal primaries side by side as `MdrStartsRun` needs.
  // The stable sort keeps accented and plain spellings of one name in the order they were drawn.
  std::stable_sort(g.names.begin(), g.names.end(),
                   [](const std::string& a, const std::string& b) { return MdrPrimary(a) < MdrPrimary(b); });
  for (std::size_t i = 0; i < count; ++i) g.maps.push_back(1 + static_cast<std::uint32_t>(random() % 3));
  return g;
}

// Looks at the previous name only, so the names must already be in primary order; otherwise one
// name could start several runs.
bool MdrStartsRun(const MdrNames& names, std::size_t i) {
  return i == 0 || MdrPrimary(names.names[i]) != MdrPrimary(names.names[i - 1]);
}

namespace {

// A sub-table of 2-byte prefixes over an order of names.
MdrSubTable TwoBytePrefixes(const MdrNames& g) {
  // Targets are 1-based record numbers, so the width is sized from the count plus one.
  const int width = MdrBytes(g.names.size() + 1);
  MdrSubTable t;
  t.flags = MdrSubTableFlags(2, width);
  std::string last;
  for (std::size_t i = 0; i < g.names.size(); ++i) {
    // The prefix is folded before comparing, so names that begin with the plain and the accented
    // letter share a record. Names starting AB, AB and AE give AB with target 1 and AE with target
    // 3.
    const std::string p = MdrPrimary(g.names[i].substr(0, 2));
    if (i == 0 || p != last) t.records.push_back({p, static_cast<std::uint32_t>(i + 1)});
    last = p;
  }
  return t;
}

}  // namespace

// Fills streets and cities that refer to their names by string offset. The three map ids cover the
// map numbers 1 to 3 that `MdrGenerateNames` hands out. Bit 23 of a label marks the first record
// of a run, so the 1-based number below it must stay under 0x800000.
Mdr MdrNameFamily(const MdrNames& streets, const MdrNames& cities) {
  Mdr m;
  m.maps = {100, 200, 300};
  m.strings.Add("");  // string offset 0 names nothing
  m.streetFlags = 1 | 2 | (1 << 2);  // strings, run marks, sub-table 1
  for (std::size_t i = 0; i < streets.names.size(); ++i)
    m.streets.push_back({streets.maps[i],
                         (MdrStartsRun(streets, i) ? 0x800000u : 0u) | static_cast<std::uint32_t>(i + 1),
                         m.strings.Add(streets.names[i])});
  m.cityFlags = 8 | 0x10 | 0x1000 | (2 << 5);  // strings, run marks, flags byte, sub-table 2
  for (std::size_t i = 0; i < cities.names.size(); ++i) {
    MdrCity c;
    c.map = cities.maps[i];
    c.index = static_cast<std::uint32_t>(i + 1);
    c.label = (MdrStartsRun(cities, i) ? 0x800000u : 0u) | static_cast<std::uint32_t>(i + 1);
    c.string = m.strings.Add(cities.names[i]);
    m.cities.push_back(c);
  }
  // The order here is the numbering the flags above rely on: streets are sub-table 1 and cities
  // are sub-table 2. Swapping them would need both flag values changed.
  m.subTables = MdrSubTables({TwoBytePrefixes(streets), TwoBytePrefixes(cities)});
  return m;
}

// Combines a base chosen by type with the subtype in the low five bits, which the bases leave
// clear: type 9, subtype 3 gives 0x4603. Types 8 and 9 share a base and so give equal keys. A type
// outside 2 to 14 gives 0, which callers treat as no key.
std::uint16_t MdrFeatureKey(std::uint8_t type, std::uint8_t subtype) {
  static constexpr std::uint16_t kBases[] = {0x4540, 0x4560, 0x4580, 0x45A0, 0x45C0, 0x45E0, 0x4600,
                                             0x4600, 0x4B20, 0x4C80, 0x4CA0, 0x4CC0, 0x4240};
  if (type < 2 || type > 14) return 0;
  return static_cast<std::uint16_t>(kBases[type - 2] | subtype);
}

// Makes features with names of 1 to `longest` letters from A to E. So small an alphabet makes
// repeated names likely, which exercises the run marks.
std::vector<MdrFeatureSpec> MdrGenerateFeatures(std::size_t count, unsigned seed, unsigned longest) {
  std::mt19937 random(seed);
  std::vector<std::string> names;
  for (std::size_t i = 0; i < count; ++i) {
    std::string name;
    const auto length = 1 + random() % std::max(longest, 1u);
    for (unsigned k = 0; k < length; ++k) name += static_cast<char>('A' + random() % 5);
    names.push_back(name);
  }
  // Sorted before the other values are drawn, so the features come out in name order, as
  // `MdrFeatureFamily` needs for its runs and prefixes.
  std::sort(names.begin(), names.end());
  static constexpr std::uint8_t kTypes[] = {2, 3, 9, 14};
  static constexpr std::uint32_t kPlaces[] = {0, 1, 2, 3, 0x4001, 0x4002, 0x8001, 0x8002, 0x8003, 0x8004};
  std::vector<MdrFeatureSpec> features;
  for (const std::string& name : names) {
    MdrFeatureSpec f;
    f.name = name;
    f.map = 1 + static_cast<std::uint32_t>(random() % 3);
    f.type = kTypes[random() % 4];
    f.subtype = static_cast<std::uint8_t>(random() % 5);
    const unsigned language = random() % 6;  // 0 to 2: any language
    // The low bits hold 0 for half of the draws and otherwise 1 to 3; the top two bits hold 0 to
    // 2. A language draw of 5 and a second draw of 2 give 3 | 0x80 = 0x83.
    f.flagsByte = static_cast<std::uint8_t>((language < 3 ? 0 : language - 2) | ((random() % 3) << 6));
    f.place = kPlaces[random() % 10];
    features.push_back(f);
  }
  return features;
}

// Builds the feature table and the lookups derived from it: by type, by key and by first letter.
// The features must be in name order, since runs and prefixes are found by comparing with the
// entry before. Entries refer to features by 1-based number.
Mdr MdrFeatureFamily(const std::vector<MdrFeatureSpec>& features) {
  Mdr m;
  m.maps = {100, 200, 300};
  m.strings.Add("");  // string offset 0 names nothing
  std::uint32_t cityStrings[3], regionStrings[2];
  for (int i = 0; i < 3; ++i) cityStrings[i] = m.strings.Add(kMdrFeatureCities[i]);
  for (int i = 0; i < 2; ++i) regionStrings[i] = m.strings.Add(kMdrFeatureRegions[i]);
  for (std::uint32_t map = 1; map <= 3; ++map) {
    // The lookups of the three maps repeat the same string offsets, so the names are stored once.
    // The third value alternates with c: 1, 2 and 3 give 2, 1 and 2.
    for (std::uint16_t c = 1; c <= 3; ++c)
      m.regionLookups.push_back({map, c, static_cast<std::uint16_t>(1 + c % 2), cityStrings[c - 1]});
    for (std::uint16_t r = 1; r <= 2; ++r) m.countryLookups.push_back({map, r, regionStrings[r - 1]});
  }
  m.cityFlags = 8 | 4 | 0x10;
  const std::uint32_t cityMaps[] = {1, 2, 1, 3};
  for (std::size_t i = 0; i < 4; ++i) {
    MdrCity c;
    c.map = cityMaps[i];
    c.index = static_cast<std::uint32_t>(i + 1);
    // The second city alone lacks the run mark, so records 1 and 2 form one run.
    c.label = (i == 1 ? 0u : 0x800000u) | static_cast<std::uint32_t>(i + 1);
    c.place = kMdrFeatureCityPlaces[i];
    c.string = m.strings.Add(kMdrFeatureCityRecords[i]);
    m.cities.push_back(c);
  }
  m.featureFlags = 1 | 2 | 0x400 | 0x10;
  const auto count = static_cast<std::uint32_t>(features.size());
  for (std::uint32_t i = 0; i < count; ++i) {
    const MdrFeatureSpec& f = features[i];
    MdrFeature e;
    e.map = f.map;
    // Spreads the features over subdivisions of 256, which gives each a distinct pair of numbers
    // as long as the subdivision fits 16 bits: i = 300 becomes index 44 in subdivision 1.
    e.index = i & 0xFF;
    e.subdivision = i >> 8;
    e.label = i + 1;
    e.place = f.place;
    e.string = m.strings.Add(f.name);
    e.flagsByte = f.flagsByte;
    m.features.push_back(e);
  }
  // Categories by type: each type's features in name order, the first of
  // every run of equal names marked in the number's top bit.
  const int w10 = MdrBytes(std::uint64_t{count} * 2);
  const std::uint32_t mark10 = 1u << (8 * w10 - 1);
  // Passes the matching features on in order, each with its number and run mark. A run is judged
  // against the last match, not the neighbouring feature, so features of other types in between do
  // not break it.
  const auto list = [&](auto belongs, std::uint32_t mark, auto add) {
    std::string last;
    bool any = false;
    for (std::uint32_t i = 0; i < count; ++i) {
      if (!belongs(features[i])) continue;
      // `any` is needed because a first feature with an empty name would equal the initial `last`
      // and miss its mark.
      const bool starts = !any || features[i].name != last;
      add(features[i], (i + 1) | (starts ? mark : 0u));
      last = features[i].name;
      any = true;
    }
  };
  std::vector<std::uint8_t> types;
  for (const MdrFeatureSpec& f : features) types.push_back(f.type);
  std::sort(types.begin(), types.end());
  types.erase(std::unique(types.begin(), types.end()), types.end());
  for (std::uint8_t type : types) {
    // The group points at the first entry about to be added, counted from 1, so it has to be
    // recorded before the entries are.
    m.groups.push_back({type, static_cast<std::uint32_t>(m.featuresByType.size() + 1)});
    list([&](const MdrFeatureSpec& f) { return f.type == type; }, mark10,
         [&](const MdrFeatureSpec& f, std::uint32_t v) { m.featuresByType.push_back({f.subtype, v}); });
  }
  // One byte for the type plus the width of the first-entry number; `WriteMdr` subtracts that byte
  // again.
  m.groupSize = static_cast<std::uint16_t>(1 + MdrBytes(count + 1));
  // Categories by key.
  std::vector<std::pair<std::uint16_t, std::vector<std::uint32_t>>> keys;
  for (std::uint8_t type : types)
    for (std::uint8_t sub = 0; sub < 32; ++sub) {
      const std::uint16_t key = MdrFeatureKey(type, sub);
      if (key == 0) continue;
      std::vector<std::uint32_t> entries;
      list([&](const MdrFeatureSpec& f) { return MdrFeatureKey(f.type, f.subtype) == key; }, mark10,
           [&](const MdrFeatureSpec&, std::uint32_t v) { entries.push_back(v); });
      if (!entries.empty()) keys.push_back({key, entries});
    }
  // The keys must be sorted because the bases do not rise with the type: type 14 starts at 0x4240,
  // below the 0x4540 of type 2.
  std::sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::uint32_t entries19 = 0;
  for (const auto& k : keys) entries19 += static_cast<std::uint32_t>(k.second.size());
  const int w18 = MdrBytes(entries19 + 1);
  MdrRaw s18, s19;
  s18.recordSize = static_cast<std::uint32_t>(2 + w18);
  // Both raw sections store their number width less 1 in the flags, so the flags and the `Append`
  // widths below must stay in step.
  s18.flags = static_cast<std::uint32_t>(w18 - 1);
  s19.recordSize = static_cast<std::uint32_t>(w10);
  s19.flags = static_cast<std::uint32_t>(w10 - 1);
  // Running 1-based position in section 19. Keys with 3 and 2 entries get 1 and 4, and the
  // position would then stand at 6.
  std::uint32_t at = 1;
  for (const auto& [key, values] : keys) {
    Append(s18.bytes, key, 2);
    Append(s18.bytes, at, w18);
    for (std::uint32_t v : values) Append(s19.bytes, v, w10);
    at += static_cast<std::uint32_t>(values.size());
  }
  // With no keys neither section is set, and `WriteMdr` then gives both an empty descriptor.
  if (!keys.empty()) {
    m.raw[18] = s18;
    m.raw[19] = s19;
  }
  // Bits 8 and up hold the prefix length, here 1 byte; `Prefixes` reads it from there.
  m.featurePrefixFlags = 1 << 8;
  // Relies on name order: each change of first letter starts a prefix. An empty name compares as a
  // zero byte, because std::string allows reading the position at its end.
  for (std::uint32_t i = 0; i < count; ++i)
    if (i == 0 || features[i].name[0] != features[i - 1].name[0])
      m.featurePrefixes.push_back({features[i].name.substr(0, 1), i + 1});
  return m;
}

// Points the features at given objects, in order. The shorter list sets the limit, and features
// beyond it keep their generated position. The flags chosen by `MdrFeatureFamily` select the
// narrow form, in which `WriteMdr` keeps only the low 8 bits of the index.
Mdr MdrFeatureFamilyOnObjects(const std::vector<MdrFeatureSpec>& features, const std::vector<MdrObjectRef>& objects) {
  Mdr m = MdrFeatureFamily(features);
  for (std::size_t i = 0; i < m.features.size() && i < objects.size(); ++i) {
    m.features[i].subdivision = objects[i].subdivision;
    m.features[i].index = objects[i].index;
  }
  return m;
}

namespace {

// The number of sub-tables in section 17 as written so far.
std::uint32_t SubTableCount(const Bytes& tables) {
  // Steps from one sub-table to the next by reading the length written in front of each, without
  // looking into the bodies.
  std::uint32_t n = 0;
  for (std::size_t at = 0; at < tables.size(); ++n) {
    const auto b0 = static_cast<std::uint8_t>(tables[at]);
    // The lowest set bit of the first byte tells how many bytes the length takes. Shifting by that
    // width drops the marker bits: the single byte 0x0D means 13 >> 1 = 6 bytes of body, so the
    // step is 7.
    const int width = (b0 & 1) ? 1 : (b0 & 2) ? 2 : (b0 & 4) ? 3 : 4;
    std::uint32_t raw = 0;
    for (int i = 0; i < width && at + static_cast<std::size_t>(i) < tables.size(); ++i)
      raw |= std::uint32_t{static_cast<std::uint8_t>(tables[at + static_cast<std::size_t>(i)])} << (8 * i);
    at += static_cast<std::size_t>(width) + (raw >> width);
  }
  return n;
}

// Streets of places (regions or countries) with a sliced sub-table; `add`
// writes one place record from (name, first street, slice offset, slice
// flags) and the street record of a street number.
template <typename AddPlace, typename AddStreet>
MdrRegions AddPlaces(Mdr& m, const MdrNames& streets, std::size_t places, const char* kind, AddPlace addPlace,
                     AddStreet addStreet, std::uint32_t* streetCount) {
  // Deals the streets out to the places, then writes for each place its record, its street records
  // and its slice of the shared sub-table. Streets are dealt in rising order, so each place keeps
  // the name order of the whole list. The result tells which streets each place received.
  MdrRegions out;
  out.streets.resize(places);
  std::vector<std::vector<std::uint32_t>> numbers(places);
  for (std::size_t i = 0; i < streets.names.size(); ++i) {
    // A fixed spread that needs no random source: with 4 places, streets 0 to 3 go to places 0, 3,
    // 2 and 2. `places` must not be 0 when there are streets, because of the remainder.
    const std::size_t r = (i * 7 + i / 3) % places;
    out.streets[r].names.push_back(streets.names[i]);
    out.streets[r].maps.push_back(streets.maps[i]);
    numbers[r].push_back(static_cast<std::uint32_t>(i + 1));
  }
  // Two bytes of prefix and two of target make 4-byte records, so positions within a place must
  // fit 16 bits.
  const std::uint16_t sliceFlags = MdrSubTableFlags(2, 2);
  // Bit 0 is clear, so `MdrSubTables` writes the collected body as it stands and adds no records
  // of its own.
  MdrSubTable sliced{0x8000, std::uint16_t{0}, {}, {}};
  for (std::size_t r = 0; r < places; ++r) {
    // 1-based number of the first street record of this place. A place without streets gets the
    // same link as the place after it.
    const auto link = *streetCount + 1;
    out.links.push_back(link);
    // Must come before the slice is appended, because the body size at this moment is the offset
    // of the slice. Offsets count from the start of the collected slices, not from the flag words
    // in front.
    addPlace(m.strings.Add(std::string(kind) + " " + std::to_string(r + 1)), link,
             static_cast<std::uint32_t>(sliced.body.size()), sliceFlags);
    std::vector<MdrSubTableRecord> records;
    std::string last;
    for (std::size_t k = 0; k < numbers[r].size(); ++k) {
      addStreet(numbers[r][k]);
      ++*streetCount;
      const std::string p = MdrPrimary(out.streets[r].names[k].substr(0, 2));
      // Targets count from 0 within the place, unlike the 1-based targets in `TwoBytePrefixes`.
      if (k == 0 || p != last) records.push_back({p, static_cast<std::uint32_t>(k)});
      last = p;
    }
    sliced.body += MdrSubTableRecords(sliceFlags, records);
  }
  m.subTables += MdrSubTables({sliced});
  return out;
}

}  // namespace

namespace {

// A place record of the region or country table with its name, its first
// street and its slice.
template <typename Place>
auto PlaceWriter(std::vector<Place>& table) {
  // Holds a reference to the table, so the table must outlive the returned function. The slice
  // offset and flags land in `extra` and `extra16`, which `WriteMdr` writes only if the table
  // flags ask for them.
  return [&table](std::uint32_t name, std::uint32_t link, std::uint32_t offset, std::uint16_t flags) {
    Place p;
    p.string = name;
    p.link = link;
    p.extra = offset;
    p.extra16 = flags;
    table.push_back(p);
  };
}

auto ShortStreetWriter(MdrPlaceStreets& streets) {
  return [&streets](std::uint32_t street) { streets.shorts.push_back({street}); };
}

}  // namespace

// Adds regions that share out the given streets and appends one sub-table with a slice for each
// region. Short records of 2 bytes hold street numbers up to 65535, and the 2-byte `extra` limits
// slice offsets in the same way.
MdrRegions MdrAddRegions(Mdr& m, const MdrNames& streets, std::size_t regions) {
  // Names the sub-table that `AddPlaces` is about to append, so it has to be worked out before
  // that call. The number sits in bits 13 to 15: 3 gives 0x6000, while 8 would reach 0x10000,
  // which `PlaceStreets` reads as a request for the first mark.
  m.byRegion.flags = 0x1000 | ((SubTableCount(m.subTables) + 1) << 13);
  m.byRegion.shortSize = 2;
  m.regionFlags = 1 | 2 | (2u << 3) | 0x20;
  m.mapRegions = {{1, 1, 0, 0}};
  std::uint32_t count = 0;
  return AddPlaces(m, streets, regions, "REGION", PlaceWriter(m.regions), ShortStreetWriter(m.byRegion), &count);
}

// Follows the same steps as `MdrAddRegions`, but the country flags keep the width of `extra` in
// bits 4-5 and ask for `extra16` with 0x40. Copying the region flags would give a different record
// layout.
MdrRegions MdrAddCountries(Mdr& m, const MdrNames& streets, std::size_t countries) {
  m.byCountry.flags = 0x1000 | ((SubTableCount(m.subTables) + 1) << 13);
  m.byCountry.shortSize = 2;
  m.countryFlags = 1 | 2 | (2u << 4) | 0x40;
  m.mapCountries = {{1, 1, 0}};
  std::uint32_t count = 0;
  return AddPlaces(m, streets, countries, "COUNTRY", PlaceWriter(m.countries), ShortStreetWriter(m.byCountry),
                   &count);
}

namespace {

// One section as written: bytes, record size, flags, extras.
struct Written {
  Bytes bytes;
  std::uint32_t recordSize = 0;
  std::uint32_t flags = 0;
  std::uint32_t extra[2] = {0, 0};
};

// Each kind is a descriptor layout named by its size in bytes. All begin with a 4-byte offset and
// a 4-byte length. D14 adds a 2-byte record size and 4-byte flags, D22 two more 4-byte values
// after those, D16 a 4-byte record size and flags, and D12 and D9 a single extra value of 4 bytes
// or 1.
enum class Kind { D14, D12, D9, D22, D16 };

struct Slot {
  int section;
  std::uint32_t at;
  Kind kind;
};

int SlotSize(Kind k) {
  switch (k) {
    case Kind::D14: return 14;
    case Kind::D12: return 12;
    case Kind::D9: return 9;
    case Kind::D22: return 22;
    case Kind::D16: return 16;
  }
  return 0;
}

// Lists where each descriptor lies in the header; the same order is used to place the section data
// in the file. Sections 1 to 41 lie back to back from byte 29, so a wrong kind would move every
// later one: section 2 is at 43, section 10 at 155, and the run ends at 616, where `value616`
// begins.
const std::vector<Slot>& Slots() {
  static const std::vector<Slot> slots = [] {
    std::vector<Slot> s;
    std::uint32_t at = 29;
    for (int n = 1; n <= 41; ++n) {
      Kind k = Kind::D14;
      if (n == 10 || n == 17) k = Kind::D12;
      if (n == 15) k = Kind::D9;
      if (n == 30 || n == 31) k = Kind::D22;
      if (n >= 39) k = Kind::D16;
      s.push_back({n, at, k});
      at += SlotSize(k);
    }
    s.push_back({44, 624, Kind::D16});
    s.push_back({46, 644, Kind::D16});
    return s;
  }();
  return slots;
}

// Records of fields (value, width) appended one after another.
class Record {
 public:
  // A width of 0 writes nothing, which lets callers pass an optional field without testing for it
  // first.
  void Add(std::uint64_t value, int width) {
    if (width > 0) Append(m_bytes, value, width);
  }
  const Bytes& bytes() const { return m_bytes; }

 private:
  Bytes m_bytes;
};

template <typename T, typename F>
Written Records(const std::vector<T>& items, F write, std::uint32_t flags = 0) {
  // Writes the items with one callback and takes the record size from the first of them. The size
  // is therefore never stated separately from the fields.
  Written w;
  w.flags = flags;
  for (const T& item : items) {
    Record r;
    write(r, item);
    if (w.recordSize == 0) w.recordSize = static_cast<std::uint32_t>(r.bytes().size());
    // A reader finds records by multiplying with one size, so records of unequal length are
    // refused instead of written.
    if (r.bytes().size() != w.recordSize) throw std::logic_error("records of one section differ in size");
    w.bytes += r.bytes();
  }
  // With no items a default one is written and thrown away, just to learn the size, so the
  // descriptor of an empty section still states its record size.
  if (items.empty()) {
    Record r;
    write(r, T{});
    w.recordSize = static_cast<std::uint32_t>(r.bytes().size());
  }
  return w;
}

// A section without a record size counts as empty, which also avoids dividing by zero.
std::uint32_t CountOf(const Written& w) { return w.recordSize ? static_cast<std::uint32_t>(w.bytes.size() / w.recordSize) : 0; }

// A 3-byte label with bit 31 written as bit 23.
std::uint32_t Label3(std::uint32_t label) { return (label & 0x7FFFFF) | ((label >> 31) << 23); }

// Packs from the lowest bit: the flag, then `setBits` bits of the set, then `further`. With 3 set
// bits, flag true, set 5 and further 2, the value is ((2 << 3 | 5) << 1) | 1 = 43. The set must
// fit its bits, or it would run into `further`.
void Packed(Record& r, int bytes, int setBits, bool flag, std::uint32_t bitSet, std::uint32_t further) {
  if (bytes == 0) return;
  const std::uint64_t v = (((std::uint64_t{further} << setBits) | bitSet) << 1) | (flag ? 1 : 0);
  r.Add(v, bytes);
}

// Writes the streets of cities, regions or countries in one of three forms: packed bytes as given,
// short records, or full street records. Section 20 uses other flag bits than sections 21 and 22
// for the same choices, so each test asks for the section first.
Written PlaceStreets(const MdrPlaceStreets& s, int section, int wMap, int wStr) {
  const std::uint32_t f = s.flags;
  Written w;
  if (section == 20 && (f & 0x20000) && (f & 0x40000)) {
    // A record size of 1 makes `CountOf` return the byte count for this form.
    w.bytes = s.packed;
    w.recordSize = 1;
    w.flags = f;
    return w;
  }
  const bool isShort = section == 20 ? (f & (0x800 | 0x20000)) != 0 : (f & 0x1000) != 0;
  if (isShort) {
    const bool hasFirst = section == 20 ? (f & 0x8000) : (f & 0x10000);
    const bool hasSecond = section == 20 ? (f & 0x10000) : (f & 0x20000);
    w = Records(s.shorts, [&](Record& r, const MdrShortStreet& e) {
      // Each enabled mark moves the target up one bit, with `first` ending lowest. Target 5 with
      // both enabled and only `second` set gives (5 << 1 | 1) << 1 = 22. The result must fit
      // `shortSize` bytes.
      std::uint64_t v = e.target;
      if (hasSecond) v = (v << 1) | (e.second ? 1 : 0);
      if (hasFirst) v = (v << 1) | (e.first ? 1 : 0);
      r.Add(v, s.shortSize);
    }, f);
    return w;
  }
  return Records(s.full, [&](Record& r, const MdrStreet& e) {
    r.Add(e.map, wMap);
    r.Add(e.label, 3);
    if (f & 1) r.Add(e.string, wStr);
    if (f & 4) r.Add(e.chars, 1);
    Packed(r, (f >> 3) & 7, (f >> 6) & 0x1F, e.packedFlag, e.bitSet, e.further);
  }, f);
}

Written Prefixes(const std::vector<MdrPrefix>& items, std::uint32_t flags, std::uint16_t size, std::uint32_t targets) {
  const std::uint32_t p = (flags >> 8) & 0xFF;
  // Without a given size the record is the prefix plus the bytes needed for the target count: 1 +
  // 2 = 3 for a one-byte prefix over 300 features. The target takes whatever the prefix leaves.
  const std::uint32_t recordSize = size ? size : p + MdrBytes(targets);
  return Records(items, [&](Record& r, const MdrPrefix& e) {
    for (std::uint32_t i = 0; i < p; ++i) r.Add(i < e.prefix.size() ? static_cast<std::uint8_t>(e.prefix[i]) : 0, 1);
    r.Add(e.first, static_cast<int>(recordSize - p));
  }, flags);
}

// With at most one entry the reference field is left out altogether, since a width of 0 makes
// `Record::Add` write nothing.
std::uint32_t Section44Width(std::uint32_t count) { return count > 1 ? MdrBytes(count) : 0; }

}  // namespace

// Binary digits of n (1 for n <= 1); the same but 0 for n = 0.
int MdrDigits(std::uint64_t n) {
  // The limit of 64 is tested before the shift, because shifting a 64-bit value by its full width
  // is undefined.
  int bits = 1;
  while (bits < 64 && (n >> bits) != 0) ++bits;
  return bits;
}
int MdrDigits0(std::uint64_t n) { return n == 0 ? 0 : MdrDigits(n); }

// Records of fields of given widths, packed least significant bit first;
// the record size is the widest record's. Its length is given in bits.
struct PackedTable {
  Bytes bytes;
  std::uint32_t recordBits = 0;
  std::uint32_t count = 0;
};

// Works in two passes: the first collects the fields and finds the widest record, the second
// writes them. Records follow one another without byte alignment, so each must have exactly the
// common number of bits.
template <class T, class Fields>
PackedTable PackRecords(const std::vector<T>& records, Fields fields) {
  PackedTable t;
  std::vector<std::vector<std::pair<std::uint32_t, int>>> all;
  for (const T& r : records) {
    all.push_back(fields(r));
    std::uint32_t bits = 0;
    for (const auto& f : all.back()) bits += static_cast<std::uint32_t>(f.second);
    t.recordBits = std::max(t.recordBits, bits);
  }
  LsbBits out;
  for (const auto& fieldsOfOne : all) {
    std::uint32_t used = 0;
    for (const auto& [value, width] : fieldsOfOne) {
      if (width) out.Put(value, width);
      used += static_cast<std::uint32_t>(width);
    }
    // Fills a narrower record with zero bits; a 9-bit record among 12-bit ones gets three.
    for (; used < t.recordBits; ++used) out.Put(0, 1);
  }
  t.bytes = out.bytes();
  t.count = static_cast<std::uint32_t>(records.size());
  return t;
}

// The descriptor of a bit-packed section carries its length in bits, which
// `Written` holds as the length the header gets.
void PutPacked(std::map<int, Written>& s, int section, const PackedTable& t, std::uint32_t flags,
               std::map<int, std::uint32_t>& bitLengths) {
  Written w;
  w.bytes = t.bytes;
  // This size is in bits, so `CountOf` must not be used on these sections. The length kept below
  // is in bits too and leaves out the unused end of the last byte: three records of 11 bits give
  // 33, stored in 5 bytes.
  w.recordSize = t.recordBits;
  w.flags = flags;
  s[section] = w;
  bitLengths[section] = t.recordBits * t.count;
}

// Fills sections 35 to 38 from the lists that are not empty. An empty list leaves alone what a raw
// section may have put there. Widths come from the size of the table being referred to, so a
// longer table can widen the records that point to it.
void WriteEuroPostalSections(const Mdr& d, int wStr, std::map<int, Written>& s,
                             std::map<int, std::uint32_t>& lengths) {
  const auto maps = static_cast<std::uint32_t>(d.maps.size());
  const std::uint32_t f36 = d.postalPointFlags;
  // Bit 0x20 decides whether a postal point refers to a country or a region, and so which table
  // sizes the field. With no places the field takes 0 bits and vanishes.
  const auto places = static_cast<std::uint32_t>((f36 & 0x20) ? d.countries.size() : d.regions.size());
  if (!d.postalPoints.empty())
    PutPacked(s, 36, PackRecords(d.postalPoints, [&](const MdrPostalPoint& p) {
                return std::vector<std::pair<std::uint32_t, int>>{
                    {p.map, MdrDigits(maps)}, {p.offset, static_cast<int>(f36 & 0x1F) + 1}, {p.place, MdrDigits0(places)}};
              }), f36, lengths);
  const std::uint32_t f35 = d.euroPostalFlags;
  const auto points = static_cast<std::uint32_t>(d.postalPoints.size());
  if (!d.euroPostalCodes.empty())
    PutPacked(s, 35, PackRecords(d.euroPostalCodes, [&](const MdrEuroPostalCode& c) {
                // Points are numbered from 0, so the width is sized by the highest number: 8
                // points need 3 bits for 7. With no points the field keeps 1 bit.
                std::vector<std::pair<std::uint32_t, int>> f{{c.point, MdrDigits(points ? points - 1 : 0)}, {c.element, 8}};
                if (f35 & 1) f.push_back({c.string, 8 * wStr});
                if (f35 & 2) f.push_back({c.flag ? 1u : 0u, 1});
                return f;
              }), f35, lengths);
  const auto codes = static_cast<std::uint32_t>(d.euroPostalCodes.size());
  const auto list = [&](const std::vector<std::uint32_t>& values, std::uint16_t bits, int section) {
    if (values.empty()) return;
    const int width = bits ? bits : MdrDigits(codes);
    PutPacked(s, section, PackRecords(values, [&](std::uint32_t v) {
                return std::vector<std::pair<std::uint32_t, int>>{{v, width}};
              }), 0, lengths);
  };
  list(d.euroByRegion, d.euroByRegionBits, 37);
  list(d.euroByCountry, d.euroByCountryBits, 38);
}

// The five tables of the land-survey block and their descriptors.
std::vector<std::pair<PackedTable, std::uint32_t>> SurveyTables(const Mdr& d, int wStr) {
  // The caller must make sure that `surveyRecords` is set. The tables form a chain, states to
  // townships to ranges to sections to areas, and each stores the first record of the next, with a
  // width taken from the next table's count. Their order here is the order in which they are
  // written and described.
  const MdrSurvey& v = *d.surveyRecords;
  const auto maps = static_cast<std::uint32_t>(d.maps.size());
  const auto count = [](const auto& list) { return static_cast<std::uint32_t>(list.size()); };
  using Fields = std::vector<std::pair<std::uint32_t, int>>;
  // 1 to 16 bits, used both for the value in an area and for the reference to it in a state, so
  // that the two always match.
  const int areaValueBits = static_cast<int>(v.areaFlags & 0x0F) + 1;
  std::vector<std::pair<PackedTable, std::uint32_t>> tables;
  tables.push_back({PackRecords(v.states, [&](const MdrSurveyState& r) {
                      Fields f;
                      if (v.stateFlags & 1) f.push_back({r.string, 8 * wStr});
                      f.push_back({r.meridian, 7});
                      f.push_back({r.map, MdrDigits(maps)});
                      f.push_back({r.areaReference, areaValueBits});
                      f.push_back({r.firstTownship, MdrDigits(count(v.townships))});
                      return f;
                    }),
                    v.stateFlags});
  tables.push_back({PackRecords(v.townships, [&](const MdrSurveyTownship& r) {
                      return Fields{{r.direction, 1}, {r.fraction, 2}, {r.number, 9},
                                    {r.firstRange, MdrDigits(count(v.ranges))}};
                    }),
                    0});
  tables.push_back({PackRecords(v.ranges, [&](const MdrSurveyRange& r) {
                      return Fields{{r.direction, 1}, {r.fraction, 2}, {r.alternate ? 1u : 0u, 1}, {r.number, 9},
                                    {r.firstSection, MdrDigits(count(v.sections))}};
                    }),
                    0});
  tables.push_back({PackRecords(v.sections, [&](const MdrSurveySection& r) {
                      return Fields{{r.number, 10}, {r.firstArea, MdrDigits(count(v.areas))}};
                    }),
                    0});
  tables.push_back({PackRecords(v.areas, [&](const MdrSurveyArea& r) {
                      // Drops the low 8 bits to fit 24. The cast to unsigned comes first so that
                      // the shift brings in zeros and no sign bits overflow the field: -256
                      // becomes 0xFFFFFF, which is -1 in 24 bits.
                      const auto c = [](std::int32_t x) { return static_cast<std::uint32_t>(x) >> 8; };
                      return Fields{{r.map, MdrDigits(maps)}, {c(r.south), 24}, {c(r.west), 24}, {c(r.north), 24},
                                    {c(r.east), 24}, {r.value, areaValueBits}};
                    }),
                    v.areaFlags});
  return tables;
}

// Returns the whole file; if `offsets` is given, it also receives the offset of each section, 0
// for an empty one. Sections that others refer to must be built first, since reference widths
// depend on their counts.
Bytes WriteMdr(const Mdr& d, std::map<int, std::uint32_t>* offsets) {
  const int wMap = MdrBytes(d.maps.size());
  const int wStr = d.strings.bytes().size() > 0xFFFFFF ? 4 : 3;
  std::map<int, Written> s;

  if (!d.mapLists.empty() && (d.mapLists.size() != d.maps.size() || d.mapRecordSize < 8))
    throw std::logic_error("map lists need one entry a map and MDR1 records of 8 bytes or more");
  s[1] = Records(d.maps, [&](Record& r, std::uint32_t id) {
    r.Add(id, 4);
    // Leaves zero bytes after the map id; the offsets of the map lists are patched into them near
    // the end.
    r.Add(0, d.mapRecordSize - 4);
  }, d.mapFlags | (d.mapLists.empty() ? 0u : 1u));
  for (const auto& [n, table] : d.typeTables) {
    Written w;
    w.recordSize = table.recordSize;
    w.flags = table.flags;
    for (std::size_t i = 0; i < table.records.size(); ++i) {
      Bytes one(table.recordSize, '\0');
      // Fills the middle of a record with a pattern that varies by record and position, between
      // the type in the first byte and the subtype in the last. Record 2 has 14 + 3 + 1 = 18 in
      // its second byte. A one-byte record holds just the type.
      for (std::size_t k = 1; k + 1 < one.size(); ++k) one[k] = static_cast<char>((i * 7 + k * 3 + 1) & 0xFF);
      if (!one.empty()) one.front() = static_cast<char>(table.records[i].type);
      if (one.size() > 1) one.back() = static_cast<char>(table.records[i].subtype);
      w.bytes += one;
    }
    s[n] = w;
  }
  for (const auto& [n, section] : d.tailed) {
    Written w;
    w.bytes = section.records;
    w.recordSize = section.recordSize;
    w.flags = section.flags;
    s[n] = w;
  }
  s[20] = PlaceStreets(d.byCity, 20, wMap, wStr);
  s[21] = PlaceStreets(d.byRegion, 21, wMap, wStr);
  s[22] = PlaceStreets(d.byCountry, 22, wMap, wStr);
  // Raw sections replace those stored above, including 20 to 22. The order matters the other way
  // too: sections assigned unconditionally below, such as 5 or 7, replace a raw one of the same
  // number.
  for (auto& [n, raw] : d.raw) {
    Written w;
    w.bytes = raw.bytes;
    w.recordSize = raw.recordSize;
    w.flags = raw.flags;
    w.extra[0] = raw.extra[0];
    w.extra[1] = raw.extra[1];
    s[n] = w;
  }
  // The sub-index entries follow the sections; their records get their
  // offsets once those are known.
  std::vector<Bytes> subIndexEntries;
  if (!d.subIndexes.empty()) {
    Written w;
    // Five 4-byte words make up a record, so 20 is the least size.
    w.recordSize = std::max<std::uint32_t>(d.subIndexRecordSize, 20);
    w.flags = d.subIndexFlags;
    for (const MdrSubIndex& x : d.subIndexes) {
      LsbBits bits;
      // Both names share one width and count only if present. The sum must list the same fields as
      // the writes below, because it is stored as the size of an entry.
      const int entryBits = x.wMap + (x.hasSecondName ? x.wName : 0) + (x.hasFirstName ? x.wName : 0) + x.wItem +
                            x.wD + x.wE + 2 * x.wCoord + x.wF + x.wG;
      for (const MdrSubIndexEntry& e : x.entries) {
        const auto put = [&](std::uint32_t v, int width) {
          if (width) bits.Put(v, width);
        };
        put(e.map, x.wMap);
        if (x.hasSecondName) put(e.secondName, x.wName);
        if (x.hasFirstName) put(e.firstName, x.wName);
        put(e.item, x.wItem);
        put(e.value, x.wD);
        put(e.flags, x.wE);
        put(e.lat, x.wCoord);
        put(e.lon, x.wCoord);
        put(e.filter1, x.wF);
        put(e.filter2, x.wG);
      }
      subIndexEntries.push_back(bits.bytes());
      const std::uint32_t length = x.length ? *x.length : static_cast<std::uint32_t>(bits.bytes().size());
      // The widths of map, name, coordinate, item and `flags` take 6 bits each from bit 0 up, so
      // each must stay below 64. Map width 2 and name width 5 give 2 + 320 = 0x142. Bits 30 and 31
      // tell which names are present.
      const std::uint32_t a = static_cast<std::uint32_t>(x.wMap) | (static_cast<std::uint32_t>(x.wName) << 6) |
                              (static_cast<std::uint32_t>(x.wCoord) << 12) |
                              (static_cast<std::uint32_t>(x.wItem) << 18) |
                              (static_cast<std::uint32_t>(x.wE) << 24) | (x.hasFirstName ? 1u << 30 : 0u) |
                              (x.hasSecondName ? 1u << 31 : 0u);
      const std::uint32_t b = static_cast<std::uint32_t>(x.wD) | (static_cast<std::uint32_t>(x.wF) << 11) |
                              (static_cast<std::uint32_t>(x.wG) << 17);
      Append(w.bytes, 0, 4);  // the offset, below
      Append(w.bytes, length, 4);
      Append(w.bytes, static_cast<std::uint32_t>(entryBits), 4);
      Append(w.bytes, a, 4);
      Append(w.bytes, b, 4);
      const std::size_t k = subIndexEntries.size() - 1;
      // Bytes past the known 20 get values that differ by position and record, starting with 0xB4
      // for the first record.
      for (std::uint32_t i = 20; i < w.recordSize; ++i) w.bytes.push_back(static_cast<char>(0xA0 + i + k));
    }
    s[41] = w;
  }
  std::map<int, std::uint32_t> bitLengths;  // of the bit-packed sections
  WriteEuroPostalSections(d, wStr, s, bitLengths);
  // Taken here because the city, region and country records below size their links from these
  // counts. Raw replacements of sections 20 to 22 are already in place and so are counted.
  const std::uint32_t count20 = CountOf(s[20]), count21 = CountOf(s[21]), count22 = CountOf(s[22]);
  // A packed section 35 has its size in bits, so its count comes from the list itself; a raw one
  // is counted by its bytes.
  const std::uint32_t count35 = bitLengths.count(35) ? static_cast<std::uint32_t>(d.euroPostalCodes.size())
                                : s.count(35) ? CountOf(s[35]) : 0;
  const auto cities = static_cast<std::uint32_t>(d.cities.size());
  const auto regions = static_cast<std::uint32_t>(d.regions.size());
  const auto countries = static_cast<std::uint32_t>(d.countries.size());

  const std::uint32_t f5 = d.cityFlags;
  s[5] = Records(d.cities, [&](Record& r, const MdrCity& c) {
    r.Add(c.map, wMap);
    const int indexBytes = (f5 & 3) + 1;
    std::uint64_t index = c.index;
    // The flag takes the top bit of the index field whatever its width: bit 15 for a 2-byte index.
    if ((f5 & 0x200) && c.indexFlag) index |= std::uint64_t{1} << (8 * indexBytes - 1);
    r.Add(index, indexBytes);
    r.Add(c.label, 3);
    if (f5 & 4) r.Add(c.place, 2);
    if (f5 & 8) r.Add(c.string, wStr);
    // With 0x100 the link is sized for record numbers of cities or section 20, whichever is
    // larger. With 0x800 it is sized for byte positions in section 20, which can need more bytes
    // than its record count does.
    if (f5 & 0x100)
      r.Add(c.link, MdrBytes(std::max(cities, count20)));
    else if (f5 & 0x800)
      r.Add(c.link, MdrBytes(s[20].bytes.size()));
    // Without regions the reference is sized by the countries instead.
    if (f5 & 0x400) r.Add(c.reference, MdrBytes(regions ? regions : countries));
    if (f5 & 0x1000) r.Add(c.flagsByte, 1);
    if (f5 & 0x2000) r.Add(c.section44, Section44Width(d.section44Count));
  }, f5);

  const std::uint32_t f6 = d.postalFlags;
  s[6] = Records(d.postalCodes, [&](Record& r, const MdrPostalCode& c) {
    r.Add(c.map, wMap);
    r.Add(c.index, (f6 & 3) + 1);
    if (f6 & 4) r.Add(c.string, wStr);
  }, f6);

  const std::uint32_t f7 = d.streetFlags;
  s[7] = Records(d.streets, [&](Record& r, const MdrStreet& e) {
    r.Add(e.map, wMap);
    r.Add(e.label, 3);
    if (f7 & 1) r.Add(e.string, wStr);
    if (f7 & 0x20) r.Add(e.chars, 1);
    if (f7 & 0x1C0) Packed(r, (f7 >> 6) & 7, (f7 >> 9) & 0x1F, e.packedFlag, e.bitSet, e.further);
  }, f7);
  if (!d.raw.count(8))  // a raw MDR8 stands as given
    s[8] = Prefixes(d.streetPrefixes, d.streetPrefixFlags, d.streetPrefixSize,
                    static_cast<std::uint32_t>(d.streets.size()));
  s[9] = Records(d.groups, [&](Record& r, const std::pair<std::uint8_t, std::uint32_t>& g) {
    r.Add(g.first, 1);
    r.Add(g.second, d.groupSize - 1);
  });
  // One byte for the subtype plus the width chosen in `MdrFeatureFamily`, which doubles the count
  // to leave room for the run mark.
  const int w10 = 1 + MdrBytes(std::uint64_t{d.features.size()} * 2);
  s[10] = Records(d.featuresByType, [&](Record& r, const std::pair<std::uint8_t, std::uint32_t>& e) {
    r.Add(e.first, 1);
    r.Add(e.second, w10 - 1);
  });
  const std::uint32_t f11 = d.featureFlags;
  s[11] = Records(d.features, [&](Record& r, const MdrFeature& e) {
    r.Add(e.map, wMap);
    if (f11 & 0x100) {
      // The wide form keeps 12 bits of the index and 16 of the subdivision, and moves bit 15 of
      // the index to bit 31. Subdivision 1 with index 0x2C gives 0x102C here and 0x12C in the
      // narrow form below.
      const std::uint32_t v = ((e.subdivision & 0xFFFF) << 12) | (e.index & 0xFFF) | (((e.index >> 15) & 1) << 31);
      r.Add(v, 4);
    } else {
      r.Add((e.index & 0xFF) | ((e.subdivision & 0xFFFF) << 8), 3);
    }
    // A 3-byte label carries its mark in bit 23 in place of bit 31, so 0x80000005 is written as
    // 0x800005.
    if (f11 & 0x200)
      r.Add(e.label, 4);
    else
      r.Add(Label3(e.label), 3);
    if (f11 & 1) r.Add(e.place, ((f11 >> 2) & 3) + 2);
    if (f11 & 2) r.Add(e.string, wStr);
    if (f11 & 0x400) r.Add(e.flagsByte, 1);
    // These widths are 3-bit values in the flags, so 0 leaves the field out.
    r.Add(e.next, (f11 >> 14) & 7);
    r.Add(e.extra, (f11 >> 17) & 7);
  }, f11);
  s[12] = Prefixes(d.featurePrefixes, d.featurePrefixFlags, d.featurePrefixSize,
                   static_cast<std::uint32_t>(d.features.size()));
  // Sections 13 and 23 share this layout and differ in the width of the last field: 13 gives it
  // the width of a string offset, 23 a fixed 3 bytes. Sections 14 and 24 pair up the same way.
  auto regionLookups = [&](const std::vector<MdrMapRegion>& items, int last) {
    return Records(items, [&](Record& r, const MdrMapRegion& e) {
      r.Add(e.map, wMap);
      r.Add(e.region, 2);
      r.Add(e.country, 2);
      r.Add(e.last, last);
    });
  };
  auto countryLookups = [&](const std::vector<MdrMapCountry>& items, int last) {
    return Records(items, [&](Record& r, const MdrMapCountry& e) {
      r.Add(e.map, wMap);
      r.Add(e.country, 2);
      r.Add(e.last, last);
    });
  };
  s[13] = regionLookups(d.regionLookups, wStr);
  s[14] = countryLookups(d.countryLookups, wStr);
  s[15].bytes = d.strings.bytes();
  s[15].extra[0] = d.strings.compressed() ? 1 : 0;
  // Coded strings can't be read without their code table, so one is written unless section 16 was
  // already given.
  if (!s.count(16) && d.strings.compressed()) {
    Written t;
    t.bytes = d.strings.CodeTableBytes();
    t.recordSize = d.codeTableRecordSize ? *d.codeTableRecordSize : static_cast<std::uint32_t>(t.bytes.size());
    // Rounds the table up to whole records, filling with zeros: 10 bytes with a record size of 4
    // become 12. The size must not be 0, as it is a divisor.
    t.bytes.resize((t.bytes.size() + t.recordSize - 1) / t.recordSize * t.recordSize, '\0');
    s[16] = t;
  }
  s[17].bytes = d.subTables;
  s[17].extra[0] = d.subTableExtra;
  s[23] = regionLookups(d.mapRegions, 3);
  s[24] = countryLookups(d.mapCountries, 3);
  // The same given sizes are used for the references into these lists from sections 28 and 29,
  // which keeps both sides equal in width.
  auto numbers = [&](const std::vector<std::uint32_t>& items, std::uint16_t size) {
    return Records(items, [&](Record& r, std::uint32_t v) { r.Add(v, size); });
  };
  s[25] = numbers(d.citiesByCountry, d.citiesByCountrySize);
  s[26] = numbers(d.regionsByCountry, d.regionsByCountrySize);
  s[27] = numbers(d.citiesByRegion, d.citiesByRegionSize);
  const std::uint32_t f28 = d.regionFlags;
  s[28] = Records(d.regions, [&](Record& r, const MdrRegion& e) {
    const bool rb = f28 & 0x40;
    r.Add(e.firstMapRecord, MdrBytes(d.mapRegions.size()));
    if (f28 & 1) r.Add(e.string, wStr);
    // With 0x40 set the link must also be wide enough for a region number, so the larger count
    // decides. The countries below do the same with 0x80.
    if (f28 & 2) r.Add(e.link, MdrBytes(rb ? std::max(count21, regions) : count21));
    if (f28 & 4) r.Add(e.firstCity, d.citiesByRegionSize);
    r.Add(e.extra, (f28 >> 3) & 3);
    if (f28 & 0x20) r.Add(e.extra16, 2);
    if (rb) r.Add(e.rByte, 1);
    if (f28 & 0x80) r.Add(e.firstPostal, MdrBytes(count35));
    if (f28 & 0x100) r.Add(e.section44, Section44Width(d.section44Count));
  }, f28);
  const std::uint32_t f29 = d.countryFlags;
  s[29] = Records(d.countries, [&](Record& r, const MdrCountry& e) {
    const bool rb = f29 & 0x80;
    r.Add(e.firstMapRecord, MdrBytes(d.mapCountries.size()));
    if (f29 & 1) r.Add(e.string, wStr);
    if (f29 & 2) r.Add(e.link, MdrBytes(rb ? std::max(count22, countries) : count22));
    if (f29 & 4) r.Add(e.firstCity, d.citiesByCountrySize);
    if (f29 & 8) r.Add(e.firstRegion, d.regionsByCountrySize);
    r.Add(e.extra, (f29 >> 4) & 3);
    if (f29 & 0x40) r.Add(e.extra16, 2);
    if (rb) r.Add(e.rByte, 1);
    if (f29 & 0x100) r.Add(e.firstPostal, MdrBytes(count35));
    if (f29 & 0x200) r.Add(e.secondLink, MdrBytes(count22));
  }, f29);
  s[34] = Records(d.featureLabels, [&](Record& r, const MdrFeatureLabel& e) {
    // Follows the label form of section 11, so the features and this table agree on the label
    // width.
    if (f11 & 0x200)
      r.Add(e.label, 4);
    else
      r.Add(Label3(e.label), 3);
    r.Add(e.flagsByte, 1);
  });
  if (!d.raw.count(44)) {
    s[44].bytes = Bytes(d.section44Count, '\x01');
    s[44].recordSize = 1;
  }
  const int wPair = MdrBytes(countries);
  const std::uint32_t f46 = d.countryPairFlags;
  s[46] = Records(d.countryPairs, [&](Record& r, const std::pair<std::uint32_t, std::uint32_t>& p) {
    // The second of the pair is written ahead of the first.
    if (f46 & 1) r.Add(p.second, wPair);
    if (f46 & 2) r.Add(p.first, wPair);
  }, f46);

  // The header: every field that starts inside it is written whole.
  const std::uint32_t H = d.common.headerLength;
  Bytes out;
  auto field = [&](std::uint32_t at, std::uint64_t value, int width) {
    // The first 21 bytes are written even when the header length is smaller. A field starting just
    // before the limit still comes out whole, so a length of 30 carries the offset at 29 past the
    // header's stated end.
    if (at < H || at < 21) Put(out, at, value, width);
  };
  // Zeros over a field that starts inside the header, so that the header
  // reaches the field's end.
  auto reserve = [&](std::uint32_t at, int width) {
    if (at < H)
      for (int i = 0; i < width; ++i) Put(out, at + i, 0, 1);
  };
  field(0, H, 2);
  for (std::size_t i = 0; i < 10; ++i) field(2 + static_cast<std::uint32_t>(i), static_cast<std::uint8_t>(d.common.type[i]), 1);
  field(12, d.common.format, 2);
  field(14, d.common.date.year, 2);
  field(16, d.common.date.month, 1);
  field(17, d.common.date.day, 1);
  field(18, d.common.date.hour, 1);
  field(19, d.common.date.minute, 1);
  field(20, d.common.date.second, 1);
  field(21, d.codePage, 2);
  field(23, d.sortId, 2);
  field(25, d.sortVersion, 2);
  field(27, 0, 2);
  // Takes up the room of the descriptors now, since section data is appended at the current end of
  // the output. If the header grew later, it would overwrite the first section.
  for (const Slot& slot : Slots()) reserve(slot.at, SlotSize(slot.kind));
  field(616, d.value616, 4);
  field(620, d.value620, 4);
  field(640, d.value640, 4);
  for (int t = 0; t < 3; ++t)
    for (int i = 0; i < 3; ++i) field(668 + 12 * t + 4 * i, d.triples[t][i], 4);
  reserve(660, 8);
  reserve(704, 4);
  // Extends a header longer than its known fields. One that already runs past the stated length is
  // left as it is.
  if (out.size() < H) out.resize(H, '\0');

  std::uint32_t offsets41 = 0, offsets1 = 0;
  for (const Slot& slot : Slots()) {
    // Looking up a section that was not set creates an empty one, which gives a descriptor of
    // zeros.
    const Written& w = s[slot.section];
    std::uint32_t offset = 0;
    if (!w.bytes.empty()) {
      offset = static_cast<std::uint32_t>(out.size());
      out += w.bytes;
    }
    if (offsets) (*offsets)[slot.section] = offset;
    if (slot.section == 41) offsets41 = offset;
    if (slot.section == 1) offsets1 = offset;
    const auto packed = bitLengths.find(slot.section);
    // Bit-packed sections report their length in bits, others in bytes.
    const auto length = packed != bitLengths.end() ? packed->second : static_cast<std::uint32_t>(w.bytes.size());
    field(slot.at, offset, 4);
    field(slot.at + 4, length, 4);
    switch (slot.kind) {
      case Kind::D14:
      case Kind::D22:
        field(slot.at + 8, w.recordSize, 2);
        field(slot.at + 10, w.flags, 4);
        if (slot.kind == Kind::D22) {
          field(slot.at + 14, w.extra[0], 4);
          field(slot.at + 18, w.extra[1], 4);
        }
        break;
      case Kind::D12: field(slot.at + 8, w.extra[0], 4); break;
      case Kind::D9: field(slot.at + 8, w.extra[0], 1); break;
      case Kind::D16:
        field(slot.at + 8, w.recordSize, 4);
        field(slot.at + 12, w.flags, 4);
        break;
    }
  }
  if (!subIndexEntries.empty()) {
    const std::uint32_t records = offsets41;
    for (std::size_t i = 0; i < subIndexEntries.size(); ++i) {
      // The first word of record i was left as 0 and now gets the place where its entries begin.
      // It is written with `Put` directly because `field` ignores positions beyond the header.
      Put(out, records + s[41].recordSize * i, out.size(), 4);
      out += subIndexEntries[i];
    }
  }
  std::vector<MdrSurveyTable> surveyTables;
  if (d.survey) surveyTables = *d.survey;
  // Tables built from records take precedence over descriptors given ready-made.
  if (d.surveyRecords) {
    surveyTables.clear();
    for (const auto& [table, flags] : SurveyTables(d, wStr)) {
      surveyTables.push_back({static_cast<std::uint32_t>(out.size()), table.count,
                              static_cast<std::uint16_t>(table.recordBits), flags});
      out += table.bytes;
    }
  }
  for (const auto& [n, section] : d.tailed) {
    // The number must be one that `Slots` lists, as the result is used without a test for the end.
    // The two fields below exist only in D22 slots, sections 30 and 31; in a D14 slot they would
    // fall into the next descriptor.
    const Slot& slot = *std::find_if(Slots().begin(), Slots().end(), [n = n](const Slot& x) { return x.section == n; });
    field(slot.at + 14, section.tail.empty() ? 0 : out.size(), 4);
    field(slot.at + 18, section.tail.size(), 4);
    out += section.tail;
  }
  if (!d.mapLists.empty()) {
    const std::uint32_t counts[9] = {CountOf(s[11]), CountOf(s[11]), CountOf(s[7]), CountOf(s[5]), CountOf(s[6]),
                                     count20, count21, count22, count35};
    // A list over an empty section takes no bytes for its entries.
    const auto widthOf = [&](int kind) { return counts[kind] ? MdrBytes(counts[kind]) : 0; };
    const std::uint32_t records = offsets1;
    for (std::size_t m = 0; m < d.mapLists.size(); ++m) {
      const MdrMapLists& lists = d.mapLists[m];
      const auto header = static_cast<std::uint32_t>(out.size());
      Bytes sub;
      // The sub-header has 70 bytes: 2 for the length, nine offsets of 4 and eight counts of 4, as
      // kind 1 has no count.
      Append(sub, lists.subHeaderLength ? *lists.subHeaderLength : 70, 2);
      Bytes body;
      // List offsets count from the start of the sub-header. Three entries of 2 bytes in the first
      // list put the next one at 76.
      std::uint32_t at = 70;
      for (int kind = 0; kind < 9; ++kind) {
        const std::vector<std::uint32_t>& list = lists.lists[kind];
        Append(sub, list.empty() ? 0 : at, 4);
        if (kind != 1) Append(sub, list.size(), 4);
        for (std::uint32_t v : list) Append(body, v, widthOf(kind));
        at += static_cast<std::uint32_t>(list.size()) * static_cast<std::uint32_t>(widthOf(kind));
      }
      out += sub + body;
      Put(out, records + d.mapRecordSize * m + 4, header, 4);
      // Only records of 12 bytes or more have room for this second offset. The block opens with 2
      // + 4 + 4 = 10 bytes, which is why its list starts at 10.
      if (d.mapRecordSize >= 12) {
        const auto block = static_cast<std::uint32_t>(out.size());
        Append(out, lists.secondBlockLength ? *lists.secondBlockLength : 10, 2);
        Append(out, lists.secondMdr22.empty() ? 0 : 10, 4);
        Append(out, lists.secondMdr22.size(), 4);
        for (std::uint32_t v : lists.secondMdr22) Append(out, v, widthOf(7));
        Put(out, records + d.mapRecordSize * m + 8, block, 4);
      }
    }
  }
  if (d.string620) {
    // Replaces `value620`, which was written with the rest of the header.
    field(620, out.size(), 4);
    out += *d.string620 + '\0';
  }
  if (d.survey || d.surveyRecords) {
    const auto at = static_cast<std::uint32_t>(out.size());
    // The default of 72 is this 2-byte length plus five descriptors of 14 bytes each.
    Append(out, d.surveyLength ? *d.surveyLength : 72, 2);
    for (const MdrSurveyTable& t : surveyTables) {
      Append(out, t.offset, 4);
      Append(out, t.count, 4);
      Append(out, t.recordBits, 2);
      Append(out, t.flags, 4);
    }
    field(660, at, 4);
    field(664, out.size() - at, 4);
  }
  // The string is added only if its offset field starts inside the header; otherwise nothing would
  // point to it.
  if (H > 704) {
    field(704, out.size(), 4);
    out += d.headerString + '\0';
  }
  // Written last so that these values win over everything computed above, including offsets and
  // lengths.
  for (const Field& f : d.common.fields) Put(out, f.offset, f.value, f.width);
  return out;
}

// The sort file takes its ids from the index, so the pair always matches. No extra equal letters
// are passed, so only case is folded.
std::vector<std::pair<std::string, Bytes>> MdrIndexFiles(const std::string& name, const Mdr& mdr, bool withSort) {
  std::vector<std::pair<std::string, Bytes>> files{{name + ".MDR", WriteMdr(mdr)}};
  if (withSort) files.emplace_back(name + ".SRT", MdrFoldingSortFile(mdr.sortId, mdr.sortVersion, {}));
  return files;
}

// Puts the index and, if asked for, its sort file into one partition of an image.
Bytes MdrIndexImage(const std::string& name, const Mdr& mdr, bool withSort) {
  Image image;
  ImagePartition partition;
  for (auto& [file, bytes] : MdrIndexFiles(name, mdr, withSort)) partition.files.push_back({file, bytes});
  image.partitions.push_back(partition);
  return ImageBytes(image);
}

// Creates missing parent folders too and replaces files that already exist. Binary mode matters on
// Windows, where text mode would change newline bytes and shift every offset.
void WriteMdrIndexFolder(const std::filesystem::path& folder, const std::string& name, const Mdr& mdr,
                         bool withSort) {
  std::filesystem::create_directories(folder);
  for (const auto& [file, bytes] : MdrIndexFiles(name, mdr, withSort)) {
    std::ofstream out(folder / file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Also catches a file that could not be opened, because writing to a failed stream leaves it
    // failed. Files written before the failure stay in the folder.
    if (!out) throw std::runtime_error("cannot write " + (folder / file).string());
  }
}

}  // namespace mapkit
