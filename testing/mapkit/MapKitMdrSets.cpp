#include "mapkit/MapKitMdrSets.h"

namespace mapkit {

Mdr MdrTileIndex(const std::vector<std::uint32_t>& mapIds, bool cityStreets) {
  Mdr m;
  m.mapRecordSize = 12;
  m.strings.Add("");  // string offset 0 names nothing
  m.streetFlags = 1;
  m.cityFlags = 4 | 8 | 0x10;
  m.featureFlags = 1 | 2 | 0x10;
  for (std::size_t i = 0; i < mapIds.size(); ++i) {
    const auto k = static_cast<std::uint32_t>(i + 1);
    const std::string id = std::to_string(mapIds[i]);
    m.maps.push_back(mapIds[i]);
    m.streets.push_back({k, 0x100 + k, m.strings.Add("STREET " + id)});
    MdrCity city;
    city.map = k;
    city.index = 1;
    city.label = 0x200 + k;
    city.string = m.strings.Add("CITY " + id);
    if (cityStreets) {
      city.link = k;
      m.byCity.full.push_back(m.streets.back());
    }
    m.cities.push_back(city);
    MdrFeature poi;
    poi.map = k;
    poi.index = 1;
    poi.label = 0x300 + k;
    poi.place = 0x8000 | k;
    poi.string = m.strings.Add("POI " + id);
    m.features.push_back(poi);
    m.featuresByType.push_back({static_cast<std::uint8_t>(k % 4), k});
    MdrMapLists lists;
    lists.lists[2] = {k};  // MDR7
    lists.lists[3] = {k};  // MDR5
    lists.lists[0] = {k};  // MDR11
    lists.lists[1] = {k};  // MDR10
    if (cityStreets) lists.lists[5] = {k};  // MDR20
    m.mapLists.push_back(lists);
  }
  if (cityStreets) {
    m.cityFlags |= 0x100;
    m.byCity.flags = 1;
  }
  if (!mapIds.empty()) m.groups = {{2, 1}};
  m.groupSize = static_cast<std::uint16_t>(1 + MdrBytes(mapIds.size() + 1));
  return m;
}

}  // namespace mapkit
