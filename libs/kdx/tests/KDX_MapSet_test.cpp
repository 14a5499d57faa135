// Map sets: the directory file and its reader, the families' index, traffic
// and type files, the map builder and the whole map image, over products
// written by prodkit with tile images written by mapkit.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "bin/BIN_ifstream.h"
#include "bin/BIN_memstream.h"
#include "dsk/DSK_Disk.h"
#include "dsk/DSK_Exception.h"
#include "dsk/DSK_MediaResolver.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "jnl/JNL_Journal.h"
#include "kdx/mapset/KDX_CreateMapImage.h"
#include "kdx/core/KDX_DeviceSettings.h"
#include "kdx/mapset/KDX_MapBuilder.h"
#include "kdx/mapset/KDX_MapSetDirectory.h"
#include "kdx/mapset/KDX_MapSetFiles.h"
#include "kdx/mapset/KDX_MapSetTrimmers.h"
#include "KDX_TestSupport.h"
#include "kdx/tests/KDX_DcpRig.h"
#include "kdx/tests/KDX_SyncFaults.h"
#include "mapkit/MapKit.h"
#include "mapkit/MapKitCard.h"
#include "mapkit/MapKitDense.h"
#include "mapkit/MapKitImage.h"
#include "mapkit/MapKitMdr.h"
#include "mapkit/MapKitMdrSets.h"
#include "mapkit/MapKitMdrV2.h"
#include "mpl/MDB_pub_mdr.h"
#include "mpl/MPL_MemoryFiles.h"
#include "mpl/MPL_OpenMapsDatabase.h"
#include "mapkit/MapKitTraffic.h"
#include "mpl/MDB_pub_trf.h"
#include "mpl/MPL_FileMedia.h"
#include "mpl/MPL_Map.h"
#include "mpl/MPL_OpenMapsDatabase.h"
#include "prodkit/ProdKit.h"
#include "support/TestEnv.h"
#include "support/TestProcess.h"
#include "support/TestVolume.h"
#include "tdb/TDB_ProductDir.h"
#include "thr/THR_CancelRequested.h"
#include "vdb/database/VDB_Database.h"
#include "win/WIN_AppMetaData.h"
#include "win/WIN_Drives.h"
#include "win/WIN_Folders.h"
#include "win/WIN_Locale.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_Path.h"
#include "win/WIN_TempFile.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

constexpr std::uint16_t kFamily = 12;
// The family's id is the high half of a product key and the product's number the low half: (12 <<
// 16) | 1 is 786433. Install takes the family back out with a shift by 16.
constexpr std::uint32_t kKey = (std::uint32_t(kFamily) << 16) | 1;
// Lower than the first family's id, so where both are selected its files come first, whatever the
// order of selection.
constexpr std::uint16_t kOtherFamily = 7;
constexpr std::uint32_t kOtherKey = (std::uint32_t(kOtherFamily) << 16) | 3;

// Eight digits with leading zeros, so 1001 becomes "00001001". The buffer also holds the ten
// digits of the largest 32-bit id.
std::string MapName(std::uint32_t id) {
  char name[16];
  std::snprintf(name, sizeof name, "%08u", id);
  return name;
}

std::wstring Utf8Wide(const std::string& text) { return glo::FromUtf8(text); }
std::string Utf8Text(const std::wstring& text) { return glo::ToUtf8(text); }

// An empty text gives "-", so that it still fills its field in a line split at spaces. The loop
// goes over unsigned chars because a signed 0xD8 would be widened and come out as "ffffffd8", cut
// to the wrong digits.
std::string Hex(const std::string& bytes) {
  if (bytes.empty()) return "-";
  std::string out;
  char two[3];
  for (unsigned char c : bytes) {
    std::snprintf(two, sizeof two, "%02x", c);
    out += two;
  }
  return out;
}

// Runs the separate Python reader and returns its output a line at a time, so files written here
// are checked by code that shares nothing with the writer. A failed run is reported but does not
// stop the caller, which gets whatever lines there were; callers check the count before they
// index.
Lines RunReader(const std::vector<std::string>& args) {
  std::vector<std::string> command{KDX_PYTHON3, vdtest::SourcePath(KDX_MAPSET_READER).string()};
  command.insert(command.end(), args.begin(), args.end());
  const vdtest::ProgramResult_t run = vdtest::RunProgram(command);
  EXPECT_TRUE(run.started && run.exitCode == 0) << run.errors;
  Lines lines;
  std::istringstream in(run.output);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// One tile of a product: an image of its maps (one map per id, named by the
// id), each as loose subfiles or one combined ".KMP" file, with routing and
// elevation files when asked.
struct Tile_t {
  // The region id names the tile's image file and is what a map set selects; the map ids are the
  // maps inside it. The two are often equal here, so tests that must tell them apart use a tile
  // with two maps.
  std::uint32_t regionId = 0;
  std::string name;
  std::vector<std::uint32_t> mapIds;
  // Combined gives one file for each map in place of one for each subfile, so the number of files
  // a tile adds to the image changes with it.
  bool combined = false;
  bool routing = false;
  bool elevation = false;
  // What each of its maps holds besides its name and id (default the small
  // map).
  std::optional<mapkit::Map> content = std::nullopt;

  // Builds the same files at every call, so tests can call it again to learn what an image should
  // hold, how many subfiles a tile has and their exact bytes.
  std::vector<mapkit::ImageFile> Files() const {
    std::vector<mapkit::ImageFile> files;
    for (std::uint32_t id : mapIds) {
      // The name and the id are set after the content is copied, so one content can serve several
      // tiles without giving them the same map.
      mapkit::Map map = content ? *content : mapkit::SmallMap();
      map.name = MapName(id);
      map.tre.mapId = id;
      if (combined) {
        files.push_back({map.name + ".KMP", mapkit::ContainerFile(map)});
      } else {
        for (const mapkit::Subfile& subfile : mapkit::WriteSubfiles(map))
          files.push_back({map.name + subfile.ext, subfile.bytes});
      }
      // Under stems of their own, so the map engine does not read them as
      // the map's.
      if (routing) files.push_back({"R" + map.name.substr(1) + ".NOD", "routing data of " + map.name});
      // The first digit makes way for the letter, which keeps the stem at eight characters: map
      // 1001 gives "E0001001.DEM". Tests therefore look for "01001.DEM" in a listing.
      if (elevation) files.push_back({"E" + map.name.substr(1) + ".DEM", "elevation data of " + map.name});
    }
    return files;
  }
};

// A family's files beside its products.
struct FamilyFiles_t {
  // What Install writes for the family of a product. With the defaults a family has only its map
  // index, so each test asks for the files it is about.
  bool searchIndex = false;
  // The sort table is found by the index's stem: with equal names it goes along with the trimmed
  // index, with different ones the index is built without it.
  std::string indexName = "TOPOIDX";
  std::string sortTableName = "TOPOIDX";  // empty: none
  bool traffic = false;
  // The traffic file's description; without one, a few locations on every
  // map of the product's tiles.
  std::optional<mapkit::Traffic> trafficData;
  bool typeFile = false;
  bool mapIndex = true;
  // The search index's maps (default every map of the tiles) and whether
  // its cities have streets.
  std::optional<std::vector<std::uint32_t>> indexMapIds;
  bool cityStreets = false;
  // The search index's description in place of the tiles' index.
  std::optional<mapkit::Mdr> index;
};

struct Product_t {
  // The family's id is part of the key, so two products that should belong to different families
  // need keys that differ in the high half.
  std::uint32_t key = kKey;
  std::string name = "Topo Test";
  std::string diskLabel = "Topo DVD";
  std::uint32_t codePage = 1252;
  // Goes into the "P" record of the directory file: 77 appears there as 77, and a product without
  // a value gives 0.
  std::optional<std::uint16_t> productValue;
  std::vector<Tile_t> tiles;
  FamilyFiles_t family;
  // Recorded subfile sizes in place of the real ones (a tile id -> size of
  // each of its subfiles), for estimates of sets too large to write.
  std::map<std::uint32_t, std::uint32_t> recordedSize;
  // When false the product is registered with its regions and sizes but its tile images are not on
  // the disk, as with a product whose disc is not in the drive.
  bool writeImages = true;
};

// The region above the tiles. It must differ from the tiles' region ids, since Install puts both
// into the same list of regions.
constexpr std::uint32_t kAreaId = 900;

// The sort table beside a family's search index.
std::string SortTable() { return mapkit::MdrFoldingSortFile(1, 1, {}); }

// Gives each test a folder and a product store of its own. The product directory, the trimmers,
// the free-space function, the media resolver's system and the device settings are shared by the
// whole process, so a test that replaces one relies on TearDown to put it back.
class MapSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = vdtest::MakeTempDir("mapset");
    m_store = m_dir / "machine.sqlite";
    // Remembered because one test switches routing data off, and the setting would otherwise stay
    // off for those that run after it.
    m_routeCalcData = kdx::GetDeviceSettings().routeCalcData.Get();
  }
  void TearDown() override {
    // Runs after the test's own locals are gone. The trimmers and the resolver's system are handed
    // over as pointers to such locals, so they are taken away here before anything can use them
    // again.
    kdx::SetMapSetTrimmers(nullptr);
    kdx::SetDestinationFreeSpaceFunction({});
    dsk::MediaResolver_t::System_t::SetDefaultForTests(nullptr);
    kdx::GetDeviceSettings().routeCalcData.Set(m_routeCalcData);
    // The instance keeps what it has read. Without the reset, the next test would still see the
    // products of this folder.
    tdb::ProductDir_t::ResetInstance();
  }

  // Writes the products, their tile images and families' files, and makes
  // the product directory read them.
  void Install(const std::vector<Product_t>& products) {
    // Each product gets a folder named by its key. Installing the same key again writes over the
    // earlier files, so a test that does so also resets the product directory, or the old contents
    // would still be used.
    for (const Product_t& p : products) {
      const fs::path folder = m_dir / ("product" + std::to_string(p.key));
      fs::create_directories(folder);
      prodkit::ProductFile file;
      file.family.id = static_cast<std::uint16_t>(p.key >> 16);
      file.family.name = "Family " + std::to_string(file.family.id);
      file.product.key = p.key;
      file.product.name = p.name;
      file.product.folder = folder.string();
      file.product.diskLabel = p.diskLabel;
      file.product.codePage = p.codePage;
      file.product.productValue = p.productValue;
      // The parent of all tiles of the product. It collects the tiles' ids while they are made and
      // so is added to the file only after the loop: push_back copies it, and children added later
      // would be lost.
      prodkit::Region area;
      area.leaf = false;
      area.id = kAreaId;
      area.name = "Area of " + p.name;
      area.productId = p.key;
      mapkit::MapIndexFile index;
      for (const Tile_t& tile : p.tiles) {
        const std::vector<mapkit::ImageFile> files = tile.Files();
        // The real files are written even where other sizes are recorded; the recorded ones change
        // only what the product file says, and so the estimates.
        if (p.writeImages) vdtest::WriteFileBytes(folder / (MapName(tile.regionId) + ".img"), ImageOf(tile.name, files));
        prodkit::Region region;
        region.id = tile.regionId;
        region.name = tile.name;
        region.productId = p.key;
        region.parent = kAreaId;
        // A recorded size stands for each subfile of the tile, not for their sum: three subfiles
        // recorded with 0x7FFFFFFF give almost 6 GiB.
        for (const mapkit::ImageFile& f : files) {
          const auto recorded = p.recordedSize.find(tile.regionId);
          region.subfiles.push_back(
              {f.name, recorded != p.recordedSize.end() ? recorded->second : static_cast<std::uint32_t>(f.bytes.size())});
        }
        file.regions.push_back(region);
        area.children.push_back(tile.regionId);
        // Ties each map to its product and tile. One tile can have several entries, as region 2001
        // has for maps 2001 and 2002.
        for (std::uint32_t id : tile.mapIds) index.entries.push_back({id, p.key, tile.regionId});
      }
      file.regions.push_back(area);
      const FamilyFiles_t& f = p.family;
      if (f.searchIndex) {
        mapkit::Image image;
        mapkit::ImagePartition partition;
        // A search index over every map of the product's tiles.
        std::vector<std::uint32_t> mapIds;
        for (const Tile_t& tile : p.tiles) mapIds.insert(mapIds.end(), tile.mapIds.begin(), tile.mapIds.end());
        // Sorted because the tiles may name their maps in any order. Ids given by the test itself
        // are used just as they are and so must be in the order wanted.
        std::sort(mapIds.begin(), mapIds.end());
        if (f.indexMapIds) mapIds = *f.indexMapIds;
        // A full description takes precedence over the index made from map ids, so indexMapIds and
        // cityStreets have no effect when index is set.
        partition.files.push_back(
            {f.indexName + ".MDR", mapkit::WriteMdr(f.index ? *f.index : mapkit::MdrTileIndex(mapIds, f.cityStreets))});
        if (!f.sortTableName.empty()) partition.files.push_back({f.sortTableName + ".SRT", SortTable()});
        image.partitions.push_back(partition);
        const fs::path path = folder / "family.mdr.img";
        vdtest::WriteFileBytes(path, mapkit::ImageBytes(image));
        // Each kind of file has its fixed slot in paths: 0 the search index, 1 the traffic file, 2
        // the type file and 5 the map index. A slot left empty means that the family has no such
        // file.
        file.family.paths[0] = path.string();
      }
      if (f.traffic) {
        const fs::path path = folder / "family.trf";
        std::vector<std::uint32_t> mapIds;
        for (const Tile_t& tile : p.tiles) mapIds.insert(mapIds.end(), tile.mapIds.begin(), tile.mapIds.end());
        // Without a description the traffic lies on the maps of the product's own tiles, so any
        // selection of its tiles has maps that the file knows.
        vdtest::WriteFileBytes(path, mapkit::WriteTraffic(f.trafficData ? *f.trafficData
                                                                        : mapkit::GenerateTraffic(mapIds, 3, 1)));
        file.family.paths[1] = path.string();
      }
      if (f.typeFile) {
        // The type file has a name with the family's id in mixed case; in the image the same name
        // appears in capitals.
        const fs::path path = folder / ("Family" + std::to_string(file.family.id) + "Types.typ");
        vdtest::WriteFileBytes(path, "types of family " + std::to_string(file.family.id));
        file.family.paths[2] = path.string();
      }
      if (f.mapIndex) {
        const fs::path path = folder / "family.idx";
        vdtest::WriteFileBytes(path, mapkit::MapIndexBytes(index));
        file.family.paths[5] = path.string();
      }
      const fs::path productFile = folder / "product.prd";
      prodkit::WriteProductFile(productFile, file);
      // Registered last, when the product file it points to has been written.
      prodkit::RegisterProduct(m_store, p.key, p.name, productFile);
    }
    // Makes the store just written the one that products are read from. A failing assertion leaves
    // only this function, so the test itself would go on, with the failure recorded.
    ASSERT_EQ(mapkit::UseMachineStore(m_store), 0u);
  }

  static std::string ImageOf(const std::string& name, const std::vector<mapkit::ImageFile>& files) {
    mapkit::Image image;
    mapkit::ImagePartition partition;
    // Partition names are cut to 16 bytes, the length that the image test also finds for a long
    // map set name.
    partition.name = name.substr(0, 16);
    partition.files = files;
    image.partitions.push_back(partition);
    return mapkit::ImageBytes(image);
  }

  // The tiles' entries in a fresh map set.
  static void Select(vdb::Database_t& db, const Product_t& p, const std::vector<std::uint32_t>& regionIds = {}) {
    for (const Tile_t& tile : p.tiles) {
      if (!regionIds.empty() && std::find(regionIds.begin(), regionIds.end(), tile.regionId) == regionIds.end())
        continue;
      db.InsertMap(vdb::Map_t(tile.regionId, Utf8Wide(tile.name), p.key, Utf8Wide(p.name), Utf8Wide("Area of " + p.name)));
    }
  }

  fs::path Dir() const { return m_dir; }

  // The set most tests select into. Tests that need several selections make databases of their
  // own, since Select only adds and never removes.
  vdb::Database_t db{vdb::Name_t(L""), 32};
  kdxtest::RecordingMessageBox_t messageBox;
  thr::CancelRequestedFunctor_t cancel;

 private:
  fs::path m_dir;
  fs::path m_store;
  bool m_routeCalcData = true;
};

