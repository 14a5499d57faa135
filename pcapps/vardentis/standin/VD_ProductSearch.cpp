/*
 * Answers true for whatever map window it is given, without looking at it.
 */
#include "standin/VD_ProductSearch.h"

namespace vd {

bool CanSearchLoadedProduct(MapWindow_t&) { return true; }

}  // namespace vd
