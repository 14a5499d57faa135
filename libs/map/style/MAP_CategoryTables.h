#pragma once
// The category tables of map features: area types to the 39 area
// categories of the renderers, point types to the point categories of
// labels and searches. Keys are type << 16 | subtype. Each table is built on
// its first use (safely from any thread) and only read afterwards.

#include <cstdint>
#include <map>

namespace map {

using CategoryTable_t = std::map<std::uint32_t, std::uint32_t>;

const CategoryTable_t& GetAreaCategoryTable();   // 103 keys
const CategoryTable_t& GetPointCategoryTable();  // 112 keys
const CategoryTable_t& GetLineCategoryTable();   // 116 keys

// The category of (type, subtype), else of (type, 0), else 39. Serves every
// table of this form (areas, lines).
std::uint32_t LookupCategory(const CategoryTable_t& table, std::uint16_t type, std::uint8_t subtype);
// The same with 38 for an unknown point type.
std::uint32_t LookupPointCategory(const CategoryTable_t& table, std::uint16_t type, std::uint8_t subtype);

}  // namespace map
