#pragma once
// The card products known on this PC: one ".card" file each in the folder
// "CardProductCache" of the program's per-user data folder, read once on
// first use. Files that cannot be read (another version, truncated,
// damaged, locked) are passed over and left where they are: they may belong
// to a newer program or be written at this moment. Files are taken in name
// order; of two with one product key the first stays.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "mpl/MPL_CardProduct.h"

namespace mpl {

class CardProductCache_t {
 public:
  // A ".card" file larger than this is not a card product's description.
  static constexpr std::size_t kMaxCardFileBytes = std::size_t(64) << 20;

  // Reads the ".card" files of the folder (created when missing).
  explicit CardProductCache_t(const std::wstring& folder);

  // The process-wide cache, filled on first use from the default folder.
  static CardProductCache_t& Instance();
  // Drops the process-wide cache; the next Instance reads the given folder
  // (the default one when none). For tests: references into the dropped
  // cache must not be used afterwards.
  static void ResetInstance(const std::wstring* folder = nullptr);
  // The per-user data folder + "CardProductCache/".
  static std::wstring GetDefaultFolder();

  std::size_t GetCount() const { return m_products.size(); }
  bool Has(std::uint32_t productKey) const { return m_products.count(productKey) != 0; }
  // Every lookup of a key the cache does not hold raises
  // tdb::ProductDir_t::ProductNotFound_t carrying the key.
  CardProduct_t& Get(std::uint32_t productKey) const;

  glo::SmartPtr_t<dsk::Disk_t> GetMapsDisk(std::uint32_t productKey, const thr::CancelRequested_t& cancel) const {
    return Get(productKey).GetMapsDisk(cancel);
  }
  glo::SmartPtr_t<dsk::Disk_t> GetBasemapDisk(std::uint32_t productKey, const thr::CancelRequested_t& cancel) const {
    return Get(productKey).GetBasemapDisk(cancel);
  }
  const std::wstring& GetMapName(std::uint32_t productKey, std::uint32_t mapId) const {
    return Get(productKey).GetMapName(mapId);
  }
  const CardProduct_t::DefinitionAreas_t& GetDefinitionAreas(std::uint32_t productKey) const {
    return Get(productKey).GetDefinitionAreas();
  }
  const CardProduct_t::BackgroundAreas_t& GetBackgroundAreas(std::uint32_t productKey) const {
    return Get(productKey).GetBackgroundAreas();
  }
  const CardProduct_t::AreaList_t& GetAreaList(std::uint32_t productKey) const { return Get(productKey).GetAreaList(); }

 private:
  std::map<std::uint32_t, std::unique_ptr<CardProduct_t>> m_products;
};

}  // namespace mpl