// Two tiles of one map each, with region and map ids the same and a family without extra files.
Product_t TwoTileProduct() {
  Product_t p;
  p.tiles = {Tile_t{1001, "Berlin", {1001}}, Tile_t{1002, "Potsdam", {1002}}};
  return p;
}

// Counts the steps the builder advances.
struct CountingProgress_t : thr::Progress_t {
  // Counts the calls and not the units, and passes the step on so that the position still moves. A
  // step of 2 would show as one advance but two units, which is why tests compare both with the
  // total.
  void Advance(unsigned delta) override {
    ++advances;
    thr::Progress_t::Advance(delta);
  }
  unsigned advances = 0;
};

// Records what the builders ask of the trimmers and writes small files.
struct RecordingTrimmers_t : kdx::MapSetTrimmersIntf_t {
  // One call as the builder made it. For traffic calls the family is 0, because the trimmer is
  // given only the file's path and the maps; the index calls carry the family's id.
  struct Call_t {
    std::string what;
    std::uint16_t family;
    std::vector<std::uint32_t> mapIds;
    std::wstring path;
  };
  std::uint64_t ComputeIndexSize(const tdb::Family_t& family, const mpl::MapsDatabase_t&, const std::wstring&,
                                 const std::vector<std::uint32_t>& mapIds) override {
    calls.push_back({"index size", family.GetId(), mapIds, {}});
    return indexSize;
  }
  void WriteIndex(const tdb::Family_t& family, const mpl::MapsDatabase_t&, const std::wstring& indexName,
                  const std::vector<std::uint32_t>& mapIds, const std::wstring& path,
                  const kdx::TrimProgress_t& progress) override {
    calls.push_back({"index " + Utf8Text(indexName), family.GetId(), mapIds, path});
    // A file has to appear at the path, since the builder next opens the trimmed index for the
    // second index and later lists or deletes it.
    vdtest::WriteFileBytes(Utf8Text(path), "trimmed index");
    // Half way, so that a test can see the trimmer's progress arrive, or cancel in the middle of
    // it.
    progress(50);
  }
  bool BuildSecondIndex(const tdb::Family_t& family, const mpl::MapsDatabase_t& trimmed, const std::wstring& stem,
                        const std::wstring& path, const kdx::TrimProgress_t&) override {
    // Records whether the trimmed index is already in the database handed over: "second 1" says
    // that the file under the stem was found, so the second index is built from the trimmed index
    // and not from the installed one.
    calls.push_back({"second " + std::to_string(trimmed.HasFile(stem + L".MDR")), family.GetId(), {}, path});
    // Written even when the result will be false, so that the builder has something to clean up
    // when the second index fails.
    vdtest::WriteFileBytes(Utf8Text(path), "second index");
    return secondIndexBuilds;
  }
  std::uint64_t ComputeTrafficSize(const std::wstring&, const std::vector<std::uint32_t>& mapIds) override {
    calls.push_back({"traffic size", 0, mapIds, {}});
    return trafficSize;
  }
  bool TrimTraffic(const std::wstring&, const std::vector<std::uint32_t>& mapIds, const std::wstring& path,
                   const kdx::TrimProgress_t& progress) override {
    calls.push_back({"traffic", 0, mapIds, path});
    progress(30);
    // Ends before any file is written: a traffic file that could not be trimmed is simply not
    // there.
    if (!trafficWrites) return false;
    vdtest::WriteFileBytes(Utf8Text(path), "trimmed traffic");
    return true;
  }
  std::vector<Call_t> calls;
  bool secondIndexBuilds = true;
  bool trafficWrites = true;
  std::uint64_t indexSize = 1000;
  std::uint64_t trafficSize = 2000;
};

// ---- The directory file ----------------------------------------------------

TEST_F(MapSetTest, TheDirectoryOfOneTileIsLPVFWithTheNameInTheAnsiCodePageAndTheTextsInTheProducts) {
  // Three letters' encodings meet in this test: the product's texts go out in the product's code
  // page, here 1250, and the set's name in the machine's ANSI code page.
  Product_t p;
  p.name = "Topo \u0158eka";  // Ř: 0xD8 in code page 1250, none in 1252
  p.codePage = 1250;
  p.tiles = {Tile_t{1001, "\u0158\u00edp", {1001}}};
  Install({p});
  Select(db, p);
  db.SetVolumeLabel(vdb::VolumeLabel_t(L"Caf\u00e9 set", false));
  const fs::path path = Dir() / "dir.vdt";
  kdx::MapBuilder_t::WriteDirectory(db, path.wstring());

  const unsigned ansi = win::GetAnsiCodePage();
  // One line for each record: "L" for the tile, "P" and "F" for its product and "V" for the name.
  // The tile's list of maps reads "0,0" here, because the directory is written from the database
  // alone; after a build the same field names the maps found, such as "1001,0".
  const Lines lines = RunReader({"vdt", path.string()});
  ASSERT_EQ(lines.size(), 4u);
  const auto product = Hex(glo::ToNarrowString(Utf8Wide(p.name), 1250));
  EXPECT_EQ(lines[0], "L " + std::to_string(kKey) + " 1001 " + product + " " +
                          Hex(glo::ToNarrowString(Utf8Wide(p.tiles[0].name), 1250)) + " " +
                          Hex(glo::ToNarrowString(Utf8Wide("Area of " + p.name), 1250)) + " 0,0");
  EXPECT_EQ(lines[1], "P " + std::to_string(kKey) + " 0 0");
  EXPECT_EQ(lines[2], "V " + Hex(glo::ToNarrowString(L"Caf\u00e9 set", ansi)) + " 0");
  EXPECT_EQ(lines[3], "F " + std::to_string(kKey) + " " + product);
  // Guards the test itself: the sixth character of the name really is a byte that code page 1252
  // would read as another letter, so writing it in the wrong code page could not pass.
  EXPECT_EQ(glo::ToNarrowString(Utf8Wide(p.name), 1250).substr(5, 1), "\xd8");
}

// Records framed by hand, as the reader meets them in files.
std::string Record(char type, const std::string& payload) {
  // A record is a type letter, the payload's length in two bytes with the low one first, and the
  // payload. A payload of 300 bytes gives 0x2C 0x01. More than 65535 bytes cannot be framed.
  std::string bytes(1, type);
  bytes += static_cast<char>(payload.size() & 0xFF);
  bytes += static_cast<char>(payload.size() >> 8);
  return bytes + payload;
}
// Four bytes, the lowest first, whatever the byte order of the machine: 1002 gives EA 03 00 00.
std::string U32(std::uint32_t v) {
  std::string b(4, '\0');
  for (int i = 0; i < 4; ++i) b[i] = static_cast<char>(v >> (8 * i));
  return b;
}
// The product key, the region, three texts each ended by a zero byte, the map ids and a zero id
// that ends the list. So 0 cannot be a map's id.
std::string MapRecordPayload(std::uint32_t key, std::uint32_t region, const std::string& tile,
                             const std::vector<std::uint32_t>& ids) {
  // The sum begins with a std::string, so each '\0' is appended as a character. Begun with a
  // literal it would be pointer arithmetic.
  std::string payload = U32(key) + U32(region) + "Product" + '\0' + tile + '\0' + "Area" + '\0';
  for (std::uint32_t id : ids) payload += U32(id);
  return payload + U32(0);
}

