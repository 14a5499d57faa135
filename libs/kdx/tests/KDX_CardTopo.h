#pragma once
// A product of one small tile whose map image the map builder can copy, for
// the tests that send a map set: "Card Topo" (family 0x42), tile 1001
// "Harbour" in the area "Coast".

#include <cstdint>
#include <filesystem>

#include "mapkit/MapKit.h"
#include "mapkit/MapKitCard.h"
#include "mapkit/MapKitImage.h"
#include "mpl/tests/ProductsFixture.h"
#include "prodkit/ProdKit.h"
#include "support/TestEnv.h"

namespace kdxtest {

inline constexpr std::uint32_t kCardTopoProduct = 0x00420001;
inline constexpr std::uint32_t kCardTopoTile = 1001;

// One product of one tile, installed for the map builder.
inline void InstallCardTopo(const std::filesystem::path& dir) {
  const std::filesystem::path folder = dir / "maps";
  std::filesystem::create_directories(folder);
  prodkit::ProductFile file;
  file.family.id = static_cast<std::uint16_t>(kCardTopoProduct >> 16);
  file.family.name = "Card Family";
  file.product.key = kCardTopoProduct;
  file.product.name = "Card Topo";
  file.product.folder = folder.string();
  file.product.diskLabel = "Card DVD";
  prodkit::Region area;
  area.leaf = false;
  area.id = 900;
  area.name = "Coast";
  area.productId = kCardTopoProduct;
  area.children.push_back(kCardTopoTile);
  mapkit::Map map = mapkit::SmallMap();
  map.name = "00001001";
  map.tre.mapId = kCardTopoTile;
  mapkit::ImagePartition partition;
  partition.name = "Harbour";
  prodkit::Region tile;
  tile.id = kCardTopoTile;
  tile.name = "Harbour";
  tile.productId = kCardTopoProduct;
  tile.parent = 900;
  for (const mapkit::Subfile& subfile : mapkit::WriteSubfiles(map)) {
    partition.files.push_back({map.name + subfile.ext, subfile.bytes});
    tile.subfiles.push_back({map.name + subfile.ext, static_cast<std::uint32_t>(subfile.bytes.size())});
  }
  mapkit::Image image;
  image.partitions.push_back(partition);
  vdtest::WriteFileBytes(folder / "00001001.img", mapkit::ImageBytes(image));
  file.regions = {tile, area};
  mapkit::MapIndexFile index;
  index.entries.push_back({kCardTopoTile, kCardTopoProduct, kCardTopoTile});
  vdtest::WriteFileBytes(folder / "family.idx", mapkit::MapIndexBytes(index));
  file.family.paths[5] = (folder / "family.idx").string();
  mpltest::InstallProducts(dir, {file});
}

}  // namespace kdxtest
