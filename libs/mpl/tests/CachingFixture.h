#pragma once
// Installed products of detail maps 00000001 to 00000060 (map id = number),
// each with one background area (levels of 18 and 20 bits), for
// the tests of map references and map caches.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "AreaMapFixture.h"
#include "MplInstalledProducts.h"
#include "mpl/MPL_MapCaching.h"
#include "mpl/MPL_MapFactory.h"
#include "mpl/MPL_MapReference.h"

class CachingProducts : public InstalledProducts {
 protected:
  static constexpr std::uint32_t kMaps = 60;
  static constexpr std::uint32_t kTopo = 0x00080001, kOther = 0x00080002;
  // Its maps are not used coarser than their coarsest level.
  static constexpr std::uint32_t kHiding = 0x00080003;

  void SetUp() override {
    InstalledProducts::SetUp();
    const std::filesystem::path maps = Dir() / "maps";
    std::filesystem::create_directories(maps);
    for (std::uint32_t id = 1; id <= kMaps; ++id) {
      mpltest::AreaMap_t m;
      const std::wstring name = mpl::ImageNameOf(id);
      m.name = std::string(name.begin(), name.end());
      m.mapId = id;
      m.type = 0x4B;
      m.centreLon = static_cast<std::int32_t>(id) << 22;
      m.east = m.centreLon + 0x01000000;
      m.west = m.centreLon - 0x01000000;
      m.elevation = id == 1;
      m.areas = {{"Wood", -100, -100, {{0, 200}, {200, 0}, {0, -200}}}};
      vdtest::WriteFileBytes(maps / (m.name + ".img"), mpltest::AreaMapImage(m));
    }
    prodkit::ProductFile hiding = Product(kHiding, 0, maps);
    hiding.product.notBelowCoarsestLevel = true;
    Install({Product(kTopo, 0, maps), Product(kOther, 0, maps), hiding});
    m_factory.SetProduct(kTopo);
  }

  mpl::MapFactory_t& Factory() { return m_factory; }
  // The definition area the references of a map get.
  static mpl::Area_t Definition(std::uint32_t id) {
    mpl::Area_t a;
    a.type = 0x4A;
    a.label = id;
    a.bounds = {0x12000000, (static_cast<std::int32_t>(id) << 22) + 0x100000, 0x10000000,
                (static_cast<std::int32_t>(id) << 22) - 0x100000};
    return a;
  }
  // A reference of the map under the cache's current product.
  std::unique_ptr<mpl::MapReference_t> Make(mpl::MapCachingIntf_t& cache, std::uint32_t id,
                                            std::uint8_t resolution = 20) {
    return std::make_unique<mpl::MapReference_t>(cache, Find(cache.GetMapFactory().GetProduct()), id, Definition(id),
                                                 resolution);
  }
  mpl::MapReference_t* Add(mpl::MapCachingIntf_t& cache, std::uint32_t id, bool load) {
    return *cache.Insert(Make(cache, id), load).first;
  }

 private:
  mpl::MapFactory_t m_factory = mpl::MapFactory_t::CreatePrivate();
};
