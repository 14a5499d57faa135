#pragma once
// The colours user-data lines are drawn in: the document colour of an id,
// opaque, and the contrast colour of its outline.

#include <cstdint>

namespace ogl {

// ARGB words.
constexpr std::uint32_t kActiveOrange = 0xE1FF9000u;  // orange at alpha 225
constexpr std::uint32_t kOpaqueBlack = 0xFF000000u;
constexpr std::uint32_t kOpaqueWhite = 0xFFFFFFFFu;
// The document colour id drawn as a thin line.
constexpr std::int32_t kThinColour = 17;

// The id's document colour made opaque (glo::OutOfRange_t for an unknown id).
std::uint32_t GetLineColor(std::int32_t colour);
// White for ids 0, 9 and 17, grey 224 for 1 to 7, black for 8 and 10 to 16;
// any other id fails an internal check.
std::uint32_t GetContrastColor(std::int32_t colour);

}  // namespace ogl
