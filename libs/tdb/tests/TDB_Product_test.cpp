/*
 * Tests a single product's derived values, the selection with its listeners, the stored
 * per-product settings and the lookup of map image files. Products are mostly built in memory from
 * a record with a few fields set, so each check depends on those fields and the defaults. The
 * angle tests write to the process-wide registry object and clear their values at the end, whereas
 * the view test uses a settings key of its own.
 */
#include <gtest/gtest.h>

#include "support/TestEnv.h"
#include "tdb/TDB_Product.h"
#include "tdb/TDB_ProductDir.h"
#include "tdb/TDB_ProductImageFiles.h"
#include "tdb/TDB_ProductSelection.h"
#include "tdb/TDB_Registry.h"
#include "win/WIN_RegValue.h"

namespace {

// Converts degrees to signed 32-bit map units, where 2^31 units are 180 degrees. The cast cuts off
// the fraction, so 47.5 gives 566697073. The argument must be below 180, since 180 itself would
// not fit; -180 does.
std::int32_t Deg(double degrees) { return static_cast<std::int32_t>(degrees * (2147483648.0 / 180.0)); }

tdb::Product_t ProductWithBox(tdb::ProductId_t id, const geo::Box_t& box) {
  tdb::ProductRecord_t r;
  r.key = id;
  r.box = box;
  return tdb::Product_t(r);
}

TEST(Product, ReferenceLatitudeOfTheCoverageBox) {
  struct Case_t {
    const char* what;
    geo::Box_t box;
    double latitude;
  };
  // The box arguments are north, south, east, west. The plain answer is the middle latitude, such
  // as 15 for 10 to 20. The box over America has its middle at 50 but gives 47.5, while the same
  // latitudes over Europe give 50. An empty box gives 35, and so does one 2^29 units high, which
  // is 45 degrees.
  const std::vector<Case_t> cases{
      {"reaching north over America", geo::Box_t(Deg(60), Deg(40), Deg(-50), Deg(-100)), 47.5},
      {"low box", geo::Box_t(Deg(20), Deg(10), Deg(30), Deg(20)), 15.0},
      {"north but over Europe", geo::Box_t(Deg(60), Deg(40), Deg(20), Deg(0)), 50.0},
      {"empty", geo::Box_t(), 35.0},
      {"2^29 high", geo::Box_t(1 << 29, 0, 100, 0), 35.0},
  };
  // One map unit is about 0.00000008 degrees, so the tolerance absorbs the fraction cut off by
  // Deg.
  for (const Case_t& c : cases) EXPECT_NEAR(tdb::ReferenceLatitudeOfBox(c.box), c.latitude, 1e-6) << c.what;

  // The stored box first, else the open basemap's bounds; kept for the run.
  const geo::Box_t basemap(Deg(20), Deg(10), Deg(30), Deg(20));
  // The product's own box is empty, so the latitude comes from the basemap: the middle of 10 and
  // 20.
  EXPECT_NEAR(ProductWithBox(0x7001, geo::Box_t()).GetReferenceLatitude(&basemap), 15.0, 1e-6);
  const tdb::Product_t product = ProductWithBox(0x7002, geo::Box_t(Deg(60), Deg(40), Deg(20), Deg(0)));
  EXPECT_NEAR(product.GetReferenceLatitude(&basemap), 50.0, 1e-6);
  // This stores 20 in the registry, but the angle already worked out for this product object stays
  // at 50.
  product.SetProjectionAngle(glo::Optional_t<std::uint8_t>(20));
  EXPECT_NEAR(product.GetCurrentProjectionAngle(&basemap), 50.0, 1e-6);  // takes effect next run
  // A new object with the same id stands for the next run. It gives the stored 20, not the 15 that
  // the basemap's bounds would lead to.
  EXPECT_NEAR(ProductWithBox(0x7002, geo::Box_t()).GetCurrentProjectionAngle(&basemap), 20.0, 1e-6);
  // Removes the stored angle so that it does not outlast the test.
  product.SetProjectionAngle({});
}

TEST(Product, StoredProjectionAngle) {
  const tdb::Registry_t& registry = tdb::Registry_t::Instance();
  // 28673 is the decimal form of 0x7001. The raw key lets the cases store values and types
  // directly, without going through SetProjectionAngle.
  const win::RegKey_t key(win::GetSettingsKey(), L"Products\\28673");
  struct Case_t {
    const char* what;
    std::function<void()> store;
    glo::Optional_t<std::uint8_t> angle;
  };
  // All cases share one registry value, and each store replaces or deletes what the case before it
  // left. 89 and 90 lie on either side of the limit.
  const std::vector<Case_t> cases{
      {"missing", [&] { registry.SetProjectionAngle(28673, {}); }, {}},
      {"20", [&] { win::impl::WriteRegValue<unsigned long>(key, L"ProjectionAngle", 20); }, std::uint8_t(20)},
      {"89", [&] { win::impl::WriteRegValue<unsigned long>(key, L"ProjectionAngle", 89); }, std::uint8_t(89)},
      {"90", [&] { win::impl::WriteRegValue<unsigned long>(key, L"ProjectionAngle", 90); }, {}},
      {"wrong type", [&] { win::impl::WriteRegValue<double>(key, L"ProjectionAngle", 20); }, {}},
  };
  for (const Case_t& c : cases) {
    c.store();
    const auto angle = registry.GetProjectionAngle(28673);
    EXPECT_EQ(angle.IsSet(), c.angle.IsSet()) << c.what;
    // Get is called only when both sides hold an angle; a mismatch in presence has already been
    // reported above.
    if (angle.IsSet() && c.angle.IsSet()) {
      EXPECT_EQ(angle.Get(), c.angle.Get()) << c.what;
    }
  }
  registry.SetProjectionAngle(28673, std::uint8_t(33));
  EXPECT_EQ(registry.GetProjectionAngle(28673).Get(), 33);
  registry.SetProjectionAngle(28673, {});
  // Looks at the registry itself, because GetProjectionAngle would also return empty for a value
  // that is still there but unusable.
  EXPECT_FALSE(key.HasValue(L"ProjectionAngle"));
  EXPECT_FALSE(registry.GetProjectionAngle(999999).IsSet());  // no key at all
}

TEST(Product, ZoomRangeClampsAroundTheCentre) {
  tdb::ProductRecord_t r;
  r.zoomRange = tdb::ZoomRange_t{100, 800};
  const tdb::Product_t ranged(r);
  const float wide[4] = {0, 0, 1000, 500};
  float out[4];
  // The arrays hold left, top, right, bottom, and the range applies to the width. The width of
  // 1000 is cut to 800 around the centre 500, giving 100 to 900; the height of 500 is left alone.
  ranged.ClampToZoomRange(wide, out);
  EXPECT_EQ(std::vector<float>(out, out + 4), (std::vector<float>{100, 0, 900, 500}));
  const float small[4] = {10, 10, 60, 210};
  // Here the width of 50 is raised to 100 around the centre 35, giving -15 to 85. The height of
  // 200 stays as it is.
  ranged.ClampToZoomRange(small, out);
  EXPECT_EQ(std::vector<float>(out, out + 4), (std::vector<float>{-15, 10, 85, 210}));
  EXPECT_FALSE(ranged.IsInZoomRange(wide));
  const float inside[4] = {0, 0, 400, 300};
  EXPECT_TRUE(ranged.IsInZoomRange(inside));

  const tdb::Product_t unranged(0x10001, L"p");
  // Without a zoom range the rectangle is copied through unchanged, and no rectangle counts as
  // being in range, not even the one accepted above.
  unranged.ClampToZoomRange(wide, out);
  EXPECT_EQ(std::vector<float>(out, out + 4), std::vector<float>(wide, wide + 4));
  EXPECT_FALSE(unranged.IsInZoomRange(inside));
}

TEST(Product, BoundsComeFromTheBasemapOnlyWhenTheProductSaysSo) {
  tdb::ProductRecord_t r;
  r.box = geo::Box_t(100, 0, 100, 0);
  const geo::Box_t basemap(200, 0, 200, 0);
  EXPECT_EQ(tdb::Product_t(r).GetBounds(&basemap).GetNorth(), 100);
  // A null basemap is allowed as long as the product uses its own box. Once boundsFromBasemap is
  // set, the pointer is required and null raises an assertion.
  EXPECT_EQ(tdb::Product_t(r).GetBounds(nullptr).GetNorth(), 100);
  r.boundsFromBasemap = true;
  EXPECT_EQ(tdb::Product_t(r).GetBounds(&basemap).GetNorth(), 200);
  EXPECT_THROW(tdb::Product_t(r).GetBounds(nullptr), glo::Assert_t);
}

class CountingListener : public tdb::ProductSelectionListener_t {
 public:
  void OnProductSelectionChanged() override { ++calls; }
  int calls = 0;
};

TEST(Product, SelectionTellsEachListenerOncePerChange) {
  const tdb::ProductDir_t dir({tdb::Product_t(7, L"Topo Land"), tdb::Product_t(9, L"City Roads")});
  tdb::ProductSelection_t selection(dir);
  EXPECT_THROW(selection.GetProduct(), tdb::NoProductSelected_t);
  CountingListener a, b;
  selection.AddListener(&a);
  selection.AddListener(&b);
  // Adding a listener a second time must not make it count twice, which the single call after the
  // first selection shows.
  selection.AddListener(&a);
  EXPECT_THROW(selection.AddListener(nullptr), glo::Assert_t);
  selection.Select(7);
  EXPECT_EQ(selection.GetProduct().GetName(), L"Topo Land");
  // Selecting the product that is already selected is not a change, so no listener is called.
  selection.Select(7);
  EXPECT_EQ(a.calls, 1);
  selection.Select(9);
  EXPECT_EQ(a.calls, 2);
  EXPECT_EQ(b.calls, 2);
  // A failed selection leaves product 9 selected and calls nobody: a stands at 2 before it and at
  // 3 only after Clear.
  EXPECT_THROW(selection.Select(8), tdb::ProductDir_t::ProductNotFound_t);
  EXPECT_EQ(selection.GetProduct().GetId(), 9u);
  selection.RemoveListener(&b);
  // Clearing counts as a change. b was removed just before, so it stays at 2.
  selection.Clear();
  EXPECT_EQ(a.calls, 3);
  EXPECT_EQ(b.calls, 2);
  EXPECT_FALSE(selection.HasProduct());
  selection.Select(7);
  EXPECT_EQ(selection.GetProduct().GetId(), 7u);
}

TEST(Product, ViewMemoryRoundTrips) {
  const win::RegKey_t settings(win::GetCompanyKey(), L"ViewMemoryTest");
  const tdb::Registry_t registry(settings);
  EXPECT_FALSE(registry.GetMRUProduct().IsSet());
  registry.SetMRUProduct(0x10001);
  EXPECT_EQ(registry.GetMRUProduct().Get(), 0x10001u);
  EXPECT_FALSE(registry.GetView(0x10001).IsSet());
  registry.SaveView(0x10001, geo::Position_t(Deg(47.5), Deg(-122.25)), 1500.5, 12.0);
  const auto view = registry.GetView(0x10001);
  ASSERT_TRUE(view.IsSet());
  // The centre is stored as whole map units and the doubles byte for byte, so exact comparison is
  // right here.
  EXPECT_EQ(view.Get().centre.GetLatitude(), Deg(47.5));
  EXPECT_EQ(view.Get().centre.GetLongitude(), Deg(-122.25));
  EXPECT_EQ(view.Get().scale, 1500.5);
  EXPECT_EQ(view.Get().angle, 12.0);
  // 0x10002 is 65538, which has no view yet. Next it is given a view of 5 bytes where 24 are
  // expected, and that must also read as empty.
  EXPECT_FALSE(registry.GetView(0x10002).IsSet());
  // A damaged value reads as none.
  win::RegKey_t(settings, L"Products\\65538").SetValue(L"View", win::kRegBinary, "short", 5);
  EXPECT_FALSE(registry.GetView(65538).IsSet());
}

TEST(Product, MapImagesOfAnImageFileProduct) {
  const auto dir = vdtest::MakeTempDir("images");
  // An image is found by its map id as eight decimal digits plus the ending img in either case.
  // The other entries each miss one condition: seven digits, another ending, or a directory in
  // place of a file.
  vdtest::WriteFileBytes(dir / "00001234.img", "x");
  vdtest::WriteFileBytes(dir / "00005678.IMG", "x");
  vdtest::WriteFileBytes(dir / "0000123.img", "x");
  vdtest::WriteFileBytes(dir / "00009999.txt", "x");
  std::filesystem::create_directories(dir / "00004321");
  tdb::ProductRecord_t r;
  r.key = 0x60001;
  r.folder = dir.wstring();
  tdb::ProductImageFiles_t& files = tdb::ProductImageFiles_t::Instance();
  const tdb::Product_t images(r);
  EXPECT_TRUE(files.HasMapImage(images, 1234));
  EXPECT_TRUE(files.HasMapImage(images, 5678));
  for (std::uint32_t absent : {123u, 9999u, 4321u, 1235u}) EXPECT_FALSE(files.HasMapImage(images, absent)) << absent;
  // With storage kind 1 a map is a directory named by the eight digits, so 4321 is now found and
  // the plain file for 1234 is not. The product key is unchanged, so an answer must not be
  // remembered by key alone. The folder's trailing slash must do no harm.
  r.storageKind = 1;
  r.folder = dir.wstring() + L"/";
  const tdb::Product_t bundles(r);
  EXPECT_TRUE(files.HasMapImage(bundles, 4321));
  EXPECT_FALSE(files.HasMapImage(bundles, 1234));
}

}  // namespace
