// Bounds and termination of the elevation readers: a DEM subfile of coded
// tiles cut at every byte, and its coded data damaged byte by byte, gives a
// status, never a crash, a hang or a read outside the file.

#include <gtest/gtest.h>

#include "mpl/tests/DemExercise.h"
#include "mpl/tests/DemFixture.h"

namespace {

TEST(DemCuts, EveryCutAndEveryDamagedByte) {
  const mapkit::Map m = mpltest::SampleDemMap();
  {
    mpltest::OpenMap map;
    ASSERT_EQ(map.Open(m), MDB_OK);
    ASSERT_TRUE(MDB_file_is_open(map->dem.file));
    mpltest::ExerciseDem(map.get(), 0);
  }
  const mapkit::Bytes dem = mapkit::WriteDem(*m.dem).bytes;
  for (std::size_t length = 0; length < dem.size(); ++length) {
    mpltest::OpenMap map;
    map.Put(m, mpltest::Storage::kSeparate);
    map.files().Put(m.name + ".DEM", dem.substr(0, length));
    if (MDB_open_map(map.get(), m.name.c_str(), nullptr, map.files().GetPlatform()) != MDB_OK) continue;
    mpltest::ExerciseDem(map.get(), static_cast<std::uint32_t>(length));
  }
  for (std::size_t at = 41; at < dem.size(); ++at)
    for (std::uint8_t x : {0x01, 0x80, 0xFF}) {
      mapkit::Bytes damaged = dem;
      damaged[at] = static_cast<char>(damaged[at] ^ x);
      mpltest::OpenMap map;
      map.Put(m, mpltest::Storage::kSeparate);
      map.files().Put(m.name + ".DEM", damaged);
      if (MDB_open_map(map.get(), m.name.c_str(), nullptr, map.files().GetPlatform()) != MDB_OK) continue;
      mpltest::ExerciseDem(map.get(), static_cast<std::uint32_t>(at));
    }
}

}  // namespace
