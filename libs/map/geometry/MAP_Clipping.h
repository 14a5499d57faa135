#pragma once
// Cutting projected polylines to the screen before they are drawn (drawing
// back ends handle huge coordinates badly and slowly), and the highlight
// colour of the screen renderer's frame. The rectangle's edges count as
// inside for segments; a lone point must lie in the half-open rectangle.

#include <cstdint>

#include "gdi/GDI_Types.h"

namespace map {

// One edge test of the Liang-Barsky clip: p is the segment's rate towards
// the edge's inside, q where its start lies against the edge. Narrows t0
// (p > 0) or t1 (p < 0); false when the segment lies outside the edge.
bool ClipParameter(float p, float q, float& t0, float& t1);

// The visible part of the segment a to b; false when nothing of it shows.
// A part that starts or ends at a given end point is that point exactly.
bool ClipSegment(const gdi::Rect_t& rect, const gdi::Point_t& a, const gdi::Point_t& b, gdi::Point_t& outA,
                 gdi::Point_t& outB);

// Appends the visible pieces of the polyline to the list, one buffer per
// run of connected visible parts; leaves no empty buffer and never removes
// what the list held before.
void ClipPolyline(const gdi::Rect_t& rect, const gdi::PointBuffer_t& points, gdi::PointBufferList_t& out);

// The system highlight colour with alpha 0x80. The window layer installs the
// source of the system colour (0x00RRGGBB); without one it is red 0, green
// 120, blue 215.
using SystemColorSource_t = std::uint32_t (*)();
void SetHighlightColorSource(SystemColorSource_t source);
gdi::Color_t GetHighlightColor();

}  // namespace map
