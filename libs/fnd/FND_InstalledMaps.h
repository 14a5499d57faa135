#pragma once
// Which maps of a family's directory are installed: a search run over maps
// that are not there would only fail to open them.

#include <cstdint>
#include <set>

#include "mpl/MPL_MapDirectory.h"

namespace fnd {

// The directory's map numbers (1-based) of the maps its family's map index
// lists; empty for a closed directory. A map index that cannot be read
// raises as mpl::GetMapIndex does.
std::set<std::uint32_t> GetInstalledMapNumbers(const mpl::MapDirectory_t& directory);

}  // namespace fnd
