/*
 * Turns map data codes into colours and icon numbers through tables built once, inside the
 * function that returns each. Point and navaid icons take two lookups, type and then subtype, with
 * a default at both levels; symbol codes and colours take one. GetPointImageIndex joins the icon
 * sources in a fixed order: the image list, a special case of type 257, the symbol code, the
 * product's own icons and finally the general point table. A 0 from the symbol or product step
 * means that the next source is asked.
 */
#include "map/render/MAP_MapColourTables.h"

#include <map>
#include <utility>
#include <vector>

#include "glo/GLO_LookupTable.h"
#include "map/features/MAP_PointIconFacts.h"
#include "map/render/MAP_ImageList.h"

namespace map {

namespace {

using SubtypeTable_t = glo::LookupTable_t<std::uint8_t, std::int32_t>;
using PointTable_t = glo::LookupTable_t<std::uint16_t, SubtypeTable_t>;

constexpr std::uint32_t kUnknownMapColour = 0xFF000000u;

const std::map<std::uint8_t, std::uint32_t>& MapColourTable() {
  static const std::map<std::uint8_t, std::uint32_t> table = [] {
    static const std::pair<std::uint8_t, std::uint32_t> kPairs[] = {
        {0, 0xFFC8C8C8u},  {1, 0xFF0090FCu},  {2, 0xFF00C800u},  {3, 0xFFA0F0FCu},  {4, 0xFFFC3840u},
        {5, 0xFFE400E4u},  {6, 0xFFFCDC00u},  {7, 0xFFFC6800u},  {8, 0xFF000000u},  {9, 0xFF78E4FCu},
        {10, 0xFF784400u}, {11, 0xFFC8FCFCu}, {12, 0xFFC0F0BCu}, {13, 0xFFFCB4FCu}, {14, 0xFFDCD494u},
        {15, 0xFFFFFFFFu}, {16, 0xFF000000u}, {17, 0xFF0000FFu}, {18, 0xFF0000FFu}, {19, 0xFF0000FFu},
        {20, 0xFFFFFFFFu}};
    std::map<std::uint8_t, std::uint32_t> built;
    for (const auto& pair : kPairs) built.insert(pair);
    return built;
  }();
  return table;
}

// One row of a point table: a type, its default and its subtype pairs.
struct PointRow_t {
  std::uint16_t type;
  // The icon for a subtype that has no pair of its own.
  std::int32_t defaultIcon;
  std::vector<std::pair<std::uint8_t, std::int32_t>> subtypes;
};

// Nests one subtype table per row inside a table keyed by type. A type without a row gets an empty
// subtype table whose default is 1, so it gives icon 1 whatever its subtype, not 0.
PointTable_t BuildPointTable(const std::vector<PointRow_t>& rows) {
  std::vector<PointTable_t::Pair_t> pairs;
  pairs.reserve(rows.size());
  for (const PointRow_t& row : rows) pairs.emplace_back(row.type, SubtypeTable_t(row.defaultIcon, row.subtypes));
  return PointTable_t(SubtypeTable_t(1, {}), std::move(pairs));
}

// Rows for several types that share default and subtypes.
void AddPointRows(std::vector<PointRow_t>& rows, std::initializer_list<std::uint16_t> types, std::int32_t defaultIcon,
                  const std::vector<std::pair<std::uint8_t, std::int32_t>>& subtypes = {}) {
  for (std::uint16_t type : types) rows.push_back({type, defaultIcon, subtypes});
}

// Subtypes first to last all giving one icon.
void AddSubtypeRange(std::vector<std::pair<std::uint8_t, std::int32_t>>& subtypes, int first, int last,
                     std::int32_t icon) {
  // The counter is an int, so a last of 255 still ends the loop; an 8-bit counter would wrap to 0
  // and run on.
  for (int s = first; s <= last; ++s) subtypes.emplace_back(std::uint8_t(s), icon);
}

const PointTable_t& PointIconTable() {
  static const PointTable_t table = [] {
    std::vector<PointRow_t> rows;
    std::vector<std::pair<std::uint8_t, std::int32_t>> cities;
    // Subtypes 1 to 22 give icons 41 to 62. Subtype 0 and those above 22 get the row's default,
    // 47, which is also what subtype 7 gives.
    for (int s = 1; s <= 22; ++s) cities.emplace_back(std::uint8_t(s), 40 + s);
    AddPointRows(rows, {22, 23, 24, 25, 26, 27}, 47, cities);
    AddPointRows(rows, {18}, 135);
    // These types are listed so that they give 0; left out, they would give the unlisted type's
    // icon 1.
    AddPointRows(rows, {20, 21, 30, 31, 40, 261, 262}, 0);
    AddPointRows(rows, {28}, 69, {{0, 69}, {1, 65}, {2, 66}, {3, 67}, {4, 72}, {5, 68}, {6, 68}, {7, 69},
                                  {8, 73}, {9, 70}, {10, 71}});
    AddPointRows(rows, {29}, 80);
    AddPointRows(rows, {32, 33, 35, 38, 39}, 64);
    AddPointRows(rows, {34}, 33);
    AddPointRows(rows, {36}, 74);
    AddPointRows(rows, {37}, 75);
    AddPointRows(rows, {41, 49, 101}, 76);
    // Gaps in a subtype list are filled by the row's default: subtype 9 of type 44 has no pair and
    // gives 76.
    AddPointRows(rows, {44, 269}, 76, {{1, 9}, {2, 18}, {3, 24}, {4, 144}, {5, 21}, {6, 5}, {7, 23}, {8, 145},
                                       {10, 151}, {17, 18}, {18, 144}, {19, 145}, {20, 21}, {21, 21}, {22, 145}});
    AddPointRows(rows, {45, 270}, 76, {{1, 13}, {2, 6}, {3, 17}, {5, 32}, {7, 146}, {10, 147}, {12, 6}, {13, 6},
                                       {14, 6}, {15, 6}, {16, 17}, {17, 13}, {18, 32}, {19, 147}});
    AddPointRows(rows, {47, 272}, 76, {{1, 14}, {2, 11}, {3, 10}, {4, 8}, {5, 20}, {6, 12}, {7, 149}, {8, 26},
                                       {9, 2}, {10, 150}, {11, 34}, {12, 33}, {15, 79}, {22, 137}, {28, 33},
                                       {29, 12}, {30, 12}});
    AddPointRows(rows, {311}, 76, {{1, 26}, {6, 34}, {7, 34}});
    AddPointRows(rows, {48, 273}, 76, {{2, 4}, {3, 148}});
    AddPointRows(rows, {42, 69, 267, 309, 310}, 15);
    AddPointRows(rows, {43, 268}, 16, {{3, 3}, {5, 3}, {6, 3}, {7, 147}});
    AddPointRows(rows, {46, 271}, 7, {{1, 22}, {5, 19}});
    const std::pair<std::uint16_t, std::int32_t> kPlain[] = {
        {64, 32}, {65, 31}, {66, 39}, {67, 2},  {68, 14}, {70, 6},  {71, 27}, {72, 3},  {73, 5},  {74, 25},
        {75, 4},  {76, 63}, {77, 34}, {78, 33}, {79, 37}, {80, 30}, {81, 35}, {82, 36}, {83, 38}, {84, 40},
        {85, 28}, {87, 29}, {93, 45}, {94, 44}, {257, 114}, {264, 113}};
    for (const auto& [type, icon] : kPlain) AddPointRows(rows, {type}, icon);
    AddPointRows(rows, {89}, 8, {{4, 81}});
    AddPointRows(rows, {100}, 76, {{14, 5}});
    AddPointRows(rows, {102}, 76, {{22, 143}});
    std::vector<std::pair<std::uint8_t, std::int32_t>> lights;
    // Subtypes 0 to 5 repeat the row's default, 88, which also answers for subtypes above 24.
    AddSubtypeRange(lights, 0, 5, 88);
    lights.insert(lights.end(), {{6, 83}, {7, 98}, {8, 88}, {9, 90}, {10, 93}, {11, 88}, {12, 100}, {13, 95}});
    AddSubtypeRange(lights, 14, 18, 83);
    lights.insert(lights.end(), {{19, 85}, {20, 86}, {21, 83}, {22, 95}, {23, 92}, {24, 97}});
    AddPointRows(rows, {258}, 88, lights);
    // A pair with icon 0 is not the same as no pair: subtype 1 gives 0 here, while subtype 3,
    // which is absent, gives 87.
    AddPointRows(rows, {259}, 87, {{1, 0}, {2, 0}, {4, 110}, {6, 111}, {10, 120}, {12, 141}, {13, 142}});
    AddPointRows(rows, {260}, 129, {{1, 129}, {2, 133}, {3, 104}, {4, 132}, {5, 107}, {6, 102}, {7, 105},
                                    {8, 131}, {9, 112}, {10, 130}, {11, 122}, {12, 103}, {13, 130}, {14, 136}});
    AddPointRows(rows, {263}, 1, {{1, 109}, {2, 125}, {3, 134}, {4, 124}, {5, 121}, {6, 123}, {7, 126},
                                  {8, 127}, {9, 82}, {10, 128}, {11, 106}, {12, 108}});
    AddPointRows(rows, {265}, 1, {{2, 77}, {3, 78}});
    AddPointRows(rows, {315}, 1, {{0, 0}, {1, 0}});
    return BuildPointTable(rows);
  }();
  return table;
}

// The two navaid tables differ only in the light subtypes of type 258.
PointTable_t BuildNavaidTable(bool alternate) {
  std::vector<std::pair<std::uint8_t, std::int32_t>> navaids;
  AddSubtypeRange(navaids, 0, 10, 269);
  // The icon of the lights without one of their own: subtypes 0 to 5, 8 and 10 to 12. It does not
  // replace the row's default, which is 274 in both tables and answers for subtypes above 24.
  const std::int32_t plain = alternate ? 152 : 274;
  std::vector<std::pair<std::uint8_t, std::int32_t>> lights;
  AddSubtypeRange(lights, 0, 5, plain);
  lights.insert(lights.end(), {{6, 270}, {7, 271}, {8, plain}, {9, 288}});
  AddSubtypeRange(lights, 10, 12, plain);
  lights.emplace_back(13, 275);
  AddSubtypeRange(lights, 14, 18, 270);
  // Subtypes 19, 20 and 22 depend on the table as well: 19 gives 270 in the alternate table and
  // 272 in the other.
  lights.insert(lights.end(), {{19, alternate ? 270 : 272}, {20, alternate ? 270 : 273}, {21, 270},
                               {22, alternate ? 160 : 276}, {23, 92}, {24, 97}});
  std::vector<PointRow_t> rows;
  // The pairs for subtypes 0 to 10 equal the default, so type 257 gives 269 for every subtype.
  rows.push_back({257, 269, navaids});
  rows.push_back({258, 274, lights});
  return BuildPointTable(rows);
}

const PointTable_t& NavaidTableB() {
  static const PointTable_t table = BuildNavaidTable(false);
  return table;
}

// PreloadPointTables does not build this table, so its cost falls on the first alternate lookup.
// Threads that arrive together wait for a single initialisation, as the language guarantees for
// local statics.
const PointTable_t& NavaidTableA() {
  static const PointTable_t table = BuildNavaidTable(true);
  return table;
}

const glo::LookupTable_t<std::uint32_t, std::int32_t>& SymbolTable() {
  static const glo::LookupTable_t<std::uint32_t, std::int32_t> table = [] {
    // Icons of the symbol codes 0 to 128; 96 and 97 (-1 here) are not listed.
    static const std::int32_t kIcons[129] = {
        165, 166, 214, 191, 173, 197, 205, 0,   245, 0,   275, 242, 257, 233, 169, 4,   261, 204, 186, 235,
        216, 233, 248, 177, 264, 250, 175, 185, 194, 209, 222, 262, 244, 201, 187, 227, 225, 181, 200, 193,
        206, 0,   253, 217, 282, 285, 281, 254, 231, 133, 133, 277, 104, 247, 260, 4,   229, 263, 212, 198,
        249, 218, 241, 236, 267, 240, 213, 180, 179, 178, 199, 171, 172, 239, 246, 238, 234, 234, 183, 228,
        234, 262, 170, 188, 251, 0,   234, 0,   286, 259, 211, 252, 224, 287, 195, 244, -1,  -1,  215, 233,
        169, 174, 184, 255, 255, 255, 255, 223, 175, 182, 210, 189, 175, 175, 264, 223, 0,   163, 265, 219,
        219, 0,   202, 104, 104, 0,   247, 267, 275};
    std::vector<std::pair<std::uint32_t, std::int32_t>> pairs;
    // The position in the array is the symbol code, so an icon must not be added or removed in the
    // middle. Zeros are stored and unlisted codes default to 0, so codes 7, 96 and 200 all give 0
    // and look alike to the caller.
    for (std::uint32_t code = 0; code < 129; ++code)
      if (kIcons[code] >= 0) pairs.emplace_back(code, kIcons[code]);
    return glo::LookupTable_t<std::uint32_t, std::int32_t>(0, std::move(pairs));
  }();
  return table;
}

std::int32_t FindPointIcon(const PointTable_t& table, std::uint16_t type, std::uint8_t subtype) {
  // No check is needed between the two lookups, because an unknown type still yields a subtype
  // table to search.
  return table.Find(type).Find(subtype);
}

// Icons that maps of product codes 29 and 31 draw differently; 0: none.
std::int32_t SpecialProductIcon(std::uint16_t type, std::uint8_t subtype) {
  switch (type) {
    case 18:
      return 221;
    case 29:
      // Subtypes 0 to 8 are all covered by these two tests. From 9 up the answer is 0, and
      // GetPointImageIndex goes on to the general table, which gives 80 for type 29.
      if (subtype <= 3 || subtype == 6) return 256;
      if (subtype == 4 || subtype == 5 || subtype == 7 || subtype == 8) return 190;
      return 0;
    case 263:
      // Subtype 3 gives 268 here but 134 in the general table; subtype 13 gives 230 here and the
      // default 1 there.
      return subtype == 3 ? 268 : (subtype == 13 ? 230 : 0);
    case 264:
      return 220;
    default:
      return 0;
  }
}

}  // namespace

gdi::Color_t GetMapColour(std::uint8_t code) {
  const auto& table = MapColourTable();
  const auto found = table.find(code);
  // The table is searched with find because it is shared and const; an unknown code is answered
  // without being added.
  return found == table.end() ? gdi::Color_t(kUnknownMapColour) : gdi::Color_t(found->second);
}

void PreloadMapColours() { (void)MapColourTable(); }

gdi::Color_t ColourWithAlpha(std::uint8_t alpha, const gdi::Color_t& colour) { return gdi::Color_t(colour, alpha); }

std::int32_t LookupPointStyle(std::uint16_t type, std::uint8_t subtype) {
  return FindPointIcon(PointIconTable(), type, subtype);
}

std::int32_t LookupNavaidIcon(std::uint16_t type, std::uint8_t subtype) {
  return FindPointIcon(NavaidTableB(), type, subtype);
}

std::int32_t LookupNavaidIconAlternate(std::uint16_t type, std::uint8_t subtype) {
  return FindPointIcon(NavaidTableA(), type, subtype);
}

std::int32_t LookupSymbolIcon(std::uint32_t symbolCode) { return SymbolTable().Find(symbolCode); }

void PreloadPointTables() {
  (void)PointIconTable();
  (void)SymbolTable();
  (void)NavaidTableB();
}

// The order of the steps decides which source wins, so moving one changes the icons of points that
// several sources know. The result can still be 0, since the general table holds zeros.
std::int32_t GetPointImageIndex(const PointIconFacts_t& point, ImageList_t& list) {
  if (const auto composed = list.GetComposedIcon(point)) return *composed;
  // Both ways out of this block return, so such a point never reaches its symbol code or product
  // code.
  if (point.type == 257 && point.detailKind == 7) {
    if (point.detailFlags != 0) return 117;
    static const std::int32_t kShapeIcons[] = {1, 115, 116, 117, 118, 119, 138, 139, 140};
    // Any detail flag has already given 117 whatever the shape. Otherwise shape 5 gives 119, and
    // the bound keeps shapes of 9 and more from reading past the array's nine entries.
    return point.detailShape < 9 ? kShapeIcons[point.detailShape] : 1;
  }
  if (point.symbolCode) {
    const std::int32_t icon = LookupSymbolIcon(*point.symbolCode);
    // A symbol code without an icon does not end the search; the point is then judged by product,
    // type and subtype.
    if (icon != 0) return icon;
  }
  if (point.productCode == 29 || point.productCode == 31) {
    const std::int32_t icon = SpecialProductIcon(point.type, point.subtype);
    if (icon != 0) return icon;
  }
  return LookupPointStyle(point.type, point.subtype);
}

}  // namespace map
