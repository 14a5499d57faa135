#pragma once
// The process-wide tables that turn map data codes into colours and icons:
// marine colour codes, point types, navaid and light icons and marine symbol
// codes. Icon numbers index the map icon list; 0 means the table has none.
// Built on first use, read-only afterwards (the tile workers build them in
// their one-time start-up).

#include <cstdint>

#include "gdi/GDI_Types.h"

namespace map {

class ImageList_t;
struct PointIconFacts_t;

// The colour of a marine colour code. A code the table lacks comes from map
// data and must not fail a tile: it gives opaque black, as codes 8 and 16 do.
gdi::Color_t GetMapColour(std::uint8_t code);
// Builds the colour table only.
void PreloadMapColours();
// The colour's red, green and blue under the alpha.
gdi::Color_t ColourWithAlpha(std::uint8_t alpha, const gdi::Color_t& colour);

std::int32_t LookupPointStyle(std::uint16_t type, std::uint8_t subtype);
// The navaid and light icon tables: B (the "NavaidType" setting off) and A.
std::int32_t LookupNavaidIcon(std::uint16_t type, std::uint8_t subtype);
std::int32_t LookupNavaidIconAlternate(std::uint16_t type, std::uint8_t subtype);
std::int32_t LookupSymbolIcon(std::uint32_t symbolCode);
// Builds the point-icon table, the marine symbol table and navaid table B.
void PreloadPointTables();

// The icon of one map point in that list: a composed icon of the list when it
// has one, else from the tables.
std::int32_t GetPointImageIndex(const PointIconFacts_t& point, ImageList_t& list);

}  // namespace map
