/*
 * Builds a directory of products sorted by id from a process-wide list, and remembers the last
 * used product in the settings key. Replacing the list drops the directory, and the next Instance
 * call builds it again. One lock covers both the list and the directory pointer, but not the use
 * of a directory already handed out. The switch for an empty installation is read only while a
 * directory is being built.
 */
#include "standin/TDB_Products.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>

#include "win/WIN_RegKey.h"
#include "win/WIN_RegValue.h"

namespace tdb {

namespace {

std::atomic<bool> g_allowNoProducts{false};

// Hold this around each use of Directory and InstalledProducts, which do no locking themselves.
std::mutex& DirectoryLock() {
  static std::mutex lock;
  return lock;
}
std::unique_ptr<ProductDir_t>& Directory() {
  static std::unique_ptr<ProductDir_t> directory;
  return directory;
}
std::vector<Product_t>& InstalledProducts() {
  static std::vector<Product_t> products;
  return products;
}

const wchar_t* const kMruProduct = L"MRUProduct";

}  // namespace

Product_t::Product_t(ProductId_t id, const std::wstring& name, std::uint16_t version, const std::wstring& dataPath)
    : m_id(id), m_name(name), m_version(version), m_dataPath(dataPath) {}

const Product_t& Product_t::GetEmpty() {
  static const Product_t empty(0, L"No Map");
  return empty;
}

void AllowNoProducts(bool allow) { g_allowNoProducts = allow; }
bool NoProductsAllowed() { return g_allowNoProducts; }

ProductDir_t::ProductDir_t(std::vector<Product_t> installed) {
  // The empty product's id is reserved: an installed product cannot take it.
  std::erase_if(installed, [](const Product_t& p) { return p.GetId() == Product_t::GetEmpty().GetId(); });
  // Comes after the erase, so a list holding nothing but id 0 also counts as empty.
  if (installed.empty() && !NoProductsAllowed()) throw NoProductsInstalled_t(__FILE__, __LINE__);
  if (NoProductsAllowed()) installed.push_back(Product_t::GetEmpty());
  // Has to be stable: the erase below keeps the first of equal ids, and only a stable sort leaves
  // that the first registered. Ids 7 (A), 3, 7 (B) end as 3, 7 (A).
  std::stable_sort(installed.begin(), installed.end(),
                   [](const Product_t& a, const Product_t& b) { return a.GetId() < b.GetId(); });
  // One entry per id: the first registration wins.
  installed.erase(std::unique(installed.begin(), installed.end(),
                              [](const Product_t& a, const Product_t& b) { return a.GetId() == b.GetId(); }),
                  installed.end());
  m_entries = std::move(installed);
}

ProductDir_t& ProductDir_t::Instance() {
  std::lock_guard<std::mutex> lock(DirectoryLock());
  // When the constructor throws, the pointer stays null and the next call tries again.
  if (!Directory()) Directory() = std::make_unique<ProductDir_t>(InstalledProducts());
  return *Directory();
}

void ProductDir_t::SetInstalledProducts(std::vector<Product_t> installed) {
  std::lock_guard<std::mutex> lock(DirectoryLock());
  InstalledProducts() = std::move(installed);
  // Ends the life of the old directory, and with it every reference to it or to its products.
  Directory().reset();
}

const Product_t& ProductDir_t::Find(ProductId_t id) const {
  for (const Product_t& p : m_entries) {
    if (p.GetId() == id) return p;
  }
  throw ProductNotFound_t(__FILE__, __LINE__, id);
}

InstalledMapProducts_t::Availability_t InstalledMapProducts_t::Find(const vdb::Map_t& map) const {
  // Tested before the lookup, because the directory does hold the empty product while the switch
  // is on.
  if (map.productId == Product_t::GetEmpty().GetId()) return Availability_t::kMapMissing;
  try {
    // Only a missing id is turned into a result; NoProductsInstalled_t from building the directory
    // reaches the caller.
    ProductDir_t::Instance().Find(map.productId);
    return Availability_t::kAvailable;
  } catch (const ProductDir_t::ProductNotFound_t&) {
    return Availability_t::kMapMissing;
  }
}

void ProductDir_t::GetOutdatedProducts(std::vector<const Product_t*>& outdated) const { outdated.clear(); }

Registry_t& Registry_t::Instance() {
  static Registry_t registry;
  return registry;
}

glo::Optional_t<ProductId_t> Registry_t::GetMRUProduct() const {
  // Read afresh: the map window records the product it shows at any time.
  glo::Optional_t<unsigned int> stored;
  try {
    win::impl::ReadRegValue(win::GetSettingsKey(), kMruProduct, stored);
  } catch (const win::RegException_t&) {
    return {};  // a damaged value counts as none remembered
  }
  if (!stored.IsSet()) return {};
  return glo::Optional_t<ProductId_t>(stored.Get());
}

void Registry_t::SetMRUProduct(ProductId_t id) const {
  win::impl::WriteRegValue<unsigned int>(win::GetSettingsKey(), kMruProduct, id);
}

}  // namespace tdb
