/*
 * Converts between a tile descriptor and the path of its file in the cache folder.
 * MakeTileFileName writes the identity fields as blank-separated hexadecimal and ParseTileFileName
 * reads them back in the same order, so a change of field, order or radix has to be made in both.
 */
#include "map/tiles/MAP_TileFiles.h"

#include <cstdio>
#include <sstream>

#include "glo/GLO_Exception.h"
#include "win/WIN_Folders.h"

namespace map {

const std::wstring& GetTileCacheFolder() {
  static const std::wstring folder = win::GetAppUserDataFolder(L"TileCache");
  return folder;
}

const std::wstring& GetTileFileSuffix() {
  static const std::wstring suffix = L".tile";
  return suffix;
}

std::wstring MakeTileFileName(const TileDescriptor_t& descriptor) {
  return MakeTileFileName(GetTileCacheFolder(), descriptor);
}

std::wstring MakeTileFileName(const std::wstring& folder, const TileDescriptor_t& d) {
  const geo::Box_t& box = d.GetBox();
  const bool empty = box.IsEmpty();
  // Going through uint32_t keeps the bit pattern: -1 becomes ffffffff, which s() in the parser
  // turns back into -1.
  auto bits = [](std::int32_t v) { return static_cast<unsigned>(static_cast<std::uint32_t>(v)); };
  // The fields take at most 97 characters, the blanks 11 and the terminator one, 109 in all.
  wchar_t name[180];
  std::swprintf(name, sizeof name / sizeof name[0], L"%08x %x %x %x %x %x %x %x %x %lc %x %016llx", d.GetProduct(),
                d.GetLevel(), bits(d.GetDetail()), bits(empty ? 0 : box.GetNorth()),
                bits(empty ? 0 : box.GetSouth()), bits(empty ? 0 : box.GetEast()), bits(empty ? 0 : box.GetWest()),
                bits(d.GetColumn()), bits(d.GetRow()), static_cast<wint_t>(d.IsDetailed() ? L'd' : L'b'),
                bits(d.GetDisplayMode()), static_cast<unsigned long long>(d.GetSource()));
  return folder + name + GetTileFileSuffix();
}

TileDescriptor_t ParseTileFileName(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L"/\\");
  const std::wstring fileName = slash == std::wstring::npos ? path : path.substr(slash + 1);
  const std::size_t dot = fileName.rfind(L'.');
  const std::wstring stem = dot == std::wstring::npos ? fileName : fileName.substr(0, dot);

  std::wistringstream in(stem);
  in >> std::hex;
  // Read as unsigned because ffffffff does not fit a signed 32-bit value and would fail the
  // stream.
  std::uint32_t f[9] = {};
  for (std::uint32_t& v : f) in >> v;
  wchar_t flag = 0;
  std::uint32_t displayMode = 0;
  unsigned long long source = 0;
  in >> flag >> displayMode >> source;
  auto fail = [&]() { return glo::Exception_t("MAP_TileFactory", 169, L"Invalid tile filename: " + fileName); };
  // Reaching the end of the text with the last field sets only eofbit, so a complete name passes;
  // a missing or oversized field sets failbit.
  if (in.fail() || in.bad()) throw fail();
  auto s = [](std::uint32_t v) { return static_cast<std::int32_t>(v); };
  geo::Box_t box;
  try {
    box = geo::Box_t(s(f[3]), s(f[4]), s(f[5]), s(f[6]));
  } catch (const glo::OutOfRange_t&) {
    throw fail();
  }
  TileDescriptor_t d(f[0], box, s(f[7]), s(f[8]), f[1], flag == L'd', 0.0f, 0.0f, s(f[2]), s(displayMode));
  d.SetSource(static_cast<std::uint64_t>(source));
  return d;
}

}  // namespace map