// Maps are taken only when the whole file could be read: one damaged record at the end discards
// the good ones before it. The call still returns true, so true says that the file was there, not
// that it was whole.
TEST_F(MapSetTest, TheReaderTakesWholeFilesOnlyAndJournalsNothing) {
  Product_t p = TwoTileProduct();
  p.codePage = 1250;
  Install({p});
  const std::string goodL = Record('L', MapRecordPayload(kKey, 1001, "Berlin", {1001, 1005}));
  const std::string goodL2 = Record('L', MapRecordPayload(kKey, 1002, "Potsdam", {1002}));
  const std::string name = Record('V', std::string("Set") + '\0' + '\0');  // set by the user
  struct Case_t {
    const char* what;
    std::string bytes;
    std::size_t maps;
    std::wstring name;  // empty: the default name stays
  };
  // Twelve bytes leave the type, the length and nine bytes of payload, far fewer than the length
  // announces.
  const std::string cut = Record('L', MapRecordPayload(kKey, 1003, "Cut", {1003})).substr(0, 12);
  // The name is treated differently from the maps: read before the damage, it stays. In the row
  // without an end the record is framed correctly, but its payload stops two bytes into the
  // closing zero id, so the list of maps has no end.
  const Case_t cases[] = {
      {"two maps and the name", goodL + goodL2 + name, 2, L"Set"},
      {"a map named twice taken once", goodL + goodL2 + goodL + name, 2, L"Set"},
      {"only product records", Record('P', U32(kKey) + std::string(6, '\0')) + Record('F', U32(kKey) + "x" + '\0'), 0, L""},
      {"empty", "", 0, L""},
      {"a third record cut short", goodL + goodL2 + cut, 0, L""},
      {"a name without its flag", goodL + Record('V', std::string("Set") + '\0'), 0, L""},
      {"a map without its end", goodL + Record('L', MapRecordPayload(kKey, 1002, "P", {}).substr(0, 25)), 0, L""},
      {"the name kept when a later map is damaged", name + goodL + cut, 0, L"Set"},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.what);
    vdb::Database_t read(vdb::Name_t(L""), 32);
    jnl::Journal_t journal;
    // The journal is attached while the file is read. It has to be empty afterwards and still
    // attached, so that reading a set cannot be undone and later edits are journalled as before.
    read.SetJournal(&journal);
    const fs::path path = Dir() / "read.vdt";
    vdtest::WriteFileBytes(path, c.bytes);
    EXPECT_TRUE(kdx::ReadVdtFile(path.wstring(), read));
    EXPECT_EQ(read.GetMaps().size(), c.maps);
    EXPECT_EQ(read.GetVolumeLabel().text, c.name);
    EXPECT_TRUE(journal.IsEmpty());
    EXPECT_EQ(read.GetJournal(), &journal);
    // The journal is declared after the database and so is destroyed first; the database must not
    // keep a pointer to it.
    read.SetJournal(nullptr);
  }

  // The fields one by one, which the table above does not look at.
  vdb::Database_t read(vdb::Name_t(L""), 32);
  vdtest::WriteFileBytes(Dir() / "read.vdt", goodL + name);
  ASSERT_TRUE(kdx::ReadVdtFile((Dir() / "read.vdt").wstring(), read));
  ASSERT_EQ(read.GetMaps().size(), 1u);
  const vdb::Map_t& map = *read.GetMaps().begin();
  EXPECT_EQ(map.regionId, 1001u);
  EXPECT_EQ(map.productId, kKey);
  EXPECT_EQ(map.GetName().GetText(), L"Berlin");
  EXPECT_EQ(map.productText, L"Product");
  EXPECT_EQ(map.mapText, L"Area");
  // Both ids in the order of the record, without the closing zero.
  EXPECT_EQ(map.mapIds, (std::vector<std::uint32_t>{1001, 1005}));
  EXPECT_FALSE(read.GetVolumeLabel().automatic);

  // Only a file that is not there gives false, and the database then keeps what it held.
  EXPECT_FALSE(kdx::ReadVdtFile((Dir() / "missing.vdt").wstring(), read));
  EXPECT_EQ(read.GetMaps().size(), 1u);
}

TEST_F(MapSetTest, AMapOfAProductNotInstalledIsReadInTheAnsiCodePageAndWhatTheWriterWritesReadsBack) {
  Product_t p = TwoTileProduct();
  p.codePage = 1250;
  p.name = "Topo \u0158eka";
  Install({p});
  const unsigned ansi = win::GetAnsiCodePage();
  const std::string tile = glo::ToNarrowString(L"M\u00fcnster", ansi);
  vdb::Database_t read(vdb::Name_t(L""), 32);
  // The family in this key is 0x63, that is 99, which is not installed, so there is no product
  // code page to read the name in.
  vdtest::WriteFileBytes(Dir() / "other.vdt", Record('L', MapRecordPayload(0x00630001, 5, tile, {5})));
  ASSERT_TRUE(kdx::ReadVdtFile((Dir() / "other.vdt").wstring(), read));
  ASSERT_EQ(read.GetMaps().size(), 1u);
  EXPECT_EQ(read.GetMaps().begin()->GetName().GetText(), glo::ToWideString(tile, ansi));

  Select(db, p);
  db.SetVolumeLabel(vdb::VolumeLabel_t(L"Two tiles", false));
  // The way back: texts written in code page 1250 are read in 1250 again, because this product is
  // installed. Both tiles and the name have to come back as they were.
  kdx::MapBuilder_t::WriteDirectory(db, (Dir() / "back.vdt").wstring());
  vdb::Database_t back(vdb::Name_t(L""), 32);
  ASSERT_TRUE(kdx::ReadVdtFile((Dir() / "back.vdt").wstring(), back));
  ASSERT_EQ(back.GetMaps().size(), 2u);
  // The maps come back sorted, with Berlin first and Potsdam last, so the first and the last entry
  // are looked at.
  EXPECT_EQ(back.GetMaps().begin()->productText, Utf8Wide(p.name));
  EXPECT_EQ(back.GetMaps().rbegin()->GetName().GetText(), L"Potsdam");
  EXPECT_EQ(back.GetVolumeLabel(), db.GetVolumeLabel());
}

// ---- The families' files ---------------------------------------------------

TEST_F(MapSetTest, TheBuildersWalkTheFamiliesInOrderWithOneFileOfEachForBothTiles) {
  // The first family has all three kinds of file and the second only traffic, so the three
  // builders have to come to different lists from the same selection.
  Product_t topo = TwoTileProduct();
  topo.family.searchIndex = topo.family.traffic = topo.family.typeFile = true;
  Product_t other;
  other.key = kOtherKey;
  other.name = "Other";
  other.tiles = {Tile_t{2001, "Rome", {2001, 2002}}};
  other.family.traffic = true;
  Install({topo, other});
  Select(db, topo);
  Select(db, other);
  RecordingTrimmers_t trimmers;
  kdx::SetMapSetTrimmers(&trimmers);

  const std::wstring folder = kdx::GetIndexBuilderFolder();
  win::CreateFolder(folder);
  // The builder has the folder to itself and empties it first; otherwise files of an earlier run
  // could end up among those of this one.
  vdtest::WriteFileBytes(Utf8Text(folder) + "stale.MDR", "from an earlier run");

  CountingProgress_t progress;
  // The files are named by the family's id in eight decimal digits: the trimmed index, its sort
  // table, then the second index. The index's own stem, "TOPOIDX", is used only to find it in the
  // family's image.
  const std::vector<std::wstring> index = kdx::BuildIndexFiles(progress, cancel, db);
  EXPECT_EQ(index, (std::vector<std::wstring>{folder + L"00000012.MDR", folder + L"00000012.SRT",
                                              folder + L"00000012.MD2"}));
  EXPECT_FALSE(fs::exists(Utf8Text(folder) + "stale.MDR"));
  // The sort table is copied whole, since it does not depend on which tiles are selected.
  EXPECT_EQ(vdtest::ReadFileBytes(Utf8Text(folder) + "00000012.SRT"), SortTable());
  EXPECT_EQ(progress.GetTotal(), 100u);
  // The trimmer reported 50, which the builder passed on as the position out of 100; the second
  // index of these trimmers reports none.
  EXPECT_EQ(progress.GetPosition(), 50u);
  ASSERT_EQ(trimmers.calls.size(), 2u);
  EXPECT_EQ(trimmers.calls[0].what, "index TOPOIDX");
  EXPECT_EQ(trimmers.calls[0].family, kFamily);
  // Both tiles belong to one family, so their maps go to the trimmer together in a single call.
  EXPECT_EQ(trimmers.calls[0].mapIds, (std::vector<std::uint32_t>{1001, 1002}));
  EXPECT_EQ(trimmers.calls[1].what, "second 1");  // over the trimmed index just written

  trimmers.calls.clear();
  const std::vector<std::wstring> traffic = kdx::BuildTrafficFiles(progress, cancel, db);
  const std::wstring temp = win::GetAppTempFolder();
  // Family 7 comes before family 12 although the tiles of 12 were selected first: the order is
  // that of the ids.
  EXPECT_EQ(traffic, (std::vector<std::wstring>{temp + L"00000007.TRF", temp + L"00000012.TRF"}));
  ASSERT_EQ(trimmers.calls.size(), 2u);
  EXPECT_EQ(trimmers.calls[0].mapIds, (std::vector<std::uint32_t>{2001, 2002}));
  EXPECT_EQ(trimmers.calls[1].mapIds, (std::vector<std::uint32_t>{1001, 1002}));

  const std::vector<std::wstring> types = kdx::BuildTypeFileList(cancel, db);
  // The installed type file itself is listed, not a copy, as the name with its own spelling shows.
  ASSERT_EQ(types.size(), 1u);
  EXPECT_NE(types[0].find(L"Family12Types.typ"), std::wstring::npos);

  // Only what was built goes into this list. The type files must stay out of it, since deleting
  // them would damage the installed product.
  std::vector<std::wstring> made = index;
  made.insert(made.end(), traffic.begin(), traffic.end());
  kdx::DeleteTemporaryFiles(made);
  // The list is emptied along with the files, so a second call on it has nothing to do.
  EXPECT_TRUE(made.empty());
  EXPECT_FALSE(fs::exists(Utf8Text(temp) + "00000012.TRF"));
}

