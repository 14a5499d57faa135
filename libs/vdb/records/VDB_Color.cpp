#include "vdb/records/VDB_Color.h"

#include "glo/GLO_Exception.h"
#include "win/WIN_ResourceString.h"

namespace vdb {

namespace {
struct Row_t {
  std::int32_t color;
  unsigned stringId;
  Color_t::Rgb_t rgb;
};

// "Default" and "Dark Gray" share their screen colour; "Transparent" is drawn
// black where a swatch needs some colour.
constexpr Row_t kRows[] = {
    {Color_t::kDefault, 4700, {96, 96, 96}},      {Color_t::kBlack, 4701, {0, 0, 0}},
    {Color_t::kDarkRed, 4702, {96, 0, 0}},        {Color_t::kDarkGreen, 4703, {0, 96, 0}},
    {Color_t::kDarkYellow, 4704, {128, 128, 0}},  {Color_t::kDarkBlue, 4705, {0, 0, 96}},
    {Color_t::kDarkMagenta, 4706, {96, 0, 96}},   {Color_t::kDarkCyan, 4707, {0, 128, 128}},
    {Color_t::kLightGray, 4708, {192, 192, 192}}, {Color_t::kDarkGray, 4709, {96, 96, 96}},
    {Color_t::kRed, 4710, {255, 0, 0}},           {Color_t::kGreen, 4711, {0, 255, 0}},
    {Color_t::kYellow, 4712, {240, 240, 0}},      {Color_t::kBlue, 4713, {64, 64, 255}},
    {Color_t::kMagenta, 4714, {254, 1, 254}},     {Color_t::kCyan, 4715, {0, 255, 255}},
    {Color_t::kWhite, 4716, {255, 255, 255}},     {Color_t::kTransparent, 7509, {0, 0, 0}},
};
}  // namespace

Color_t::Rgb_t Color_t::GetRgb(std::int32_t color) {
  // The screen colours need no names, so this does not load the table.
  for (const Row_t& row : kRows)
    if (row.color == color) return row.rgb;
  throw glo::OutOfRange_t("VDB_Color", 85);
}

const std::map<std::int32_t, ColorEntry_t>& GetColorTable() {
  static const std::map<std::int32_t, ColorEntry_t> table = [] {
    std::map<std::int32_t, ColorEntry_t> m;
    for (const Row_t& row : kRows)
      m.emplace(row.color, ColorEntry_t{win::ResourceString_t(row.stringId, "VDB_Color", 23).Get(), row.rgb});
    return m;
  }();
  return table;
}

}  // namespace vdb
