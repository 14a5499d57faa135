#pragma once
// mapkit: two routable map products side by side with a routable basemap
// as their bridge map, for routes that change products.
//
// Built from the routable dense product (MapKitDense.h) of 2 x 2 detail
// maps: the western column of maps belongs to the first product, the
// eastern column to the second, which has another family and product id. Where the two columns meet, both sides'
// edge nodes are boundary nodes with boundary tables, as between maps of
// one product. Apart, the grid is 3 x 3 maps and its middle column
// belongs to neither product (its maps are not offered), so the two
// products meet only through the basemap's motorways, the bridge map.

#include <cstdint>
#include <string>
#include <vector>

#include "mapkit/MapKitDense.h"
#include "prodkit/ProdKit.h"

namespace mapkit {

constexpr std::uint32_t kWestProductKey = kDenseProductKey;    // family 0x51, product 1
constexpr std::uint32_t kEastProductKey = (0x53u << 16) | 3u;  // family 0x53, product 3

struct TwoProductsOptions {
  std::uint32_t seed = 1;
  // Per detail map 4 x 4 cells of 8 streets: 32 grid lines a map, so that
  // a motorway runs along every map edge and main roads every 8th line.
  int cellsAcross = 4;  // 1 to 8
  int streetsPerCell = 8;
  bool apart = false;
};

struct TwoProductMap {
  int detail = -1;  // index into the dense product's detail maps; -1 its basemap
  std::uint32_t productKey = 0;  // family << 16 | product
};

struct TwoProducts {
  TwoProductsOptions options;
  DenseProduct dense;  // every map as generated
  // The maps of the two products (west first, then east, each north to
  // south) and the bridge map (the basemap, listed with the first product).
  std::vector<TwoProductMap> maps;
  TwoProductMap bridge;
  // The product files: each lists its own maps and names the basemap.
  std::string westProductFile, eastProductFile;
  // The longitude where the western product ends and where the eastern one
  // begins (equal unless apart).
  std::int32_t westEnd = 0, eastBegin = 0;

  const DenseMap& Map(const TwoProductMap& m) const {
    return m.detail < 0 ? dense.basemap : dense.details.at(static_cast<std::size_t>(m.detail));
  }
};

// The fixture; the same options give the same bytes.
TwoProducts GenerateTwoProducts(const TwoProductsOptions& options);

inline std::uint16_t ProductFamily(std::uint32_t key) { return static_cast<std::uint16_t>(key >> 16); }
inline std::uint16_t ProductCode(std::uint32_t key) { return static_cast<std::uint16_t>(key & 0xFFFF); }

}  // namespace mapkit