// A family that lacks a file and a trimmer that cannot produce one are no errors: the build goes
// on with shorter lists.
TEST_F(MapSetTest, WhatTheFamiliesLackOrTheTrimmersCannotBuildIsLeftOut) {
  Product_t plain = TwoTileProduct();
  Product_t renamed;
  renamed.key = kOtherKey;
  renamed.tiles = {Tile_t{2001, "Rome", {2001}}};
  renamed.family.searchIndex = renamed.family.traffic = true;
  // No sort table has the index's stem any more, so the index is built without one.
  renamed.family.sortTableName = "OTHERSRT";
  Install({plain, renamed});
  RecordingTrimmers_t trimmers;
  kdx::SetMapSetTrimmers(&trimmers);
  thr::Progress_t progress;

  Select(db, plain);
  EXPECT_TRUE(kdx::BuildIndexFiles(progress, cancel, db).empty());
  EXPECT_TRUE(kdx::BuildTrafficFiles(progress, cancel, db).empty());
  EXPECT_TRUE(kdx::BuildTypeFileList(cancel, db).empty());
  // The folder is made even when no family has an index, and it holds nothing.
  EXPECT_TRUE(fs::is_empty(Utf8Text(kdx::GetIndexBuilderFolder())));
  EXPECT_TRUE(trimmers.calls.empty());

  vdb::Database_t rome(vdb::Name_t(L""), 32);
  Select(rome, renamed);
  trimmers.secondIndexBuilds = false;
  trimmers.trafficWrites = false;
  const std::wstring folder = kdx::GetIndexBuilderFolder();
  // Only the trimmed index is left: there is no sort table of its name, and the second index
  // reported failure.
  EXPECT_EQ(kdx::BuildIndexFiles(progress, cancel, rome), (std::vector<std::wstring>{folder + L"00000007.MDR"}));
  EXPECT_FALSE(fs::exists(Utf8Text(folder) + "00000007.MD2"));  // what it began is gone
  EXPECT_FALSE(fs::exists(Utf8Text(folder) + "00000007.SRT"));
  EXPECT_TRUE(kdx::BuildTrafficFiles(progress, cancel, rome).empty());
}

TEST_F(MapSetTest, TheTrafficFileOfTwoTilesIsTrimmedToTheSelectedOnesLocations) {
  // Locations 1, 2 and 4 lie on tile 1001; 4 refers to 3, which lies on a map
  // of no tile, as does 5.
  mapkit::Traffic traffic;
  // Map 1003 is known to the traffic file but belongs to no tile of the product, so no selection
  // can bring it in.
  traffic.mapIds = {1001, 1002, 1003};
  traffic.labels = {{"Dreieck", {}}};
  mapkit::TrafficCountry country;
  country.code = 4;
  for (std::uint16_t id : {1, 2, 3, 4, 5}) {
    mapkit::TrafficLocation l;
    l.id = id;
    mapkit::TrafficMapInfo on;
    // Locations 3 and 5 lie on the map without a tile. The difference between them is that another
    // location refers to 3 and none refers to 5.
    on.mapId = id == 3 || id == 5 ? 1003 : 1001;
    l.maps = {on};
    l.labels = {0, {{0, 0}}};
    country.locations.push_back(l);
  }
  // The reference is a position in the list, not an id: the entry at index 3 is location 4, and 2
  // is the index of location 3.
  country.locations[3].first = 2;
  traffic.countries = {country};
  Product_t p = TwoTileProduct();
  p.family.traffic = true;
  p.family.trafficData = traffic;
  Install({p});
  thr::Progress_t progress;

  // No trimmers are set here, so the real ones run.
  Select(db, p, {1001});
  const std::vector<std::wstring> paths = kdx::BuildTrafficFiles(progress, cancel, db);
  ASSERT_EQ(paths.size(), 1u);
  EXPECT_EQ(paths[0].substr(paths[0].size() - 4), L".TRF");
  EXPECT_EQ(progress.GetPosition(), 100u);
  MDB_trf_info_type trf{};
  // The trimmed file is read with the map engine, which shows that it is still a well-formed
  // traffic file.
  ASSERT_EQ(MDB_trf_open(&trf, Utf8Text(paths[0]).c_str(), nullptr), 0);
  ASSERT_EQ(trf.country_count, 1);
  MDB_trf_country_type c{};
  ASSERT_EQ(MDB_trf_read_country(&trf, &c), 0);
  std::set<std::uint32_t> ids;
  for (std::uint32_t n = 0; n < c.lists[0].count; ++n) {
    std::uint8_t id[2] = {};
    // Each record begins with the location's id in two bytes, low byte first. The offset is
    // computed in 64 bits before it is added to the list's start.
    ASSERT_EQ(MDB_file_read(trf.file, c.lists[0].reference + std::int64_t{n} * c.lists[0].record_size, id, 2), 0);
    ids.insert(id[0] | (id[1] << 8u));
  }
  // Location 3 is kept although its map is not selected, because location 4 would otherwise refer
  // to nothing. Location 5 has neither a selected map nor a reference and is gone.
  EXPECT_EQ(ids, (std::set<std::uint32_t>{1, 2, 3, 4}));
  MDB_trf_close(&trf);
  // The estimate is the trimmer's: below the whole file.
  const std::uint64_t whole = fs::file_size(Dir() / ("product" + std::to_string(p.key)) / "family.trf");
  kdx::FileSizes_t sizes;
  // The family has no search index, so the traffic file is the only size listed.
  kdx::ListIndexAndTrafficSizes(sizes, db);
  ASSERT_EQ(sizes.size(), 1u);
  EXPECT_GT(sizes[0], 0u);
  EXPECT_LT(sizes[0], whole);
  std::vector<std::wstring> made = paths;
  kdx::DeleteTemporaryFiles(made);

  vdb::Database_t other(vdb::Name_t(L""), 32);
  Select(other, p, {1002});
  // No location lies on map 1002, so no file is made at all, rather than one without locations.
  EXPECT_TRUE(kdx::BuildTrafficFiles(progress, cancel, other).empty());
}

TEST_F(MapSetTest, ACancelWhileTrimmingEndsTheBuildAndOneWhileGroupingEndsTheThread) {
  Product_t p = TwoTileProduct();
  p.family.searchIndex = p.family.traffic = true;
  Install({p});
  Select(db, p);
  RecordingTrimmers_t trimmers;
  kdx::SetMapSetTrimmers(&trimmers);
  thr::Progress_t progress;

  // Cancels from within the trimmer's own progress report, so the request arrives while a file is
  // being written and not between two steps.
  struct CancelOnProgress_t : thr::Progress_t {
    explicit CancelOnProgress_t(thr::CancelRequested_t& c) : cancel(c) {}
    void SetPosition(unsigned position) override {
      thr::Progress_t::SetPosition(position);
      // The position is passed on first. The condition leaves out a reset to 0 at the start, which
      // would cancel before any trimming.
      if (position > 0) cancel.Signal();
    }
    thr::CancelRequested_t& cancel;
  } cancelling(cancel);
  // A cancel during trimming leaves the builder as Terminate_t.
  EXPECT_THROW(kdx::BuildIndexFiles(cancelling, cancel, db), glo::Terminate_t);
  // What the trimmer had written stays for the next run to clear.
  EXPECT_TRUE(fs::exists(Utf8Text(kdx::GetIndexBuilderFolder()) + "00000012.MDR"));
  // The request is still set, so both calls end at their first look at it, while the tiles are
  // still being grouped into families, and as ExitThread_t. Callers therefore have to expect
  // either exception.
  EXPECT_THROW(kdx::BuildTrafficFiles(progress, cancel, db), glo::ExitThread_t);
  EXPECT_THROW(kdx::BuildTypeFileList(cancel, db), glo::ExitThread_t);
}

// The engine's directory context over a written index file and its sort
// table, closed on destruction.
struct WrittenIndex_t {
  // The context is cleared before anything that may fail, so that the destructor always closes one
  // in a defined state. The files are read into memory, so those on the disk may be deleted while
  // this object lives.
  explicit WrittenIndex_t(const std::wstring& folder, const std::string& stem = "00000012") {
    MDB_mdr_ctx_clear(&ctx);
    files.Put(stem + ".MDR", vdtest::ReadFileBytes(Utf8Text(folder) + stem + ".MDR"));
    files.Put(stem + ".SRT", vdtest::ReadFileBytes(Utf8Text(folder) + stem + ".SRT"));
    // The stem is given twice, once for the index and once for its sort table. The status is kept
    // and not checked here, because a constructor cannot end the test; each test asserts it.
    status = MDB_mdr_open(&ctx, stem.c_str(), stem.c_str(), files.GetPlatform());
  }
  ~WrittenIndex_t() { MDB_mdr_close(&ctx); }
  // Declared before the context, which reads through its platform: the destructor's body closes
  // the context while the files still exist.
  mpl::MemoryFiles_t files;
  MDB_mdr_ctx ctx;
  int status = 1;
};

TEST_F(MapSetTest, TheSearchIndexIsTrimmedToTheSelectedTilesWithItsSortTableAndSecondIndex) {
  Product_t p = TwoTileProduct();
  p.family.searchIndex = true;
  Install({p});
  // The second tile alone, so a result that merely kept the first records would show map 1001.
  Select(db, p, {1002});
  thr::Progress_t progress;
  const std::wstring folder = kdx::GetIndexBuilderFolder();
  const std::vector<std::wstring> index = kdx::BuildIndexFiles(progress, cancel, db);
  EXPECT_EQ(index, (std::vector<std::wstring>{folder + L"00000012.MDR", folder + L"00000012.SRT",
                                              folder + L"00000012.MD2"}));
  WrittenIndex_t written(folder);
  ASSERT_EQ(written.status, MDB_OK);
  // Tile 1002 holds map 1002: its records alone, renumbered.
  std::uint32_t id = 0;
  // Section 1 lists the maps. Its entries are counted from 1, so map 1002, second in the whole
  // index, is number 1 here, and the records that refer to it have to be renumbered.
  ASSERT_EQ(written.ctx.sections[1].count, 1u);
  ASSERT_EQ(MDB_mdr_get_map_id(&written.ctx, 1, &id), MDB_OK);
  EXPECT_EQ(id, 1002u);
  EXPECT_EQ(written.ctx.sections[7].count, 1u);
  EXPECT_EQ(written.ctx.sections[5].count, 1u);
  EXPECT_EQ(written.ctx.sections[11].count, 1u);
  MDB_mdr_feature_type poi{};
  ASSERT_EQ(MDB_mdr_read_feature(&written.ctx, &poi, 1, false), MDB_OK);
  EXPECT_EQ(poi.label, 0x302u);
  const std::string second = vdtest::ReadFileBytes(Utf8Text(folder) + "00000012.MD2");
  ASSERT_GE(second.size(), 236u + 4u);
  // The bytes EA 03 00 00 are 0x3EA, which is 1002. The length is given to the string because a
  // literal would end at the first zero byte.
  EXPECT_EQ(second.substr(236, 4), std::string("\xEA\x03\0\0", 4));
  // The estimate is the trimmer's, not the whole file's.
  std::vector<std::uint32_t> sizes;
  const tdb::Family_t& family = kdx::FamilyOf(kFamily, __FILE__, __LINE__);
  const mpl::MapsDatabase_t maps = mpl::OpenSearchIndexDatabase(family, cancel);
  // Asked for the selected map only, straight from the trimmers that the estimate goes through.
  EXPECT_GE(kdx::GetMapSetTrimmers().ComputeIndexSize(family, maps, L"TOPOIDX", {1002}), 814u);
}

