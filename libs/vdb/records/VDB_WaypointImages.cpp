/*
 * Loads the waypoint symbol pictures into one image list per thread and translates between symbol
 * codes and image indexes. Built-in pictures are added first, so their index equals their code;
 * pictures from the user's folder follow, and m_customSymbols pairs their codes, from 500 up, with
 * the indexes they got. ForCurrentThread makes a thread's list on first request and keeps it in a
 * locked map until ClearAll. GetSymbolGroups sorts the symbols into named groups and takes the
 * custom group from the list it is given.
 */
#include "vdb/records/VDB_WaypointImages.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

#include "gdi/GDI_ImageCodec.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "vdb/records/VDB_Waypoint.h"
#include "vdres/CustomResources_waypointsymbols.h"
#include "win/WIN_Folders.h"
#include "win/WIN_ResourceString.h"

namespace vdb {

namespace {
constexpr unsigned kCustomFolderString = 7645;
constexpr unsigned kCustomSymbolString = 7646;

gdi::DibSection_t LoadResourcePicture(int resourceId) {
  // The pictures are compiled into this library; the first load makes them
  // known to the resource lookup.
  static std::once_flag registered;
  // Lists can be built on several threads; one arriving during the registration waits for its end
  // before looking up a picture.
  std::call_once(registered, vdres::RegisterCustomResources_waypointsymbols);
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

struct Instances_t {
  std::mutex lock;
  std::map<std::thread::id, std::unique_ptr<WaypointImages_t>> byThread;
};

Instances_t& GetInstances() {
  static Instances_t instances;
  return instances;
}
}  // namespace

namespace {
// Symbol names are strings kFirstSymbolNameString + code.
constexpr unsigned kFirstSymbolNameString = 12400;
constexpr unsigned kCustomGroupString = 12312;

struct GroupRow_t {
  unsigned nameString;
  std::vector<int> codes;
};

const std::vector<GroupRow_t>& GroupRows() {
  static const std::vector<GroupRow_t> rows = {
    {12300, {61, 149, 49, 50, 152, 153, 68, 55, 48, 47, 46, 105, 106, 38, 240, 84, 40, 41, 117, 225, 226, 227, 118, 245, 232, 95, 99, 67}},  // Outdoor
    {12301, {57, 234, 244, 236, 238, 248, 242, 235, 243, 237, 233, 241, 246, 239, 247}},  // Hunting
    {12302, {8, 89, 39, 42, 44, 45, 229, 62, 75, 76, 154, 91, 92, 98, 103, 63, 66}},  // Transportation
    {12303, {6, 11, 13, 231, 77, 82, 58, 87, 59, 74, 78, 79, 90, 80, 86, 73, 81, 88}},  // Business
    {12304, {18, 140, 143, 3, 220, 16, 172, 146, 165, 169, 142, 145, 2, 219, 15, 173, 148, 166, 170, 141, 144, 168, 218, 175, 174, 147, 167, 171, 35, 65}},  // Marker
    {12305, {43, 151, 139, 83, 10, 85, 228, 230, 94, 96, 1, 69, 70, 71, 72, 64, 56, 97, 101, 102, 60, 111, 112}},  // Civil
    {12306, {0, 155, 161, 162, 37, 163, 157, 7, 150, 4, 5, 20, 51, 100, 104, 158, 159, 160, 164, 14, 19, 52, 53, 54, 93}},  // Marine
    {12307, {107, 108, 109, 110, 113, 114, 115, 116}},  // Aviation
    {12308, {21, 22, 23, 28, 24, 32, 31, 27, 25, 29, 26, 33, 30, 34, 17, 36, 156, 9, 12}},  // Navigation Aid
    {12309, {119, 120, 121, 122, 123, 124, 125, 126, 127, 128, 129, 130, 131, 132, 133, 134, 135, 136, 137, 138, 221, 222, 223, 224}},  // Contacts
    {12310, {176, 179, 182, 185, 177, 180, 183, 186, 178, 181, 184, 187}},  // Letter
    {12311, {188, 191, 194, 197, 200, 203, 206, 209, 212, 215, 189, 192, 195, 198, 201, 204, 207, 210, 213, 216, 190, 193, 196, 199, 202, 205, 208, 211, 214, 217}},  // Number
  };
  return rows;
}
}  // namespace

const std::vector<SymbolGroup_t>& GetSymbolGroups(WaypointImages_t& images) {
  // Built once, from the images of the first call; later calls return the same groups and do not
  // look at their argument.
  static const std::vector<SymbolGroup_t> groups = [&images] {
    std::vector<SymbolGroup_t> result;
    for (const GroupRow_t& row : GroupRows()) {
      SymbolGroup_t group{win::ResourceString_t(row.nameString, __FILE__, __LINE__).Get(), {}};
      // The order of the codes in the row is kept in the group; code 18, for example, takes its
      // name from string 12418.
      for (int code : row.codes)
        group.entries.push_back(
            {code, win::ResourceString_t(kFirstSymbolNameString + code, __FILE__, __LINE__).Get()});
      result.push_back(std::move(group));
    }
    SymbolGroup_t custom{win::ResourceString_t(kCustomGroupString, __FILE__, __LINE__).Get(), {}};
    images.GetCustomSymbolEntries(custom.entries);
    if (!custom.entries.empty()) result.push_back(std::move(custom));
    return result;
  }();
  return groups;
}

// Drops the last extension and accepts digits only: "007.png" gives 7 and "63.png" gives 63, while
// "64.png", "12.5.png" (stem "12.5") and ".png" (empty stem) give nothing.
std::optional<int> ParseCustomSymbolNumber(const std::wstring& fileName) {
  const std::size_t dot = fileName.find_last_of(L'.');
  const std::wstring stem = dot == std::wstring::npos ? fileName : fileName.substr(0, dot);
  if (stem.empty()) return std::nullopt;
  int n = 0;
  for (wchar_t c : stem) {
    if (c < L'0' || c > L'9') return std::nullopt;
    n = n * 10 + (c - L'0');
    // Leading zeros keep n small; anything beyond 63 is out however long.
    if (n >= WaypointImages_t::kCustomCount) return std::nullopt;
  }
  return n;
}

WaypointImages_t::WaypointImages_t() : WaypointImages_t(LoadResourcePicture, ProgramCustomFolder()) {}

WaypointImages_t::WaypointImages_t(const PictureSource_t& pictures, const std::optional<std::wstring>& customFolder)
    : gdi::ImageList_t(kCellSize, kCellSize) {
  // Must come before any custom picture: GetImageIndex and GetSymbol rely on built-in picture c
  // standing at index c.
  for (int c = 0; c < kBuiltInCount; ++c) Add(pictures(kFirstSymbolResource + c));
  if (customFolder) LoadCustomFolder(pictures, *customFolder);
}

void WaypointImages_t::LoadCustomFolder(const PictureSource_t& pictures, const std::wstring& folder) {
  namespace fs = std::filesystem;
  const fs::path path(glo::ToUtf8(folder));
  std::error_code error;
  // Templates are written only when the folder is missing, so files the user deletes from an
  // existing folder do not come back.
  if (!fs::exists(path, error)) {
    if (!fs::create_directories(path, error)) return;
    const gdi::DibSection_t templatePicture = pictures(kTemplateResource);
    for (int i = 0; i < kTemplateFileCount; ++i) {
      wchar_t name[16];
      // Names start at 000.png, a form ParseCustomSymbolNumber reads back, so the scan below takes
      // in the new templates in the same run.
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
    // Of two files with one number, such as "7.png" and "007.png", the first that loads becomes
    // symbol 507 and the other is skipped. A file that fails to load does not claim its number.
    if (!n || HasCustomSymbol(*n)) continue;
    std::unique_ptr<gdi::DibSection_t> image = gdi::LoadImageFile(glo::FromUtf8(entry.path().string()));
    if (!image) continue;
    Add(*image);
    // The picture just added is the last in the list, hence the count less one.
    AddCustomSymbol(*n, static_cast<int>(GetCount()) - 1);
  }
}

// The list is built under the lock, so other threads wait while one loads its pictures. The map
// holds pointers, so a returned reference survives the insertion of other threads' lists, but it
// ends with ClearAll.
WaypointImages_t& WaypointImages_t::ForCurrentThread() {
  Instances_t& instances = GetInstances();
  std::lock_guard<std::mutex> guard(instances.lock);
  auto& slot = instances.byThread[std::this_thread::get_id()];
  if (!slot) slot = std::make_unique<WaypointImages_t>();
  return *slot;
}

void WaypointImages_t::ClearAll() {
  try {
    Instances_t& instances = GetInstances();
    std::lock_guard<std::mutex> guard(instances.lock);
    instances.byThread.clear();
  } catch (...) {
    // At exit there is nobody left to tell.
  }
}

// Symbol 18 gives index 18 directly and 507 gives the index paired with it; a code without a
// picture, such as a custom one whose file is absent, gets the picture of symbol 18.
int WaypointImages_t::GetImageIndex(int symbol) const {
  if (symbol >= 0 && symbol < kBuiltInCount) return symbol;
  for (const auto& [code, index] : m_customSymbols)
    if (code == symbol) return index;
  return kSymbolWaypoint;
}

// The reverse of GetImageIndex for symbols that have a picture. A code without one does not
// survive the round trip: it comes back as 18.
int WaypointImages_t::GetSymbol(int imageIndex) const {
  if (imageIndex >= 0 && imageIndex < kBuiltInCount) return imageIndex;
  for (const auto& [code, index] : m_customSymbols)
    if (index == imageIndex) return code;
  return kSymbolWaypoint;
}

// Takes the number from the file name, not the symbol code: 7 is looked up as 507.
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
  // Directory order is unspecified, so the pairs are sorted by symbol code here. The lookups
  // search the whole vector, so reordering it does not change their results.
  std::sort(m_customSymbols.begin(), m_customSymbols.end());
  const std::wstring name = win::ResourceString_t(kCustomSymbolString, __FILE__, __LINE__).Get();
  // The entry carries the image index, not the code from 500 up; for built-in entries the two are
  // the same number. All custom entries share one name.
  for (const auto& [code, index] : m_customSymbols) out.push_back({index, name});
}

}  // namespace vdb
