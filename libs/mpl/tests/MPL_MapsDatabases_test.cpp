// The three maps databases (image container, one map of a card, bundle
// folder) and opening the maps databases of installed products.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "dsk/DSK_Disk.h"
#include "dsk/DSK_File.h"
#include "fil/FIL_FileError.h"
#include "glo/GLO_StringConv.h"
#include "mapkit/MapKit.h"
#include "mapkit/MapKitImage.h"
#include "mpl/MPL_Exception.h"
#include "mpl/MPL_FileMedia.h"
#include "mpl/MPL_Map.h"
#include "mpl/MPL_MapsDatabaseBundle.h"
#include "mpl/MPL_MapsDatabaseCard.h"
#include "mpl/MPL_MapsDatabaseImage.h"
#include "mpl/MPL_OpenMapsDatabase.h"
#include "mpl/tests/ProductsFixture.h"
#include "prodkit/ProdKit.h"
#include "support/TestEnv.h"
#include "tdb/TDB_ProductDir.h"
#include "win/WIN_Error.h"
#include "win/WIN_RegKey.h"
#include "win/WIN_RegStore.h"

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::wstring>;

// An image of one partition "MAPS" holding files of these names, each
// holding its own name as bytes.
std::string ImageOf(const std::vector<std::string>& names) {
  mapkit::Image image;
  mapkit::ImagePartition partition;
  for (const std::string& n : names) partition.files.push_back({n, "bytes of " + n});
  image.partitions.push_back(partition);
  return mapkit::ImageBytes(image);
}

glo::SmartPtr_t<dsk::Disk_t> DiskOf(const std::string& bytes, const std::wstring& name = L"test.img") {
  return new dsk::Disk_t(new dsk::MemoryMedia_t(name, std::vector<std::uint8_t>(bytes.begin(), bytes.end()), true),
                         64);
}

