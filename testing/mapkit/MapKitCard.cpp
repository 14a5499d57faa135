/*
 * Serialises the two descriptions by appending field after field to one growing byte string, so
 * the order of the calls is the file format. Lists go out in the order the caller gave them, each
 * behind its own element count, and areas are written the same way wherever they occur.
 */
#include "mapkit/MapKitCard.h"

namespace mapkit {

namespace {

void AppendCardText(Bytes& bytes, const std::string& text) {
  bytes += text;
  bytes += '\0';
}

void AppendCardArea(Bytes& bytes, const CardArea& area) {
  Append(bytes, area.type, 2);
  Append(bytes, area.subtype, 1);
  Append(bytes, area.first, 4);
  Append(bytes, area.second, 4);
  // The cast keeps the two's complement bit pattern, so -1 becomes four FF bytes.
  for (std::int32_t v : {area.north, area.east, area.south, area.west}) Append(bytes, static_cast<std::uint32_t>(v), 4);
  Append(bytes, area.points.size(), 4);
  for (const auto& [lat, lon] : area.points) {
    Append(bytes, static_cast<std::uint32_t>(lat), 4);
    Append(bytes, static_cast<std::uint32_t>(lon), 4);
  }
}

}  // namespace

Bytes CardFileBytes(const CardFile& card) {
  Bytes bytes;
  Append(bytes, card.version, 2);
  // Both records arrive already serialised and go in without a length, so a reader must parse them
  // to find the card name.
  bytes += card.family;
  bytes += card.product;
  AppendCardText(bytes, card.cardName);
  Append(bytes, card.definitionAreas.size(), 4);
  for (const auto& [mapId, area] : card.definitionAreas) {
    Append(bytes, mapId, 4);
    AppendCardArea(bytes, area);
  }
  Append(bytes, card.backgroundAreas.size(), 4);
  for (const auto& [mapId, levels] : card.backgroundAreas) {
    Append(bytes, mapId, 4);
    Append(bytes, levels.size(), 4);
    for (const auto& [resolution, areas] : levels) {
      Append(bytes, resolution, 1);
      Append(bytes, areas.size(), 4);
      for (const CardArea& area : areas) AppendCardArea(bytes, area);
    }
  }
  Append(bytes, card.areaList.size(), 4);
  for (const CardArea& area : card.areaList) AppendCardArea(bytes, area);
  Append(bytes, card.mapNames.size(), 4);
  for (const auto& [mapId, name] : card.mapNames) {
    Append(bytes, mapId, 4);
    AppendCardText(bytes, name);
  }
  AppendCardText(bytes, card.basemapImage);
  Append(bytes, card.mediumKind, 4);
  return bytes;
}

Bytes MapIndexBytes(const MapIndexFile& index) {
  Bytes bytes = index.magic;
  Append(bytes, index.field, 2);
  Append(bytes, index.entrySize, 4);
  // A given count is written even if it differs from the number of entries that follow.
  Append(bytes, index.count.value_or(static_cast<std::uint32_t>(index.entries.size())), 4);
  for (const MapIndexEntry& e : index.entries) {
    const std::size_t start = bytes.size();
    Append(bytes, e.mapId, 4);
    Append(bytes, e.productKey, 4);
    Append(bytes, e.regionId, 4);
    // Pads the three fields, 12 bytes, up to the entry size: 16 adds four zeros. The guard keeps
    // resize from cutting fields off.
    if (index.entrySize > 12) bytes.resize(start + index.entrySize, '\0');
  }
  return bytes;
}

}  // namespace mapkit
