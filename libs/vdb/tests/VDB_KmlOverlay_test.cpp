// KML ground overlays and the overlay record: image paths, map boxes, the
// finished percentage, the 'K' body at each format version and the deletion
// of the images the program unpacked.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "support/TestEnv.h"
#include "bin/BIN_stringstream.h"
#include "gdi/GDI_DibSection.h"
#include "gdi/GDI_ImageCodec.h"
#include "vdb/records/VDB_KmlOverlayData.h"
#include "vdb/records/VDB_OverlayFiles.h"
#include "win/WIN_Path.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using vdb::KmlGroundOverlay_t;
using vdb::KmlOverlayData_t;

// Goes through the system string form, so paths built with std::filesystem can be compared with
// the wide strings that GetImagePath returns.
std::wstring Wide(const fs::path& path) { return win::FromSystemPath(path.string()); }

// Only the path and the relative flag are set. Every other field keeps its default, so such an
// overlay is visible and is not counted as a KML image.
KmlGroundOverlay_t Relative(const std::wstring& path) {
  KmlGroundOverlay_t overlay;
  overlay.imagePath = path;
  overlay.relativeImagePath = true;
  return overlay;
}

// Each edge is optional, so a test can pass {} to leave a single edge unset. The order is north,
// south, east, west.
KmlGroundOverlay_t::DegreesBox_t Degrees(glo::Optional_t<double> north, glo::Optional_t<double> south,
                                         glo::Optional_t<double> east, glo::Optional_t<double> west) {
  KmlGroundOverlay_t::DegreesBox_t box;
  box.north = north;
  box.south = south;
  box.east = east;
  box.west = west;
  return box;
}

// The stream is both an input and an output, so the cast picks the direction of the context. The
// format version and the data version vary independently, and the bytes must be read back with the
// same pair that wrote them.
Bytes Write(const KmlOverlayData_t& overlay, std::uint16_t version, std::uint16_t dataVersion = 102) {
  bin::stringstream stream;
  vdb::DocContext_t out(static_cast<bin::ostream&>(stream), version, dataVersion);
  overlay.Write(out);
  return stream.GetData();
}

// Reads the bytes into target; true when the stream is good afterwards.
bool Read(const Bytes& bytes, KmlOverlayData_t& target, std::uint16_t version, std::uint16_t dataVersion = 102) {
  bin::stringstream stream(bytes);
  vdb::DocContext_t in(static_cast<bin::istream&>(stream), version, dataVersion);
  target.Read(in);
  return stream.good();
}

// A ground overlay with every part present.
KmlGroundOverlay_t FullGroundOverlay() {
  KmlGroundOverlay_t::LookAtType_t lookAt;
  lookAt.position = geo::Position_t(1000, -2000, 12.5);
  lookAt.heading = 90.0;
  lookAt.range = 300.0;
  // The tile repeats things the overlay also holds, with other values on purpose: order 7 against
  // draw order 3, and a box unlike the LatLonBox. Tests can then tell which source won.
  KmlGroundOverlay_t::JnxTileMetadata_t tile;
  tile.value = -5;
  tile.order = 7;
  tile.width = 256;
  tile.height = 128;
  tile.text = L"tile";
  tile.box = geo::Box_t(400, 300, 200, 100);
  KmlGroundOverlay_t overlay(std::wstring(L"Gipfel"), false, true, std::wstring(L"Street"), std::wstring(L"555"),
                             std::wstring(L"snip"), std::wstring(L"desc"), lookAt, std::wstring(L"#s"),
                             0xFF00FF00u, 3, Degrees(45.0, 44.0, 8.0, 7.0), tile);
  // The icon is assigned to the field directly instead of through SetIcon, so no image file is
  // looked up and the made-up size 12345 below stays as written.
  KmlGroundOverlay_t::Icon_t icon;
  icon.href = std::wstring(L"files/pic.jpg");
  icon.refreshMode = KmlGroundOverlay_t::Icon_t::RefreshMode_t::kOnExpire;
  icon.viewBoundScale = 0.5f;
  overlay.icon = icon;
  overlay.altitude = 100.0;
  overlay.altitudeMode = KmlGroundOverlay_t::AltitudeMode_t::kAbsolute;
  overlay.sourcePath = L"/maps/doc.kml";
  overlay.imagePath = L"KmlOverlays/Alps/t1.png";
  overlay.relativeImagePath = true;
  overlay.kmlImage = true;
  // Kind 4 matters to RoundTripAtEachVersion: an overlay of kind 3 or 4 counts as finished when
  // the percentage is worked out after reading.
  overlay.kind = 4;
  overlay.imageFileSize = 12345;
  return overlay;
}

