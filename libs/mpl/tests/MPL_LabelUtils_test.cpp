// Names of feature types for unnamed map objects: the built-in tables of
// areas, lines and points, a family's own names from its custom draw types,
// the cut to the caller's buffer, and the shield prefixes.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "mapkit/MapKitTyp.h"
#include "mpl/MPL_EnginePlatform.h"
#include "mpl/MPL_LabelServices.h"
#include "mpl/MPL_LabelUtils.h"
#include "mpl/tests/ProductsFixture.h"
#include "prodkit/ProdKit.h"
#include "support/TestEnv.h"
#include "tdb/TDB_ProductDir.h"

namespace {

constexpr std::uint32_t kArea = 0, kLine = 2, kPoint = 4;

struct TypeName {
  std::string text;
  std::uint16_t codePage;
};

TypeName NameOf(MDB_work_area_tag_type* ctx, std::uint32_t kind, std::uint32_t type, std::uint32_t subtype,
                std::uint32_t size = 64) {
  std::string buffer(size + 1, '\x55');
  const std::uint16_t codePage = MDB_get_type_name(ctx, kind, type, subtype, buffer.data(), size);
  EXPECT_EQ(buffer[size], '\x55') << "written past the buffer";
  return {buffer.c_str(), codePage};
}

TEST(TypeNames, BuiltInTablesTypeEntriesSubtypeEntriesAndDefaults) {
  struct Case {
    std::uint32_t kind, type, subtype;
    const char* text;
  };
  const Case cases[] = {
      {kArea, 0x4A, 0x00, "Unknown Area"},  // no entry at all
      {kArea, 0x4A, 0x05, "Unknown Area"},
      {kLine, 0x4A, 0x05, "Stream"},  // no subtype entry: the type's own
      {kLine, 0x4A, 0x02, "Intermittent Stream"},
      {kArea, 0x89, 0x00, "Unknown Area"},  // subtype entries only
      {kArea, 0x89, 0x0F, "Track"},
      {kArea, 0x3C, 0x00, "Lake"},  // a type range
      {kArea, 0x44, 0x00, "Lake"},
      {kArea, 0x45, 0x00, "Unknown Area"},
      {kArea, 0x86, 0x12, "Cartographic Area"},  // a listed pair of subtypes
      {kPoint, 0x16, 0x17, "Navaid"},
      {kPoint, 0x16, 0x0F, "Lighted Navaid"},
      {kPoint, 0x1B, 0x16, "Lighted Navaid"},  // the last of a subtype range
      {kPoint, 0x2D, 0x0E, "Bar/Nightclub"},
      {kPoint, 0x13B, 0x01, "Depth Contour Point"},
      {kPoint, 0x13B, 0x02, "Fishing Contour Point"},
      {kPoint, 0x2F, 0x1C, "Public Restroom"},
      {kPoint, 0x200, 0x00, "Unknown"},  // beyond every table
      // Only the low byte of the subtype and of a 16-bit type count.
      {kLine, 0x48, 0x105, "Road"},
      {kArea, 0x81, 0x105, "Bridge"},
      {kArea, 0x10081, 0x05, "Bridge"},
      // Kinds other than areas, lines and points.
      {1, 0x3C, 0, "Unknown"},
      {3, 0x16, 0x0F, "Unknown"},
  };
  for (const Case& c : cases) {
    const TypeName name = NameOf(nullptr, c.kind, c.type, c.subtype);
    EXPECT_EQ(name.text, c.text) << c.kind << " " << std::hex << c.type << "/" << c.subtype;
    EXPECT_EQ(name.codePage, 1252);
  }
  for (std::uint32_t type = 0; type <= 0x15; ++type) EXPECT_EQ(NameOf(nullptr, kPoint, type, 0).text, "Unknown");
  for (std::uint32_t type : {0x20u, 0x21u, 0x22u, 0x23u, 0x24u, 0x25u, 0x49u})
    for (std::uint32_t subtype : {0u, 1u, 5u, 0x1Fu, 0xFFu}) {
      EXPECT_EQ(NameOf(nullptr, kLine, type, subtype).text, "") << std::hex << type << "/" << subtype;
      EXPECT_STREQ(mpl::GetLineTypeName(static_cast<std::uint16_t>(type), subtype), "");
    }
}

TEST(TypeNames, TheNameIsCutToTheBuffer) {
  EXPECT_EQ(NameOf(nullptr, kPoint, 0x01, 0, 5).text, "Unkn");
  EXPECT_EQ(NameOf(nullptr, kArea, 0x3C, 0, 1).text, "");
  // A buffer of size 0 receives nothing.
  char untouched = 'x';
  MDB_get_type_name(nullptr, kArea, 0x3C, 0, &untouched, 0);
  EXPECT_EQ(untouched, 'x');
}

TEST(TypeNames, TextsAreBuiltOnceAndSharedByThreads) {
  // Threads that ask for entries no one asked for before get one text each.
  constexpr int kThreads = 8;
  std::vector<const char*> seen(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i)
    threads.emplace_back([i, &seen] { seen[i] = mpl::GetPointTypeName(0x104, 0x0D); });
  for (std::thread& t : threads) t.join();
  for (const char* text : seen) EXPECT_EQ(text, seen[0]);
  EXPECT_STREQ(seen[0], "Dangerous Underwater Rock");
  EXPECT_EQ(mpl::GetPointTypeName(0x104, 0x0D), seen[0]);
}

class FamilyTypeNames : public ::testing::Test {
 protected:
  void TearDown() override { tdb::ProductDir_t::ResetInstance(); }
};

TEST_F(FamilyTypeNames, AFamilysCustomDrawTypesNameItsTypes) {
  const std::filesystem::path dir = vdtest::MakeTempDir("typenames");
  mapkit::Typ typ;
  typ.codePage = 1250;
  typ.labels = {{{{0, "Loch"}}}, {}};
  const std::vector<std::int32_t> refs = mapkit::TypLabelReferences(typ.labels);
  // 0x3C/5 has a label of its own, 0x3D/0 a label without text.
  typ.areas = {{0x3C, 5, refs[0], {1, 2}, {}, 0, {}}, {0x3D, 0, refs[1], {1, 2}, {}, 0, {}}};
  typ.points = {{0x2A, 0, refs[0], {}}};
  vdtest::WriteFileBytes(dir / "names.typ", mapkit::WriteTyp(typ));
  prodkit::ProductFile file;
  file.family.id = 0x31;
  file.product.key = 0x00310001;
  file.product.name = "Lochs";
  file.product.typeFile = (dir / "names.typ").string();
  mpltest::InstallProducts(dir, {file});

  // The custom draw records belong to the thread that asks.
  std::thread([] {
    MDB_user_hndl_type_struct withTypes, without;
    withTypes.familyId = 0x31;
    without.familyId = 0x32;
    MDB_work_area_tag_type ctx{};
    ctx.user_data = &withTypes.platform;
    struct Case {
      std::uint32_t kind, type, subtype;
      const char* text;
      std::uint16_t codePage;
    };
    const Case cases[] = {
        {kArea, 0x3C, 0x05, "Loch", 1250},
        {kArea, 0x3C, 0x25, "Loch", 1250},  // the custom types key the low 5 bits
        {kPoint, 0x2A, 0x00, "Loch", 1250},
        {kArea, 0x3C, 0x06, "Lake", 1252},     // no element
        {kArea, 0x3D, 0x00, "Lake", 1252},     // an element without text
        {kLine, 0x3C, 0x05, "Unknown", 1252},  // areas only
    };
    for (const Case& c : cases) {
      const TypeName name = NameOf(&ctx, c.kind, c.type, c.subtype);
      EXPECT_EQ(name.text, c.text) << std::hex << c.type << "/" << c.subtype;
      EXPECT_EQ(name.codePage, c.codePage);
    }
    EXPECT_EQ(NameOf(&ctx, kArea, 0x3C, 0x05, 3).text, "Lo");
    ctx.user_data = &without.platform;
    EXPECT_EQ(NameOf(&ctx, kArea, 0x3C, 0x05).text, "Lake");
    // A map read through another platform has no family.
    MDB_platform_type other{};
    ctx.user_data = &other;
    EXPECT_EQ(NameOf(&ctx, kArea, 0x3C, 0x05).text, "Lake");
  }).join();
}

TEST(ShieldPrefixes, CodesAndThePlainFlag) {
  struct Case {
    std::int32_t code;
    bool plain;
    const char* text;
  };
  const Case cases[] = {
      {1, false, "I-"},   {1, true, "I-"},     {2, false, "US "}, {3, true, "HWY "}, {4, true, " "},
      {4, false, "HWY "}, {6, true, " "},      {6, false, "HWY "}, {32, false, "EXIT "}, {0, false, ""},
      {7, true, ""},      {31, false, ""},     {33, false, ""},   {-1, true, ""},     {-1, false, ""},
  };
  for (const Case& c : cases)
    EXPECT_STREQ(MPL_GetShieldPrefix(static_cast<std::uint32_t>(c.code), c.plain), c.text)
        << c.code << (c.plain ? " plain" : "");
}

}  // namespace
