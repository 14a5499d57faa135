#include "mpl/MPL_CardProductCache.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <system_error>
#include <vector>

#include "bin/BIN_memstream.h"
#include "glo/GLO_StringConv.h"
#include "tdb/TDB_ProductDir.h"
#include "tdb/TDB_ProductImageFiles.h"
#include "win/WIN_Folders.h"
#include "win/WIN_Path.h"

namespace mpl {

namespace {

namespace fs = std::filesystem;

// ".card" in any ASCII case, as the folder listing of the original matched it.
bool IsCardFileName(const std::string& name) {
  static const std::string kExtension = ".card";
  if (name.size() <= kExtension.size()) return false;
  for (std::size_t i = 0; i < kExtension.size(); ++i) {
    char c = name[name.size() - kExtension.size() + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kExtension[i]) return false;
  }
  return true;
}

// The whole file, or nothing when it cannot be read or is too large.
bool ReadCardFileBytes(const fs::path& path, std::vector<std::uint8_t>& bytes) {
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(path, ec);
  if (ec || size > CardProductCache_t::kMaxCardFileBytes) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.resize(static_cast<std::size_t>(size));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<std::uintmax_t>(in.gcount()) == size;
}

struct CardCacheState_t {
  std::mutex lock;
  std::unique_ptr<CardProductCache_t> cache;
  std::unique_ptr<std::wstring> folder;
};

CardCacheState_t& CardCacheState() {
  static CardCacheState_t state;
  return state;
}

// The maps of a cached card product, for the product library's question
// whether a map of a product is present.
bool CachedCardMaps(const tdb::Product_t& product, std::set<std::uint32_t>& maps) {
  const CardProductCache_t& cache = CardProductCache_t::Instance();
  if (!cache.Has(product.GetKey())) return false;
  for (const auto& [mapId, name] : cache.Get(product.GetKey()).GetMapNames()) maps.insert(mapId);
  return true;
}

// Linked in with the cache, so the product library asks it whenever card
// products can be opened at all.
[[maybe_unused]] const bool g_cardMapsSourceSet = (tdb::ProductImageFiles_t::SetCardMapsSource(&CachedCardMaps), true);

}  // namespace

CardProductCache_t::CardProductCache_t(const std::wstring& folder) {
  win::CreateFolder(folder.empty() || folder.back() == L'/' ? folder : folder + L"/");
  std::vector<fs::path> files;
  std::error_code ec;
  fs::directory_iterator it(win::ToSystemPath(folder), ec);
  for (std::size_t n = 0; !ec && it != fs::directory_iterator() && n < (1u << 20); it.increment(ec), ++n) {
    std::error_code kindError;
    if (!it->is_directory(kindError) && IsCardFileName(it->path().filename().string())) files.push_back(it->path());
  }
  std::sort(files.begin(), files.end());
  const std::wstring defaultBasemap = tdb::ProductDir_t::GetDefaultBasemapLocation();
  for (const fs::path& file : files) {
    try {
      std::vector<std::uint8_t> bytes;
      if (!ReadCardFileBytes(file, bytes)) continue;
      bin::imemstream s(bytes.data(), bytes.size());
      auto product = std::make_unique<CardProduct_t>();
      if (!product->Read(s, defaultBasemap)) continue;
      const std::uint32_t key = product->GetProduct().GetKey();
      m_products.emplace(key, std::move(product));
    } catch (const std::exception&) {
      // A file that cannot be read is passed over like a damaged one.
    }
  }
}

CardProductCache_t& CardProductCache_t::Instance() {
  CardCacheState_t& state = CardCacheState();
  std::lock_guard<std::mutex> lock(state.lock);
  if (!state.cache)
    state.cache = std::make_unique<CardProductCache_t>(state.folder ? *state.folder : GetDefaultFolder());
  return *state.cache;
}

void CardProductCache_t::ResetInstance(const std::wstring* folder) {
  CardCacheState_t& state = CardCacheState();
  std::lock_guard<std::mutex> lock(state.lock);
  state.cache.reset();
  state.folder = folder ? std::make_unique<std::wstring>(*folder) : nullptr;
}

std::wstring CardProductCache_t::GetDefaultFolder() { return win::GetAppUserDataFolder(L"CardProductCache"); }

CardProduct_t& CardProductCache_t::Get(std::uint32_t productKey) const {
  const auto it = m_products.find(productKey);
  if (it == m_products.end()) throw tdb::ProductDir_t::ProductNotFound_t(__FILE__, __LINE__, productKey);
  return *it->second;
}

}  // namespace mpl