// The first overlay is a KML image and the second is not, so the constructor sets kmlImageCount to
// 1. The level's key and its last member are both 2, because reading rebuilds the key from the
// stored number. The time is set afterwards since construction leaves it unset.
KmlOverlayData_t FullRecord() {
  KmlOverlayData_t::JnxMetadata_t metadata;
  metadata.text1 = L"a";
  metadata.text3 = L"c";
  metadata.number = 9;
  metadata.bounds = geo::Box_t(400, 300, 200, 100);
  metadata.levels[2] = {L"l1", L"l2", L"l3", 2};
  KmlOverlayData_t record({FullGroundOverlay(), Relative(L"x.png")}, metadata);
  record.time = glo::Time_t::FromSeconds(1'600'000'000);
  return record;
}

// Walks through the sources of a path: a relative path is put below the overlay image folder, a
// path that is not relative is returned unchanged, and with no image path the icon's href is
// resolved against the folder of the source file.
TEST(KmlGroundOverlay, ImagePathResolution) {
  EXPECT_EQ(Relative(L"a/b.png").GetImagePath(), vdb::GetOverlayImageFolder() + L"a/b.png");
  // An empty relative path must throw, as joining it would yield the image folder itself. The try
  // block is used in place of EXPECT_THROW because the message is checked too.
  try {
    Relative(L"").GetImagePath();
    FAIL();
  } catch (const vdb::InvalidOverlay_t& e) {
    EXPECT_EQ(e.GetMessage(), L"GroundOverlay: Empty relative image path!");
  }
  KmlGroundOverlay_t fromKml;
  fromKml.SetSourcePath(L"/maps/doc.kml");
  EXPECT_THROW(fromKml.GetImagePath(), vdb::InvalidOverlay_t);  // "No icon specified."
  KmlGroundOverlay_t::Icon_t icon;
  // An icon without an href is a different failure from no icon at all, with its own message.
  fromKml.icon = icon;
  try {
    fromKml.GetImagePath();
    FAIL();
  } catch (const vdb::InvalidOverlay_t& e) {
    EXPECT_EQ(e.GetMessage(), L"No icon path specified.");
  }
  icon.href = std::wstring(L"files/pic.jpg");
  fromKml.SetIcon(icon);  // no such file: nothing to refresh
  // The file name of the source path is dropped before joining: /maps/doc.kml and files/pic.jpg
  // give /maps/files/pic.jpg.
  EXPECT_EQ(fromKml.GetImagePath(), L"/maps/files/pic.jpg");
  KmlGroundOverlay_t absolute;
  absolute.imagePath = L"/data/tile.jpg";
  EXPECT_EQ(absolute.GetImagePath(), L"/data/tile.jpg");
}

// Degrees become 32-bit map units in which a full circle is 2^32, so 45 degrees is 2^32 / 8 =
// 536870912. Fractions are cut off, not rounded: 7 degrees is 83513252.98 and gives 83513252.
TEST(KmlGroundOverlay, MapBox) {
  KmlGroundOverlay_t overlay;
  overlay.latLonBox = Degrees(45.0, 44.0, 8.0, 7.0);
  const geo::Box_t box = overlay.GetMapBox();
  EXPECT_EQ(box.GetNorth(), 536870912);  // 45 degrees
  EXPECT_EQ(box.GetSouth(), 524940447);  // 44 degrees, truncated
  EXPECT_EQ(box.GetEast(), 95443717);
  EXPECT_EQ(box.GetWest(), 83513252);

  struct Case {
    const char* what;
    KmlGroundOverlay_t::DegreesBox_t box;
  };
  // Converting NaN or -1e300 to an integer is undefined in C++, so GetMapBox has to reject such
  // edges before it converts them. NaN also fails every ordered comparison, which a range check
  // must allow for.
  const double nan = std::nan("");
  const Case bad[] = {
      {"no west", Degrees(45.0, 44.0, 8.0, {})},
      {"no north", Degrees({}, 44.0, 8.0, 7.0)},
      {"north beyond the pole", Degrees(91.0, 44.0, 8.0, 7.0)},
      {"east not a number", Degrees(45.0, 44.0, nan, 7.0)},
      {"west far out", Degrees(45.0, 44.0, 8.0, -1e300)},
  };
  // One overlay is reused for all cases, and each must end in the same exception and message
  // whether an edge is unset, out of range or not a number.
  for (const Case& c : bad) {
    SCOPED_TRACE(c.what);
    overlay.latLonBox = c.box;
    try {
      overlay.GetMapBox();
      FAIL();
    } catch (const glo::OutOfRange_t& e) {
      EXPECT_EQ(e.GetMessage(), L"Invalid map box in KML ground overlay.");
    }
  }
  // A box that is missing altogether fails just like a box with a missing edge.
  overlay.latLonBox.Reset();
  EXPECT_THROW(overlay.GetMapBox(), glo::OutOfRange_t);
  // A tile's box wins over a LatLonBox.
  const KmlGroundOverlay_t tile = FullGroundOverlay();
  EXPECT_EQ(tile.GetMapBox(), geo::Box_t(400, 300, 200, 100));
}

// With every argument empty, an unset visibility turns into true. With a tile, its order 7
// replaces the draw order 3 passed beside it, and its 256 by 128 size becomes the image size.
TEST(KmlGroundOverlay, ConstructionTakesTheTileOrderAndSize) {
  const KmlGroundOverlay_t plain({}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {});
  EXPECT_TRUE(plain.visibility);
  EXPECT_FALSE(plain.icon.IsSet());
  const KmlGroundOverlay_t tile = FullGroundOverlay();
  EXPECT_FALSE(tile.visibility);
  EXPECT_EQ(tile.drawOrder, glo::Optional_t<std::int32_t>(7));
  EXPECT_EQ(tile.imageWidth, 256.0f);
  EXPECT_EQ(tile.imageHeight, 128.0f);
}

TEST(KmlGroundOverlay, RefreshImageInfoReadsTheFileUnlessTheImportPreparesIt) {
  // The picture is 6 by 4, not square, so swapped width and height would show. The expected file
  // size is taken from disk because the length of a PNG depends on its encoder.
  const fs::path folder = vdtest::MakeTempDir("pictures");
  gdi::DibSection_t picture(6, 4);
  gdi::SaveImageFile(picture, Wide(folder / "p.png"), gdi::ContainerFormat_t::kPng);
  const auto fileSize = static_cast<std::int64_t>(fs::file_size(folder / "p.png"));

  KmlGroundOverlay_t tileFile;
  tileFile.SetImage(Wide(folder / "p.png"), false, false);
  EXPECT_EQ(tileFile.imageFileSize, fileSize);
  EXPECT_EQ(tileFile.imageWidth, 6.0f);
  EXPECT_EQ(tileFile.imageHeight, 4.0f);

  // With the last argument true, SetImage leaves the size at 0 although the file exists. Once kind
  // is 4, RefreshImageInfo reads the same file and fills the size in.
  KmlGroundOverlay_t pending;
  pending.SetImage(Wide(folder / "p.png"), false, true);
  EXPECT_EQ(pending.imageFileSize, 0);
  pending.kind = 4;
  pending.RefreshImageInfo();
  EXPECT_EQ(pending.imageFileSize, fileSize);

  // A file that does not exist is not an error here: SetImage returns normally and the size stays
  // 0.
  KmlGroundOverlay_t missing;
  missing.SetImage(Wide(folder / "none.png"), false, false);
  EXPECT_EQ(missing.imageFileSize, 0);
}

// The percentage is cut to a whole number, so 2 of 3 is 66. Progress above zero shows at least 1:
// 1 of 1000 would be 0.1 but gives 1. Counts past the total stop at 100, and a total of 0 gives
// 100 without a division.
TEST(KmlOverlayData, UpdatePercent) {
  struct Case {
    std::uint32_t count, done, percent;
  };
  const Case cases[] = {{1000, 1, 1}, {3, 2, 66}, {3, 1, 33}, {200, 1, 1}, {5, 0, 0},
                        {5, 5, 100}, {5, 7, 100}, {0, 0, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.done) + " of " + std::to_string(c.count));
    KmlOverlayData_t record;
    record.kmlImageCount = c.count;
    record.UpdatePercent(c.done);
    EXPECT_EQ(record.percentDone, c.percent);
  }
}