TEST_F(MapSetTest, AVersion2SearchIndexIsTrimmedToTheSelectedTilesInEitherMode) {
  for (const bool stateMode : {false, true}) {
    SCOPED_TRACE(stateMode);
    // The second round installs the same product key again with another index, which an instance
    // kept from the first round would not notice.
    tdb::ProductDir_t::ResetInstance();
    // The index's maps 100, 200 and 300, one a tile; tile 200 is left out.
    // A family of its own: once other tests of this program have built the
    // usual family's index, a build here trims their index, not this one.
    Product_t p;
    p.key = (13u << 16) | 1;
    p.tiles = {Tile_t{100, "North", {100}}, Tile_t{200, "Middle", {200}}, Tile_t{300, "South", {300}}};
    p.family.searchIndex = true;
    const mapkit::MdrVersion2 family = mapkit::MdrVersion2Family(stateMode, 30, true);
    // The trimmed version-2 index keeps no names of its own: the second
    // index reads the street names from the tiles' labels.
    for (Tile_t& tile : p.tiles) tile.content = mapkit::MdrVersion2LabelMap(family);
    p.family.index = family.mdr;
    Install({p});
    vdb::Database_t set(vdb::Name_t(L""), 32);
    // The middle tile is left out, so what is kept is not one contiguous run and map 300 has to
    // move from number 3 to number 2.
    Select(set, p, {100, 300});
    thr::Progress_t progress;
    const std::wstring folder = kdx::GetIndexBuilderFolder();
    const std::vector<std::wstring> index = kdx::BuildIndexFiles(progress, cancel, set);
    EXPECT_EQ(index, (std::vector<std::wstring>{folder + L"00000013.MDR", folder + L"00000013.SRT",
                                                folder + L"00000013.MD2"}));
    WrittenIndex_t written(folder, "00000013");
    ASSERT_EQ(written.status, MDB_OK);
    // The section counts looked at next come from the header, so it is read before them.
    ASSERT_EQ(MDB_mdr_read_header(&written.ctx), MDB_OK);
    ASSERT_EQ(written.ctx.sections[1].count, 2u);
    std::uint32_t id = 0;
    ASSERT_EQ(MDB_mdr_get_map_id(&written.ctx, 1, &id), MDB_OK);
    EXPECT_EQ(id, 100u);
    ASSERT_EQ(MDB_mdr_get_map_id(&written.ctx, 2, &id), MDB_OK);
    EXPECT_EQ(id, 300u);
    // Only the streets of maps 100 and 300 are left, in the street list of
    // the mode's areas, and the areas holding them.
    std::size_t kept = 0;
    // The street list names maps by number, counted from 1, so 2 is the second map, 200, the one
    // left out.
    for (std::uint32_t m : family.streets.maps) kept += m != 2;
    // The two modes keep their streets in different sections, 21 for state mode and 22 otherwise.
    // The other of the pair has to be empty, not merely unused.
    EXPECT_EQ(written.ctx.sections[stateMode ? 21 : 22].count, kept);
    EXPECT_EQ(written.ctx.sections[stateMode ? 22 : 21].count, 0u);
    EXPECT_EQ(written.ctx.sections[stateMode ? 28 : 29].count, 2u);
    // City 1 lay on map 200.
    ASSERT_EQ(written.ctx.sections[5].count, 4u);
    for (std::uint32_t c = 1; c <= 4; ++c) {
      MDB_mdr_city_type city{};
      ASSERT_EQ(MDB_mdr_read_city(&written.ctx, &city, c), MDB_OK);
      // Cities refer to maps by their new numbers, so only 1 and 2 may occur. A 3 would still mean
      // map 300 under its old number.
      EXPECT_TRUE(city.map == 1 || city.map == 2) << c;
    }
    // The second index: the two maps' ids, and a street-name bit for each
    // kept street of the mode's list.
    const std::string second = vdtest::ReadFileBytes(Utf8Text(folder) + "00000013.MD2");
    ASSERT_GE(second.size(), 236u + 8u);
    // 0x64 is 100 and 0x012C is 300, the kept maps in their new order.
    EXPECT_EQ(second.substr(236, 8), std::string("\x64\0\0\0\x2C\x01\0\0", 8));
    // Where the header holds the length of the mode's bit list, put together below from four bytes
    // with the lowest first.
    const unsigned streams = stateMode ? 55 : 67;
    std::uint32_t length = 0;
    for (unsigned i = 0; i < 4; ++i) length |= std::uint32_t{static_cast<std::uint8_t>(second[streams + i])} << (8 * i);
    // One bit for each street, rounded up to whole bytes: 20 streets would take (20 + 7) / 8 = 3
    // bytes.
    EXPECT_EQ(length, (kept + 7) / 8);
    std::vector<std::wstring> made = index;
    // Clears away this round's files, so that the next mode is judged by files of its own.
    kdx::DeleteTemporaryFiles(made);
  }
}

TEST_F(MapSetTest, ATrimmerFailureEndsTheBuildWithItsPlaceAndASecondIndexFailureLeavesOnlyItOut) {
  Product_t p = TwoTileProduct();
  p.family.searchIndex = true;
  p.family.indexMapIds = std::vector<std::uint32_t>{1001};  // map 1002 is not in the index
  Install({p});
  // Selects just the tile whose map the index does not know, so the real trimmer has nothing to
  // match and fails.
  Select(db, p, {1002});
  thr::Progress_t progress;
  try {
    kdx::BuildIndexFiles(progress, cancel, db);
    ADD_FAILURE() << "no exception";
  } catch (const glo::Exception_t& e) {
    // The exception carries the source file and line at which the trimmer failed, so the failure
    // can be traced further than the builder that passed it on.
    EXPECT_EQ(e.GetSourceFile().substr(0, 4), "MDR_");
    EXPECT_NE(e.GetLine(), 0u);
  }
  // The second product below has the same key, so the first one has to be forgotten before it is
  // installed.
  tdb::ProductDir_t::ResetInstance();

  // The trimmed cities' street names come from the tiles' labels, which
  // these tiles do not have: the second index cannot be built.
  Product_t q = TwoTileProduct();
  q.family.searchIndex = true;
  q.family.cityStreets = true;
  Install({q});
  const std::wstring folder = kdx::GetIndexBuilderFolder();
  // The failure of the second index is not passed on: the trimmed index and its sort table are
  // still listed, and no begun file of the second index is left.
  EXPECT_EQ(kdx::BuildIndexFiles(progress, cancel, db),
            (std::vector<std::wstring>{folder + L"00000012.MDR", folder + L"00000012.SRT"}));
  EXPECT_FALSE(fs::exists(Utf8Text(folder) + "00000012.MD2"));
}

// ---- The map builder and the image -----------------------------------------

// A container over a fresh file of the folder.
struct TargetDisk_t {
  // The members are built in the order of their declaration. The cancel functor comes first
  // because the media takes it, then the media, which the disk takes. The default geometry is made
  // for the largest 32-bit size, so a small map set never meets its limit.
  explicit TargetDisk_t(const fs::path& path, dsk::Geometry_t geometry = dsk::ComputeGeometry(0xFFFFFFFFu))
      : cancel(),
        media(new mpl::FileMedia_t(path.wstring(), false, L"", cancel)),
        disk(new dsk::Disk_t(media, dsk::Disk_t::kUpdate, geometry)) {}
  thr::CancelRequestedFunctor_t cancel;
  glo::SmartPtr_t<dsk::Media_t> media;
  glo::SmartPtr_t<dsk::Disk_t> disk;
};

TEST_F(MapSetTest, TheImageHoldsEveryTileFileTheDirectoryAndTheFamiliesFilesUpperCased) {
  Product_t p;
  p.productValue = 77;
  // The first tile has routing and elevation files beside its map, the second two maps in one
  // tile, so both ways in which a tile can hold more than one map's subfiles go through the build.
  p.tiles = {Tile_t{1001, "Berlin", {1001}, false, true, true}, Tile_t{1002, "Havel", {1002, 1003}}};
  p.family.searchIndex = p.family.traffic = p.family.typeFile = true;
  Install({p});
  Select(db, p);
  // Fifty characters, far more than the 16 that fit into a partition's name, so the cut can be
  // seen.
  const std::wstring setName = L"A map set whose name runs to fifty characters long";
  ASSERT_EQ(setName.size(), 50u);
  db.SetVolumeLabel(vdb::VolumeLabel_t(setName, false));

  const fs::path destination = Dir() / "out.img";
  kdxtest::RecordingProgress_t phases;
  kdx::PhaseChange_t phaseChange(phases);
  thr::Progress_t progress;
  try {
    kdx::CreateMapImage(messageBox, progress, cancel, phaseChange, destination.wstring(), db, L"Unit",
                        glo::Optional_t<std::uint64_t>(), true, false);
  } catch (const glo::ExitThread_t&) {
    // ExitThread_t carries no text of its own; the reason was shown to the user, so the failure
    // quotes the recorded message.
    ADD_FAILURE() << (messageBox.shown.empty() ? std::string("ended") : Utf8Text(messageBox.shown[0].text));
  }
  EXPECT_TRUE(messageBox.shown.empty());
  // The index files come first, then the traffic files, then the image, since the image takes in
  // what the first two phases made.
  EXPECT_EQ(phases.Phases(), (std::vector<int>{static_cast<int>(ioa::Phase_t::kBuildingIndexFiles),
                                               static_cast<int>(ioa::Phase_t::kBuildingTrafficFiles),
                                               static_cast<int>(ioa::Phase_t::kBuildingMapSet)}));

  const Lines listing = RunReader({"image", destination.string()});
  ASSERT_FALSE(listing.empty());
  // Ten characters of "partition " and 32 hex digits, two for each of the name's first 16 bytes.
  EXPECT_EQ(listing[0].substr(0, 10 + 32), "partition " + Hex(Utf8Text(setName.substr(0, 16))));
  std::set<std::string> files;
  // The first line is the partition. In each of the others the name starts at the sixth character
  // and runs to the next space.
  for (std::size_t i = 1; i < listing.size(); ++i) files.insert(listing[i].substr(5, listing[i].find(' ', 5) - 5));
  // The directory and the family's files, named by the family's id, but for the type file, which
  // keeps its own name in capitals.
  std::set<std::string> expected{"VARDENTI.VDT", "00000012.MDR", "00000012.SRT", "00000012.MD2", "00000012.TRF",
                                 "FAMILY12TYPES.TYP"};
  for (const Tile_t& tile : p.tiles)
    for (const mapkit::ImageFile& f : tile.Files()) expected.insert(f.name);
  // Compared as whole sets, so a file too many fails as well as one too few.
  EXPECT_EQ(files, expected);
  // Byte for byte what the product's tile images hold.
  for (const mapkit::ImageFile& f : p.tiles[1].Files()) {
    const fs::path out = Dir() / ("x" + f.name);
    RunReader({"extract", destination.string(), f.name, out.string()});
    EXPECT_EQ(vdtest::ReadFileBytes(out), f.bytes) << f.name;
  }

  const fs::path vdt = Dir() / "image.vdt";
  RunReader({"extract", destination.string(), "VARDENTI.VDT", vdt.string()});
  const Lines records = RunReader({"vdt", vdt.string()});
  // Two tiles, one product, the name and the product's family text: "L" twice, then "P", "V" and
  // "F".
  ASSERT_EQ(records.size(), 5u);
  EXPECT_EQ(records[0].substr(0, 14), "L " + std::to_string(kKey) + " 1001 ");
  // The last field lists the maps found in the tile, with the closing zero.
  EXPECT_EQ(records[0].substr(records[0].rfind(' ')), " 1001,0");
  EXPECT_EQ(records[1].substr(records[1].rfind(' ')), " 1002,1003,0");  // one record from the tile's first map
  EXPECT_EQ(records[2], "P " + std::to_string(kKey) + " 77 1");  // every map the index lists, in order
  EXPECT_EQ(records[3].substr(0, 2), "V ");
  EXPECT_EQ(records[4].substr(0, 2), "F ");

  // The map engine finds every map of the set in the image.
  thr::CancelRequestedFunctor_t never;
  // Reads the image back with the map engine, which goes by the maps' own ids and not by the
  // directory file.
  const mpl::MapsDatabase_t image =
      mpl::OpenImageDatabase(destination.wstring(), L"", nullptr, glo::AutoPtr_t<thr::CancelRequested_t>(never.Clone()));
  std::set<std::uint32_t> ids;
  for (const std::wstring& name : image.GetMapNames()) ids.insert(mpl::Map_t(kKey, image, name).GetMapId());
  EXPECT_EQ(ids, (std::set<std::uint32_t>{1001, 1002, 1003}));

  // The trimmed copies are gone; the installed type file stays.
  EXPECT_FALSE(fs::exists(Utf8Text(kdx::GetIndexBuilderFolder()) + "00000012.MDR"));
  // The copies go once the image has taken them in, on success just as after a failure.
  EXPECT_FALSE(fs::exists(Utf8Text(win::GetAppTempFolder()) + "00000012.TRF"));
}

