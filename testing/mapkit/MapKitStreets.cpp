/*
 * Builds the sorted road index of a map's NET data together with the labels, place tables and
 * roads it refers to. AddStreets and AddStreetsBeside both go through WriteStreets, which labels
 * the places and streets, hands the roads to the network builder and then makes the index from the
 * road references that come back. The two differ in who keeps the labels and where the road lines
 * end up.
 */
#include "mapkit/MapKitStreets.h"

#include <algorithm>
#include <stdexcept>

#include "mapkit/MapKitLabels.h"

namespace mapkit {

std::vector<IndexedName> SortedNames(std::vector<IndexedName> names) {
  std::stable_sort(names.begin(), names.end(), [](const IndexedName& a, const IndexedName& b) {
    return std::lexicographical_compare(a.key.begin(), a.key.end(), b.key.begin(), b.key.end(),
                                        [](char x, char y) {
                                          // Plain char may be signed, so without the casts a byte
                                          // such as 0xE9 would sort before 'z' (0x7A) instead of
                                          // after it.
                                          return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
                                        });
  });
  return names;
}

Bytes RoadIndexBytes(const std::vector<IndexedName>& names) {
  Bytes out;
  for (const IndexedName& n : names) {
    // 22 bits of road and 2 of name share the 24 bits without overlap: road 5 with name 1 gives
    // 0x400005.
    if (n.road > 0x3FFFFF || n.name > 3) throw std::invalid_argument("entry does not fit three bytes");
    Append(out, n.road | (std::uint32_t{n.name} << 22), 3);
  }
  return out;
}

Bytes BitRoadIndexBytes(const std::vector<IndexedName>& names, int refBits, int postalBits, int cityBits,
                        int entryBits) {
  if (2 + refBits + postalBits + cityBits > entryBits) throw std::invalid_argument("fields wider than the entry");
  LsbBits bits;
  for (const IndexedName& n : names) {
    bits.Put(n.name, 2);
    bits.Put(n.road, refBits);
    if (postalBits) bits.Put(n.postal, postalBits);
    if (cityBits) bits.Put(n.city, cityBits);
    // Padding goes out in pieces of at most 32 bits, so 40 spare bits become 32 and then 8. The
    // next entry follows directly, without byte alignment.
    for (int rest = entryBits - 2 - refBits - postalBits - cityBits; rest > 0; rest -= std::min(rest, 32))
      bits.Put(0, std::min(rest, 32));
  }
  return bits.bytes();
}

namespace {

// The place tables, the NET records and the road index; the roads' lines by
// subdivision when `lines` is given, else the RGN data.
PlacedStreets WriteStreets(Map& map, const std::vector<Street>& streets, const PlaceNames& places,
                           const std::function<std::uint32_t(const std::string&)>& add, std::vector<Bytes>* lines) {
  PlacedStreets out;
  auto label = [&](const std::string& text) {
    // One label per text: a city and a street of the same name share a reference, and `add` runs
    // once for both.
    auto it = out.labels.find(text);
    if (it != out.labels.end()) return it->second;
    const std::uint32_t ref = add(text);
    out.labels[text] = ref;
    return ref;
  };
  Lbl& lbl = map.lbl;
  Bytes countries, regions, cities, postal;
  for (const std::string& c : places.countries) countries += CountryRecord(label(c), 0, std::nullopt, std::nullopt, 0);
  for (const auto& [name, country] : places.regions) regions += RegionRecord(country, label(name), 0, std::nullopt);
  for (const auto& [name, region] : places.cities) {
    CityRecordSpec c;
    c.label = label(name);
    c.place = region;
    cities += CityRecord(c);
  }
  for (const std::string& p : places.postalCodes) postal += PostalCodeRecord(label(p));
  // An empty list leaves the section as the map had it.
  if (!countries.empty()) lbl.sections[31] = {countries, 3, 0};
  if (!regions.empty()) lbl.sections[45] = {regions, 5, 0};
  if (!cities.empty()) lbl.sections[59] = {cities, 5, 0};
  if (!postal.empty()) lbl.sections[114] = {postal, 3, std::nullopt};

  ClassicNetwork network;
  for (const Street& s : streets) {
    // The index numbers a road's names in two bits, hence at most four. The place tables are
    // already in the map when this throws.
    if (s.names.empty() || s.names.size() > 4) throw std::invalid_argument("a street has 1-4 names");
    NetworkRoad r = s.road;
    r.labels.clear();
    for (const std::string& n : s.names) r.labels.push_back(label(n));
    network.roads.push_back(std::move(r));
  }
  if (lines) {
    NetworkLines built = AddClassicNetworkLines(map, network);
    out.roads = std::move(built.placed);
    *lines = std::move(built.lines);
  } else {
    out.roads = AddClassicNetwork(map, network);
  }
  // The road references exist only once the network is built; out.roads is read in step with the
  // streets.
  std::vector<IndexedName> index;
  for (std::size_t r = 0; r < streets.size(); ++r)
    for (std::size_t n = 0; n < streets[r].names.size(); ++n)
      index.push_back({streets[r].names[n], out.roads[r].reference, static_cast<std::uint8_t>(n)});
  map.net->index = RoadIndexBytes(SortedNames(std::move(index)));
  map.net->indexRecordSize = 3;
  return out;
}

}  // namespace

PlacedStreets AddStreets(Map& map, const std::vector<Street>& streets, const PlaceNames& places) {
  LabelData data;
  PlacedStreets out =
      WriteStreets(map, streets, places, [&](const std::string& text) { return data.Add(EightBitLabel(text)); }, nullptr);
  // `data` is complete only after WriteStreets has labelled everything.
  map.lbl.labels = data.bytes();
  map.lbl.encoding = 9;
  map.lbl.codePage = 1252;
  return out;
}

PlacedStreets AddStreetsBeside(Map& map, const std::vector<Street>& streets, const PlaceNames& places,
                               const std::function<std::uint32_t(const std::string&)>& label,
                               std::vector<Bytes>* lines) {
  // WriteStreets takes a null `lines` as the request to write the RGN data, which would replace
  // the caller's other objects.
  if (!lines) throw std::invalid_argument("the lines need a place to go");
  return WriteStreets(map, streets, places, label, lines);
}

}  // namespace mapkit