// Indexes follow the list order from 0. Two of the three overlays are KML images, so the count is
// 2 and the percentage starts at 0. With no KML image there is nothing to wait for and it starts
// at 100.
TEST(KmlOverlayData, ConstructionNumbersTheOverlaysAndCountsKmlImages) {
  KmlGroundOverlay_t kml = Relative(L"a.png");
  kml.kmlImage = true;
  const KmlOverlayData_t pending({kml, Relative(L"b.png"), kml}, {});
  EXPECT_EQ(pending.groundOverlays.size(), 3u);
  EXPECT_EQ(pending.groundOverlays.at(1).imagePath, L"b.png");
  EXPECT_EQ(pending.kmlImageCount, 2u);
  EXPECT_EQ(pending.percentDone, 0u);
  EXPECT_FALSE(pending.time.IsSet());
  const KmlOverlayData_t done({Relative(L"b.png")}, {});
  EXPECT_EQ(done.percentDone, 100u);

  KmlOverlayData_t record;
  record.InsertGroundOverlay(4, Relative(L"x.png"));
  // Inserting at a taken index is a failed assertion, not a replacement.
  EXPECT_THROW(record.InsertGroundOverlay(4, Relative(L"y.png")), glo::Assert_t);
  // GetGroundOverlay changes the record when the index is unknown, so asking for 9 brings the size
  // to 2. Use groundOverlays.at() to look without inserting.
  EXPECT_TRUE(record.GetGroundOverlay(9).visibility);  // inserted as a default overlay
  EXPECT_EQ(record.groundOverlays.size(), 2u);
}

