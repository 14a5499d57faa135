#pragma once
// The 24 by 24 pictures of every waypoint symbol and the translation between
// symbol codes and image indexes. Built-in symbols 0 to 248 sit at the index
// of their code; the user's own pictures (symbols 500 to 563, from files
// named by their number in the custom-symbol folder) follow in load order.
// Image lists belong to the thread that made them, so every drawing thread
// has its own instance.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gdi/GDI_DibSection.h"
#include "gdi/GDI_ImageList.h"

namespace vdb {

struct SymbolEntry_t {
  int imageIndex = 0;
  std::wstring name;
  bool operator==(const SymbolEntry_t&) const = default;
};

class WaypointImages_t : public gdi::ImageList_t {
 public:
  static constexpr int kCellSize = 24;
  static constexpr int kBuiltInCount = 249;
  static constexpr int kFirstSymbolResource = 4703;
  static constexpr int kTemplateResource = 4702;
  static constexpr int kCustomCount = 64;
  static constexpr int kTemplateFileCount = 8;

  // The picture of a resource id (built-in symbols and the template).
  using PictureSource_t = std::function<gdi::DibSection_t(int resourceId)>;

  // The program's list: the resource pictures and the folder "Custom
  // Waypoint Symbols" of the program's documents folder (none when the
  // folder cannot be made).
  WaypointImages_t();
  // The same from the given pictures and custom folder (none: built-in
  // symbols only). A folder made just now receives 000.png to 007.png, each
  // the template picture.
  WaypointImages_t(const PictureSource_t& pictures, const std::optional<std::wstring>& customFolder);

  // The calling thread's instance, made on its first request.
  static WaypointImages_t& ForCurrentThread();
  // Deletes every thread's instance (at program exit).
  static void ClearAll();

  // Unknown symbols and indexes give 18 ("Waypoint").
  int GetImageIndex(int symbol) const;
  int GetSymbol(int imageIndex) const;
  // n is the custom number 0 to 63 (a failed check otherwise).
  bool HasCustomSymbol(int n) const;
  void AddCustomSymbol(int n, int imageIndex);
  // One entry (image index, "Custom Symbol") per loaded custom symbol, by
  // symbol code.
  void GetCustomSymbolEntries(std::vector<SymbolEntry_t>& out);

 private:
  void LoadCustomFolder(const PictureSource_t& pictures, const std::wstring& folder);

  // (symbol, image index) of the loaded custom symbols.
  std::vector<std::pair<int, int>> m_customSymbols;
};

struct SymbolGroup_t {
  std::wstring name;
  std::vector<SymbolEntry_t> entries;
};

// The symbol pickers' groups: twelve fixed groups of the 249 built-in
// symbols (image index = code) and, when the images held custom symbols at
// the first call, a "Custom" group of them. Built once per run.
const std::vector<SymbolGroup_t>& GetSymbolGroups(WaypointImages_t& images);

// The custom number of a file name: the name up to its last "." must be a
// non-empty run of decimal digits of value 0 to 63.
std::optional<int> ParseCustomSymbolNumber(const std::wstring& fileName);

}  // namespace vdb
