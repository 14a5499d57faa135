#include "map/style/MAP_ColorReplacementTable.h"

#include <map>

#include "glo/GLO_Exception.h"

namespace map {

// The colours of the two tables, by letter, so each row reads as its colours.
namespace replacement_colours {
constexpr std::uint32_t R = 0xFFFF0000u;  // red
constexpr std::uint32_t G = 0xFF00C800u;  // green
constexpr std::uint32_t Y = 0xFFFFFF00u;  // yellow
constexpr std::uint32_t W = 0xFFFFFFFFu;  // white
constexpr std::uint32_t K = 0xFF000000u;  // black
constexpr std::uint32_t O = 0xFFFF8000u;  // orange
constexpr std::uint32_t B = 0xFF0000FFu;  // blue
constexpr std::uint32_t S = 0xFFC0C0C0u;  // silver
}  // namespace replacement_colours

namespace {

const std::map<std::uint8_t, ColorReplacementTable_t::Colors_t>& SingleColourTable() {
  static const std::map<std::uint8_t, ColorReplacementTable_t::Colors_t> table = [] {
    using namespace replacement_colours;
    static const std::uint32_t kColours[9][3] = {
        {0, 0, 0}, {R, K, W}, {G, K, W}, {W, K, W}, {B, K, W}, {Y, K, W}, {0xFF8040C0u, K, W},
        {0xFFC09040u, K, W}, {O, K, W}};
    std::map<std::uint8_t, ColorReplacementTable_t::Colors_t> built;
    for (std::uint8_t code = 0; code < 9; ++code)
      built[code] = {kColours[code][0], kColours[code][1], kColours[code][2]};
    return built;
  }();
  return table;
}

const std::map<std::uint8_t, ColorReplacementTable_t::PatternColors_t>& PatternTable() {
  static const std::map<std::uint8_t, ColorReplacementTable_t::PatternColors_t> table = [] {
    using namespace replacement_colours;
    static const std::uint32_t kPatterns[48][4] = {
        {W, W, W, W}, {R, R, R, R}, {G, G, G, G}, {Y, Y, Y, Y}, {W, W, W, W}, {K, K, K, K}, {K, K, Y, Y},
        {W, W, R, R}, {K, K, R, R}, {W, W, G, G}, {R, R, Y, Y}, {R, R, G, G}, {O, O, O, O}, {K, Y, Y, K},
        {Y, Y, K, K}, {Y, K, K, Y}, {R, R, W, W}, {G, R, R, G}, {R, G, G, R}, {K, R, R, K}, {Y, K, K, Y},
        {G, G, R, R}, {K, K, W, W}, {W, W, O, O}, {O, O, W, W}, {G, G, W, W}, {W, W, W, W}, {O, O, K, K},
        {B, B, B, B}, {B, B, W, W}, {R, Y, Y, R}, {R, O, O, R}, {Y, Y, R, R}, {W, G, G, W}, {R, W, W, R},
        {G, W, W, G}, {W, W, K, K}, {W, R, R, W}, {K, K, O, O}, {R, R, K, K}, {G, G, Y, Y}, {K, K, G, G},
        {K, W, W, K}, {W, K, K, W}, {Y, Y, W, W}, {R, G, G, Y}, {S, S, S, S}, {O, O, Y, Y}};
    std::map<std::uint8_t, ColorReplacementTable_t::PatternColors_t> built;
    for (std::uint8_t code = 0; code < 48; ++code)
      built[code] = {kPatterns[code][0], kPatterns[code][1], kPatterns[code][2], kPatterns[code][3]};
    return built;
  }();
  return table;
}

}  // namespace

ColorReplacementTable_t& ColorReplacementTable_t::Instance() {
  static ColorReplacementTable_t instance;
  return instance;
}

const ColorReplacementTable_t::Colors_t& ColorReplacementTable_t::GetColors(std::uint8_t code) const {
  const auto& table = SingleColourTable();
  const auto found = table.find(code);
  if (found == table.end()) throw glo::Exception_t(__FILE__, __LINE__);
  return found->second;
}

const ColorReplacementTable_t::PatternColors_t& ColorReplacementTable_t::GetPatternColors(std::uint8_t code) const {
  const auto& table = PatternTable();
  const auto found = table.find(code);
  if (found == table.end()) throw glo::Exception_t(__FILE__, __LINE__);
  return found->second;
}

}  // namespace map