// The bounds are the union of the boxes of the visible overlays, and a record without overlays
// gives an empty box. A visible overlay without a valid box makes the whole call throw.
TEST(KmlOverlayData, BoundsOfTheVisibleOverlaysOrTheMetadata) {
  KmlGroundOverlay_t a;
  a.latLonBox = Degrees(10.0, 9.0, 10.0, 9.0);
  KmlGroundOverlay_t hidden;
  hidden.visibility = false;  // no box, but not asked for one
  KmlGroundOverlay_t b;
  b.latLonBox = Degrees(12.0, 11.0, 12.0, 11.0);
  KmlOverlayData_t record({a, hidden, b}, {});
  const geo::Box_t bounds = record.GetBounds();
  EXPECT_EQ(bounds, a.GetMapBox().Union(b.GetMapBox()));
  EXPECT_TRUE(KmlOverlayData_t().GetBounds().IsEmpty());
  // Index 1 is the overlay without a box. Making it visible is enough to turn the working call
  // into a failure.
  record.GetGroundOverlay(1).visibility = true;
  EXPECT_THROW(record.GetBounds(), glo::OutOfRange_t);
  KmlOverlayData_t::JnxMetadata_t metadata;
  metadata.bounds = geo::Box_t(5, 4, 3, 2);
  // Overlay 1 would still throw, so the result shows that metadata bounds are returned without
  // asking the overlays.
  record.jnxMetadata = metadata;
  EXPECT_EQ(record.GetBounds(), geo::Box_t(5, 4, 3, 2));
}

