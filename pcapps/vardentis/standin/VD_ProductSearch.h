#pragma once
// Whether the product loaded in the map window can be searched by name (its
// family's search index is open, or the map carries city or address search
// data).
//
// Stand-in until the map directory (subsystem 18) opens the search indexes,
// which replaces it keeping the name: every loaded product answers yes.

namespace vd {

class MapWindow_t;

bool CanSearchLoadedProduct(MapWindow_t& window);

}  // namespace vd
