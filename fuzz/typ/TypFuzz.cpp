// Opens arbitrary bytes as the TYP file of a family through the access
// layer and reads everything it lists: elements, labels, icons, patterns,
// symbol images and the draw order both ways. Engine failures of a damaged
// file arrive as MdbException_t; nothing else may leave.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "mpl/MDB_pub_typ.h"
#include "mpl/MPL_CustomDrawTypes.h"
#include "mpl/MPL_Exception.h"
#include "mpl/tests/TypExercise.h"
#include "win/WIN_ResourceModule.h"

namespace {

std::filesystem::path TypPath() {
  static const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("fuzz-typ-" + std::to_string(getpid()) + ".TYP");
  return path;
}

void AccessLayer(const mpl::CustomDrawTypes_t& types) {
  const MDB_typ_info_type* typ = &types.GetContext();
  std::vector<mpl::FeatureTypeFilter_t> order;
  try {
    types.GetDrawOrder(true, order);
  } catch (const mpl::MdbException_t&) {
  }
  try {
    types.GetDrawOrder(false, order);
  } catch (const mpl::MdbException_t&) {
  }
  for (std::uint32_t key : mpltest::TypIndexKeys(typ, typ->point_index_offset, typ->point_index_count)) {
    try {
      mpl::PointIcon_t icon;
      types.GetPointType(static_cast<std::uint16_t>(key >> 8), key & 0xFF, icon.element);
      std::vector<std::uint32_t> pixels;
      if (icon.HasValue()) types.DecodeIcon(icon, pixels);
      char text[32];
      if (icon.element.IsSet()) types.GetLabel(icon.element.Get().label, text, sizeof text);
    } catch (const mpl::MdbException_t&) {
    }
  }
  for (std::uint32_t key : mpltest::TypIndexKeys(typ, typ->area_index_offset, typ->area_index_count)) {
    try {
      MDB_typ_area_info_type area{};
      std::vector<std::uint32_t> pixels;
      if (types.GetAreaType(static_cast<std::uint16_t>(key >> 8), key & 0xFF, area)) mpl::GetAreaPattern(area, pixels);
    } catch (const mpl::MdbException_t&) {
    }
  }
  for (std::uint32_t key : mpltest::TypIndexKeys(typ, typ->line_index_offset, typ->line_index_count)) {
    try {
      MDB_typ_line_info_type line{};
      std::vector<std::uint32_t> pixels;
      if (types.GetLineType(static_cast<std::uint16_t>(key >> 8), key & 0xFF, line)) mpl::GetLinePattern(line, pixels);
    } catch (const mpl::MdbException_t&) {
    }
  }
}

}  // namespace

// As the program's start-up does: the label language comes from the
// compiled-in string table.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  win::SetResourceModule(nullptr);
  // Made before the handler is registered, so it is still there when it runs.
  TypPath();
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove(TypPath(), ignored);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  {
    std::ofstream out(TypPath(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  mpl::CustomDrawTypes_t types;
  try {
    types.Open(TypPath().wstring());
  } catch (const mpl::MdbException_t&) {
    return 0;
  }
  mpltest::ExerciseTypFile(&types.GetContext());
  AccessLayer(types);
  return 0;
}