// With combined files the directory has to look inside each file for the map ids, but the result
// is the same as for loose subfiles: one record for each tile.
TEST_F(MapSetTest, ATileOfCombinedFilesGivesOneMapRecordKeyedByItsFirstMap) {
  Product_t p;
  p.tiles = {Tile_t{1002, "Havel", {1002, 1003}, true}, Tile_t{1004, "Oder", {1004}, true}};
  Install({p});
  Select(db, p);
  const fs::path destination = Dir() / "combined.img";
  {
    TargetDisk_t target(destination);
    thr::Progress_t progress;
    // The builder is called directly with no index, traffic or type files, so the image holds only
    // the tiles and the directory.
    kdx::MapBuilder_t().Build(*target.disk, cancel, messageBox, db, {}, {}, {}, (Dir() / "s.vdt").wstring(), progress,
                              true, false);
    // Closed before the reader opens the image, so that everything is on the disk.
    target.disk->Close();
  }
  const fs::path vdt = Dir() / "combined.vdt";
  RunReader({"extract", destination.string(), "VARDENTI.VDT", vdt.string()});
  Lines maps;
  // Keeps the key, the region and the last field and leaves out the names. The key has six digits,
  // so the region starts at index 9 and the search from there finds the space after it.
  for (const std::string& line : RunReader({"vdt", vdt.string()}))
    if (line[0] == 'L') maps.push_back(line.substr(0, line.find(' ', 9)) + line.substr(line.rfind(' ')));
  EXPECT_EQ(maps, (Lines{"L " + std::to_string(kKey) + " 1002 1002,1003,0", "L " + std::to_string(kKey) + " 1004 1004,0"}));

  thr::CancelRequestedFunctor_t never;
  const mpl::MapsDatabase_t image =
      mpl::OpenImageDatabase(destination.wstring(), L"", nullptr, glo::AutoPtr_t<thr::CancelRequested_t>(never.Clone()));
  // The engine recognises the combined form in the finished image, so the files were copied as
  // they are and not taken apart.
  EXPECT_TRUE(image.UsesCombinedFile());
  std::set<std::uint32_t> ids;
  for (const std::wstring& name : image.GetMapNames()) ids.insert(mpl::Map_t(kKey, image, name).GetMapId());
  EXPECT_EQ(ids, (std::set<std::uint32_t>{1002, 1003, 1004}));
}

TEST_F(MapSetTest, RoutingAndElevationDataStayOutOfTheEstimateAndTheImageWhenAsked) {
  Product_t p;
  p.tiles = {Tile_t{1001, "Berlin", {1001}, false, true, true}};
  Install({p});
  Select(db, p);
  const fs::path scratch = Dir() / "scratch.vdt";
  // The size with everything included, for comparison with the case that leaves nothing out.
  const std::uint64_t all = kdx::EstimateMapDataSize(db, scratch.wstring(), true);

  // Routing data is left out through a device setting and elevation data through an argument, so
  // the two are switched in different places but have to act alike on the estimate and the image.
  struct Case_t {
    bool routeCalcData, elevation;
    std::set<std::string> present, absent;
  };
  const Case_t cases[] = {{true, true, {"01001.NOD", "01001.DEM"}, {}},
                          {false, true, {"01001.DEM"}, {"01001.NOD"}},
                          {true, false, {"01001.NOD"}, {"01001.DEM"}}};
  for (const Case_t& c : cases) {
    SCOPED_TRACE(std::to_string(c.routeCalcData) + std::to_string(c.elevation));
    kdx::GetDeviceSettings().routeCalcData.Set(c.routeCalcData);
    kdx::FileSizes_t sizes;
    kdx::ListMapSetFileSizes(sizes, db, scratch.wstring(), c.elevation);
    // One size for each file that stays and one for the directory file. The family has no index or
    // traffic file to add another.
    EXPECT_EQ(sizes.size(), p.tiles[0].Files().size() - c.absent.size() + 1);  // and the directory
    if (c.routeCalcData && c.elevation) {
      EXPECT_EQ(kdx::EstimateMapDataSize(db, scratch.wstring(), c.elevation), all);
    }

    const fs::path out = Dir() / "filtered.img";
    // Each case starts without the image of the one before, which may hold the very files that
    // have to be absent.
    fs::remove(out);
    {
      TargetDisk_t target(out);
      thr::Progress_t progress;
      kdx::MapBuilder_t().Build(*target.disk, cancel, messageBox, db, {}, {}, {}, scratch.wstring(), progress,
                                c.elevation, false);
      target.disk->Close();
    }
    // The whole listing in one text, so that a part of a name such as "01001.NOD" can be searched
    // for whatever stem letter stands before it.
    std::string listing;
    for (const std::string& line : RunReader({"image", out.string()})) listing += line + "\n";
    for (const std::string& name : c.present) EXPECT_NE(listing.find(name), std::string::npos) << name;
    for (const std::string& name : c.absent) EXPECT_EQ(listing.find(name), std::string::npos) << name;
  }
}

// The directory file is measured as it would be written, and not written:
// a file written, flushed and deleted for every estimate cost the build
// more than copying a tile.
TEST_F(MapSetTest, TheSizeListCountsTheDirectoryFileAsWrittenWithoutWritingIt) {
  Product_t p = TwoTileProduct();
  p.tiles.push_back(Tile_t{1003, "Spandau", {1003, 1004}});
  Install({p});
  struct Case_t {
    std::vector<std::uint32_t> regions;
    std::wstring label;
  };
  const Case_t cases[] = {{{1001}, L""}, {{1001, 1002}, L""}, {{1001, 1002, 1003}, L"Caf\u00e9 set"}, {{1003}, L"X"}};
  // A path in a folder that does not exist: a size list that tried to write its directory file
  // there could not do so, and the folder is checked again at the end.
  const fs::path nowhere = Dir() / "no such folder" / "scratch.vdt";
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.regions.size());
    vdb::Database_t set(vdb::Name_t(L""), 32);
    Select(set, p, c.regions);
    if (!c.label.empty()) set.SetVolumeLabel(vdb::VolumeLabel_t(c.label, false));
    const fs::path written = Dir() / "written.vdt";
    // The same set written for real, in a folder that is there, as the measure of what the list
    // should say.
    kdx::MapBuilder_t::WriteDirectory(set, written.wstring());

    kdx::FileSizes_t sizes;
    kdx::ListMapSetFileSizes(sizes, set, nowhere.wstring(), true);
    // The list begins with the subfiles of the selected tiles, so their number is also the index
    // of the directory file's size. The assertion after it makes sure that the entry exists.
    std::size_t subfiles = 0;
    for (const Tile_t& tile : p.tiles)
      if (std::find(c.regions.begin(), c.regions.end(), tile.regionId) != c.regions.end())
        subfiles += tile.Files().size();
    ASSERT_GT(sizes.size(), subfiles);
    EXPECT_EQ(sizes[subfiles], fs::file_size(written));
    EXPECT_FALSE(fs::exists(nowhere.parent_path()));
  }
}

TEST_F(MapSetTest, TheBuilderAdvancesOnceAPartitionATileTheDirectoryTheIndexesAndTheTraffic) {
  Product_t p = TwoTileProduct();
  p.tiles.push_back(Tile_t{1003, "Spandau", {1003}});
  Install({p});
  Select(db, p);
  TargetDisk_t target(Dir() / "count.img");
  CountingProgress_t progress;
  kdx::MapBuilder_t().Build(*target.disk, cancel, messageBox, db, {}, {}, {}, (Dir() / "s.vdt").wstring(), progress,
                            true, false);
  // Three tiles make seven steps: one for the partition, three for the tiles, one for the
  // directory and one each for the indexes and the traffic. The last two are counted even though
  // no such files were given, so the bar always reaches its end.
  EXPECT_EQ(progress.GetTotal(), 7u);
  EXPECT_EQ(progress.advances, 7u);
  EXPECT_EQ(progress.GetPosition(), 7u);

  // A cancel comes before the next tile.
  TargetDisk_t again(Dir() / "cancelled.img");
  // The request is set before the second build begins, on a fresh image, so it is met before any
  // tile is copied.
  cancel.Signal();
  EXPECT_THROW(kdx::MapBuilder_t().Build(*again.disk, cancel, messageBox, db, {}, {}, {},
                                         (Dir() / "s.vdt").wstring(), progress, true, false),
               glo::Terminate_t);
}

TEST_F(MapSetTest, AFixedGeometryTooSmallIsFullBeforeAnyTileIsCopied) {
  Product_t p = TwoTileProduct();
  Install({p});
  Select(db, p);
  // Room for eight blocks of 512 bytes, too little for two tiles. The last argument of Build is
  // what tells it to keep to the geometry given.
  TargetDisk_t target(Dir() / "small.img", dsk::ComputeGeometry(8 * 512));
  thr::Progress_t progress;
  EXPECT_THROW(kdx::MapBuilder_t().Build(*target.disk, cancel, messageBox, db, {}, {}, {},
                                         (Dir() / "s.vdt").wstring(), progress, true, true),
               dsk::DiskFull_t);
  // The size is checked before anything is laid out: there is no partition and the progress has
  // not moved, so nothing has to be undone.
  EXPECT_EQ(target.disk->GetPartitionCount(), 0u);
  EXPECT_EQ(progress.GetPosition(), 0u);

  // With room the fixed layout takes the whole capacity.
  TargetDisk_t roomy(Dir() / "roomy.img", dsk::ComputeGeometry(4u << 20));
  // Read before the build, which uses the blocks up.
  const std::uint32_t free = roomy.disk->GetFreeBlocks();
  kdx::MapBuilder_t().Build(*roomy.disk, cancel, messageBox, db, {}, {}, {}, (Dir() / "s.vdt").wstring(), progress,
                            true, true);
  // With a fixed geometry the partition takes all the free blocks, not only those its files need.
  EXPECT_EQ(roomy.disk->GetPartition(0).GetSectors(), free);
}

TEST_F(MapSetTest, ATileOnAMissingDiscAsksForItAndCancelEndsWithoutAnotherWord) {
  Product_t p = TwoTileProduct();
  // The product is known and its tile can be selected, but there is no image file to open, which
  // is what makes the resolver ask for the disc.
  p.writeImages = false;
  p.diskLabel = "Topo DVD 2";
  Install({p});
  Select(db, p, {1001});
  // A copy of the default system with two functions replaced: every path is said to lie on a CD
  // drive, since only for such a drive can a disc be asked for, and waiting does nothing, so the
  // test does not pause.
  dsk::MediaResolver_t::System_t onDisc = dsk::MediaResolver_t::System_t::Default();
  onDisc.driveOf = [](const std::wstring&) { return win::DriveOfPath_t{L"/media/user/DVD/", win::kDriveCdrom}; };
  onDisc.sleep = [](unsigned) {};
  // Handed over by address, so the local has to live until the build is over; TearDown takes it
  // away again.
  dsk::MediaResolver_t::System_t::SetDefaultForTests(&onDisc);
  messageBox.answer = win::kIdCancel;
  TargetDisk_t target(Dir() / "disc.img");
  thr::Progress_t progress;
  EXPECT_THROW(kdx::MapBuilder_t().Build(*target.disk, cancel, messageBox, db, {}, {}, {},
                                         (Dir() / "s.vdt").wstring(), progress, true, false),
               glo::ExitThread_t);
  // One question and nothing more: the user who pressed Cancel knows why the transfer ended, so no
  // second message follows.
  ASSERT_EQ(messageBox.shown.size(), 1u);
  EXPECT_EQ(messageBox.shown[0].text,
            L"Please insert the disk \"Topo DVD 2\" into drive /media/user/DVD/.\n\nPress Cancel to abort the transfer.");
  EXPECT_EQ(messageBox.shown[0].flags, 0x31u);
}

