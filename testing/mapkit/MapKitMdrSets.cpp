/*
 * Fills in directory descriptions for tests: one function builds an index with equal shares of
 * streets, cities and features per map, the other derives per-map record lists for a description
 * already filled. Both rely on 1-based record numbers that follow push order, so the tables must
 * not be reordered once the lists exist.
 */
#include "mapkit/MapKitMdrSets.h"

namespace mapkit {

Mdr MdrTileIndex(const std::vector<std::uint32_t>& mapIds, bool cityStreets, std::uint32_t perMap) {
  Mdr m;
  m.mapRecordSize = 12;
  m.strings.Add("");  // string offset 0 names nothing
  m.streetFlags = 1;
  m.cityFlags = 4 | 8 | 0x10;
  m.featureFlags = 1 | 2 | 0x10;
  m.mapLists.resize(mapIds.size());
  std::uint32_t n = 0;
  for (std::size_t i = 0; i < mapIds.size(); ++i) {
    const auto k = static_cast<std::uint32_t>(i + 1);
    m.maps.push_back(mapIds[i]);
    MdrMapLists& lists = m.mapLists[i];
    for (std::uint32_t j = 0; j < perMap; ++j) {
      ++n;
      const std::string id = std::to_string(mapIds[i]) + (perMap > 1 ? "-" + std::to_string(j) : std::string());
      m.streets.push_back({k, 0x100 + n, m.strings.Add("STREET " + id)});
      MdrCity city;
      city.map = k;
      city.index = j + 1;
      city.label = 0x200 + n;
      city.string = m.strings.Add("CITY " + id);
      if (cityStreets) {
        city.link = n;
        // One street is copied per city, so entry n belongs to city n and the link can be n
        // itself.
        m.byCity.full.push_back(m.streets.back());
        lists.lists[5].push_back(n);  // MDR20
      }
      m.cities.push_back(city);
      MdrFeature poi;
      poi.map = k;
      poi.index = j + 1;
      poi.label = 0x300 + n;
      // From n = 0x8000 on, the number would run into the mark bit, so the place stays 0.
      poi.place = n < 0x8000 ? 0x8000 | n : 0;  // a city record number of two bytes
      poi.string = m.strings.Add("POI " + id);
      m.features.push_back(poi);
      m.featuresByType.push_back({static_cast<std::uint8_t>(n % 4), n});
      // Each pass adds one record to each of these tables, so n is valid in all four lists.
      for (unsigned kind : {0u, 1u, 2u, 3u}) lists.lists[kind].push_back(n);  // MDR11, MDR10, MDR7, MDR5
    }
  }
  if (cityStreets) {
    m.cityFlags |= 0x100;
    m.byCity.flags = 1;
  }
  if (n != 0) m.groups = {{2, 1}};
  m.groupSize = static_cast<std::uint16_t>(1 + MdrBytes(n + 1));
  return m;
}

// Replaces existing map lists. Map numbers must lie in 1 to maps.size(), otherwise at() throws.
void MdrListFeatureMaps(Mdr& m) {
  m.mapRecordSize = 12;
  m.mapLists.assign(m.maps.size(), MdrMapLists{});
  const auto mapOf = [&](std::uint32_t map) -> MdrMapLists& { return m.mapLists.at(map - 1); };
  for (std::size_t i = 0; i < m.features.size(); ++i) {
    MdrFeature& f = m.features[i];
    if ((f.place & 0x8000) && (f.place & 0x7FFF) != 0) {
      const std::uint32_t city = f.place & 0x7FFF;
      // A feature may only name a city record of its own map; other references are cleared.
      if (city > m.cities.size() || m.cities[city - 1].map != f.map) f.place = 0;
    }
    mapOf(f.map).lists[0].push_back(static_cast<std::uint32_t>(i + 1));
  }
  // Doubling the count keeps the top bit free for the mark: 200 features give 400, hence two bytes
  // and mark 0x8000, while 100 fit one byte with mark 0x80.
  const int w10 = MdrBytes(std::uint64_t{m.features.size()} * 2);
  const std::uint32_t mark = 1u << (8 * w10 - 1);
  for (std::size_t e = 0; e < m.featuresByType.size(); ++e) {
    const std::uint32_t poi = m.featuresByType[e].second & ~mark;
    // The list holds the entry's position in featuresByType, not the feature number.
    mapOf(m.features.at(poi - 1).map).lists[1].push_back(static_cast<std::uint32_t>(e + 1));
  }
  for (std::size_t c = 0; c < m.cities.size(); ++c)
    mapOf(m.cities[c].map).lists[3].push_back(static_cast<std::uint32_t>(c + 1));
}

}  // namespace mapkit
