#pragma once
// The road-shield backgrounds of road-number labels, 32 x 32, by shield kind
// 0 to 8; one list per thread.

#include "gdi/GDI_ImageList.h"

namespace map {

class RoadShieldImages_t : public gdi::ImageList_t {
 public:
  static constexpr int kShieldCount = 9;
  RoadShieldImages_t();
};

}  // namespace map
