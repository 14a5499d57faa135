// Custom draw types of installed product families: one record per family
// and thread, the lookups, labels, draw order, icons and patterns.

#include <gtest/gtest.h>

#include <exception>
#include <filesystem>
#include <functional>
#include <latch>
#include <thread>
#include <vector>

#include "glo/GLO_Exception.h"
#include "mapkit/MapKitObjects.h"
#include "mapkit/MapKitTyp.h"
#include "mapsdb/MemoryMapsDatabase.h"
#include "mpl/MDB_pub_typ.h"
#include "mpl/MPL_CustomDrawTypes.h"
#include "mpl/MPL_Exception.h"
#include "mpl/MPL_Map.h"
#include "mpl/tests/MapFixture.h"
#include "mpl/tests/TypFixture.h"
#include "mpl/tests/ProductsFixture.h"
#include "prodkit/ProdKit.h"
#include "support/TestEnv.h"
#include "tdb/TDB_ProductDir.h"

namespace {

namespace fs = std::filesystem;
using mpl::CustomDrawTypes_t;

// Runs the work on a thread of its own, which ends (dropping its records)
// before this returns; a failure on it fails the test here.
void OnNewThread(const std::function<void()>& work) {
  // An exception that leaves a thread's function ends the process, so it is caught, kept here and
  // thrown again after the join. A failed ASSERT inside the work only returns from that function
  // and is not carried over this way.
  std::exception_ptr failure;
  std::thread([&] {
    try {
      work();
    } catch (...) {
      failure = std::current_exception();
    }
  }).join();
  if (failure) std::rethrow_exception(failure);
}

// Fixture with a fresh folder for each test. The product directory is process-wide and is reset
// afterwards, so that families installed by one test are not found by the next.
class CustomDrawTypes : public ::testing::Test {
 protected:
  void SetUp() override { m_dir = vdtest::MakeTempDir("drawtypes"); }
  void TearDown() override { tdb::ProductDir_t::ResetInstance(); }

  const fs::path& Dir() const { return m_dir; }
  fs::path WriteTyp(const std::string& name, const mapkit::Typ& typ) const {
    const fs::path path = m_dir / name;
    vdtest::WriteFileBytes(path, mapkit::WriteTyp(typ));
    return path;
  }
  // Installs products of the given families, each naming the TYP file
  // (none when empty); the product directory is built anew from them.
  void Install(const std::vector<std::pair<std::uint16_t, fs::path>>& families) {
    std::vector<prodkit::ProductFile> files;
    for (const auto& [family, typ] : families) {
      prodkit::ProductFile file;
      file.family.id = family;
      // The family goes into the upper half and the product number is always 1: family 0x25 gets
      // key 0x00250001. Tests that look draw types up by product key count on this form.
      file.product.key = (std::uint32_t{family} << 16) | 1;
      file.product.name = "Product " + std::to_string(family);
      file.product.typeFile = typ.string();
      files.push_back(file);
    }
    mpltest::InstallProducts(m_dir, files);
  }

