#pragma once
// The area of an entry of the database's search index.
//
// Longitudes wrap at the antimeridian. A box is held as its latitude band
// and its longitude span unrolled from its west edge: [west, west + width]
// with width = east - west modulo 2^32. Two spans meet on the circle when
// they meet on the line with one of them shifted by -2^32, 0 or +2^32.

#include <cstdint>

#include "geo/GEO_Box.h"

namespace vdb::impl {

struct Extent_t {
  std::int32_t south = 0;
  std::int32_t north = 0;
  std::int64_t west = 0;
  std::int64_t east = 0;

  // The box must not be empty.
  static Extent_t Of(const geo::Box_t& box);
  static Extent_t Of(const geo::Position_t& position);
  // Every position.
  static Extent_t World();
  void Unite(const Extent_t& other);
  // True whenever the boxes behind the extents meet (it may also be true
  // for neighbours that do not quite meet).
  bool Meets(const Extent_t& other) const;
};

}  // namespace vdb::impl