// Each part of the record entered the format at some version. The expected record starts as a full
// copy and loses what the given version cannot store; the data version may change the bytes but
// not the outcome.
TEST(KmlOverlayData, RoundTripAtEachVersion) {
  const KmlOverlayData_t full = FullRecord();
  for (std::uint16_t dataVersion : {101, 102}) {
    for (std::uint16_t version : {120, 121, 122, 123, 124, 125}) {
      SCOPED_TRACE(std::to_string(version) + "/" + std::to_string(dataVersion));
      KmlOverlayData_t back;
      ASSERT_TRUE(Read(Write(full, version, dataVersion), back, version, dataVersion));
      KmlOverlayData_t expected = full;
      KmlGroundOverlay_t& ground = expected.groundOverlays.at(0);
      if (version < 121) ground.jnxTileMetadata.Reset();
      if (version < 122) expected.jnxMetadata.Reset();
      if (version < 123) {
        // Both overlays need this reset: the second one has no tile or icon but does carry the
        // relative flag.
        for (auto& [index, overlay] : expected.groundOverlays) {
          overlay.kind = 0;
          overlay.relativeImagePath = false;
          overlay.kmlImage = false;
          overlay.imageWidth = overlay.imageHeight = 0;
          overlay.imageFileSize = 0;
        }
      }
      if (version < 124) expected.time.Reset();
      // The count must be cleared before the percentage is updated. At 125 it is 1 of 1, below
      // that the count is 0, and either way the result is 100.
      if (version < 125) expected.kmlImageCount = 0;
      // Percent from the overlays of kind 3 or 4 (one, when kinds are kept).
      expected.UpdatePercent(version >= 123 ? 1 : 0);
      EXPECT_EQ(back, expected);
    }
  }
}

TEST(KmlOverlayData, OlderVersionsLoseTheCountAndTheMetadata) {
  KmlOverlayData_t record = FullRecord();
  record.kmlImageCount = 2;
  // At 121 only the overlay count and the overlays are written.
  KmlOverlayData_t at121;
  ASSERT_TRUE(Read(Write(record, 121), at121, 121));
  EXPECT_FALSE(at121.jnxMetadata.IsSet());
  EXPECT_FALSE(at121.time.IsSet());
  EXPECT_EQ(at121.kmlImageCount, 0u);
  EXPECT_EQ(at121.percentDone, 100u);
  // At 123 a flag stands in for the count: it is written after the metadata
  // part and ignored on reading.
  const Bytes bytes = Write(record, 123);
  // Without metadata that part shrinks to a single zero byte, which puts the flag at the known
  // index 1.
  record.jnxMetadata.Reset();
  const Bytes withoutMetadata = Write(record, 123);
  EXPECT_EQ(withoutMetadata[0], 0);  // no metadata
  EXPECT_EQ(withoutMetadata[1], 1);  // images to prepare
  KmlOverlayData_t at123;
  ASSERT_TRUE(Read(bytes, at123, 123));
  EXPECT_EQ(at123.kmlImageCount, 0u);
  EXPECT_EQ(at123.percentDone, 100u);
  // Below 120 nothing is written at all.
  EXPECT_TRUE(Write(FullRecord(), 119).empty());
}

