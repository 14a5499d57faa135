#pragma once
// An installed product whose family directory holds a Japanese address
// hierarchy of six levels (sub-index k is level k; an entry's kind is the
// level of its children), its names labels of the family's one map:
//
//   level 1: AICHI (2 children), GIFU (1), NARA (none, its name unreadable)
//   level 2: NAGOYA (2) and TOYOTA (none) of AICHI; OGAKI (none) of GIFU
//   level 3: NAKA (1) and MIDORI (none) of NAGOYA
//   level 4: SAKAE (2) of NAKA
//   level 5: ICHOME (1) and NICHOME (none) of SAKAE, both with a position
//   level 6: BANCHI of ICHOME, with a position
//
// Levels 1 to 4 have no positions.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "FND_TownFixture.h"
#include "mapkit/MapKitImage.h"
#include "mapkit/MapKitLabels.h"
#include "mapkit/MapKitMdr.h"
#include "mpl/MPL_MapIndex.h"
#include "mpl/tests/LabelsFixture.h"
#include "mpl/tests/MdrFixture.h"
#include "support/TestEnv.h"

namespace fndtest {

constexpr std::uint32_t kJpnHierarchyProduct = 0x01570001;
// ICHOME's position in the directory's 24-bit units.
constexpr std::uint32_t kIchomeLat = 0x190000, kIchomeLon = 0x630000;

inline void InstallJpnHierarchyProduct(const std::filesystem::path& dir) {
  constexpr std::uint32_t kNone = 0xFF;      // an 8-bit name field's "none"
  constexpr std::uint32_t kUnreadable = 0xFE;  // beyond the map's labels
  mapkit::LabelData labels;
  labels.Add(mapkit::EightBitLabel(""));
  const auto name = [&](const char* text) { return labels.Add(mapkit::EightBitLabel(text)); };
  using E = mapkit::MdrSubIndexEntry;
  // {map, second name, first name, first child, child count, child level}
  const std::vector<E> prefectures = {{1, kNone, name("AICHI"), 1, 2, 2},
                                      {1, kNone, name("GIFU"), 3, 1, 2},
                                      {1, kNone, kUnreadable, 0, 0, 0}};
  const std::vector<E> cities = {{1, kNone, name("NAGOYA"), 1, 2, 3},
                                 {1, kNone, name("TOYOTA"), 0, 0, 0},
                                 {1, kNone, name("OGAKI"), 0, 0, 0}};
  const std::vector<E> wards = {{1, kNone, name("NAKA"), 1, 1, 4}, {1, kNone, name("MIDORI"), 0, 0, 0}};
  const std::vector<E> areas = {{1, kNone, name("SAKAE"), 1, 2, 5}};
  const std::vector<E> blocks = {{1, kNone, name("ICHOME"), 1, 1, 6, kIchomeLat, kIchomeLon},
                                 {1, kNone, name("NICHOME"), 0, 0, 0, kIchomeLat + 0x100, kIchomeLon}};
  const std::vector<E> lots = {{1, kNone, name("BANCHI"), 0, 0, 0, kIchomeLat + 0x10, kIchomeLon}};

  mapkit::Map map = mpltest::LabelMap(9, labels.bytes());
  map.name = "00000101";
  map.tre.mapId = 101;
  vdtest::WriteFileBytes(dir / "00000101.img", mapkit::MapImage(map.name, mapkit::WriteSubfiles(map)));
  mapkit::MapIndexFile index;
  index.entries.push_back({101, kJpnHierarchyProduct, 1});

  mapkit::Mdr mdr;
  mdr.maps = {101};
  mdr.subIndexes = {mpltest::PlaceSubIndex(prefectures), mpltest::PlaceSubIndex(cities),
                    mpltest::PlaceSubIndex(wards),       mpltest::PlaceSubIndex(areas),
                    mpltest::PlaceSubIndex(blocks, 24),  mpltest::PlaceSubIndex(lots, 24)};
  mdr.subIndexFlags = 1;  // the natural order
  InstallSearchIndexProduct(dir, kJpnHierarchyProduct, mdr, index);
  mpl::GetMapIndex(0);
}

}  // namespace fndtest
