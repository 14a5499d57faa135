/*
 * Tests the binary records of families, products and regions against bytes made by a separate test
 * kit. A typical test fills a kit structure, turns it into bytes, reads them with the library's
 * type, checks the fields and writes the object back. Comparing the written bytes with the input
 * also covers fields that no single check names. Other tests cut records short, check defaults, or
 * work out sizes and text lines from region data.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "TDB_TestProducts.h"
#include "bin/BIN_memstream.h"
#include "bin/BIN_stringstream.h"
#include "glo/GLO_StringConv.h"
#include "support/TestEnv.h"
#include "tdb/TDB_Family.h"
#include "tdb/TDB_Product.h"
#include "tdb/TDB_ProductDir.h"
#include "tdb/TDB_ProductFile.h"
#include "tdb/TDB_Region.h"

namespace {

// Runs a write function on a memory stream and returns the bytes as a string. The length is passed
// explicitly because the records contain zero bytes, which would otherwise end the string early.
std::string WrittenBy(const std::function<void(bin::ostream&)>& write) {
  bin::stringstream out;
  write(out);
  return std::string(reinterpret_cast<const char*>(out.GetData().data()), out.GetSize());
}

TEST(Records, TheFamilyRecordRoundTripsAndKeepsTheLaneAssistPathOnlyWhenItsFileExists) {
  const auto dir = vdtest::MakeTempDir("family");
  vdtest::WriteFileBytes(dir / "lanes.dat", "x");
  prodkit::Family family;
  family.id = 0x0302;
  family.name = "Topo Ländern";
  family.searchIndexKind = 1;
  // The position in the list decides the meaning: 0 is the search index, 1 traffic, 2 the type
  // file, 3 lane assist and 4 the jcv path. An empty entry reads back as not set.
  family.paths = {"/maps/index", "", "/maps/draw.typ", (dir / "lanes.dat").string(), "/maps/route.jcv", "", "", ""};
  const std::string bytes = prodkit::FamilyBytes(family);

  bin::imemstream in(bytes.data(), bytes.size());
  tdb::Family_t read;
  ASSERT_TRUE(read.Read(in));
  EXPECT_EQ(read.GetId(), 0x0302);
  EXPECT_EQ(read.GetName(), L"Topo Ländern");
  EXPECT_EQ(read.GetSearchIndexKind(), 1u);
  EXPECT_EQ(read.GetSearchIndexPath().Get(), L"/maps/index");
  EXPECT_FALSE(read.GetTrafficPath().IsSet());
  EXPECT_EQ(read.GetTypeFilePath().Get(), L"/maps/draw.typ");
  EXPECT_TRUE(read.GetLaneAssistPath().IsSet());
  EXPECT_EQ(read.GetJcvPath().Get(), L"/maps/route.jcv");
  // Writing must give exactly the bytes that were read, empty paths included.
  EXPECT_EQ(WrittenBy([&](bin::ostream& s) { read.Write(s); }), bytes);

  family.paths[3] = (dir / "missing.dat").string();
  const std::string missing = prodkit::FamilyBytes(family);
  bin::imemstream in2(missing.data(), missing.size());
  // The same object is read again on purpose: the lane assist path from the first read must be
  // cleared, not left over.
  ASSERT_TRUE(read.Read(in2));
  EXPECT_FALSE(read.GetLaneAssistPath().IsSet());

  // Any cut leaves the family as it was.
  for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
    // The cuts run from 0 bytes to one byte short of the full record, so empty input is covered as
    // well.
    bin::imemstream part(bytes.data(), cut);
    // Starts from a named family each time, so that a partly applied read would show as a changed
    // name.
    tdb::Family_t f(9, L"kept");
    EXPECT_FALSE(f.Read(part)) << cut;
    EXPECT_EQ(f.GetName(), L"kept");
  }
}

TEST(Records, TheProductRecordRoundTripsEveryField) {
  prodkit::Product p;
  p.key = 0x00120034;
  p.name = "Topo Land";
  p.version = 305;
  p.folder = "/maps/topo";
  p.basemap = "/maps/topo/base.img";
  p.storageKind = 0;
  p.diskLabel = "Topo Disk 1";
  p.card = true;
  p.printDisabled = true;
  p.productType = 1;
  p.marine = true;
  p.hasBasemap = p.hasDetailMaps = true;
  p.minimumDetailLevel = 21;
  p.basemapLines = false;
  p.keepBasemapVisible = p.layered = p.hasElevation = p.cardCoverage = p.selectorFlag = true;
  p.box = prodkit::Box{1 << 28, -(1 << 29), -(1 << 28), -(1 << 30)};
  p.boundsFromBasemap = true;
  p.referenceLatitude = 47.25;
  p.zoomRange = std::make_pair(100, 800);
  p.routingCapable = true;
  p.routingWithheld = p.keepRoutingParameters = true;
  p.nodeBits = 3;
  p.hasMapsEntry = p.mapsListedByDatabase = p.notBelowCoarsestLevel = true;
  p.style = 1;
  p.typeFile = "/maps/topo/draw.typ";
  p.codePage = 65001;
  p.routingValue = 12000;
  p.productValue = 0x1234;
  p.imageFormat = 1;
  p.dataDate = 1234567890;
  p.attributionFolder = "/maps/topo/credits";
  p.attributions = {{false, "Data: somebody", 0x05, 0}, {true, "logo.png", 0x0F, 1.5f}};
  const std::string bytes = prodkit::ProductBytes(p);

  bin::imemstream in(bytes.data(), bytes.size());
  tdb::ProductRecord_t r;
  // The default basemap location is passed in but must not be used, since this record names a
  // basemap of its own.
  ASSERT_TRUE(r.Read(in, L"/default/"));
  // Nothing may remain unread; otherwise the reader and the kit would disagree about the record's
  // length.
  EXPECT_EQ(in.Remaining(), 0);
  EXPECT_EQ(WrittenBy([&](bin::ostream& s) { r.Write(s); }), bytes);
  const tdb::Product_t product(r);
  // The family number is the high 16 bits of the key, so 0x00120034 belongs to family 0x12.
  EXPECT_EQ(product.GetFamilyId(), 0x12);
  EXPECT_EQ(product.GetDiskLabel(), L"Topo Disk 1");
  EXPECT_EQ(product.GetMapKind(), 0u);
  EXPECT_TRUE(product.SupportsRouting());
  EXPECT_EQ(r.routingValue, 12000u);
  EXPECT_EQ(r.copyright.entries.size(), 2u);
  EXPECT_FLOAT_EQ(r.copyright.entries[1].widthInches, 1.5f);

  // The defaults of both sides agree.
  const prodkit::Product defaults;
  // Only key, name and version are set by hand. All other fields keep their defaults, so a default
  // changed on one side alone makes the bytes differ.
  tdb::ProductRecord_t mine;
  mine.key = defaults.key;
  mine.name = L"Product";
  mine.version = defaults.version;
  EXPECT_EQ(WrittenBy([&](bin::ostream& s) { mine.Write(s); }), prodkit::ProductBytes(defaults));
  EXPECT_TRUE(mine.basemapAreas && mine.basemapLines && mine.basemapPoints);
  EXPECT_FALSE(mine.keepBasemapVisible);
  EXPECT_EQ(mine.routingValue, 10000u);
  EXPECT_EQ(tdb::Product_t(mine).GetDiskLabel(), L"No Map");
  EXPECT_EQ(tdb::Product_t(mine).GetMapKind(), 2u);
}

TEST(Records, CardProductsWithoutABasemapOfTheirOwnTakeTheDefaultLocation) {
  for (std::uint32_t kind : {0u, 1u, 2u, 3u, 4u, 5u}) {
    prodkit::Product p;
    p.storageKind = kind;
    const std::string bytes = prodkit::ProductBytes(p);
    bin::imemstream in(bytes.data(), bytes.size());
    tdb::ProductRecord_t r;
    ASSERT_TRUE(r.Read(in, L"/share/KORVEX/Basemap/"));
    // Only kinds 3 and 5 take the location passed to Read; for the other four the basemap stays
    // empty.
    EXPECT_EQ(r.basemap, kind == 3 || kind == 5 ? L"/share/KORVEX/Basemap/" : L"") << kind;
  }
}

// Turns a kit file into bytes and parses them. The check is an EXPECT because an ASSERT cannot be
// used in a function that returns a value, so after a failure the caller still gets whatever
// contents there are.
tdb::ProductFileContents_t Parse(const prodkit::ProductFile& file) {
  const std::string bytes = prodkit::ProductFileBytes(file);
  tdb::ProductFileContents_t contents;
  std::wstring reason;
  EXPECT_TRUE(tdb::ParseProductFile(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), L"",
                                    contents, reason))
      << glo::ToUtf8(reason);
  return contents;
}

TEST(Records, RegionsAreFoundByIdAndWriteTheirTextLines) {
  auto file = tdbtest::SimpleProduct(0x10001, "Topo Land");
  prodkit::Region leaf;
  leaf.id = 1234;
  leaf.name = "Tile 1234";
  leaf.productId = 0x10001;
  leaf.parent = 50;
  leaf.mapNumber = 7;
  leaf.flags = 2;
  leaf.box = prodkit::Box{100, 200, 50, 150};
  leaf.value = 9;
  leaf.pairs = {{1, 2}, {3, 4}};
  leaf.subfiles = {{"00001234.TRE", 100}, {"00001234.RGN", 250}, {"00001234.NOD", 40}};
  prodkit::Region area;
  area.leaf = false;
  area.id = 50;
  area.name = "North";
  area.productId = 0x10001;
  area.children = {1234};
  // The leaf comes before its parent area, so parsing must not rely on parents being listed first.
  file.regions = {leaf, area};
  const tdb::Product_t product(Parse(file).product, Parse(file).regions);

  // A cast to a reference throws if the region is of the wrong kind, so the test fails here and
  // does not go on with a bad object.
  const auto& tile = dynamic_cast<const tdb::LeafRegion_t&>(product.GetRegion(1234));
  EXPECT_EQ(tile.GetMapId(), 1234u);
  EXPECT_EQ(tile.GetParentId().Get(), 50u);
  // The size is the sum of the three subfiles, 100 + 250 + 40. Of these only the NOD subfile, with
  // 40, counts as routing data.
  EXPECT_EQ(tile.GetSize(), 390u);
  EXPECT_EQ(tile.GetBoundingBox().GetNorth(), 100);
  EXPECT_EQ(tile.GetRoutingSize(), 40u);
  // The columns are separated by tabs, and 65537 is the product id 0x10001 in decimal. In the two
  // lists every item ends with a semicolon and a space, the last one too.
  EXPECT_EQ(tile.GetTextLine(),
            L"1234\tTile 1234\t65537\t50\t7\t390\t2\t9\t1,2; 3,4; \t00001234.TRE,100; 00001234.RGN,250; "
            L"00001234.NOD,40; ");
  const auto& north = dynamic_cast<const tdb::CompositeRegion_t&>(product.GetRegion(50));
  EXPECT_EQ(north.GetName(), L"North");
  EXPECT_EQ(north.GetChildren(), std::vector<tdb::RegionId_t>{1234});
  EXPECT_EQ(product.GetRegionDir().GetLeafRegions().size(), 1u);
  try {
    product.GetRegion(77);
    FAIL();
  } catch (const tdb::RegionDir_t::RegionNotFound_t& e) {
    EXPECT_EQ(e.GetId(), 77u);
  }
  // A copy of a product shares its regions.
  const tdb::Product_t copy = product;
  // Comparing addresses proves that both products refer to the same region object, not to equal
  // copies.
  EXPECT_EQ(&copy.GetRegion(50), &product.GetRegion(50));
}

TEST(Records, AnOlderLeafRecordEndsBeforeItsPairsAndSubfiles) {
  prodkit::Region leaf;
  leaf.id = 8;
  leaf.size = 4096;
  std::string bytes = prodkit::RegionBytes(leaf);
  // Both lists are empty, so the last 8 bytes are just their two four-byte counts.
  bytes.resize(bytes.size() - 8);  // no pair count, no subfile count
  bin::imemstream in(bytes.data(), bytes.size());
  tdb::LeafRegion_t read;
  ASSERT_TRUE(read.Read(in));
  // With no subfiles to add up, the size stored in the record itself is used.
  EXPECT_EQ(read.GetSize(), 4096u);
  EXPECT_TRUE(read.GetPairs().empty());
  EXPECT_TRUE(read.GetSubfiles().empty());
}

TEST(Records, RoutingSizeCountsTheNodSubfiles) {
  struct Case_t {
    tdb::ProductId_t product;
    std::vector<tdb::LeafRegion_t::Subfile_t> subfiles;
    std::uint64_t routing;
  };
  // Only names ending in NOD are added up, so TRE, RGN and NET sizes are ignored. The five NOD
  // subfiles sum to 15, which is the answer for 0x20002, but product 0x20001 gives 20 for the same
  // list. When its fifth entry is not a NOD subfile, the plain sum 10 comes out.
  const std::vector<Case_t> cases{
      {0x10001, {{L"1.TRE", 10}, {L"1.RGN", 20}}, 0},
      {0x10001, {{L"1.NOD", 10}, {L"2.NOD", 20}, {L"1.NET", 5}}, 30},
      // The one product whose tiles keep a second routing subfile unnamed.
      {0x20001, {{L"1.NOD", 1}, {L"2.NOD", 2}, {L"3.NOD", 3}, {L"4.NOD", 4}, {L"5.NOD", 5}}, 20},
      {0x20001, {{L"1.NOD", 1}, {L"2.NOD", 2}, {L"3.NOD", 3}, {L"4.NOD", 4}, {L"5.DAT", 5}}, 10},
      {0x20002, {{L"1.NOD", 1}, {L"2.NOD", 2}, {L"3.NOD", 3}, {L"4.NOD", 4}, {L"5.NOD", 5}}, 15},
  };
  for (const Case_t& c : cases) {
    // The product id is given at construction because GetRoutingSize depends on it as well as on
    // the subfiles.
    tdb::LeafRegion_t leaf(1, L"t", c.product);
    leaf.SetSubfiles(c.subfiles);
    EXPECT_EQ(leaf.GetRoutingSize(), c.routing) << c.product << " " << c.subfiles.size();
  }
}

}  // namespace
