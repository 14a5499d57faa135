/*
 * Builds the list of installed products from the registry and their product files, and serves
 * lookups in it. The entries are sorted by id with no duplicates, which the binary searches depend
 * on. One shared directory is loaded on the first request and dropped by a reset, after which the
 * next request loads it again. References and pointers taken from it end with that reset, and the
 * generation number tells holders that one has happened.
 */
#include "tdb/TDB_ProductDir.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "glo/GLO_StringConv.h"
#include "tdb/TDB_ProductFile.h"
#include "tdb/TDB_Registry.h"

namespace tdb {

namespace {

// Consulted while a directory is being built, so it has to be set before the first Instance call;
// a directory already loaded does not change with it.
std::atomic<bool> g_allowNoProducts{false};

// The lock covers the directory, the root and the generation together, so a reset is seen whole.
struct DirectoryState_t {
  std::mutex lock;
  std::unique_ptr<ProductDir_t> directory;
  std::unique_ptr<win::RegKey_t> machineRoot;  // null: the machine store
  std::uint64_t generation = 0;
};

// A function-local static is built on first use, so callers do not depend on the initialisation
// order of other globals.
DirectoryState_t& DirectoryState() {
  static DirectoryState_t state;
  return state;
}

constexpr std::int64_t kSecondsPerYear = 31536000;

// The product id of a key name: decimal digits only, within 32 bits.
bool ParseProductKeyName(const std::wstring& name, ProductId_t& id) {
  // The largest id, 4294967295, has ten digits. The limit also keeps the 64-bit sum from
  // overflowing.
  if (name.empty() || name.size() > 10) return false;
  std::uint64_t value = 0;
  for (wchar_t c : name) {
    if (c < L'0' || c > L'9') return false;
    value = value * 10 + static_cast<std::uint64_t>(c - L'0');
  }
  // Ten digits can still be too many: 4294967296 is refused here.
  if (value > UINT32_MAX) return false;
  id = static_cast<ProductId_t>(value);
  return true;
}

// A value that exists but cannot be read as a string gives the fallback as well.
std::wstring StringValueOr(const win::RegKey_t& key, const std::wstring& name, const std::wstring& fallback) {
  try {
    return key.HasValue(name) ? key.GetStringValue(name) : fallback;
  } catch (const win::RegException_t&) {
    return fallback;
  }
}

}  // namespace

void AllowNoProducts(bool allow) { g_allowNoProducts = allow; }
bool NoProductsAllowed() { return g_allowNoProducts; }

ProductDir_t::ProductDir_t(std::vector<Product_t> installed, std::vector<Family_t> families) {
  // The empty product's id is reserved: an installed product cannot take it.
  std::erase_if(installed, [](const Product_t& p) { return p.IsEmpty(); });
  // Checked before the empty product is added, which would otherwise hide that nothing is
  // installed.
  if (installed.empty() && !NoProductsAllowed()) throw NoProductsInstalled_t(__FILE__, __LINE__);
  if (NoProductsAllowed()) installed.push_back(Product_t::GetEmpty());
  // The sort is stable and unique keeps the first of equal ids, so of two products with one id the
  // one given first stays.
  std::stable_sort(installed.begin(), installed.end(),
                   [](const Product_t& a, const Product_t& b) { return a.GetId() < b.GetId(); });
  installed.erase(std::unique(installed.begin(), installed.end(),
                              [](const Product_t& a, const Product_t& b) { return a.GetId() == b.GetId(); }),
                  installed.end());
  m_entries = std::move(installed);
  // emplace does not replace an existing entry: when several products bring the same family, the
  // first one's record is kept.
  for (Family_t& f : families) m_families.emplace(f.GetId(), std::move(f));
}

// A missing product list is not an error here; the constructor decides whether an empty directory
// is acceptable. One damaged product, however, ends the whole load with an exception.
ProductDir_t ProductDir_t::FromRegistry(const win::RegKey_t& machineRoot) {
  std::vector<Product_t> products;
  std::vector<Family_t> families;
  if (machineRoot.SubKeyExists(L"Software\\Korvex\\Products")) {
    const win::RegKey_t list(machineRoot, L"Software\\Korvex\\Products", win::RegKey_t::KeyReader_t());
    const std::uint32_t count = list.GetSubKeyCount();
    const std::wstring defaultBasemap = GetDefaultBasemapLocation();
    for (std::uint32_t i = 0; i < count; ++i) {
      const win::RegKey_t key(list, i, win::RegKey_t::KeyReader_t());
      ProductId_t id = 0;
      // Keys whose names are not product ids are passed over.
      if (!ParseProductKeyName(key.GetName(), id)) continue;
      const std::wstring name = StringValueOr(key, L"Name", key.GetName());
      const std::wstring file = StringValueOr(key, L"ProductFile", {});
      if (file.empty())
        throw BadProductInstallation_t(__FILE__, __LINE__, name, L"The product names no product file.\n");
      ProductFileContents_t contents = ReadProductFile(file, name, defaultBasemap);
      // The key name and the file must agree on the id, since lookups go by the id in the file.
      if (contents.product.key != id)
        throw BadProductInstallation_t(__FILE__, __LINE__, name,
                                       L"The product file is of product " + std::to_wstring(contents.product.key) +
                                           L".\nProduct file: " + file + L"\n");
      families.push_back(std::move(contents.family));
      products.emplace_back(contents.product, std::move(contents.regions));
    }
  }
  return ProductDir_t(std::move(products), std::move(families));
}

// The lock is held during the whole load, so nothing called from FromRegistry may ask for the
// instance: the mutex is not recursive. If loading throws, no directory is stored and the next
// call starts afresh.
ProductDir_t& ProductDir_t::Instance() {
  DirectoryState_t& state = DirectoryState();
  std::lock_guard<std::mutex> lock(state.lock);
  if (!state.directory) {
    state.directory = std::make_unique<ProductDir_t>(
        FromRegistry(state.machineRoot ? *state.machineRoot : win::GetLocalMachineKey()));
  }
  return *state.directory;
}

// The given root is copied, and null goes back to the machine store. Nothing is loaded here, so a
// bad installation shows only at the next Instance call.
void ProductDir_t::ResetInstance(const win::RegKey_t* machineRoot) {
  DirectoryState_t& state = DirectoryState();
  std::lock_guard<std::mutex> lock(state.lock);
  state.directory.reset();
  state.machineRoot = machineRoot ? std::make_unique<win::RegKey_t>(*machineRoot) : nullptr;
  ++state.generation;
}

std::uint64_t ProductDir_t::Generation() {
  DirectoryState_t& state = DirectoryState();
  std::lock_guard<std::mutex> lock(state.lock);
  return state.generation;
}

std::wstring ProductDir_t::GetDefaultBasemapLocation() {
  // Named without creating it: reading the directory changes nothing on disk.
  std::string dataDirs;
  if (const char* dirs = std::getenv("XDG_DATA_DIRS"); dirs != nullptr) dataDirs = dirs;
  // Without a colon, find gives npos and the whole text is taken. From "/opt/share:/usr/share" the
  // first part is "/opt/share"; an unset variable or a leading colon leaves it empty and the
  // fallback applies.
  std::string first = dataDirs.substr(0, dataDirs.find(':'));
  if (first.empty()) first = "/usr/local/share";
  if (first.back() != '/') first += '/';
  return glo::FromUtf8(first) + L"KORVEX/Basemap/";
}

// lower_bound gives the first entry not below the key, which may be a different product, hence the
// second comparison.
const Product_t& ProductDir_t::Find(ProductId_t key) const {
  const auto it = std::lower_bound(m_entries.begin(), m_entries.end(), key,
                                   [](const Product_t& p, ProductId_t k) { return p.GetId() < k; });
  if (it == m_entries.end() || it->GetId() != key) throw ProductNotFound_t(__FILE__, __LINE__, key);
  return *it;
}

bool ProductDir_t::HasProduct(ProductId_t key) const {
  const auto it = std::lower_bound(m_entries.begin(), m_entries.end(), key,
                                   [](const Product_t& p, ProductId_t k) { return p.GetId() < k; });
  return it != m_entries.end() && it->GetId() == key;
}

// Null for an unknown family, where GetFamily throws; the pointer is into this directory.
const Family_t* ProductDir_t::FindFamily(FamilyId_t family) const {
  const auto it = m_families.find(family);
  return it == m_families.end() ? nullptr : &it->second;
}

const Family_t& ProductDir_t::GetFamily(FamilyId_t family) const {
  if (const Family_t* f = FindFamily(family)) return *f;
  throw ProductNotFound_t(__FILE__, __LINE__, family);
}

// The family is the high half of the id and the entries are sorted, so this is the family's
// product with the lowest id. The empty product is skipped because its id would read as family 0.
std::vector<Product_t>::const_iterator ProductDir_t::FindByFamily(FamilyId_t family) const {
  return std::find_if(m_entries.begin(), m_entries.end(),
                      [family](const Product_t& p) { return !p.IsEmpty() && p.GetFamilyId() == family; });
}

const Product_t& ProductDir_t::GetProduct(FamilyId_t family) const {
  const auto it = FindByFamily(family);
  if (it == m_entries.end()) throw ProductNotFound_t(__FILE__, __LINE__, family);
  return *it;
}

void ProductDir_t::GetOutdatedProducts(std::vector<const Product_t*>& outdated) const {
  GetOutdatedProducts(outdated, glo::Time_t(), Registry_t::Instance());
}

// The results point into this directory's entries, and whatever the vector held before is
// discarded.
void ProductDir_t::GetOutdatedProducts(std::vector<const Product_t*>& outdated, const glo::Time_t& now,
                                       const Registry_t& registry) const {
  outdated.clear();
  for (const Product_t& p : m_entries) {
    if (p.IsEmpty()) continue;
    // "Remind Me Later" stores a date: until then the product's age does not count.
    if (const auto remind = registry.GetReminderDate(p.GetId()); remind.IsSet()) {
      if (now.GetSeconds() > remind.Get().GetSeconds()) outdated.push_back(&p);
      continue;
    }
    const std::uint32_t date = p.GetRecord().dataDate;
    // An unknown date, 0, never makes a product outdated. The signed 64-bit difference goes
    // negative for a date in the future instead of wrapping. An age of exactly 31536000 seconds,
    // 365 days, is still current.
    if (date != 0 && std::int64_t(now.GetSeconds()) - std::int64_t(date) > kSecondsPerYear) outdated.push_back(&p);
  }
}

}  // namespace tdb