TEST_F(MapSetTest, ADamagedTileNamesItsProductAndTheTemporaryFilesGoAfterTheFailure) {
  Product_t p = TwoTileProduct();
  p.name = "Topo Broken";
  p.family.searchIndex = p.family.traffic = true;
  Install({p});
  // Done after Install, so the product file still records proper sizes. The estimates therefore
  // pass and the damage is met only when the tile is opened, after the index and traffic files
  // were built.
  vdtest::WriteFileBytes(Dir() / ("product" + std::to_string(kKey)) / "00001002.img", "not an image at all");
  Select(db, p);
  thr::Progress_t progress;
  kdxtest::RecordingProgress_t phases;
  kdx::PhaseChange_t phaseChange(phases);
  EXPECT_THROW(kdx::CreateMapImage(messageBox, progress, cancel, phaseChange, (Dir() / "broken.img").wstring(), db,
                                   L"Unit", glo::Optional_t<std::uint64_t>(), true, false),
               glo::ExitThread_t);
  ASSERT_EQ(messageBox.shown.size(), 1u);
  // The message names the product and not the tile, because reinstalling the product is what the
  // user can do about it.
  EXPECT_EQ(messageBox.shown[0].text,
            L"There is a problem with your \nTopo Broken installation.\n\nPlease re-install the product and try again.");
  EXPECT_EQ(messageBox.shown[0].flags, 0x30u);
  // The build failed in its last phase, when the files of the first two were there to be cleared.
  EXPECT_FALSE(fs::exists(Utf8Text(kdx::GetIndexBuilderFolder()) + "00000012.MDR"));
  EXPECT_FALSE(fs::exists(Utf8Text(win::GetAppTempFolder()) + "00000012.TRF"));
}

TEST(MapSetSizeMessage, KilobytesBelowAThousandOfCapacityThenMegabytesWithTwoOrOneDecimals) {
  const std::wstring tail = L" is available in the destination.\nPlease select fewer maps and try again.";
  struct Case_t {
    std::uint64_t estimate, capacity;
    std::wstring first, second;
  };
  // The capacity alone chooses the unit for both numbers. Below 1000 KB both are in KB, so 1536 KB
  // is not shown as 1.5 MB. At 8 MB both have two decimals, at 64 MB one. The last row shows
  // rounding to the nearest: 511 bytes are 0 KB, and 513 bytes short of 1000 KB is 999 KB.
  const Case_t cases[] = {{1536 * 1024, 900 * 1024, L"1536 KB", L"900 KB"},
                          {1536 * 1024, 8u << 20, L"1.50 MB", L"8.00 MB"},
                          {1536 * 1024, 64u << 20, L"1.5 MB", L"64.0 MB"},
                          {511, 1000 * 1024 - 513, L"0 KB", L"999 KB"}};
  for (const Case_t& c : cases)
    EXPECT_EQ(kdx::FormatMapSetSizeMessage(c.estimate, c.capacity),
              L"The map set is approximately " + c.first + L", but only " + c.second + tail);
}

TEST_F(MapSetTest, TheChecksBeforeBuildingShowTheirMessageAndWriteNoImage) {
  Product_t huge;
  huge.tiles = {Tile_t{1001, "Huge", {1001}}};
  // Recorded sizes only; the tile's real files stay small.
  huge.recordedSize[1001] = 0x7FFFFFFF;  // three subfiles of 2 GiB: over the image's 4 GiB
  huge.family.searchIndex = true;
  Product_t p = TwoTileProduct();
  p.key = kOtherKey;
  p.family.searchIndex = p.family.traffic = true;
  Install({huge, p});
  RecordingTrimmers_t trimmers;
  // Eight MiB claimed for the index and only a few bytes written for it. This pulls the estimate
  // of the whole set well above that of the map data, which the checks of the device's memory
  // depend on.
  trimmers.indexSize = 8u << 20;
  kdx::SetMapSetTrimmers(&trimmers);
  thr::Progress_t progress;
  kdxtest::RecordingProgress_t phases;
  kdx::PhaseChange_t phaseChange(phases);
  const fs::path destination = Dir() / "checked.img";
  // Runs one build and says whether it came to its end. The messages are cleared first, so those
  // found afterwards belong to this call alone.
  auto create = [&](const vdb::Database_t& set, const glo::Optional_t<std::uint64_t>& memory) {
    messageBox.shown.clear();
    try {
      kdx::CreateMapImage(messageBox, progress, cancel, phaseChange, destination.wstring(), set, L"Unit", memory,
                          true, false);
    } catch (const glo::ExitThread_t&) {
      return false;
    }
    return true;
  };

  Select(db, huge);
  // No memory is given, so the limit of the image format itself ends the build and not the device.
  EXPECT_FALSE(create(db, {}));
  ASSERT_EQ(messageBox.shown.size(), 1u);
  EXPECT_EQ(messageBox.shown[0].text.substr(0, 34), L"The map set is larger than 4 GB.  ");
  EXPECT_NE(messageBox.shown[0].text.find(win::GetAppMetaData().GetProductName() + L" only supports"),
            std::wstring::npos);
  EXPECT_FALSE(fs::exists(destination));

  vdb::Database_t two(vdb::Name_t(L""), 32);
  Select(two, p);
  // A destination with no room at all, without having to fill a disk. It is put back to the
  // default further down, so that the later calls see the real free space.
  kdx::SetDestinationFreeSpaceFunction([](const std::wstring&) { return std::uint64_t(0); });
  EXPECT_FALSE(create(two, {}));
  ASSERT_EQ(messageBox.shown.size(), 1u);
  // The destination's volume by its mount point, as the system's stat
  // names it.
  const vdtest::ProgramResult_t mount = vdtest::RunProgram({"stat", "--format=%m", Dir().string()});
  ASSERT_TRUE(mount.started && mount.exitCode == 0) << mount.errors;
  std::wstring drive = Utf8Wide(mount.output.substr(0, mount.output.find('\n')));
  // The message ends the drive with a slash. The root's mount point is "/" already, so only others
  // get one added.
  if (drive.back() != L'/') drive += L'/';
  EXPECT_EQ(messageBox.shown[0].text,
            L"There is not enough free disk space on " + drive + L".\nPlease free up some space and try again.");
  EXPECT_FALSE(fs::exists(destination));
  kdx::SetDestinationFreeSpaceFunction({});

  // The device's memory is held against the map data; the message gives
  // the whole set's estimate.
  const fs::path scratch = Dir() / "estimate.vdt";
  const std::uint64_t data = kdx::EstimateMapDataSize(two, scratch.wstring(), true);
  const std::uint64_t full = kdx::EstimateMapSetSize(two, scratch.wstring(), true);
  // A condition for the two calls after it: only with more than 4 MiB between the estimates does a
  // memory of the map data plus 1 MiB lie clearly below the whole set.
  ASSERT_GT(full, data + (4u << 20));
  // One byte less than the map data needs. The message names the whole set's estimate all the
  // same, so the first number shown can be much larger than the one that was compared.
  EXPECT_FALSE(create(two, glo::Optional_t<std::uint64_t>(data - 1)));
  ASSERT_EQ(messageBox.shown.size(), 1u);
  EXPECT_EQ(messageBox.shown[0].text, kdx::FormatMapSetSizeMessage(full, data - 1));
  EXPECT_FALSE(fs::exists(destination));
  // Less than the whole set's estimate but more than the map data, and the build goes through: the
  // check beforehand leaves the index and traffic files out. The image as built is small, because
  // the trimmers wrote only a few bytes.
  EXPECT_TRUE(create(two, glo::Optional_t<std::uint64_t>(data + (1u << 20))));
  EXPECT_TRUE(messageBox.shown.empty());
  EXPECT_TRUE(fs::exists(destination));
}

// ---- What a full disk ends -------------------------------------------------

// The size the estimate gives is the size of the image built: one tile or
// three, with elevation data or without. The family's traffic file is
// counted by its trimmer's estimate, which the file as trimmed never
// exceeds. (The sort table and second index of a search index are left out
// of the estimate, and the builder lays a type file out twice over.)
TEST_F(MapSetTest, TheEstimateIsTheSizeOfTheImageBuilt) {
  Product_t p = TwoTileProduct();
  // The only tile with elevation data, so the case without it has a file to leave out and its
  // estimate has to shrink by as much as the image does.
  p.tiles.push_back(Tile_t{1003, "Spandau", {1003}, false, false, true});
  Product_t traffic = TwoTileProduct();
  traffic.key = kOtherKey;
  traffic.family.traffic = true;
  Install({p, traffic});
  const struct {
    const char* what;
    const Product_t* product;
    std::vector<std::uint32_t> tiles;
    bool elevation;
    // Whether the sizes have to be equal or the estimate may be larger, as it may with a traffic
    // file, where the trimmer only gives an upper bound.
    bool exact;
  } cases[] = {{"one tile", &p, {1001}, true, true},
               {"three tiles", &p, {}, true, true},
               {"three tiles without elevation data", &p, {}, false, true},
               {"one tile with the family's traffic", &traffic, {1002}, true, false},
               {"two tiles with the family's traffic", &traffic, {}, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    vdb::Database_t set(vdb::Name_t(L""), 32);
    Select(set, *c.product, c.tiles);
    set.SetVolumeLabel(vdb::VolumeLabel_t(L"Sized set", false));
    const fs::path image = Dir() / "sized.img";
    // Removed first, so that the size measured is this case's alone.
    fs::remove(image);
    thr::Progress_t progress;
    kdxtest::RecordingProgress_t phases;
    kdx::PhaseChange_t phaseChange(phases);
    kdx::CreateMapImage(messageBox, progress, cancel, phaseChange, image.wstring(), set, L"Unit",
                        glo::Optional_t<std::uint64_t>(), c.elevation, false);
    ASSERT_TRUE(messageBox.shown.empty());
    // Taken after the build and compared with the finished file, for the same set and the same
    // choice about elevation data.
    const std::uint64_t estimate = kdx::EstimateMapSetSize(set, (Dir() / "e.vdt").wstring(), c.elevation);
    if (c.exact) {
      EXPECT_EQ(estimate, fs::file_size(image));
    } else {
      EXPECT_GE(estimate, fs::file_size(image));
    }
  }
}

}  // namespace

namespace {

// The order is that of the names in the test's "where" table, which is indexed by these values; a
// new one has to be added in the same place in both.
enum class FullAt_t { kIndexFiles, kTrafficFiles, kImage, kImageSync, kEverySync, kDevice };

// Fills the volume as the phase begins, as another program would.
struct FillAtPhase_t : kdx::MapImagePhaseChangeIntf_t {
  // Holds the volume by reference, so the volume has to outlive it. With kImageSync, kEverySync or
  // kDevice none of the phases matches and nothing is filled.
  FillAtPhase_t(FullAt_t at, vdtest::SmallVolume_t& volume) : at(at), volume(volume) {}
  void IndexPhase() override { FillIf(FullAt_t::kIndexFiles, 0); }
  void TrafficPhase() override { FillIf(FullAt_t::kTrafficFiles, 0); }
  // The image's first tables still fit.
  void BuildPhase() override { FillIf(FullAt_t::kImage, 8192); }
  // Fills the volume up to the number of bytes that are to stay free, and only in the phase asked
  // for. A volume that could not be filled is reported, since the case would then test nothing.
  void FillIf(FullAt_t phase, std::uint64_t left) const {
    if (at == phase) {
      EXPECT_TRUE(volume.FillLeaving(left));
    }
  }
  FullAt_t at;
  vdtest::SmallVolume_t& volume;
};


}  // namespace

