#include "map/tiles/MAP_TileSource.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <system_error>
#include <tuple>
#include <vector>

#include "glo/GLO_StringConv.h"
#include "tdb/TDB_Product.h"
#include "tdb/TDB_ProductDir.h"
#include "win/WIN_AppMetaData.h"
#include "win/WIN_Path.h"

namespace map {

namespace {

// Files of a product folder looked at, at most: a product of more is
// named by these and by its other identity alone.
constexpr std::size_t kTileSourceMaxFiles = 200000;

// 64-bit FNV-1a over the bytes given.
class SourceHash_t {
 public:
  void Add(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
      m_value ^= bytes[i];
      m_value *= 0x100000001B3ull;
    }
  }
  void Add(std::uint64_t v) {
    unsigned char bytes[8];
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(v >> (8 * i));
    Add(bytes, sizeof bytes);
  }
  // Its length first, so that no two lists of texts run together alike.
  void Add(const std::string& text) {
    Add(std::uint64_t(text.size()));
    Add(text.data(), text.size());
  }
  void Add(const std::wstring& text) { Add(glo::ToUtf8(text)); }
  std::uint64_t Get() const { return m_value; }

 private:
  std::uint64_t m_value = 0xCBF29CE484222325ull;
};

// A file's path and what changes when it is written, replaced or moved;
// a missing file counts as that.
void AddFile(SourceHash_t& hash, const std::string& path) {
  hash.Add(path);
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    hash.Add(std::uint64_t(0));
    return;
  }
  hash.Add(std::uint64_t(1));
  hash.Add(std::uint64_t(st.st_size));
  hash.Add(std::uint64_t(st.st_mtim.tv_sec));
  hash.Add(std::uint64_t(st.st_mtim.tv_nsec));
  hash.Add(std::uint64_t(st.st_ctim.tv_sec));
  hash.Add(std::uint64_t(st.st_ctim.tv_nsec));
  hash.Add(std::uint64_t(st.st_ino));
  hash.Add(std::uint64_t(st.st_dev));
}

// The regular files of the folder and of the folders in it, in name order;
// links to folders are not followed.
std::vector<std::string> FolderFiles(const std::string& folder) {
  std::vector<std::string> files;
  std::error_code error;
  std::filesystem::recursive_directory_iterator it(folder, std::filesystem::directory_options::skip_permission_denied,
                                                   error);
  if (error) return files;
  const std::filesystem::recursive_directory_iterator end;
  while (it != end && files.size() < kTileSourceMaxFiles) {
    std::error_code kind;
    if (it->is_regular_file(kind)) files.push_back(it->path().string());
    if (it.depth() >= 1) it.disable_recursion_pending();
    it.increment(error);
    if (error) break;
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

std::uint64_t ComputeProgramSource() {
  SourceHash_t hash;
  const win::AppMetaData_t& app = win::GetAppMetaData();
  hash.Add(app.GetProductName());
  hash.Add(app.GetVersionText());
  const glo::Optional_t<std::wstring> revision = app.GetRevisionText();
  hash.Add(revision.IsSet() ? revision.Get() : std::wstring());
  hash.Add(app.GetBuildDateText());
  hash.Add(app.GetBuildTimeText());
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) AddFile(hash, program.string());
  return hash.Get();
}

std::uint64_t ComputeProductSource(const tdb::Product_t& product) {
  SourceHash_t hash;
  const tdb::ProductRecord_t& record = product.GetRecord();
  hash.Add(std::uint64_t(record.key));
  hash.Add(record.name);
  hash.Add(std::uint64_t(record.version));
  hash.Add(std::uint64_t(record.storageKind));
  if (!record.folder.empty()) {
    const std::string folder = win::ToSystemPath(record.folder);
    hash.Add(folder);
    const std::vector<std::string> files = FolderFiles(folder);
    hash.Add(std::uint64_t(files.size()));
    for (const std::string& file : files) AddFile(hash, file);
  }
  if (!record.basemap.empty()) AddFile(hash, win::ToSystemPath(record.basemap));
  if (record.typeFile.IsSet() && !record.typeFile.Get().empty()) AddFile(hash, win::ToSystemPath(record.typeFile.Get()));
  return hash.Get();
}

std::uint64_t GetTileSource(const tdb::Product_t& product) {
  using Key_t = std::tuple<std::uint32_t, std::wstring, std::wstring, std::uint64_t>;
  static std::mutex lock;
  static std::map<Key_t, std::uint64_t> known;
  static std::uint64_t program = 0;
  const tdb::ProductRecord_t& record = product.GetRecord();
  const Key_t key(record.key, record.folder, record.basemap, tdb::ProductDir_t::Generation());
  std::lock_guard<std::mutex> guard(lock);
  if (const auto found = known.find(key); found != known.end()) return found->second;
  if (program == 0) program = ComputeProgramSource();
  SourceHash_t hash;
  hash.Add(program);
  hash.Add(ComputeProductSource(product));
  // 0 is the source of a descriptor that names none.
  const std::uint64_t source = hash.Get() == 0 ? 1 : hash.Get();
  known.emplace(key, source);
  return source;
}

}  // namespace map
