/*
 * Maps the type and subtype of areas, points and lines to category numbers through three hash-like
 * tables of packed keys. Each table is filled on the first call of its getter and then shared,
 * unchanged, by later callers. A lookup tries the exact pair, then the type with subtype 0, then a
 * number that stands for unknown. Rows are inserted without overwriting, so their order decides
 * whenever a key occurs twice.
 */
#include "map/style/MAP_CategoryTables.h"

#include <initializer_list>
#include <utility>

namespace map {

namespace {

// The type fills the upper 16 bits and the subtype the lowest 8, so two pairs never share a key:
// 137/10 becomes 0x0089000A. Widening the type before the shift keeps large types from overflowing
// a signed int.
constexpr std::uint32_t CategoryKey(std::uint16_t type, std::uint8_t subtype) {
  return (std::uint32_t{type} << 16) | subtype;
}

// Rows of one category: keys as (type, subtype); a key already present keeps
// its first row.
void AddCategoryRows(CategoryTable_t& table, std::uint32_t category,
                     std::initializer_list<std::pair<std::uint16_t, std::uint8_t>> keys) {
  for (const auto& [type, subtype] : keys) table.emplace(CategoryKey(type, subtype), category);
}

// Both ends are included, and only subtype 0 is entered; other subtypes of these types are found
// through the lookup's fallback. The 32-bit counter lets the loop end even when last is 0xFFFF.
void AddCategoryTypes(CategoryTable_t& table, std::uint32_t category, std::uint16_t first, std::uint16_t last) {
  for (std::uint32_t t = first; t <= last; ++t) table.emplace(CategoryKey(static_cast<std::uint16_t>(t), 0), category);
}

// In the area table 137/10 finds its own row, category 3, while 137/99 falls back to 137/0,
// category 2. 138/9 finds neither, as 138 has no row for subtype 0, and gives `unknown`.
std::uint32_t LookupWithDefault(const CategoryTable_t& table, std::uint16_t type, std::uint8_t subtype,
                                std::uint32_t unknown) {
  if (const auto it = table.find(CategoryKey(type, subtype)); it != table.end()) return it->second;
  if (const auto it = table.find(CategoryKey(type, 0)); it != table.end()) return it->second;
  return unknown;
}

}  // namespace

// The static local is initialised once, even when several threads make the first call together.
// Categories run from 0 to 38 without a gap.
const CategoryTable_t& GetAreaCategoryTable() {
  static const CategoryTable_t table = [] {
    CategoryTable_t t;
    AddCategoryRows(t, 0, {{0, 0}, {128, 0}});
    AddCategoryRows(t, 1, {{1, 0}, {2, 0}, {3, 0}, {136, 0}});
    AddCategoryRows(t, 2, {{4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}, {10, 0}, {11, 0}, {12, 0}, {19, 0}, {137, 0}});
    AddCategoryRows(t, 3, {{13, 0}, {137, 10}});
    AddCategoryRows(t, 4, {{14, 0}, {137, 11}});
    AddCategoryRows(t, 5, {{20, 0}, {138, 1}});
    AddCategoryRows(t, 6, {{21, 0}, {30, 0}, {138, 2}, {138, 5}});
    AddCategoryRows(t, 7, {{22, 0}, {31, 0}, {138, 3}, {138, 6}});
    AddCategoryRows(t, 8, {{32, 0}, {138, 7}});
    AddCategoryRows(t, 9, {{23, 0}, {24, 0}, {25, 0}, {26, 0}, {137, 12}, {137, 13}, {137, 14}, {138, 4}});
    AddCategoryRows(t, 10, {{137, 15}});
    AddCategoryRows(t, 11, {{40, 0}, {139, 1}});
    AddCategoryRows(t, 12, {{50, 0}, {139, 2}});
    AddCategoryRows(t, 13, {{66, 0}, {139, 9}});
    AddCategoryRows(t, 14, {{67, 0}, {139, 10}});
    AddCategoryRows(t, 15, {{68, 0}, {139, 11}});
    AddCategoryRows(t, 16, {{60, 0}, {70, 0}, {139, 3}, {139, 12}});
    AddCategoryRows(t, 17, {{61, 0}, {71, 0}, {139, 4}, {139, 13}});
    AddCategoryRows(t, 18, {{62, 0}, {72, 0}, {139, 5}, {139, 14}});
    // Because 139/0 stands here, subtypes of 139 without a row of their own also end up in
    // category 19.
    AddCategoryRows(t, 19, {{63, 0}, {73, 0}, {139, 0}, {139, 6}, {139, 15}});
    AddCategoryRows(t, 20, {{64, 0}, {139, 7}});
    AddCategoryRows(t, 21, {{65, 0}, {139, 8}});
    // The definition and background area types stand twice in the list.
    AddCategoryRows(t, 22, {{74, 0}, {141, 0}, {74, 0}, {141, 0}});
    AddCategoryRows(t, 23, {{75, 0}, {141, 1}});
    AddCategoryRows(t, 24, {{76, 0}, {139, 16}});
    AddCategoryRows(t, 25, {{77, 0}, {140, 0}});
    AddCategoryRows(t, 26, {{78, 0}, {140, 1}});
    AddCategoryRows(t, 27, {{79, 0}, {140, 2}});
    AddCategoryRows(t, 28, {{80, 0}, {140, 3}});
    AddCategoryRows(t, 29, {{81, 0}, {140, 4}});
    AddCategoryRows(t, 30, {{82, 0}, {140, 5}});
    AddCategoryRows(t, 31, {{83, 0}, {140, 6}});
    AddCategoryRows(t, 32, {{84, 0}, {129, 0}, {140, 7}});
    AddCategoryRows(t, 33, {{131, 0}});
    AddCategoryRows(t, 34, {{132, 0}});
    AddCategoryRows(t, 35, {{133, 0}});
    AddCategoryRows(t, 36, {{134, 0}});
    AddCategoryRows(t, 37, {{135, 0}});
    AddCategoryRows(t, 38, {{143, 0}, {144, 0}});
    return t;
  }();
  return table;
}

const CategoryTable_t& GetPointCategoryTable() {
  static const CategoryTable_t table = [] {
    CategoryTable_t t;
    AddCategoryRows(t, 0, {{0x00, 0}});
    // Pairs each plain type with a subtype of 0x114: type 5 and 0x114/5 both give category 5. The
    // row after the loop sends 0x114/0, and with it the unlisted subtypes of 0x114, to category
    // 13.
    for (std::uint8_t n = 1; n <= 12; ++n) AddCategoryRows(t, n, {{n, 0}, {0x114, n}});
    AddCategoryRows(t, 13, {{0x0d, 0}, {0x114, 0}});
    AddCategoryRows(t, 14, {{0x12, 0}});
    AddCategoryRows(t, 15, {{0x14, 0}});
    AddCategoryRows(t, 16, {{0x15, 0}});
    AddCategoryTypes(t, 17, 0x16, 0x1b);
    AddCategoryRows(t, 18, {{0x1c, 0}});
    AddCategoryRows(t, 19, {{0x1d, 0}});
    AddCategoryRows(t, 20, {{0x1e, 0}});
    AddCategoryRows(t, 21, {{0x1f, 0}});
    AddCategoryTypes(t, 22, 0x20, 0x27);
    AddCategoryRows(t, 23, {{0x28, 0}});
    AddCategoryTypes(t, 24, 0x29, 0x31);
    AddCategoryTypes(t, 24, 0x10b, 0x111);
    AddCategoryRows(t, 25, {{0x43, 0}, {0x47, 0}, {0x48, 0}, {0x49, 0}});
    AddCategoryRows(t, 26, {{0x40, 0}, {0x41, 0}, {0x42, 0}, {0x44, 0}, {0x45, 0}, {0x46, 0}});
    // The ranges stop on either side of 0x59, which has its own category 27 below. One range from
    // 0x4a to 0x61 would enter 0x59 first, and the later row would then be ignored.
    AddCategoryTypes(t, 26, 0x4a, 0x58);
    AddCategoryTypes(t, 26, 0x5a, 0x61);
    AddCategoryRows(t, 27, {{0x59, 0}});
    AddCategoryRows(t, 28, {{0x62, 0}});
    AddCategoryRows(t, 29, {{0x63, 0}});
    AddCategoryRows(t, 30, {{0x64, 0}, {0x65, 0}, {0x66, 0}});
    AddCategoryRows(t, 31, {{0x103, 0}});
    AddCategoryRows(t, 32, {{0x104, 0}});
    AddCategoryRows(t, 33, {{0x105, 0}});
    AddCategoryRows(t, 34, {{0x106, 0}});
    AddCategoryRows(t, 35, {{0x109, 0}});
    AddCategoryRows(t, 36, {{0x13b, 0}});
    AddCategoryRows(t, 37, {{0x115, 0}, {0x116, 0}});
    return t;
  }();
  return table;
}

const CategoryTable_t& GetLineCategoryTable() {
  static const CategoryTable_t table = [] {
    CategoryTable_t t;
    AddCategoryRows(t, 0, {{0, 0}, {64, 0}});
    // The subtypes of 72 count from 0, one behind the category: type 1 and 72/0 both give 1.
    // Unlisted subtypes of 72 therefore fall back to category 1.
    for (std::uint8_t n = 1; n <= 7; ++n)
      AddCategoryRows(t, n, {{n, 0}, {72, std::uint8_t(n - 1)}});
    AddCategoryRows(t, 8, {{8, 0}, {9, 0}, {72, 7}, {72, 8}});
    // Category 8 takes two plain types and two subtypes, so from here the plain type runs one
    // ahead of the category and the subtype equals it: 10/0 and 72/9 give 9.
    for (std::uint8_t n = 9; n <= 11; ++n) AddCategoryRows(t, n, {{std::uint16_t(n + 1), 0}, {72, n}});
    AddCategoryTypes(t, 12, 13, 19);
    AddCategoryRows(t, 13, {{20, 0}, {76, 0}});
    AddCategoryRows(t, 14, {{21, 0}, {74, 3}});
    AddCategoryRows(t, 15, {{22, 0}, {72, 12}});
    AddCategoryRows(t, 16, {{24, 0}, {74, 0}});
    AddCategoryRows(t, 17, {{25, 0}, {75, 1}});
    AddCategoryRows(t, 18, {{26, 0}, {27, 0}, {72, 13}, {76, 1}});
    AddCategoryRows(t, 19, {{28, 0}, {29, 0}, {30, 0}, {75, 2}, {75, 3}, {75, 4}});
    AddCategoryRows(t, 20, {{31, 0}, {74, 1}});
    // Types 32 to 37 and subtypes 0 to 5 of 73 give categories 21 to 26. ContourPen tests for 21
    // to 23 by number, so renumbering these must be matched there.
    for (std::uint8_t n = 0; n <= 5; ++n) AddCategoryRows(t, 21u + n, {{std::uint16_t(32 + n), 0}, {73, n}});
    AddCategoryRows(t, 27, {{38, 0}, {74, 2}});
    AddCategoryRows(t, 28, {{39, 0}, {76, 2}});
    AddCategoryRows(t, 29, {{40, 0}, {41, 0}, {76, 3}, {76, 4}});
    AddCategoryRows(t, 30, {{76, 5}});
    AddCategoryRows(t, 31, {{43, 0}, {74, 5}});
    AddCategoryRows(t, 32, {{65, 0}});
    AddCategoryRows(t, 33, {{67, 0}});
    AddCategoryRows(t, 34, {{68, 0}});
    AddCategoryRows(t, 35, {{69, 0}});
    AddCategoryRows(t, 36, {{70, 0}});
    AddCategoryRows(t, 37, {{71, 0}});
    AddCategoryTypes(t, 38, 78, 109);
    return t;
  }();
  return table;
}

// For area and line tables: 39 is one past their highest category, so it cannot be mistaken for a
// known one.
std::uint32_t LookupCategory(const CategoryTable_t& table, std::uint16_t type, std::uint8_t subtype) {
  return LookupWithDefault(table, type, subtype, 39);
}

// The point table ends at 37, so unknown is 38 here. In the other two tables 38 is a real
// category, so the function must match the table passed.
std::uint32_t LookupPointCategory(const CategoryTable_t& table, std::uint16_t type, std::uint8_t subtype) {
  return LookupWithDefault(table, type, subtype, 38);
}

}  // namespace map
