#pragma once
// The initial course of a leg as the user reads it: in the heading
// reference of the settings (true, magnetic, grid, a fixed variation).

#include <string>

#include "geo/GEO_Vector.h"

namespace vd {

// The heading's text of the leg's course; empty when the heading cannot
// form it.
std::wstring FormatLegCourse(const geo::Vector_t& leg);

}  // namespace vd
