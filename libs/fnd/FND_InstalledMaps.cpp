/*
 * Tests each directory map number, from 1 up to the map count, by looking its map ID up in the
 * family's index. A closed directory returns before the index is fetched.
 */
#include "fnd/FND_InstalledMaps.h"

#include <memory>

#include "mpl/MPL_MapIndex.h"

namespace fnd {

std::set<std::uint32_t> GetInstalledMapNumbers(const mpl::MapDirectory_t& directory) {
  std::set<std::uint32_t> numbers;
  if (!directory.IsOpen()) return numbers;
  const std::shared_ptr<const mpl::MapIndex_t> index = mpl::GetMapIndex(directory.GetFamily());
  const std::uint32_t count = directory.GetMapCount();
  for (std::uint32_t n = 1; n <= count; ++n)
    if (index->FindByMapId(directory.GetMapId(n)) != index->End()) numbers.insert(n);
  return numbers;
}

}  // namespace fnd
