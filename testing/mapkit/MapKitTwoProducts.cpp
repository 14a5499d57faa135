#include "mapkit/MapKitTwoProducts.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "mapkit/MapKit.h"

namespace mapkit {
namespace {

prodkit::ProductFile TwoProductFile(std::uint32_t key, const std::string& name, const DenseBox& box) {
  prodkit::ProductFile f;
  f.family.id = ProductFamily(key);
  f.family.name = name;
  prodkit::Product& p = f.product;
  p.key = key;
  p.name = name;
  p.folder = ".";
  p.basemap = "basemap.img";
  p.diskLabel = name;
  p.hasBasemap = p.hasDetailMaps = true;
  p.minimumDetailLevel = 22;
  p.routingCapable = true;
  p.box = prodkit::Box{box.north, box.east, box.south, box.west};
  return f;
}

prodkit::Region TwoProductRegion(const DenseMap& map, std::uint32_t key, std::uint16_t number) {
  prodkit::Region r;
  r.id = map.id;
  r.name = map.map.name;
  r.productId = key;
  r.mapNumber = number;
  r.box = prodkit::Box{map.box.north, map.box.east, map.box.south, map.box.west};
  for (const auto& [file, bytes] : SeparateFiles(map.map))
    r.subfiles.push_back({file, static_cast<std::uint32_t>(bytes.size())});
  return r;
}

}  // namespace

TwoProducts GenerateTwoProducts(const TwoProductsOptions& o) {
  if (o.cellsAcross < 1 || o.cellsAcross > 8) throw std::invalid_argument("mapkit: two-product options out of range");
  DenseOptions d;
  d.seed = o.seed;
  d.routable = true;
  d.mapsAcross = o.apart ? 3 : 2;
  d.cellsAcross = o.cellsAcross;
  d.streetsPerCell = o.streetsPerCell;
  TwoProducts out;
  out.options = o;
  out.dense = GenerateDense(d);
  const DenseProduct& dense = out.dense;
  const int across = d.mapsAcross;
  prodkit::ProductFile west = TwoProductFile(kWestProductKey, "West Test Map", dense.box);
  prodkit::ProductFile east = TwoProductFile(kEastProductKey, "East Test Map", dense.box);
  for (int column : {0, across - 1}) {
    const std::uint32_t key = column == 0 ? kWestProductKey : kEastProductKey;
    prodkit::ProductFile& file = column == 0 ? west : east;
    for (int row = 0; row < across; ++row) {
      const int index = row * across + column;
      const DenseMap& map = dense.details[static_cast<std::size_t>(index)];
      out.maps.push_back({index, key});
      file.regions.push_back(TwoProductRegion(map, key, static_cast<std::uint16_t>(row)));
    }
  }
  out.bridge = {-1, kWestProductKey};
  out.westEnd = dense.details[0].box.east;
  out.eastBegin = dense.details[static_cast<std::size_t>(across - 1)].box.west;
  out.westProductFile = prodkit::ProductFileBytes(west);
  out.eastProductFile = prodkit::ProductFileBytes(east);
  return out;
}

}  // namespace mapkit