 private:
  fs::path m_dir;
};

// Covers four ways of having no type file: 0x20 is not installed, 0x21 names no file, 0x22 names
// one that does not exist, and 0x23 names one with another version. Each must still give a usable
// record that answers with no elements, never a null pointer.
TEST_F(CustomDrawTypes, AFamilyWithoutAReadableTypeFileAnswersThatItHasNoElements) {
  mapkit::Typ badVersion = mpltest::SampleTyp();
  badVersion.version = 2;
  Install({{0x21, {}}, {0x22, Dir() / "missing.typ"}, {0x23, WriteTyp("bad.typ", badVersion)}});
  for (std::uint16_t family : {0x20, 0x21, 0x22, 0x23}) {
    OnNewThread([family] {
      CustomDrawTypes_t* types = mpl::GetCustomDrawTypes(family);
      ASSERT_NE(types, nullptr);
      EXPECT_FALSE(types->IsLoaded()) << family;
      EXPECT_EQ(types->GetCodePage(), 0);
      // Starts with one element to show that a record without a file leaves the caller's list
      // alone, neither clearing it nor adding to it.
      std::vector<mpl::FeatureTypeFilter_t> order(1);
      types->GetDrawOrder(true, order);
      EXPECT_EQ(order.size(), 1u);
      MDB_typ_area_info_type area{};
      EXPECT_FALSE(types->GetAreaType(0x3C, 5, area));
      MDB_typ_line_info_type line{};
      EXPECT_FALSE(types->GetLineType(0x4A, 5, line));
      glo::Optional_t<MDB_typ_cpnt_info_type> point;
      types->GetPointType(0x102, 9, point);
      EXPECT_FALSE(point.IsSet());
      char text[8];
      EXPECT_FALSE(types->GetLabel(0, text, sizeof text));
    });
  }
}

TEST_F(CustomDrawTypes, AMissingFileIsTriedOncePerThread) {
  const fs::path late = Dir() / "late.typ";
  Install({{0x24, late}});
  // The latches fix the order: the first thread fails to open the file, the main thread writes it,
  // a second thread opens it, and only then does the first thread look again. Without them the
  // first try could already find the file.
  std::latch tried(1), written(1);
  std::thread first([&] {
    CustomDrawTypes_t* types = mpl::GetCustomDrawTypes(0x24);
    EXPECT_FALSE(types->IsLoaded());
    tried.count_down();
    written.wait();
    // The file exists now; this thread's record is not opened again.
    EXPECT_EQ(mpl::GetCustomDrawTypes(0x24), types);
    EXPECT_FALSE(types->IsLoaded());
  });
  tried.wait();
  WriteTyp("late.typ", mpltest::SampleTyp());
  // A new thread has no record yet, so its first request opens the file that exists by now.
  OnNewThread([] { EXPECT_TRUE(mpl::GetCustomDrawTypes(0x24)->IsLoaded()); });
  written.count_down();
  first.join();
}

// Two threads ask for the same families. Each must get the same record on every call, whether by
// family or by product key, but never the other thread's, and the records must go when the threads
// end.
TEST_F(CustomDrawTypes, EveryThreadHasARecordOfItsOwnUntilItEnds) {
  Install({{0x25, WriteTyp("a.typ", mpltest::SampleTyp())}});
  mpl::CustomDrawTypesCache_t& cache = mpl::CustomDrawTypesCache_t::Instance();
  const std::size_t before = cache.GetRecordCount();
  CustomDrawTypes_t* records[2] = {};
  std::latch both(2), compared(1);
  auto work = [&](int i) {
    records[i] = mpl::GetCustomDrawTypes(0x25);
    EXPECT_EQ(mpl::GetCustomDrawTypes(0x25), records[i]);
    EXPECT_EQ(mpl::GetCustomDrawTypesForProduct(0x00250001), records[i]);
    // Family 0x26 is not installed, yet asking for it makes a record too. This is why each thread
    // adds two to the count checked below.
    EXPECT_NE(mpl::GetCustomDrawTypes(0x26), records[i]);
    EXPECT_TRUE(records[i]->IsLoaded());
    both.count_down();
    // Keeps both threads, and so their records, alive until the main thread has compared them. If
    // one had ended early, its memory could have been used again for the other's record and the
    // count would be too low.
    compared.wait();
  };
  std::thread a(work, 0), b(work, 1);
  both.wait();
  EXPECT_NE(records[0], records[1]);
  // Two threads with a record each for 0x25 and 0x26 make four. Counting from before keeps the
  // check independent of records that were already there.
  EXPECT_EQ(cache.GetRecordCount(), before + 4);
  compared.count_down();
  a.join();
  b.join();
  // Ended threads leave nothing open behind them.
  EXPECT_EQ(cache.GetRecordCount(), before);
}

TEST_F(CustomDrawTypes, LookupsLabelsDrawOrderAndPatterns) {
  mapkit::Typ damaged = mpltest::SampleTyp();
  // Only single values of the elements are spoiled, so the file as a whole still opens. The damage
  // shows when the element is looked up, further below.
  damaged.lines[0].patternHeight = 40;
  damaged.points[0].width = 9;
  Install({{0x27, WriteTyp("sample.typ", mpltest::SampleTyp())}, {0x28, WriteTyp("damaged.typ", damaged)}});
  OnNewThread([] {
    const CustomDrawTypes_t& types = *mpl::GetCustomDrawTypes(0x27);
    ASSERT_TRUE(types.IsLoaded());
    EXPECT_EQ(types.GetCodePage(), 1250);
    MDB_typ_area_info_type a5{}, a25{}, missing{};
    EXPECT_TRUE(types.GetAreaType(0x3C, 0x05, a5));
    // 0x25 differs from 0x05 only by the bit 0x20, and both find the same element. The point
    // lookup with 0x29 below finds subtype 9 in the same way, while 0x0B finds nothing.
    EXPECT_TRUE(types.GetAreaType(0x3C, 0x25, a25));
    EXPECT_EQ(a5.day[0], a25.day[0]);
    EXPECT_FALSE(types.GetAreaType(0x3C, 0x06, missing));
    glo::Optional_t<MDB_typ_cpnt_info_type> point;
    types.GetPointType(0x102, 0x0B, point);
    EXPECT_FALSE(point.IsSet());
    types.GetPointType(0x102, 0x29, point);
    ASSERT_TRUE(point.IsSet());
    EXPECT_EQ(point.Get().colour_count, 3u);

    // The program's language is English (code 4): its text, before the
    // neutral ones.
    char text[16];
    EXPECT_TRUE(types.GetLabel(point.Get().label, text, sizeof text));
    EXPECT_STREQ(text, "Lake");
    EXPECT_FALSE(types.GetLabel(-1, text, sizeof text));

    std::vector<mpl::FeatureTypeFilter_t> forward, backward;
    types.GetDrawOrder(true, forward);
    types.GetDrawOrder(false, backward);
    ASSERT_EQ(forward.size(), 3u);
    for (const mpl::FeatureTypeFilter_t& f : forward) EXPECT_EQ(f.GetMode(), mpl::FeatureTypeFilter_t::kInclude);
    EXPECT_EQ(forward[0].GetEntries(), (mpl::FeatureTypeFilter_t::Entries_t{
                                           mpl::FeatureType_t(0x01), mpl::FeatureType_t::WithMask(0x81, 0x06)}));
    EXPECT_TRUE(forward[1].Accepts(0x3C, 17));
    EXPECT_TRUE(forward[2].Accepts(0xD0, 4));
    EXPECT_FALSE(forward[2].Accepts(0xD0, 5));
    // Asking with false gives the same three filters in reverse, so the two directions cannot
    // drift apart.
    EXPECT_EQ(backward, (std::vector<mpl::FeatureTypeFilter_t>{forward[2], forward[1], forward[0]}));

    std::vector<std::uint32_t> pixels;
    EXPECT_TRUE(mpl::GetAreaPattern(a5, pixels));
    // 1024 pixels are a full tile of 32 by 32.
    ASSERT_EQ(pixels.size(), 1024u);
    EXPECT_EQ(pixels[0], 0x101010u);
    EXPECT_EQ(pixels[1], 0x202020u);
    MDB_typ_line_info_type stream{}, plain{};
    ASSERT_TRUE(types.GetLineType(0x4A, 0x25, stream));
    ASSERT_TRUE(types.GetLineType(0x20, 0, plain));
    EXPECT_TRUE(mpl::GetLinePattern(stream, pixels));
    // The vector held 1024 pixels from the area pattern, so a size of 64 shows that its contents
    // are replaced and not added to.
    EXPECT_EQ(pixels.size(), 64u);
    const std::vector<std::uint32_t> kept = pixels;
    // A line without a pattern returns false and leaves the buffer as it was, so a caller must
    // look at the result before using the pixels.
    EXPECT_FALSE(mpl::GetLinePattern(plain, pixels));
    EXPECT_EQ(pixels, kept);

    // A damaged element is a failure of the engine, not a missing one.
    const CustomDrawTypes_t& bad = *mpl::GetCustomDrawTypes(0x28);
    MDB_typ_line_info_type line{};
    // The element is present but cannot be read, so the lookup throws. False, or an unset value
    // for points, is kept for elements that the file does not have.
    EXPECT_THROW(bad.GetLineType(0x4A, 5, line), mpl::MdbException_t);
    glo::Optional_t<MDB_typ_cpnt_info_type> icon;
    EXPECT_THROW(bad.GetPointType(0x102, 9, icon), mpl::MdbException_t);
    EXPECT_FALSE(icon.IsSet());
  });
}

TEST_F(CustomDrawTypes, IconsOfPointElements) {
  Install({{0x29, WriteTyp("sample.typ", mpltest::SampleTyp())}});
  OnNewThread([] {
    const CustomDrawTypes_t& types = *mpl::GetCustomDrawTypes(0x29);
    struct Case {
      std::uint16_t type;
      std::uint8_t subtype;
      bool decoded;
      std::vector<std::uint32_t> pixels;
    };
    // For each case: the element, whether its icon can be decoded, and the pixels expected. All
    // four elements exist, so a failure to decode never means that the lookup found nothing.
    const Case cases[] = {
        {0x102, 9, true, {mpltest::kRed, mpltest::kGreen, mpltest::kBlue, mpltest::kRed}},
        {0x103, 1, true, {0x123456, 0x654321}},  // colour count 0: one colour a pixel
        {0x102, 10, false, {}},                  // an index outside the palette
        {0x2A, 0, false, {}},                    // no icon
    };
    for (const Case& c : cases) {
      mpl::PointIcon_t icon;
      EXPECT_FALSE(icon.HasValue());
      types.GetPointType(c.type, c.subtype, icon.element);
      ASSERT_TRUE(icon.HasValue());
      // Start values that no case expects, so that GetSize has to write both, including the zeros
      // of an element without an icon.
      std::uint32_t w = 9, h = 9;
      icon.GetSize(w, h);
      // The size is known even when decoding fails: 0x102/10 reports 4 pixels although one of its
      // indexes lies outside the palette. Only 0x2A, which has no icon, reports 0.
      EXPECT_EQ(w * h, c.decoded ? c.pixels.size() : c.type == 0x2A ? 0u : 4u);
      // A buffer that was not decoded into keeps what it held.
      const std::vector<std::uint32_t> before{1, 2, 3};
      std::vector<std::uint32_t> pixels = before;
      EXPECT_EQ(types.DecodeIcon(icon, pixels), c.decoded) << c.type << "/" << int{c.subtype};
      EXPECT_EQ(pixels, c.decoded ? c.pixels : before);
    }
    std::vector<std::uint32_t> pixels;
    // An icon with neither element nor symbol is a misuse by the caller and asserts, unlike an
    // icon that cannot be decoded, which returns false.
    EXPECT_THROW(types.DecodeIcon(mpl::PointIcon_t(), pixels), glo::Assert_t);
  });
}

// Opening directly, unlike the lookup by family, throws when a file is refused. The same object
// can then open a good file, so a failed Open leaves nothing behind that gets in its way.
TEST_F(CustomDrawTypes, OpeningAFileThatFailsTheCheckNamesItsPath) {
  mapkit::Typ t = mpltest::SampleTyp();
  t.type = "KORVEX TRF";
  const fs::path path = WriteTyp("other.typ", t);
  CustomDrawTypes_t types;
  try {
    types.Open(path.wstring());
    FAIL();
  } catch (const mpl::MdbException_t& e) {
    EXPECT_EQ(e.GetCode(), MDB_FAIL);
    EXPECT_EQ(e.GetMessage(), L"Path: " + path.wstring() + L" Error code: 1\n");
  }
  EXPECT_FALSE(types.IsLoaded());
  types.Open(WriteTyp("good.typ", mpltest::SampleTyp()).wstring());
  EXPECT_TRUE(types.IsLoaded());
  types.Reset();
  EXPECT_FALSE(types.IsLoaded());
}

// A map of one subdivision with three extended points: 0x102/9 with
// symbol 7 in field 8 (2 bytes, after a sized field 1), 0x102/9 with field
// 1 only, and 0x105/0 with symbol 9, which the file does not have.
mapkit::Map SymbolMap() {
  mapkit::Map m = mapkit::SmallMap();
  mapkit::ObjectData d;
  // The ordinary point data is emptied, so the three extended points are the only ones a search of
  // this map returns.
  d.points = mapkit::Bytes();
  mpltest::PutOneSubdivision(m, d);
  m.rgn.common.headerLength = 125;
  // The order of this declaration gives the presence bits used below: field 1 is bit 0 and field 8
  // is bit 1. A word of 3 therefore means both fields, 1 only field 1, and 2 only field 8.
  mapkit::DeclareFields(m.rgn.extPoints, {{1, 3}, {8, 1}}, true);
  mapkit::ExtPoint a{0x02, 9, 1, 1};
  // The symbol number is two bytes with the low one first, so 07 00 is symbol 7. It follows field
  // 1, so a reader must step over that field by its size to reach it.
  a.fields = mapkit::PresenceWord(3, 1) + mapkit::FieldBytes(3, "xyz") + mapkit::Bytes("\x07\x00", 2);
  mapkit::ExtPoint b{0x02, 9, 2, 2};
  b.fields = mapkit::PresenceWord(1, 1) + mapkit::FieldBytes(3, "q");
  mapkit::ExtPoint c{0x05, 0, 3, 3};
  c.fields = mapkit::PresenceWord(2, 1) + mapkit::Bytes("\x09\x00", 2);
  m.rgn.extPoints.data = mapkit::ExtPointRecord(a) + mapkit::ExtPointRecord(b) + mapkit::ExtPointRecord(c);
  m.tre.extFlags = 0x4;
  m.tre.extRecordSize = 4;
  // Two records bound the one subdivision: the first has the offset where its points start, the
  // second the offset where they end. The point data must be complete before this loop, since its
  // size is the second offset.
  for (std::uint32_t offset : {0u, static_cast<std::uint32_t>(m.rgn.extPoints.data.size())}) {
    mapkit::ExtRecord r;
    r.points = offset;
    m.tre.extRecords.push_back(mapkit::ExtRecordBytes(r, m.tre.extFlags));
  }
  return m;
}

// Follows the three points of SymbolMap through the symbol and icon lookups: one with a symbol the
// file has, one without a symbol, and one whose symbol is missing from the file.
TEST_F(CustomDrawTypes, SymbolImagesOfMapPoints) {
  Install({{0x2B, WriteTyp("sample.typ", mpltest::SampleTyp())}});
  OnNewThread([] {
    glo::SmartPtr_t<mapsdb::MemoryMapsDatabase_t> db(new mapsdb::MemoryMapsDatabase_t);
    db->PutMap(SymbolMap());
    mpl::Map_t map(0x002B0001, mpl::MapsDatabase_t(db), L"12345678");
    std::vector<mpl::Point_t> points;
    for (const mpl::Point_t& p : map.FindPoints(mpl::Criteria_t{})) points.push_back(p);
    ASSERT_EQ(points.size(), 3u);

    const CustomDrawTypes_t& types = *mpl::GetCustomDrawTypes(0x2B);
    MDB_typ_image_info_type image{};
    ASSERT_TRUE(types.GetSymbolImage(points[0], map, 0, 0, image));
    EXPECT_EQ(image.width, 16);
    // Symbol 7 has images of more than one size, and the size asked for chooses among them: 0 by 0
    // gives the one 16 wide, 40 by 40 the one 32 wide.
    ASSERT_TRUE(types.GetSymbolImage(points[0], map, 40, 40, image));
    EXPECT_EQ(image.width, 32);
    EXPECT_FALSE(types.GetSymbolImage(points[1], map, 0, 0, image));
    EXPECT_FALSE(types.GetSymbolImage(points[2], map, 0, 0, image));

    // The symbol image comes before the element's own icon.
    mpl::PointIcon_t icon;
    types.GetPointIcon(points[0], map, 0, 0, icon);
    EXPECT_TRUE(icon.symbol.IsSet());
    EXPECT_TRUE(icon.element.IsSet());
    std::uint32_t w = 0, h = 0;
    icon.GetSize(w, h);
    // Both parts are set, and the size is that of the symbol, 16 by 16, not the 2 by 2 of the
    // element's own icon. Decoding follows the same choice and gives 256 pixels.
    EXPECT_EQ(w, 16u);
    EXPECT_EQ(h, 16u);
    std::vector<std::uint32_t> pixels;
    ASSERT_TRUE(types.DecodeIcon(icon, pixels));
    EXPECT_EQ(pixels, std::vector<std::uint32_t>(256, mpltest::kGreen));

    mpl::PointIcon_t own;
    types.GetPointIcon(points[1], map, 0, 0, own);
    EXPECT_FALSE(own.symbol.IsSet());
    ASSERT_TRUE(own.element.IsSet());
    own.GetSize(w, h);
    EXPECT_EQ(w, 2u);
    mpl::PointIcon_t none;
    // Symbol 9 is not in the file and neither is an element for 0x105/0, so nothing is set. Such
    // an icon must be tested with HasValue before it is decoded.
    types.GetPointIcon(points[2], map, 0, 0, none);
    EXPECT_FALSE(none.HasValue());
  });
}

}  // namespace
