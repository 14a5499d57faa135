/*
 * Builds the list of waypoint symbol images, with a separate list for each thread. Built-in
 * pictures are added first, so a built-in symbol number is also its image index; pictures from a
 * folder of numbered files follow. m_customSymbols pairs each custom symbol code with its image
 * index and serves the lookup in both directions, with kSymbolWaypoint as the answer for anything
 * unknown.
 */
#include "vdb/VDB_WaypointImages.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

#include "gdi/GDI_ImageCodec.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "vdb/VDB_Waypoint.h"
#include "win/WIN_Folders.h"
#include "win/WIN_ResourceString.h"

namespace vdb {

namespace {
constexpr unsigned kCustomFolderString = 7645;
constexpr unsigned kCustomSymbolString = 7646;

gdi::DibSection_t LoadResourcePicture(int resourceId) {
  std::unique_ptr<gdi::DibSection_t> image = gdi::LoadResourceImage(resourceId, L"PNG");
  return std::move(*image);
}

std::optional<std::wstring> ProgramCustomFolder() {
  try {
    return win::GetAppDocumentsFolder() + win::ResourceString_t(kCustomFolderString, __FILE__, __LINE__).Get();
  } catch (const std::exception&) {
    // No documents folder: built-in symbols only.
    return std::nullopt;
  }
}

// The lock covers the map, not the lists in it: ForCurrentThread returns a reference that is used
// after the lock is released.
struct Instances_t {
  std::mutex lock;
  std::map<std::thread::id, std::unique_ptr<WaypointImages_t>> byThread;
};

Instances_t& GetInstances() {
  static Instances_t instances;
  return instances;
}
}  // namespace

// Takes the text before the last dot as a decimal number: "007.png" gives 7, while "64.png",
// "a1.png" and "1.2.png" give nothing.
std::optional<int> ParseCustomSymbolNumber(const std::wstring& fileName) {
  const std::size_t dot = fileName.find_last_of(L'.');
  const std::wstring stem = dot == std::wstring::npos ? fileName : fileName.substr(0, dot);
  if (stem.empty()) return std::nullopt;
  int n = 0;
  for (wchar_t c : stem) {
    if (c < L'0' || c > L'9') return std::nullopt;
    // The range test below runs after each digit, so n is at most 63 here and the product cannot
    // overflow.
    n = n * 10 + (c - L'0');
    // Leading zeros keep n small; anything beyond 63 is out however long.
    if (n >= WaypointImages_t::kCustomCount) return std::nullopt;
  }
  return n;
}

WaypointImages_t::WaypointImages_t() : WaypointImages_t(LoadResourcePicture, ProgramCustomFolder()) {}

WaypointImages_t::WaypointImages_t(const PictureSource_t& pictures, const std::optional<std::wstring>& customFolder)
    : gdi::ImageList_t(kCellSize, kCellSize) {
  // These must be added before any custom picture, since GetImageIndex and GetSymbol return
  // built-in numbers unchanged.
  for (int c = 0; c < kBuiltInCount; ++c) Add(pictures(kFirstSymbolResource + c));
  if (customFolder) LoadCustomFolder(pictures, *customFolder);
}

void WaypointImages_t::LoadCustomFolder(const PictureSource_t& pictures, const std::wstring& folder) {
  namespace fs = std::filesystem;
  const fs::path path(glo::ToUtf8(folder));
  std::error_code error;
  // Templates are written only when the folder is missing; an existing folder is left as it is,
  // even if empty. New template files are picked up by the scan below like any others.
  if (!fs::exists(path, error)) {
    if (!fs::create_directories(path, error)) return;
    const gdi::DibSection_t templatePicture = pictures(kTemplateResource);
    for (int i = 0; i < kTemplateFileCount; ++i) {
      wchar_t name[16];
      std::swprintf(name, 16, L"%03d.png", i);
      try {
        gdi::SaveImageFile(templatePicture, folder + L"/" + name, gdi::ContainerFormat_t::kPng);
      } catch (const std::exception&) {
        // A template that cannot be written is one custom symbol less.
      }
    }
  }
  fs::directory_iterator it(path, error);
  if (error) return;
  for (const fs::directory_entry& entry : it) {
    const std::wstring fileName = glo::FromUtf8(entry.path().filename().string());
    const std::optional<int> n = ParseCustomSymbolNumber(fileName);
    // The first file found for a number wins: with "1.png" and "001.png" the second is skipped.
    // Directory order is unspecified, so which one that is can vary.
    if (!n || HasCustomSymbol(*n)) continue;
    std::unique_ptr<gdi::DibSection_t> image = gdi::LoadImageFile(glo::FromUtf8(entry.path().string()));
    if (!image) continue;
    Add(*image);
    // Add has just appended the picture, so its index is the count less one.
    AddCustomSymbol(*n, static_cast<int>(GetCount()) - 1);
  }
}

WaypointImages_t& WaypointImages_t::ForCurrentThread() {
  Instances_t& instances = GetInstances();
  std::lock_guard<std::mutex> guard(instances.lock);
  auto& slot = instances.byThread[std::this_thread::get_id()];
  // The list is built under the lock, so other threads wait meanwhile. If construction throws, the
  // slot stays null and the thread's next call tries again.
  if (!slot) slot = std::make_unique<WaypointImages_t>();
  return *slot;
}

// Destroys the lists of all threads, so references obtained from ForCurrentThread must not be used
// afterwards.
void WaypointImages_t::ClearAll() {
  try {
    Instances_t& instances = GetInstances();
    std::lock_guard<std::mutex> guard(instances.lock);
    instances.byThread.clear();
  } catch (...) {
    // At exit there is nobody left to tell.
  }
}

int WaypointImages_t::GetImageIndex(int symbol) const {
  if (symbol >= 0 && symbol < kBuiltInCount) return symbol;
  for (const auto& [code, index] : m_customSymbols)
    if (code == symbol) return index;
  return kSymbolWaypoint;
}

int WaypointImages_t::GetSymbol(int imageIndex) const {
  if (imageIndex >= 0 && imageIndex < kBuiltInCount) return imageIndex;
  for (const auto& [code, index] : m_customSymbols)
    if (index == imageIndex) return code;
  return kSymbolWaypoint;
}

bool WaypointImages_t::HasCustomSymbol(int n) const {
  glo::Assert(n >= 0 && n < kCustomCount, __FILE__, __LINE__);
  const int symbol = kFirstCustomSymbol + n;
  return std::any_of(m_customSymbols.begin(), m_customSymbols.end(),
                     [&](const std::pair<int, int>& p) { return p.first == symbol; });
}

void WaypointImages_t::AddCustomSymbol(int n, int imageIndex) {
  glo::Assert(n >= 0 && n < kCustomCount, __FILE__, __LINE__);
  m_customSymbols.emplace_back(kFirstCustomSymbol + n, imageIndex);
}

void WaypointImages_t::GetCustomSymbolEntries(std::vector<SymbolEntry_t>& out) {
  out.clear();
  // Pairs sort by code first. This reorders the member itself, which the lookups tolerate because
  // each code keeps its index.
  std::sort(m_customSymbols.begin(), m_customSymbols.end());
  const std::wstring name = win::ResourceString_t(kCustomSymbolString, __FILE__, __LINE__).Get();
  for (const auto& [code, index] : m_customSymbols) out.push_back({index, name});
}

}  // namespace vdb
