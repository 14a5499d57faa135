#pragma once
// How many bits of map coordinate precision are worth drawing at a scale,
// and the small scale and geometry helpers that the display, the scale and
// the renderers share. Scales are map units (2^32 per 360 degrees) per pixel.

#include <cstdint>

#include "map/geometry/MAP_DoublePoint.h"

namespace map {

class ProjectorIntf_t;

// ceil(32 - log2(scale) - 1 + detailTerm), held within 0..32. A scale that
// is not a number draws at 0 (nothing finer than the whole world).
std::uint8_t ComputeDrawResolution(double scale, double detailTerm);
// At the projector's scale (the one it was set to) and the current "Detail":
// each step of detail draws as if zoomed in by a factor of 1.5.
std::uint8_t GetDrawResolution(const ProjectorIntf_t& projector);
std::uint8_t GetDrawResolutionForScale(double scale);
// At the projector's scale without the detail setting.
std::uint8_t GetBaseDrawResolution(const ProjectorIntf_t& projector);

// base / (log of scale to logBase)^2, first held at most largest, then at
// least smallest (so smallest wins when largest is below it).
float GetScaleSizeFactor(double scale, double base, double largest, double smallest, double logBase);
// Pixels per 100 metres at the equator, at most 5; 1 for a scale of 0 (or
// one that is negative or not a number), where no such length exists.
float GetMagnification(double scale);
// The same rule as the base width of user-data lines at a zoom value (map
// units per pixel), which the 3-D scene asks for under this name.
inline double LineWidthFromZoom(double zoom) { return GetMagnification(zoom); }

// Metres along the equator per map unit.
inline constexpr double kMetresPerMapUnit = 40075016.68557844 / 4294967296.0;

// A symbol's length under the "IconSize" setting: 0.5, 0.75, 1, 1.25 or 1.5
// times its own.
float ScaleByIconSize(float length);

// (b - a) x (c - a).
double CrossProduct(const DoublePoint_t& a, const DoublePoint_t& b, const DoublePoint_t& c);
// Whether segments a-b and c-d meet. Segments on one line meet only where
// they overlap: sharing an end point is not enough.
bool SegmentsIntersect(const DoublePoint_t& a, const DoublePoint_t& b, const DoublePoint_t& c, const DoublePoint_t& d);

}  // namespace map
