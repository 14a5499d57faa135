// Sub-index walks over an installed family whose names are labels of its
// map: the natural-order search with its steps, child counts with links,
// and the entries' texts, kinds and positions.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "mapkit/MapKitCard.h"
#include "mapkit/MapKitImage.h"
#include "mapkit/MapKitLabels.h"
#include "mapkit/MapKitMdr.h"
#include "mpl/MPL_DirectorySubIndex.h"
#include "mpl/MPL_MapDirectory.h"
#include "mpl/tests/LabelsFixture.h"
#include "mpl/tests/MdrFixture.h"
#include "mpl/tests/MplInstalledProducts.h"

namespace {

namespace fs = std::filesystem;

constexpr std::uint16_t kSubIndexFamily = 0x0156;
constexpr std::uint32_t kSubIndexProduct = 0x01560001;
constexpr std::uint32_t kNone8 = 0xFF;  // an 8-bit name field's "none"

class DirectorySubIndexTest : public InstalledProducts {
 protected:
  // One map (101) labelled A1, A2, A10, B and C. Sub-index 1 in natural
  // order: A1 (kind 1, 3 children), A2 (kind 2, flagged), A10 (only a
  // second name), B (filtered, linking to A1), C. Sub-index 2: A1 with a
  // position of 24-bit coordinates.
  std::unique_ptr<mpl::MapDirectory_t> InstallFamily(bool withSubIndexes = true) {
    mapkit::LabelData labels;
    labels.Add(mapkit::EightBitLabel(""));
    std::vector<std::uint32_t> l;
    for (const char* name : {"A1", "A2", "A10", "B", "C"}) l.push_back(labels.Add(mapkit::EightBitLabel(name)));
    mapkit::Map map = mpltest::LabelMap(9, labels.bytes());
    map.name = "00000101";
    map.tre.mapId = 101;
    vdtest::WriteFileBytes(Dir() / "00000101.img", mapkit::MapImage(map.name, mapkit::WriteSubfiles(map)));
    mapkit::MapIndexFile index;
    index.entries.push_back({101, kSubIndexProduct, 1});
    vdtest::WriteFileBytes(Dir() / "family.idx", mapkit::MapIndexBytes(index));

    mapkit::Mdr mdr;
    mdr.maps = {101};
    if (withSubIndexes) {
      const mapkit::MdrSubIndex places = mpltest::PlaceSubIndex({{1, kNone8, l[0], 0, 3, 0x01},
                                                                 {1, kNone8, l[1], 0, 0, 0x08 | 0x02},
                                                                 {1, l[2], kNone8, 0, 0, 0},
                                                                 {1, kNone8, l[3], 1, 9, 0x20},
                                                                 {1, kNone8, l[4], 0, 0, 0}});
      const mapkit::MdrSubIndex located = mpltest::PlaceSubIndex({{1, kNone8, l[0], 0, 0, 0, 0x123456, 0x00ABCD}}, 24);
      mdr.subIndexes = {places, located};
      mdr.subIndexFlags = 1;  // the natural order
    }
    mapkit::WriteMdrIndexFolder(Dir() / "family", "FAMILY01", mdr, true);
    prodkit::ProductFile file = Product(kSubIndexProduct, 0, Dir());
    file.family = prodkit::SearchIndexFamily(kSubIndexFamily, Dir() / "family", 1, Dir() / "family.idx");
    Install({file});
    return mpl::OpenFamilyDirectory(kSubIndexFamily);
  }
};

TEST_F(DirectorySubIndexTest, NaturalSearchAndSteps) {
  auto directory = InstallFamily();
  ASSERT_TRUE(directory->IsOpen());
  mpl::DirectorySubIndex_t walk(*directory);
  std::uint32_t entry = 0;
  ASSERT_TRUE(walk.FindFirst(L"A010", 1, 1, 5, entry, false));
  EXPECT_EQ(entry, 3u);  // A10
  std::vector<std::uint32_t> next;
  while (walk.FindNext(entry)) next.push_back(entry);
  EXPECT_EQ(next, (std::vector<std::uint32_t>{4, 5}));

  ASSERT_TRUE(walk.FindFirst(L"B", 1, 1, 5, entry, false));
  EXPECT_EQ(entry, 4u);
  ASSERT_TRUE(walk.FindFirst(L"B", 1, 1, 5, entry, true));
  EXPECT_EQ(entry, 5u);  // the filtered entry passed over
  EXPECT_TRUE(walk.FindFirst(L"A2", 1, 1, 5, entry, false));
  EXPECT_EQ(entry, 2u);
  EXPECT_FALSE(walk.FindFirst(L"A3", 1, 1, 5, entry, false));
  EXPECT_FALSE(walk.FindFirst(L"A1", 1, 2, 5, entry, false));  // outside the range
  EXPECT_FALSE(walk.FindFirst(L"A1", 7, 1, 5, entry, false));  // no such sub-index

  // An empty text walks the range from its first entry.
  ASSERT_TRUE(walk.FindFirst(L"", 1, 2, 4, entry, false));
  EXPECT_EQ(entry, 2u);
  next.clear();
  while (walk.FindNext(entry)) next.push_back(entry);
  EXPECT_EQ(next, (std::vector<std::uint32_t>{3, 4}));
  EXPECT_FALSE(walk.FindFirst(L"", 1, 6, 9, entry, false));  // past the sub-index
}

TEST_F(DirectorySubIndexTest, ChildCountsTextsKindsAndPositions) {
  auto directory = InstallFamily();
  mpl::DirectorySubIndex_t walk(*directory);
  EXPECT_EQ(walk.GetChildCount(0, 0), 5u);  // the top level, from the description
  EXPECT_EQ(walk.GetChildCount(1, 1), 3u);
  EXPECT_EQ(walk.GetChildCount(1, 4), 3u);  // the linked entry's
  EXPECT_EQ(walk.GetChildCount(1, 9), 0u);

  std::wstring first, second;
  std::uint32_t target = 77, children = 77;
  std::uint8_t kind = 77;
  bool flag = true;
  glo::Optional_t<geo::Position_t> position;
  ASSERT_TRUE(walk.ReadEntry(1, 1, first, second, target, children, kind, flag, position, false));
  EXPECT_EQ(first, L"A1");
  EXPECT_EQ(second, L"");
  EXPECT_EQ(target, 0u);
  EXPECT_EQ(children, 3u);
  EXPECT_EQ(kind, 1);
  EXPECT_FALSE(flag);
  EXPECT_FALSE(position.IsSet());

  ASSERT_TRUE(walk.ReadEntry(1, 2, first, second, target, children, kind, flag, position, false));
  EXPECT_EQ(kind, 2);
  EXPECT_TRUE(flag);

  first = second = L"";
  ASSERT_TRUE(walk.ReadEntry(1, 3, first, second, target, children, kind, flag, position, false));
  EXPECT_EQ(first, L"");  // no first name
  EXPECT_EQ(second, L"A10");

  // Followed, a linking entry only tells that its target reads.
  target = children = 77;
  ASSERT_TRUE(walk.ReadEntry(1, 4, first, second, target, children, kind, flag, position, true));
  EXPECT_EQ(target, 77u);
  EXPECT_EQ(children, 77u);
  ASSERT_TRUE(walk.ReadEntry(1, 4, first, second, target, children, kind, flag, position, false));
  EXPECT_EQ(target, 1u);
  EXPECT_EQ(first, L"B");

  ASSERT_TRUE(walk.ReadEntry(2, 1, first, second, target, children, kind, flag, position, false));
  ASSERT_TRUE(position.IsSet());
  EXPECT_EQ(position.Get().GetLatitude(), 0x12345600);  // filled to 32 bits by the map's 24
  EXPECT_EQ(position.Get().GetLongitude(), 0x00ABCD00);
  EXPECT_FALSE(walk.ReadEntry(1, 6, first, second, target, children, kind, flag, position, false));
}

TEST_F(DirectorySubIndexTest, ADirectoryWithoutSubIndexesFindsNothing) {
  auto directory = InstallFamily(false);
  mpl::DirectorySubIndex_t walk(*directory);
  std::uint32_t entry = 0;
  EXPECT_FALSE(walk.FindFirst(L"A1", 1, 1, 5, entry, false));
  EXPECT_FALSE(walk.FindNext(entry));
  EXPECT_EQ(walk.GetChildCount(0, 0), 0u);
}

}  // namespace