TEST(KmlOverlayData, EmptyRecordBytes) {
  // 125: no metadata, no time, count 0, no overlays.
  EXPECT_EQ(Write(KmlOverlayData_t(), 125), (Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  // Data version 101: an empty metadata form follows its flag (three empty
  // texts, number, empty box, no levels, the spare number) and a time after
  // the time flag.
  const Bytes old = Write(KmlOverlayData_t(), 125, 101);
  EXPECT_EQ(old.size(), 1u + (3 + 2 + 1 + 4 + 4) + 1 + 4 + 4 + 4);
  KmlOverlayData_t back;
  // A stale value, to show that reading works the percentage out anew instead of leaving it.
  back.percentDone = 5;
  ASSERT_TRUE(Read(old, back, 125, 101));
  EXPECT_EQ(back.percentDone, 100u);
  EXPECT_FALSE(back.jnxMetadata.IsSet());
  EXPECT_FALSE(back.time.IsSet());
}

// Pins the oldest layout byte by byte. Texts end with a zero byte, so an empty text is one zero,
// and each absent optional part is also one zero.
TEST(KmlOverlayData, GroundOverlayBytesAtVersion120) {
  KmlGroundOverlay_t overlay;
  overlay.sourcePath = L"s";
  overlay.visibility = false;
  KmlOverlayData_t record;
  record.groundOverlays[7] = overlay;  // indexes are not written
  const Bytes expected = {1, 0, 0, 0,      // overlay count
                          's', 0, 0,       // source path, image path
                          0, 0, 0,         // name, visibility, open
                          0, 0, 0, 0, 0,   // four texts, look-at
                          0, 0, 0, 0, 0,   // style, colour, draw order, icon, altitude
                          0, 0};           // altitude mode, box
  EXPECT_EQ(Write(record, 120), expected);
  // Any non-zero visibility byte reads back true; the index becomes 0.
  Bytes visible = expected;
  // Index 8 is the visibility: four bytes of count, two for "s", one for the empty image path and
  // one for the empty name come before it.
  visible[8] = 7;
  KmlOverlayData_t back;
  ASSERT_TRUE(Read(visible, back, 120));
  ASSERT_EQ(back.groundOverlays.count(0), 1u);
  EXPECT_TRUE(back.groundOverlays.at(0).visibility);
}

// Version 122 is chosen because nothing lies between the spare number and the overlay count there.
// The last 12 bytes are then three 32-bit numbers, and the lowest byte of the level's number comes
// first.
TEST(KmlOverlayData, LaterLevelOfTheSameNumberWins) {
  KmlOverlayData_t::JnxMetadata_t metadata;
  metadata.levels[1] = {L"first", L"", L"", 1};
  metadata.levels[2] = {L"second", L"", L"", 2};
  KmlOverlayData_t record({}, metadata);
  Bytes bytes = Write(record, 122);
  // Renumber the second level (its number sits right before the spare u32
  // and the overlay count) to 1.
  bytes[bytes.size() - 12] = 1;
  KmlOverlayData_t back;
  ASSERT_TRUE(Read(bytes, back, 122));
  ASSERT_EQ(back.jnxMetadata.Get().levels.size(), 1u);
  EXPECT_EQ(back.jnxMetadata.Get().levels.at(1).text1, L"second");
}

// Read must take over its result only after the whole stream has proved good. The marker 42
// differs from the count of 1 in the stream, so an early assignment would be noticed.
TEST(KmlOverlayData, DamagedStreamsLeaveTheRecordAlone) {
  const Bytes good = Write(FullRecord(), 125);
  KmlOverlayData_t target;
  target.kmlImageCount = 42;
  // Every cut of the stream fails and changes nothing.
  for (std::size_t cut = 0; cut < good.size(); ++cut) {
    SCOPED_TRACE(cut);
    EXPECT_FALSE(Read(Bytes(good.begin(), good.begin() + cut), target, 125));
    EXPECT_EQ(target.kmlImageCount, 42u);
  }
  // A count beyond the bytes fails before anything is read for it.
  EXPECT_FALSE(Read(Bytes{0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}, target, 125));
  // A time the program cannot hold fails the stream.
  EXPECT_FALSE(Read(Bytes{0, 1, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0}, target, 125));
  // Both streams above carry an image count of 0, which would have replaced 42 had either been
  // taken over. The second is complete in length, so only its time value can make it fail.
  EXPECT_EQ(target.kmlImageCount, 42u);
}

// Images below the overlay image folder, and a user's own files.
class OverlayImages_t : public ::testing::Test {
 protected:
  // Real files are needed on both sides, since the tests check what DeleteFiles removes from disk.
  // The content is only a placeholder; no test here decodes it.
  void SetUp() override {
    unpacked = fs::path(win::ToSystemPath(vdb::GetOverlayImageFolder())) / "KmlOverlays" / "Alps";
    fs::create_directories(unpacked / "img");
    vdtest::WriteFileBytes(unpacked / "img" / "t1.png", "png");
    vdtest::WriteFileBytes(unpacked / "img" / "t2.png", "png");
    user = vdtest::MakeTempDir("user");
    vdtest::WriteFileBytes(user / "doc.kml", "kml");
    vdtest::WriteFileBytes(user / "pic.jpg", "jpg");
  }
  // Removes KmlOverlays as a whole, one level above the test's own folder, so a test starts
  // without leftovers even if the one before it failed.
  void TearDown() override { fs::remove_all(unpacked.parent_path()); }

  fs::path unpacked, user;
};

// The images lie in Alps/img, yet all of Alps goes while KmlOverlays itself stays. The kind of an
// overlay falls back to 0, as its prepared image no longer exists.
TEST_F(OverlayImages_t, DeleteFilesRemovesTheUnpackedFolder) {
  KmlOverlayData_t record({Relative(L"KmlOverlays/Alps/img/t1.png"), Relative(L"KmlOverlays/Alps/img/t2.png")}, {});
  record.GetGroundOverlay(0).kind = 4;
  record.DeleteFiles();
  EXPECT_FALSE(fs::exists(unpacked));
  EXPECT_TRUE(fs::exists(unpacked.parent_path()));
  EXPECT_EQ(record.groundOverlays.at(0).kind, 0);
}

TEST_F(OverlayImages_t, DeleteFilesLeavesTheUsersPictures) {
  // An overlay that shows a picture beside the user's KML file.
  KmlGroundOverlay_t beside;
  beside.SetSourcePath(Wide(user / "doc.kml"));
  KmlGroundOverlay_t::Icon_t icon;
  icon.href = std::wstring(L"pic.jpg");
  beside.SetIcon(icon);
  // Makes sure the overlay really resolves to the user's picture; otherwise its survival below
  // would prove nothing.
  EXPECT_EQ(beside.GetImagePath(), Wide(user / "pic.jpg"));
  KmlOverlayData_t record({beside}, {});
  record.DeleteFiles();
  EXPECT_TRUE(fs::exists(user / "pic.jpg"));
  EXPECT_TRUE(fs::exists(user / "doc.kml"));
  // Nor does a relative path that climbs out of the folder reach them.
  KmlOverlayData_t climbing({Relative(L"img/../../../../.." + Wide(user / "pic.jpg"))}, {});
  // The first ".." only cancels "img"; the others climb above the overlay image folder before the
  // user's path follows. The unpacked images must survive as well.
  climbing.DeleteFiles();
  EXPECT_TRUE(fs::exists(user / "pic.jpg"));
  EXPECT_TRUE(fs::exists(unpacked / "img" / "t1.png"));
}

// Files are deleted one by one in index order, and the folder follows last. Overlay 1 has an empty
// relative path and throws in between, so the work already done is not undone. The record does not
// name t2.png, so only the folder step could have removed it.
TEST_F(OverlayImages_t, AnOverlayWithoutImageEndsDeleteFiles) {
  KmlOverlayData_t record({Relative(L"KmlOverlays/Alps/img/t1.png"), Relative(L"")}, {});
  EXPECT_THROW(record.DeleteFiles(), vdb::InvalidOverlay_t);
  EXPECT_FALSE(fs::exists(unpacked / "img" / "t1.png"));  // deleted before the failure
  EXPECT_TRUE(fs::exists(unpacked / "img" / "t2.png"));   // the folder step did not run
}

}  // namespace