std::string ReadAllOf(const glo::SmartPtr_t<fil::FileIntf_t>& file) {
  std::string bytes(file->GetSize(), '\0');
  file->ReadAt(0, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  return bytes;
}

template <class Action_t>
std::wstring MapFailureText(Action_t action) {
  try {
    action();
  } catch (const mpl::MapException_t& e) {
    return e.GetMessage();
  }
  return L"(no failure)";
}

// A fresh writable image to copy into.
struct TargetImage_t {
  glo::SmartPtr_t<dsk::Disk_t> disk{
      new dsk::Disk_t(new dsk::MemoryMedia_t(L"target.img", 1u << 20), dsk::Disk_t::kUpdate, dsk::Geometry_t{1, 63, 32})};
  dsk::DirectoryImpl_t& Directory() {
    if (disk->GetPartitionCount() == 0) disk->CreatePartition(L"MAPS", dsk::PartitionParams_t(disk->GetFreeBlocks()), true);
    return disk->GetPartition(0).GetDirectory();
  }
  std::string Read(const std::wstring& name) {
    dsk::File_t file(name, Directory(), dsk::File_t::kRead, *disk);
    file.Open();
    std::string bytes(file.GetSize(), '\0');
    file.Read(bytes.data(), file.GetSize());
    return bytes;
  }
};

TEST(ImageDatabase, MapNamesFromTreOrKmpFilesAndTheCombinedFlag) {
  struct Case_t {
    std::vector<std::string> files;
    Names maps;
    bool combined;
  };
  const Case_t cases[] = {
      {{"00001234.TRE", "00001234.RGN", "00001234.LBL"}, {L"00001234"}, false},
      {{"00001234.KMP"}, {L"00001234"}, true},
      {{"00001111.TRE", "00002222.KMP", "00002222.SRT"}, {L"00001111", L"00002222"}, true},
      {{".TRE", "x.RGN"}, {}, false},
  };
  for (const Case_t& c : cases) {
    const mpl::MapsDatabaseImage_t db(DiskOf(ImageOf(c.files)));
    EXPECT_EQ(db.UsesCombinedFile(), c.combined) << c.files.front();
    if (c.maps.empty()) {
      EXPECT_EQ(MapFailureText([&] { db.ListMapFiles(); }), L"No maps found in image.\nImage: test.img\n");
    } else {
      EXPECT_EQ(db.ListMapFiles(), c.maps);
    }
  }
}

TEST(ImageDatabase, FilesInDirectoryOrderWithoutTheDirectorysOwn) {
  const mpl::MapsDatabaseImage_t db(DiskOf(ImageOf({"B.TRE", "A.MDR", "C.SRT", "D.MDR"})));
  EXPECT_EQ(db.ListFiles(), (Names{L"B.TRE", L"A.MDR", L"C.SRT", L"D.MDR"}));
  EXPECT_EQ(db.ListSearchIndexes(), (Names{L"A", L"D"}));
  EXPECT_EQ(db.ListSortTables(), (Names{L"C"}));
  EXPECT_TRUE(db.HasFile(L"B.TRE"));
  EXPECT_TRUE(db.HasFile(L"b.tre"));  // the container's own comparison
  EXPECT_FALSE(db.HasFile(L"MAPS"));  // the directory's own entry
  EXPECT_FALSE(db.HasFile(L"E.TRE"));
  EXPECT_TRUE(db.HasFiles());
  EXPECT_EQ(db.GetName(), L"test.img");
  EXPECT_EQ(ReadAllOf(db.OpenFile(L"C.SRT")), "bytes of C.SRT");
  EXPECT_THROW(db.OpenFile(L"E.TRE"), fil::FileNotFound_t);
  EXPECT_THROW(mpl::MapsDatabaseImage_t(glo::SmartPtr_t<dsk::Disk_t>()), glo::Assert_t);
  EXPECT_THROW(mpl::MapsDatabaseImage_t(DiskOf(mapkit::ImageBytes(mapkit::Image{}))), dsk::BadStream_t);
}

TEST(ImageDatabase, CopiesOutOfTheImageAndRefusesNamesItDoesNotHold) {
  const fs::path dir = vdtest::MakeTempDir("copy");
  mpl::MapsDatabaseImage_t db(DiskOf(ImageOf({"00001234.TRE", "00001234.RGN"})));
  TargetImage_t target;
  db.CopyFileToImage(L"00001234.RGN", target.Directory());
  EXPECT_EQ(target.Read(L"00001234.RGN"), "bytes of 00001234.RGN");
  db.CopyFileToPath(L"00001234.TRE", (dir / "out.tre").wstring());
  EXPECT_EQ(vdtest::ReadFileBytes(dir / "out.tre"), "bytes of 00001234.TRE");
  // A name the image lacks (here by case alone) is a failure, not a copy of
  // nothing: a map set built from it would go out incomplete.
  EXPECT_THROW(db.CopyFileToImage(L"00001234.LBL", target.Directory()), fil::FileNotFound_t);
  EXPECT_THROW(db.CopyFileToPath(L"00001234.tre", (dir / "x.tre").wstring()), fil::FileNotFound_t);
  EXPECT_FALSE(fs::exists(dir / "x.tre"));
  EXPECT_FALSE(target.Directory().Contains(L"00001234.LBL"));
  // Only a file medium has a prompt to replace.
  EXPECT_THROW(db.SetPromptText(L"Insert %s"), glo::Assert_t);
}

TEST(CardDatabase, SeesOnlyTheFilesOfItsMapByUpperCaseName) {
  const std::string card = ImageOf({"00001234.TRE", "00001234.RGN", "00005678.TRE", "abcd0001.tre", "abcd0001.MDR"});
  const mpl::MapsDatabaseCard_t db(DiskOf(card, L"card.img"), L"00001234");
  EXPECT_EQ(db.ListFiles(), (Names{L"00001234.RGN", L"00001234.TRE"}));
  EXPECT_EQ(db.ListMapFiles(), (Names{L"00001234"}));
  EXPECT_TRUE(db.HasFile(L"00001234.TRE"));
  EXPECT_FALSE(db.HasFile(L"00005678.TRE"));
  EXPECT_FALSE(db.UsesCombinedFile());
  EXPECT_TRUE(db.ListSearchIndexes().empty());
  EXPECT_EQ(db.GetName(), L"card.img");
  EXPECT_EQ(ReadAllOf(db.OpenFile(L"00001234.RGN")), "bytes of 00001234.RGN");

  const mpl::MapsDatabaseCard_t upper(DiskOf(card), L"ABCD0001");
  EXPECT_EQ(upper.ListFiles(), (Names{L"abcd0001.MDR", L"abcd0001.tre"}));
  EXPECT_TRUE(upper.HasFile(L"abcd0001.tre"));
  EXPECT_FALSE(upper.HasFile(L"ABCD0001.TRE"));
  EXPECT_EQ(upper.ListMapFiles(), (Names{L"ABCD0001"}));
  EXPECT_EQ(upper.ListSearchIndexes(), (Names{L"ABCD0001"}));

  const mpl::MapsDatabaseCard_t lower(DiskOf(card), L"abcd0001");
  EXPECT_FALSE(lower.HasFiles());
  EXPECT_EQ(MapFailureText([&] { lower.ListMapFiles(); }), L"No maps found in image.\nImage: test.img\n");

  const mpl::MapsDatabaseCard_t combined(DiskOf(ImageOf({"00000042.KMP", "00000042.SRT"})), L"00000042");
  EXPECT_TRUE(combined.UsesCombinedFile());
  EXPECT_EQ(combined.ListMapFiles(), (Names{L"00000042"}));
  EXPECT_EQ(combined.ListSortTables(), (Names{L"00000042"}));

  TargetImage_t target;
  EXPECT_THROW(db.CopyFileToImage(L"00001234.TRE", target.Directory()), glo::Assert_t);
  EXPECT_THROW(db.CopyFileToPath(L"00001234.TRE", L"/nowhere/x"), glo::Assert_t);
  EXPECT_THROW(mpl::MapsDatabaseCard_t(glo::SmartPtr_t<dsk::Disk_t>(), L"00001234"), glo::Assert_t);
}

TEST(BundleDatabase, ListsTheFolderOnceWithNamesAsFound) {
  const fs::path dir = vdtest::MakeTempDir("bundle");
  for (const char* name : {"a.tre", "B.TRE", "c.MDR", "README"}) vdtest::WriteFileBytes(dir / name, name);
  fs::create_directories(dir / "sub.TRE");
  const std::wstring folder = dir.wstring();
  mpl::MapsDatabaseBundle_t db(folder);
  EXPECT_EQ(db.GetName(), folder + L"/");
  EXPECT_EQ(db.ListFiles(), (Names{L"B.TRE", L"README", L"a.tre", L"c.MDR"}));
  Names maps = db.ListMapFiles();
  std::sort(maps.begin(), maps.end());
  EXPECT_EQ(maps, (Names{L"B", L"a"}));
  EXPECT_FALSE(db.HasFile(L"A.TRE"));
  EXPECT_TRUE(db.HasFile(L"a.tre"));
  EXPECT_EQ(db.ListSearchIndexes(), (Names{L"c"}));
  EXPECT_FALSE(db.UsesCombinedFile());
  EXPECT_EQ(ReadAllOf(db.OpenFile(L"B.TRE")), "B.TRE");
  // Files added later are not seen.
  vdtest::WriteFileBytes(dir / "d.tre", "d");
  EXPECT_FALSE(db.HasFile(L"d.tre"));

  TargetImage_t target;
  db.CopyFileToImage(L"a.tre", target.Directory());
  EXPECT_EQ(target.Read(L"a.tre"), "a.tre");
  db.CopyFileToPath(L"a.tre", (dir / "copy").wstring());
  EXPECT_EQ(vdtest::ReadFileBytes(dir / "copy"), "a.tre");
  try {
    db.CopyFileToPath(L"B.TRE", (dir / "README").wstring());
    FAIL();
  } catch (const win::Error_t& e) {
    EXPECT_EQ(e.GetErrorCode(), win::kErrorFileExists);
  }
  EXPECT_EQ(vdtest::ReadFileBytes(dir / "README"), "README");
  EXPECT_THROW(db.CopyFileToPath(L"gone.tre", (dir / "gone").wstring()), win::Error_t);
}

TEST(BundleDatabase, AFolderWithoutMapsFailsOnlyWhenAskedAndAMissingOneAtOnce) {
  const fs::path dir = vdtest::MakeTempDir("bundle");
  vdtest::WriteFileBytes(dir / "x.MDR", "x");
  const mpl::MapsDatabaseBundle_t db(dir.wstring() + L"/");
  EXPECT_TRUE(db.HasFiles());
  EXPECT_EQ(MapFailureText([&] { db.ListMapFiles(); }), L"No maps found in image.\nImage: " + dir.wstring() + L"/\n");
  const mpl::MapsDatabaseBundle_t kmp([&] {
    vdtest::WriteFileBytes(dir / "00000007.KMP", "k");
    return dir.wstring();
  }());
  EXPECT_TRUE(kmp.UsesCombinedFile());
  EXPECT_EQ(kmp.ListMapFiles(), (Names{L"00000007"}));
  try {
    mpl::MapsDatabaseBundle_t missing((dir / "none").wstring());
    FAIL();
  } catch (const fil::FileNotFound_t& e) {
    EXPECT_EQ(e.GetFileName(), (dir / "none").wstring());
  }
}

// Products installed in a private machine store for the opening functions.
class InstalledProducts : public ::testing::Test {
 protected:
  void SetUp() override { m_dir = vdtest::MakeTempDir("installed"); }
  void TearDown() override { tdb::ProductDir_t::ResetInstance(); }

  const fs::path& Dir() const { return m_dir; }
  // Registers the products; the directory is built anew from them.
  void Install(const std::vector<prodkit::ProductFile>& files) { mpltest::InstallProducts(m_dir, files); }
  static prodkit::ProductFile Product(std::uint32_t key, std::uint32_t kind, const fs::path& folder,
                                      const std::string& basemap = {}) {
    prodkit::ProductFile file;
    file.family.id = static_cast<std::uint16_t>(key >> 16);
    file.product.key = key;
    file.product.name = "Topo " + std::to_string(key);
    file.product.storageKind = kind;
    file.product.folder = folder.string();
    file.product.basemap = basemap;
    file.product.diskLabel = "Topo Disk";
    return file;
  }
  const tdb::Product_t& Find(std::uint32_t key) { return tdb::ProductDir_t::Instance().Find(key); }

 private:
  fs::path m_dir;
};

std::string SmallMapImage(const std::string& name, std::uint32_t mapId) {
  mapkit::Map map = mapkit::SmallMap();
  map.name = name;
  map.tre.mapId = mapId;
  return mapkit::MapImage(name, mapkit::WriteSubfiles(map));
}

TEST_F(InstalledProducts, AnImageFileProductOpensItsImageWithTheInsertDiskPrompt) {
  const fs::path maps = Dir() / "maps";
  fs::create_directories(maps);
  vdtest::WriteFileBytes(maps / "00001234.img", SmallMapImage("00001234", 1234));
  Install({Product(0x00070001, 0, maps), Product(0x00070002, 0, maps.string() + "/")});
  for (std::uint32_t key : {0x00070001u, 0x00070002u}) {
    const mpl::MapsDatabase_t db = mpl::OpenMapsDatabase(key, L"00001234", L" Then wait.");
    EXPECT_EQ(db.GetName(), (maps / "00001234.img").wstring());
    const auto* image = dynamic_cast<const mpl::MapsDatabaseImage_t*>(db.Get());
    ASSERT_NE(image, nullptr);
    const auto& media = dynamic_cast<const mpl::FileMedia_t&>(image->GetDisk()->GetMedia());
    EXPECT_EQ(media.GetPromptText(), L"Please insert the disk \" Topo Disk\" into drive %s and press OK. Then wait.");
    db.Get()->SetPromptText(L"Insert %s");
    EXPECT_EQ(media.GetPromptText(), L"Insert %s");
    EXPECT_EQ(db.GetMapNames(), (Names{L"00001234"}));
    const mpl::Map_t map(key, db, L"00001234");
    EXPECT_EQ(map.GetMapId(), 1234u);
  }
}

TEST_F(InstalledProducts, FailuresNameTheImageProductAndPath) {
  const fs::path maps = Dir() / "maps";
  fs::create_directories(maps);
  vdtest::WriteFileBytes(maps / "basemap.img", std::string(4096, 'x'));
  Install({Product(0x00070001, 0, maps, (maps / "basemap.img").string()),
           Product(0x00070003, 1, Dir() / "bundles")});
  EXPECT_EQ(MapFailureText([] { mpl::OpenMapsDatabase(99, L"00001234", L""); }),
            L"Product 99 not found.\nImage: 00001234\n");
  EXPECT_EQ(MapFailureText([] { mpl::OpenMapsDatabase(0x00070001, L"00009999", L""); }),
            L"File not found looking for image 00009999\nProduct id: 458753\nPath: " + maps.wstring() + L"\n");
  EXPECT_EQ(MapFailureText([&] { mpl::OpenBasemapDatabase(Find(0x00070001), L""); }),
            L"DSK File error when opening  " + (maps / "basemap.img").wstring() + L"\nProduct id: 458753\n");
  EXPECT_EQ(MapFailureText([] { mpl::OpenMapsDatabase(0x00070003, L"00001234", L""); })
                .rfind(L"File not found looking for image 00001234\nProduct id: 458755\n", 0),
            0u);
  try {
    mpl::OpenBundleDatabase((Dir() / "none").wstring());
    FAIL();
  } catch (const fil::MediaUnavailable_t& e) {
    EXPECT_EQ(e.GetMessage(), L"Error opening map bundle from directory: " + (Dir() / "none").wstring() + L".\n");
  }
  // Kinds the functions do not know are internal errors.
  tdb::ProductRecord_t record;
  record.key = 0x00070009;
  record.storageKind = 9;
  const tdb::Product_t unknownKind(record);
  EXPECT_THROW(mpl::OpenMapsDatabase(unknownKind, L"00001234", L""), glo::Assert_t);
  EXPECT_THROW(mpl::OpenBasemapDatabase(unknownKind, L""), glo::Assert_t);
  record.storageKind = 2;
  EXPECT_THROW(mpl::OpenMapsDatabaseWithPrompter(tdb::Product_t(record), L"00001234", L"", nullptr,
                                                 glo::AutoPtr_t<thr::CancelRequested_t>(
                                                     new thr::CancelRequestedFunctor_t())),
               glo::Assert_t);
}

TEST_F(InstalledProducts, BundleFoldersJoinFolderAndNameWithOneSeparator) {
  const fs::path bundles = Dir() / "bundles";
  fs::create_directories(bundles / "00001234");
  vdtest::WriteFileBytes(bundles / "00001234" / "00001234.TRE", "t");
  fs::create_directories(Dir() / "basemap");
  vdtest::WriteFileBytes(Dir() / "basemap" / "00000001.TRE", "t");
  Install({Product(0x00070001, 1, bundles, (Dir() / "basemap").string()),
           Product(0x00070002, 1, bundles.string() + "/")});
  for (std::uint32_t key : {0x00070001u, 0x00070002u}) {
    const mpl::MapsDatabase_t db = mpl::OpenMapsDatabase(key, L"00001234", L"");
    EXPECT_EQ(db.GetName(), (bundles / "00001234").wstring() + L"/");
    EXPECT_EQ(db.GetMapNames(), (Names{L"00001234"}));
  }
  const mpl::MapsDatabase_t basemap = mpl::OpenBasemapDatabase(Find(0x00070001), L"");
  EXPECT_EQ(basemap.GetMapNames(), (Names{L"00000001"}));
  const mpl::MapsDatabase_t withPrompter = mpl::OpenMapsDatabaseWithPrompter(
      Find(0x00070001), L"00001234", L"", nullptr, glo::AutoPtr_t<thr::CancelRequested_t>(new thr::CancelRequestedFunctor_t()));
  EXPECT_EQ(withPrompter.GetMapNames(), (Names{L"00001234"}));
}

TEST_F(InstalledProducts, SearchIndexesAndJcvFilesOfAFamily) {
  const fs::path index = Dir() / "index";
  fs::create_directories(index);
  vdtest::WriteFileBytes(index / "00000007.MDR", "m");
  vdtest::WriteFileBytes(Dir() / "family.jcv", "jcv bytes");
  prodkit::ProductFile withJcv = Product(0x00070001, 0, Dir());
  withJcv.family.paths[4] = (Dir() / "family.jcv").string();
  prodkit::ProductFile without = Product(0x00080001, 0, Dir());
  Install({withJcv, without});

  const glo::SmartPtr_t<fil::FileIntf_t> jcv = mpl::OpenProductJcvFile(0x00070001);
  ASSERT_TRUE(jcv);
  EXPECT_EQ(ReadAllOf(jcv), "jcv bytes");
  EXPECT_TRUE(mpl::OpenFamilyJcvFile(7));
  EXPECT_FALSE(mpl::OpenProductJcvFile(0x00080001));
  EXPECT_FALSE(mpl::OpenFamilyJcvFile(99));

  const thr::CancelRequestedFunctor_t cancel;
  tdb::Family_t family(7, L"Topo");
  EXPECT_THROW(mpl::OpenSearchIndexDatabase(family, cancel), glo::Assert_t);
  family.SetSearchIndexKind(tdb::Family_t::kIndexFolder);
  family.SetPath(tdb::Family_t::kSearchIndex, index.wstring());
  const mpl::MapsDatabase_t db = mpl::OpenSearchIndexDatabase(family, cancel);
  EXPECT_NE(dynamic_cast<const mpl::MapsDatabaseBundle_t*>(db.Get()), nullptr);
  EXPECT_EQ(db.ListSearchIndexes(), (Names{L"00000007"}));

  const std::wstring tail = L"Family: 7\nMdr file name: ";
  family.SetSearchIndexKind(tdb::Family_t::kIndexImageFile);
  family.SetPath(tdb::Family_t::kSearchIndex, (Dir() / "missing.img").wstring());
  try {
    mpl::OpenSearchIndexDatabase(family, cancel);
    FAIL();
  } catch (const fil::MediaUnavailable_t& e) {
    EXPECT_EQ(e.GetMessage(), L"Error finding MDR image file.\n" + tail + (Dir() / "missing.img").wstring() + L"\n");
  }
  vdtest::WriteFileBytes(Dir() / "damaged.img", std::string(2048, 'd'));
  family.SetPath(tdb::Family_t::kSearchIndex, (Dir() / "damaged.img").wstring());
  EXPECT_EQ(MapFailureText([&] { mpl::OpenSearchIndexDatabase(family, cancel); }),
            L"DSK Error finding MDR image file.\n" + tail + (Dir() / "damaged.img").wstring() + L"\n");
  family.SetSearchIndexKind(5);
  EXPECT_THROW(mpl::OpenSearchIndexDatabase(family, cancel), glo::Assert_t);
}

}  // namespace
