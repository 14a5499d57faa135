// The dense product's family files: its search index over the detail maps,
// the index's sort table, and the family's map index, which a map set needs
// to tell which maps a chosen tile stands for.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "mapkit/MapKitCard.h"
#include "mapkit/MapKitDense.h"
#include "mapkit/MapKitImage.h"
#include "mapkit/MapKitMdr.h"
#include "mapkit/MapKitMdrSets.h"
#include "prodkit/ProdKit.h"

namespace mapkit {

Mdr DenseSearchIndex(const DenseProduct& product) {
  std::vector<std::uint32_t> ids;
  for (const DenseMap& map : product.details) ids.push_back(map.id);
  const int cells = product.options.cellsAcross * product.options.cellsAcross;
  constexpr std::uint32_t kPerCell = kDenseIndexPerCell;
  const auto perMap = static_cast<std::uint32_t>(kPerCell * cells);
  Mdr index = MdrTileIndex(ids, false, perMap);
  // A feature names an object of its map: point j of a map is one of the
  // points of its cell j / 25, whose subdivision follows the map's two
  // upper ones (subdivisions and points count from 1).
  for (MdrFeature& feature : index.features) {
    const DenseMap& map = product.details.at(feature.map - 1);
    const std::uint32_t j = feature.index - 1;
    const std::uint32_t cell = j / kPerCell;
    const std::size_t points = cell < map.cells.size() ? map.cells[cell].points : 0;
    if (points == 0) continue;  // a routable product's cells hold no points
    feature.subdivision = 3 + cell;
    feature.index = 1 + static_cast<std::uint32_t>((j % kPerCell) % points);
  }
  // A street names its road by the road's label in its map, and the
  // street table goes in the order of the names, which the search for the
  // maps of a street relies on ("STREET 81000001-10" before "...-2").
  std::vector<std::uint32_t> streetsSoFar(product.details.size(), 0);
  std::vector<std::pair<std::string, MdrStreet>> named;
  for (MdrStreet& street : index.streets) {
    const DenseMap& map = product.details.at(street.map - 1);
    const std::uint32_t j = streetsSoFar[street.map - 1]++;
    if (j < map.streetLabels.size()) street.label = map.streetLabels[j];
    named.emplace_back("STREET " + std::to_string(map.id) + "-" + std::to_string(j), street);
  }
  std::stable_sort(named.begin(), named.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 0; i < named.size(); ++i) index.streets[i] = named[i].second;
  return index;
}

DenseOptions WideIndexedDenseOptions() {
  DenseOptions options;
  options.mapsAcross = 20;
  options.cellsAcross = 1;
  options.density = 0.02;
  options.searchIndex = true;
  return options;
}

std::vector<std::pair<std::string, std::string>> DenseFamilyFiles(const DenseProduct& product,
                                                                  const std::filesystem::path& folder) {
  std::vector<std::pair<std::string, std::string>> files;
  ImagePartition partition;
  partition.files.push_back({"DENSEIDX.MDR", product.searchIndex});
  partition.files.push_back({"DENSEIDX.SRT", MdrFoldingSortFile(1, 1, {})});
  Image image;
  image.partitions.push_back(partition);
  files.emplace_back("dense.mdr.img", ImageBytes(image));
  MapIndexFile index;
  for (const DenseMap& map : product.details) index.entries.push_back({map.id, kDenseProductKey, map.id});
  files.emplace_back("dense.idx", MapIndexBytes(index));

  prodkit::ProductFile description = product.productDescription;
  const std::filesystem::path absolute = std::filesystem::absolute(folder);
  description.family.paths[0] = (absolute / "dense.mdr.img").string();
  description.family.paths[1] = (absolute / "dense.trf").string();
  description.family.paths[5] = (absolute / "dense.idx").string();
  files.emplace_back("dense.prd", prodkit::ProductFileBytes(description));
  return files;
}

}  // namespace mapkit
