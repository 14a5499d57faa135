/*
 * Answers whether a map of a product is present by listing the product's maps once and looking ids
 * up in that list afterwards. The first HasMapImage call for a product id and folder runs
 * ListProductMaps and keeps the set in m_maps. Later calls do not look at the disk again, so files
 * added or removed after that go unnoticed. One mutex covers both the listing and the lookup.
 */
#include "tdb/TDB_ProductImageFiles.h"

#include <atomic>
#include <filesystem>
#include <system_error>

#include "tdb/TDB_ProductDir.h"
#include "win/WIN_Path.h"

namespace tdb {

namespace {

// The map id of an 8-digit name followed by the suffix (compared without
// ASCII case).
bool MapIdOfImageName(const std::string& name, const std::string& suffix, std::uint32_t& id) {
  // The exact length is required first, which keeps the indexing below in bounds. With suffix
  // ".img", "00001234.IMG" gives 1234, while "1234.img" is refused. The suffix must be passed in
  // lower case, since only the name is folded.
  if (name.size() != 8 + suffix.size()) return false;
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    if (name[i] < '0' || name[i] > '9') return false;
    value = value * 10 + static_cast<std::uint32_t>(name[i] - '0');
  }
  for (std::size_t i = 0; i < suffix.size(); ++i) {
    const char c = name[8 + i];
    const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    if (lower != suffix[i]) return false;
  }
  id = value;
  return true;
}

std::atomic<ProductImageFiles_t::CardMapsSource_t> g_cardMapsSource{nullptr};

std::set<std::uint32_t> ListProductMaps(const Product_t& product) {
  std::set<std::uint32_t> maps;
  const std::uint32_t kind = product.GetStorageKind();
  if (kind > ProductRecord_t::kBundles) {
    const ProductImageFiles_t::CardMapsSource_t source = g_cardMapsSource.load();
    if (source != nullptr && source(product, maps)) return maps;
    // The source may have added some maps before it returned false, so they are dropped before the
    // leaf regions are used.
    maps.clear();
    for (const LeafRegion_t* leaf : product.GetRegionDir().GetLeafRegions()) maps.insert(leaf->GetMapId());
    return maps;
  }
  std::error_code ec;
  std::filesystem::directory_iterator it(win::ToSystemPath(product.GetFolder()), ec);
  // A folder that cannot be listed (removable media not inserted) has no maps for now.
  for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    std::uint32_t id = 0;
    const std::string name = it->path().filename().string();
    const bool isFolder = it->is_directory(ec);
    if (kind == ProductRecord_t::kImageFiles ? (!isFolder && MapIdOfImageName(name, ".img", id))
                                             : (isFolder && MapIdOfImageName(name, "", id)))
      maps.insert(id);
  }
  return maps;
}

}  // namespace

// Set this before the first query: sets already listed are kept and do not change with a new
// source.
void ProductImageFiles_t::SetCardMapsSource(CardMapsSource_t source) { g_cardMapsSource.store(source); }

ProductImageFiles_t& ProductImageFiles_t::Instance() {
  static ProductImageFiles_t files;
  return files;
}

bool ProductImageFiles_t::HasMapImage(const Product_t& product, std::uint32_t mapId) {
  std::lock_guard<std::mutex> lock(m_lock);
  const auto key = std::make_pair(product.GetId(), product.GetFolder());
  auto it = m_maps.find(key);
  // The listing runs with m_lock held, so a card maps source must not call HasMapImage, which
  // would lock the same mutex again.
  if (it == m_maps.end()) it = m_maps.emplace(key, ListProductMaps(product)).first;
  return it->second.count(mapId) != 0;
}

bool ProductImageFiles_t::HasMapImage(ProductId_t productId, std::uint32_t mapId) {
  const ProductDir_t& directory = ProductDir_t::Instance();
  if (!directory.HasProduct(productId)) return false;
  return HasMapImage(directory.Find(productId), mapId);
}

}  // namespace tdb
