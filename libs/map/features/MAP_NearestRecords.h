#pragma once
// The names the nearest-feature search gives what it finds: heights and
// depths in the user's units, the fixed words of unnamed contours and spot
// heights, the value texts of unlabelled marine areas, the joined street
// names of an intersection, and the waypoint symbol a map point becomes.
// The map readers hand in what they read; these rules touch no map.

#include <cstdint>
#include <string>
#include <vector>

#include "glo/GLO_LookupTable.h"
#include "glo/GLO_Optional.h"

namespace map {

// "%1$@ height" and "%1$@ depth" with the text of the elevation (no
// decimals) or the depth (one decimal) in the user's units.
std::wstring FormatHeight(double metres);
std::wstring FormatDepth(double metres);

// The label options a point of the category is read with.
std::uint32_t GetPointLabelOptions(std::uint32_t category, std::uint8_t subtype);
// The name of a point of the category from its label and the elevation and
// depth its map gives it: exits, soundings, spot heights and the heights of
// category 32.
std::wstring GetPointRecordName(std::uint32_t category, const std::wstring& label,
                                const glo::Optional_t<double>& elevation, const glo::Optional_t<double>& depth);
// The engine's object-reference kind of a point of the type.
std::uint32_t GetPointReferenceKind(std::uint16_t type);

// The name of a plain line of the line category: land contours are named by
// their height, depth contours by their depth, with fixed words when the map
// gives neither label nor value.
std::wstring GetLineRecordName(std::uint32_t lineCategory, const std::wstring& label,
                               const glo::Optional_t<double>& elevation, const glo::Optional_t<double>& depth);

// The name of an unlabelled area from its record's value kind, its two
// stored values and their unit code; `chartLabel` is the text of the label
// a chart area (kind 11) names. Kinds without a text give an empty name.
std::wstring GetAreaValueName(std::uint8_t valueKind, std::uint32_t first, std::uint32_t second, std::uint8_t unit,
                              const std::wstring& chartLabel);

// Adds a street to an intersection's streets unless it is there already.
void AddIntersectionStreet(std::vector<std::wstring>& streets, const std::wstring& street);
// The streets joined by " and ".
std::wstring JoinIntersectionStreets(const std::vector<std::wstring>& streets);

// Point style codes to waypoint symbols; 18 for a code without one.
const glo::LookupTable_t<int, int>& GetWaypointSymbolTable();
// The waypoint symbol a map point becomes: by its category for the classes
// 1 to 13, else by its style code (18 for a code the table does not know).
int GetWaypointSymbolForPoint(std::uint16_t type, std::uint8_t subtype, int styleCode);
// The same rule for a category already looked up.
int GetWaypointSymbolForCategory(std::uint32_t category, int styleCode);

}  // namespace map