// Every way a disk fills while a map set is built, for each kind of device
// as its worker builds: the temporary folder full while the trimmed index
// or traffic files are written, the disk under the image full while it is
// written, a sync that finds no room when the image is completed, a disk
// whose every sync finds none, and the device's own memory smaller than the
// image. Each says what filled up and
// where: the PC's disk by its mount point (5747), the device's memory with
// the size the image takes (5746); a device whose memory is unknown is never
// the one that filled. In a random order of a fixed seed.
TEST_F(MapSetTest, EveryFullDiskOfABuildSaysWhatFilledUpAndWhere) {
  vdtest::SmallVolume_t volume(48u << 20);
  VDTEST_REQUIRE_VOLUME(volume);
  Product_t p = TwoTileProduct();
  p.family.searchIndex = p.family.traffic = true;
  Install({p});
  Select(db, p);
  db.SetVolumeLabel(vdb::VolumeLabel_t(L"Full set", false));
  // The map data alone, without the index and traffic files, so that a memory between this and the
  // whole image can be chosen.
  const std::uint64_t data = kdx::EstimateMapDataSize(db, (Dir() / "e.vdt").wstring(), true);
  // The image as it is built where there is room.
  std::uint64_t image = 0;
  {
    // In the test's own folder and not on the small volume, so that nothing can run short.
    const fs::path roomy = Dir() / "roomy.img";
    thr::Progress_t progress;
    kdxtest::RecordingProgress_t phases;
    kdx::PhaseChange_t phaseChange(phases);
    kdx::CreateMapImage(messageBox, progress, cancel, phaseChange, roomy.wstring(), db, L"Unit",
                        glo::Optional_t<std::uint64_t>(), true, false);
    image = fs::file_size(roomy);
  }
  // Without this difference there would be no memory size that passes the check beforehand and is
  // still too small for the image.
  ASSERT_GT(image, data);
  // Room for the map data but not for the index and traffic files.
  const std::uint64_t tight = data + (image - data) / 2;

  // More than the 48 MiB volume can hold, so in the cases about the PC's disk the device's memory
  // is never the limit.
  const std::optional<std::uint64_t> ample = 64u << 20;
  const struct {
    const char* name;
    std::optional<std::uint64_t> memory;  // none: the device's is unknown
    bool fixedGeometry;
  } media[] = {{"mass-storage drive", ample, false},      {"handheld or phone, space unknown", {}, false},
               {"removable medium", ample, false},        {"data card", ample, false},
               {"Palm handheld", ample, false},           {"Pocket PC", ample, false},
               {"receiver", ample, false},                {"receiver of fixed geometry", ample, true}};
  struct Case_t {
    std::size_t medium;
    FullAt_t at;
  };
  // Every medium with every place to fill up, except that a device of unknown memory cannot be the
  // one that is full: eight media and six places less that one make 47 cases.
  std::vector<Case_t> cases;
  for (std::size_t m = 0; m < std::size(media); ++m)
    for (FullAt_t at : {FullAt_t::kIndexFiles, FullAt_t::kTrafficFiles, FullAt_t::kImage, FullAt_t::kImageSync,
                        FullAt_t::kEverySync, FullAt_t::kDevice})
      if (at != FullAt_t::kDevice || media[m].memory) cases.push_back({m, at});
  std::mt19937 order(240);
  std::shuffle(cases.begin(), cases.end(), order);

  // The volume by its mount point.
  const std::wstring pcFull = L"There is not enough free disk space on " + volume.GetPath().wstring() +
                              L"/.\nPlease free up some space and try again.";
  std::map<std::string, int> outcomes;
  for (const Case_t& c : cases) {
    const auto& medium = media[c.medium];
    const char* where[] = {"index files", "traffic files", "image", "image sync", "every sync", "device memory"};
    const std::string what = std::string(medium.name) + ", full at " + where[static_cast<int>(c.at)];
    SCOPED_TRACE(what);
    // The case before may have left the volume full, so it is emptied before anything new is put
    // there.
    for (const auto& entry : fs::directory_iterator(volume.GetPath())) fs::remove_all(entry.path());
    // Moves the temporary folder onto the small volume for this case. It has to come before the
    // destination, which is a temporary file and so lands on the same volume.
    const vdtest::TemporaryFolderIn_t temporary(volume.GetPath());
    // For the device's case the memory is the tight one, otherwise the medium's own. The 0 for an
    // unknown memory is not used as a size: the next statement passes an unset value then.
    const std::uint64_t memory = c.at == FullAt_t::kDevice ? tight : medium.memory.value_or(0);
    const glo::Optional_t<std::uint64_t> given =
        medium.memory ? glo::Optional_t<std::uint64_t>(memory) : glo::Optional_t<std::uint64_t>();
    const win::SmartTempFile_t destination(L"img", 0);
    // Lets syncs fail with "no space" for the image alone or for everything on the volume. The
    // volume itself has room in these cases, so the error is seen only when data is flushed.
    std::optional<kdxtest::FailingSyncs_t> syncs;
    if (c.at == FullAt_t::kImageSync) syncs.emplace(Utf8Text(destination.GetPath()), ENOSPC);
    if (c.at == FullAt_t::kEverySync) syncs.emplace(volume.GetPath(), ENOSPC);
    FillAtPhase_t phases(c.at, volume);
    thr::Progress_t progress;
    messageBox.shown.clear();
    std::string outcome;
    // Four ways to end are told apart, so that a case that goes wrong says how: built after all,
    // ended without a word, ended with some message, or an exception the build should have turned
    // into a message.
    try {
      kdx::CreateMapImage(messageBox, progress, cancel, phases, destination.GetPath(), db, L"Unit", given, true,
                          medium.fixedGeometry);
      outcome = "built";
    } catch (const glo::ExitThread_t&) {
      outcome = messageBox.shown.empty() ? "ended saying nothing" : "ended with a message";
    } catch (const std::exception& e) {
      outcome = std::string("failed: ") + typeid(e).name();
    }
    // The size named for the device is that of the image as measured above, not an estimate,
    // because the shortage is found while the real image is written.
    const std::wstring expected =
        c.at == FullAt_t::kDevice ? kdx::FormatMapSetSizeMessage(image, memory) : pcFull;
    // The better outcome is granted only for exactly one message with exactly the expected text; a
    // second message or another place leaves the case as it was.
    if (outcome == "ended with a message" && messageBox.shown.size() == 1 && messageBox.shown[0].text == expected)
      outcome = "said what filled up, where";
    ++outcomes[outcome];
    ++outcomes[std::string("  at ") + where[static_cast<int>(c.at)] + ": " + outcome];
    EXPECT_EQ(outcome, "said what filled up, where");
    if (!messageBox.shown.empty()) {
      EXPECT_EQ(messageBox.shown[0].text, expected);
      EXPECT_EQ(messageBox.shown[0].flags, 0x30u);
    }
    // Nothing of the build stays behind in the temporary folder.
    EXPECT_FALSE(fs::exists(glo::ToUtf8(kdx::GetIndexBuilderFolder()) + "0000000C.MDR"));
    if (syncs) {
      // At least one sync has to have failed, or the case would have passed without its fault.
      EXPECT_GT(syncs->Failed(), 0);
    }
  }
  // Printed whatever the result, so that a run shows how many cases ended in which way and at
  // which place.
  std::string tally;
  for (const auto& [outcome, count] : outcomes) tally += "  " + outcome + ": " + std::to_string(count) + "\n";
  std::printf("%zu cases:\n%s", cases.size(), tally.c_str());
}

// ---- A map set on a data card ---------------------------------------------

namespace {

// The names in the order of the set, so that comparing two lists compares the order too.
std::vector<std::wstring> MapNames(const vdb::Database_t& db) {
  std::vector<std::wstring> names;
  for (const vdb::Map_t& map : db.GetMaps()) names.push_back(map.GetName().GetText());
  return names;
}

}  // namespace

TEST_F(MapSetTest, ToABlankDataCardTheMapSetIsBuiltThenErasedWrittenVerifiedAndComesBack) {
  const Product_t p = TwoTileProduct();
  Install({p});
  Select(db, p);
  db.SetVolumeLabel(vdb::VolumeLabel_t(L"Card set", false));
  kdxtest::DcpRig_t r;
  // An aliasing pointer with an empty owner: it points to the fixture's database but does not
  // count or delete it. The fixture outlives the rig, so the pointer stays good for the whole
  // transfer.
  r.params.database = std::shared_ptr<vdb::Database_t>(std::shared_ptr<void>(), &db);
  // First the sending step by itself, so that its phases can be recorded without those of the rest
  // of the transfer.
  r.Step(0, {0});
  EXPECT_TRUE(r.Messages().empty());
  EXPECT_EQ(r.phases.Phases(), (std::vector<int>{2, 3, 1, 5, 10, 13}));
  // The whole transfer: the completion page, no question.
  r.Run(0, {0});
  EXPECT_TRUE(r.Messages().empty());
  EXPECT_TRUE(r.recorders->dialog.Done());
  EXPECT_EQ(r.recorders->dialog.Title(), L"Transfer Complete");
  EXPECT_EQ(r.recorders->dialog.Line(tui::kIdcText2), L"The data was successfully sent.");
  // The card reads back as the map set with its name.
  vdb::Database_t back(vdb::Name_t(L""), 32);
  r.params.database = std::shared_ptr<vdb::Database_t>(std::shared_ptr<void>(), &back);
  // Fresh recorders, so that the completion page and the messages of the send cannot be mistaken
  // for those of the receive.
  r.recorders = std::make_shared<kdxtest::Recorders_t>();
  // Direction 1 reads from the card what direction 0 wrote to it, into the empty database set just
  // above.
  r.Run(1, {0});
  EXPECT_TRUE(r.Messages().empty());
  // Names in the same order and the same label, so the set comes back from the directory file in
  // the card's image.
  EXPECT_EQ(MapNames(back), MapNames(db));
  EXPECT_EQ(back.GetVolumeLabel().text, L"Card set");
  EXPECT_EQ(r.recorders->dialog.Line(tui::kIdcText2), L"The data was successfully received.");
}

TEST_F(MapSetTest, ACardThatDoesNotVerifyIsToldOfAndTheSendEndsWithoutSuccess) {
  const Product_t p = TwoTileProduct();
  Install({p});
  Select(db, p);
  kdxtest::DcpRig_t r;
  r.params.database = std::shared_ptr<vdb::Database_t>(std::shared_ptr<void>(), &db);
  // A page of the image that does not take its bytes: erased, written and
  // read back without an error, it does not match.
  r.sim.StickPage(3);
  r.Run(0, {0});
  EXPECT_EQ(r.Messages(),
            (std::vector<std::wstring>{L"The map set on the card could not be verified.\nThe card may be defective."}));
  // The dialog is closed but never reaches its completion page, so the one message is all the user
  // sees and nothing says that the data was sent.
  EXPECT_FALSE(r.recorders->dialog.Done());
  EXPECT_TRUE(r.recorders->dialog.Closed());
}
