#pragma once
// The nearest search of a display: each of its layers answers it, and the
// nearest-feature search over map features fills a result set of its own
// kind, so the feature code needs nothing of the display itself.

#include "gdi/GDI_Types.h"

namespace map {

// Where the nearest search looks: a point of the display's view.
struct NearestQuery_t {
  gdi::Point_t point;
};

// What the search found. The layers add what lies near the query; the
// nearest-feature search derives the result set it fills.
class NearestResults_t {
 public:
  virtual ~NearestResults_t() = default;
};

class NearestSearchIntf_t {
 public:
  virtual ~NearestSearchIntf_t() = default;
  // Adds the items near the query to the results.
  virtual void FindNearest(const NearestQuery_t& query, NearestResults_t& results) = 0;
};

}  // namespace map
