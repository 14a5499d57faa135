#pragma once
// The bridge to Clipper: our contours on a fixed integer grid in, outer
// contours and holes out. Only the wrappers' implementation includes this.

#include <vector>

#include "mat/MAT_RegionBase.h"

namespace mat::impl {

// Clips subject by clip under op with the even-odd rule for both operands (so
// self-intersecting outlines and holes of either orientation mean what they
// look like), on the grid round(coordinate * gridScale). The result lists
// every outer contour followed by its holes, then the islands inside those
// holes, depth first. A coordinate that is not finite or does not fit the
// grid throws glo::OutOfRange_t.
std::vector<Contour_t> Clip(const std::vector<Contour_t>& subject, const std::vector<Contour_t>& clip,
                            ClipOp_t op, double gridScale);

}  // namespace mat::impl
