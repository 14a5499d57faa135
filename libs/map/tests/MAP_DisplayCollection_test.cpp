/*
 * Runs map::DisplayCollection_t against a fake map factory, a fake detail map cache and plain
 * displays, so that the effects of a product or view change can be read back from recorded calls,
 * counters and fields. CollectionRig_t joins the fakes to a product directory and display
 * settings, and its Show selects a product. A view change goes from the collection's scale to the
 * displays, to the factory's basemap and view box, and to the cache as a pending request. Tests
 * also write straight into the fakes to stage a failure or a product changed elsewhere.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "MAP_SettingsTestSupport.h"
#include "glo/GLO_Exception.h"
#include "map/display/MAP_DisplayCollection.h"
#include "map/geometry/MAP_Scale.h"
#include "map/style/MAP_DrawResolution.h"
#include "tdb/TDB_Exception.h"
#include "tdb/TDB_Product.h"
#include "tdb/TDB_ProductDir.h"

namespace {

// Converts degrees to signed 32-bit angle units, in which 180 degrees are 2^31: Deg(45) gives
// 536870912. Fractions are cut towards zero. The argument must be at least -180 and below 180,
// since 180 itself would give 2^31, one more than the type holds.
constexpr std::int32_t Deg(double degrees) { return static_cast<std::int32_t>(degrees * 2147483648.0 / 180.0); }

// The map factory as the collection sees it, recording what it is asked.
struct FakeCollectionMaps_t : map::CollectionMapsIntf_t {
  std::uint32_t productId = 0;
  bool basemapOpen = false;
  bool openingOpens = true;  // OpenBaseMap opens a basemap
  bool failSetProduct = false;
  std::uint8_t basemapLevel = 16;
  geo::Box_t basemapBounds;
  std::vector<std::string> calls;
  geo::Box_t viewBox;
  std::uint8_t viewLevel = 0;
  std::wstring prompt;

  std::uint32_t GetProductId() const override { return productId; }
  // Logs the call before it may throw, and a failing call leaves product and basemap as they were.
  // Another product closes the basemap while the same one keeps it open, so the product has to be
  // set before the basemap is opened.
  void SetProduct(std::uint32_t id) override {
    calls.push_back("product " + std::to_string(id));
    if (failSetProduct) throw std::runtime_error("no sort table");
    if (id != productId) basemapOpen = false;
    productId = id;
  }
  bool IsBaseMapOpen() const override { return basemapOpen; }
  std::uint8_t GetBaseMapLevel() const override { return basemapLevel; }
  geo::Box_t GetBaseMapBounds() const override { return basemapBounds; }
  void OpenBaseMap(const geo::Position_t&, std::uint8_t, const std::wstring& location) override {
    calls.push_back("open basemap " + std::string(location.begin(), location.end()));
    if (openingOpens) basemapOpen = true;
  }
  // Leaves basemapLevel alone, so GetBaseMapLevel goes on answering 16 unless a test writes
  // another value.
  void SelectBaseMap(const geo::Position_t&, std::uint8_t level) override {
    calls.push_back("select basemap " + std::to_string(level));
  }
  void SetViewBox(const geo::Box_t& box, std::uint8_t level) override {
    calls.push_back("view box");
    viewBox = box;
    viewLevel = level;
  }
  void SetPromptText(const std::wstring& text) override { prompt = text; }
};

struct FakeCollectionCache_t : map::CollectionMapCacheIntf_t {
  glo::Optional_t<std::uint32_t> pendingProduct;
  std::uint8_t pendingLevel = 0;
  bool loaded = false;  // stands for detail maps held
  int clears = 0, resets = 0;
  void SetPendingUpdate(const tdb::Product_t& product, std::uint8_t level) override {
    pendingProduct = product.GetId();
    pendingLevel = level;
  }
  void Clear() override {
    ++clears;
    pendingProduct = glo::Optional_t<std::uint32_t>();
    loaded = false;
  }
  void Reset() override {
    ++resets;
    Clear();
  }
  // A waiting request counts as content: after SetPendingUpdate the cache is not empty, even with
  // loaded still false.
  bool IsEmpty() const override { return !loaded && !pendingProduct.IsSet(); }
  map::MapCache_t* GetDisplayMapCache() const override { return nullptr; }
};


// A display of the collection: a scale of 400 x 300 pixels and a kind.
struct CollectionProbeDisplay_t : map::DisplayIntf_t {
  map::Scale_t scale{0, 5};
  std::int32_t kind;
  bool complete = true;
  bool failRemoval = false;
  std::set<map::MapListener_t*> listeners;
  explicit CollectionProbeDisplay_t(std::int32_t k = 0) : kind(k) { scale.SetScreenRect(gdi::Rect_t(0, 0, 400, 300)); }
  void FindNearest(const map::NearestQuery_t&, map::NearestResults_t&) override {}
  map::Scale_t& GetScale() override { return scale; }
  const map::Scale_t& GetScale() const override { return scale; }
  void AddMapListener(map::MapListener_t* l) override { listeners.insert(l); }
  void RemoveMapListener(map::MapListener_t* l) override {
    if (failRemoval) throw std::runtime_error("window gone");
    listeners.erase(l);
  }
  bool IsComplete() const override { return complete; }
  std::int32_t GetKind() const override { return kind; }
};

// Adds both kinds of notice to one number, so a test that expects 1 also fails when a single
// change sends one of each.
struct ScaleNoticeCounter_t : map::ScaleListener_t {
  int notices = 0;
  void OnScreenBoxChanged() override { ++notices; }
  void OnScaleChanged(const map::ProjectorView_t&) override { ++notices; }
};

tdb::ProductRecord_t CollectionProduct(std::uint32_t key) {
  tdb::ProductRecord_t record;
  record.key = key;
  record.name = L"Product " + std::to_wstring(key);
  record.referenceLatitude = 40.0;
  return record;
}

// Products: 1 nothing known; 2 a box over Europe; 3 a box across 180
// degrees; 4 a basemap whose bounds are the product's; 5 a basemap and a
// box over Africa, minimum detail level 20.
std::vector<tdb::Product_t> CollectionProducts() {
  std::vector<tdb::Product_t> products;
  products.emplace_back(CollectionProduct(1));
  tdb::ProductRecord_t europe = CollectionProduct(2);
  europe.box = geo::Box_t(Deg(60), Deg(40), Deg(20), Deg(-5));
  products.emplace_back(europe);
  tdb::ProductRecord_t pacific = CollectionProduct(3);
  // The arguments are north, south, east and west. West 170 is greater than east -170 here, so the
  // box runs eastwards from 170 over 180 to -170 and is 20 degrees wide.
  pacific.box = geo::Box_t(Deg(-10), Deg(-30), Deg(-170), Deg(170));
  products.emplace_back(pacific);
  tdb::ProductRecord_t basemap = CollectionProduct(4);
  basemap.hasBasemap = true;
  basemap.boundsFromBasemap = true;
  products.emplace_back(basemap);
  tdb::ProductRecord_t africa = CollectionProduct(5);
  africa.hasBasemap = true;
  africa.box = geo::Box_t(Deg(30), Deg(-30), Deg(40), Deg(-10));
  africa.minimumDetailLevel = 20;
  products.emplace_back(africa);
  return products;
}

// Member order matters: the settings need the store's key, and the collection takes the maps,
// cache, directory and settings declared above it. Destruction runs backwards, so the display
// outlives the collection but the notice counter does not, and the destructor has to take the
// counter off the scale first.
struct CollectionRig_t {
  maptest::SettingsStore_t store;
  map::DisplaySettings_t settings{store.key};
  tdb::ProductDir_t directory{CollectionProducts()};
  std::shared_ptr<FakeCollectionMaps_t> maps = std::make_shared<FakeCollectionMaps_t>();
  // The collection owns the cache through the unique_ptr below; this pointer is for looking in and
  // is valid only while the collection lives.
  FakeCollectionCache_t* cache = new FakeCollectionCache_t;
  CollectionProbeDisplay_t display;
  map::DisplayCollection_t collection{maps, std::unique_ptr<map::CollectionMapCacheIntf_t>(cache), &directory,
                                      &settings};
  ScaleNoticeCounter_t notices;
  CollectionRig_t() {
    collection.AddDisplay(&display);
    collection.GetScale().AddListener(&notices);
  }
  ~CollectionRig_t() {
    collection.GetScale().RemoveListener(&notices);
    collection.RemoveDisplay(&display);
  }
  const tdb::Product_t& Product(std::uint32_t id) const { return directory.Find(id); }
  void Show(std::uint32_t id, std::uint8_t mask = 0) { collection.SetProduct(Product(id), L"", L"", mask); }
  void Show(std::uint32_t id, const map::ProjectorView_t& saved) {
    collection.SetProduct(Product(id), saved, L"", L"", 0);
  }
  map::Scale_t& Scale() { return display.scale; }
};

TEST(DisplayCollection, TheFirstProductWithoutABoxCentresOnZeroFullyZoomedOutAndASecondLeavesTheView) {
  CollectionRig_t rig;
  rig.Scale().SetCenter(geo::Position_t(Deg(12), Deg(34)));
  rig.Show(1);
  EXPECT_EQ(rig.Scale().GetCenter(), geo::Position_t(0, 0));
  EXPECT_FALSE(rig.Scale().CanZoomOut());
  EXPECT_EQ(rig.Scale().GetReferenceLatitude(), 40.0);
  EXPECT_EQ(rig.collection.GetProduct().GetId(), 1u);
  EXPECT_EQ(rig.maps->calls, std::vector<std::string>{"product 1"});  // no basemap to open

  rig.collection.GetScale().SetZoomLevel(7);
  rig.collection.GetScale().SetCenter(geo::Position_t(Deg(12), Deg(34)));
  const double scale = rig.Scale().GetScale();
  rig.Show(1);
  EXPECT_EQ(rig.Scale().GetCenter(), geo::Position_t(Deg(12), Deg(34)));
  EXPECT_EQ(rig.Scale().GetScale(), scale);
}

TEST(DisplayCollection, TheFirstProductWithAnOpenBasemapTakesItsBounds) {
  CollectionRig_t rig;
  rig.maps->basemapBounds = geo::Box_t(Deg(50), Deg(30), Deg(-80), Deg(-120));
  // Product 4 has no box set in its record, so the view has to come from the basemap's bounds:
  // latitudes 50 and 30 give the centre 40, longitudes -80 and -120 the centre -100.
  rig.Show(4, 0);
  EXPECT_EQ(rig.maps->calls[0], "product 4");
  EXPECT_EQ(rig.maps->calls[1], "open basemap ");
  EXPECT_TRUE(rig.Scale().GetVisibleBox().ContainsLongitude(Deg(-100)));
  EXPECT_NEAR(rig.Scale().GetCenter().GetLatitude(), Deg(40), Deg(0.01));
}

TEST(DisplayCollection, ALaterProductMovesTheViewOnlyWhenItsBoxMissesTheCentre) {
  struct Case_t {
    const char* what;
    geo::Position_t centre;
    std::uint32_t product;
    bool moves;
  };
  // For product 3 a plain test of west <= longitude <= east would refuse both -175 and 175, as
  // west is 170 and east -170. The last case has a latitude inside the box, so its longitude alone
  // decides.
  const Case_t cases[] = {
      {"inside the box", geo::Position_t(Deg(50), Deg(10)), 2, false},
      {"north of the box", geo::Position_t(Deg(65), Deg(10)), 2, true},
      {"east of the box", geo::Position_t(Deg(50), Deg(25)), 2, true},
      {"across 180 degrees, east of it", geo::Position_t(Deg(-20), Deg(-175)), 3, false},
      {"across 180 degrees, west of it", geo::Position_t(Deg(-20), Deg(175)), 3, false},
      {"across 180 degrees, outside", geo::Position_t(Deg(-20), Deg(0)), 3, true},
  };
  for (const Case_t& c : cases) {
    // Each case needs a new rig, because a collection's first product places the view by other
    // rules than later ones.
    CollectionRig_t rig;
    rig.Show(1);  // the first view is placed
    rig.collection.GetScale().SetZoomLevel(9);
    rig.collection.GetScale().SetCenter(c.centre);
    const double scale = rig.Scale().GetScale();
    rig.Show(c.product);
    if (c.moves) {
      const geo::Box_t& box = rig.Product(c.product).GetRecord().box;
      EXPECT_EQ(rig.Scale().GetCenter(), box.GetCenter()) << c.what;
      EXPECT_NE(rig.Scale().GetScale(), scale) << c.what;
    } else {
      EXPECT_EQ(rig.Scale().GetCenter(), c.centre) << c.what;
      EXPECT_EQ(rig.Scale().GetScale(), scale) << c.what;
    }
  }
}

TEST(DisplayCollection, ASavedViewAppliesFirstAndLaterOnlyWithTheCentreOutsideTheBox) {
  CollectionRig_t rig;
  // Level 3 only supplies a scale to save; going on to level 10 makes the current scale differ, so
  // that taking over the saved one shows.
  rig.Scale().SetZoomLevel(3);
  const double fine = rig.Scale().GetScale();
  rig.Scale().SetZoomLevel(10);
  map::ProjectorView_t saved;
  saved.scale = fine;
  saved.centre = geo::Position_t(Deg(45), Deg(5));
  rig.Show(1, saved);  // no box, but the first view
  EXPECT_EQ(rig.Scale().GetCenter(), saved.centre);
  EXPECT_EQ(rig.Scale().GetScale(), fine);

  map::ProjectorView_t elsewhere = saved;
  elsewhere.centre = geo::Position_t(Deg(55), Deg(15));
  rig.Show(2, elsewhere);  // the centre lies in Europe: kept
  EXPECT_EQ(rig.Scale().GetCenter(), saved.centre);
  rig.Show(1, elsewhere);  // no box: kept
  EXPECT_EQ(rig.Scale().GetCenter(), saved.centre);

  map::ProjectorView_t africa = saved;
  africa.centre = geo::Position_t(Deg(0), Deg(20));
  rig.maps->openingOpens = false;
  // Latitude 45 is north of the box's edge at -10, so the saved view applies. It is taken as it
  // stands: its own centre at 0, 20 is not in the Pacific box either.
  rig.Show(3, africa);  // the centre lies outside the Pacific box
  EXPECT_EQ(rig.Scale().GetCenter(), africa.centre);
}

TEST(DisplayCollection, ScaleListenersHearOncePerProductAlsoWhenOpeningFails) {
  CollectionRig_t rig;
  rig.notices.notices = 0;
  // Placing the view over Europe changes both centre and scale, yet the changes are gathered into
  // a single notice.
  rig.Show(2);
  EXPECT_EQ(rig.notices.notices, 1);
  rig.notices.notices = 0;
  rig.Show(2);
  EXPECT_LE(rig.notices.notices, 1);
  rig.maps->failSetProduct = true;
  rig.notices.notices = 0;
  // The factory throws in the middle of the change. The exception reaches the caller, but the
  // batch must end on this way out too; left open, it would hold back the notice for the ZoomOut
  // below.
  EXPECT_THROW(rig.Show(5), std::runtime_error);
  EXPECT_LE(rig.notices.notices, 1);
  // The batch is over: the next change is heard at once.
  rig.notices.notices = 0;
  rig.collection.GetScale().ZoomOut();
  EXPECT_EQ(rig.notices.notices, 1);
}

TEST(DisplayCollection, AViewChangeMovesTheBasemapAndViewAndAsksForDetailMaps) {
  CollectionRig_t rig;
  CollectionProbeDisplay_t second(2);
  // Both displays share the collection's centre and scale, so the box of 800 x 600 pixels encloses
  // that of 400 x 300 and the union equals the second display's box.
  second.scale.SetScreenRect(gdi::Rect_t(0, 0, 800, 600));
  rig.collection.AddDisplay(&second);
  rig.Show(5);
  rig.maps->calls.clear();
  rig.collection.GetScale().SetZoomLevel(14);
  const std::uint8_t level = map::GetDrawResolutionForScale(rig.collection.GetScale().GetScale());
  ASSERT_GT(level, rig.maps->basemapLevel);
  EXPECT_EQ(rig.maps->calls, (std::vector<std::string>{"select basemap " + std::to_string(level), "view box"}));
  EXPECT_EQ(rig.maps->viewLevel, level);
  // The union of the displays' boxes: the larger display's.
  EXPECT_EQ(rig.maps->viewBox, second.scale.GetVisibleBox());
  EXPECT_EQ(rig.cache->pendingProduct.Get(), 5u);
  EXPECT_EQ(rig.cache->pendingLevel, level);
  EXPECT_EQ(rig.collection.GetProduct().GetId(), 5u);

  // The factory moved to another product behind the collection's back.
  rig.maps->productId = 2;
  // The id was written without SetProduct, so the fake's basemap is still open. It takes a view
  // change for the collection to read the factory's id again and switch its own selection to
  // product 2.
  rig.collection.GetScale().ZoomIn();
  EXPECT_EQ(rig.collection.GetProduct().GetId(), 2u);
  // Declared after the rig, second is destroyed before it, so the collection must let go of its
  // pointer here.
  rig.collection.RemoveDisplay(&second);
}

TEST(DisplayCollection, DetailMapsAreWantedAboveTheBasemapLevelOrFromTheProductsMinimum) {
  CollectionRig_t rig;
  rig.Show(5);  // basemap level 16, minimum 20
  struct Case_t {
    std::uint8_t level;
    bool wanted;
  } cases[] = {{15, false}, {16, false}, {17, true}, {19, true}, {20, true}, {24, true}};
  // Either rule is enough: 17 and 19 are below the minimum of 20 but above 16, while 16 itself is
  // not above it. The cast prints the level as a number, not as a character.
  for (const Case_t& c : cases) EXPECT_EQ(rig.collection.WantsDetailMaps(c.level), c.wanted) << int(c.level);
  // At 22 the two rules come apart: 19 meets neither, 20 passes by the product's minimum alone,
  // and 23 passes by both.
  rig.maps->basemapLevel = 22;
  EXPECT_FALSE(rig.collection.WantsDetailMaps(19));
  EXPECT_TRUE(rig.collection.WantsDetailMaps(20));
  EXPECT_TRUE(rig.collection.WantsDetailMaps(23));
  // Level 23 passed just above, so the mode alone refuses it. The mode is switched off again
  // before the basemap closes, which gives the second refusal a single cause too.
  rig.settings.SetUserMapMode(true);
  EXPECT_FALSE(rig.collection.WantsDetailMaps(23));
  rig.settings.SetUserMapMode(false);
  rig.maps->basemapOpen = false;
  EXPECT_FALSE(rig.collection.WantsDetailMaps(23));
}

TEST(DisplayCollection, SwitchingDetailMapsOffEmptiesTheCacheAndOnRequestsOnlyIntoAnEmptyOne) {
  CollectionRig_t rig;
  rig.Show(5);
  rig.collection.GetScale().SetZoomLevel(14);
  ASSERT_TRUE(rig.cache->pendingProduct.IsSet());
  rig.cache->loaded = true;
  const int clears = rig.cache->clears;
  rig.settings.SetDrawDetailedMaps(false);
  EXPECT_EQ(rig.cache->clears, clears + 1);
  EXPECT_TRUE(rig.cache->IsEmpty());
  rig.collection.OnDisplaySettingsChanged();  // already empty: nothing more
  EXPECT_EQ(rig.cache->clears, clears + 1);

  rig.settings.SetDrawDetailedMaps(true);
  EXPECT_EQ(rig.cache->pendingProduct.Get(), 5u);
  // Zero serves as a mark: a new request would write the current level over it, so finding 0
  // afterwards proves that none was made.
  rig.cache->pendingLevel = 0;
  rig.collection.OnDisplaySettingsChanged();  // not empty: no new request
  EXPECT_EQ(rig.cache->pendingLevel, 0);
  EXPECT_EQ(rig.cache->clears, clears + 1);
}

TEST(DisplayCollection, ACopyOpensNothingAndItsSelectionFollowsTheFactory) {
  CollectionRig_t rig;
  rig.Show(5);
  // The copy shares the factory, so rig.maps would log whatever the copy did to it. Cache,
  // selection and mask are not taken over: the copy has no product although its source shows 5.
  map::DisplayCollection_t copy(rig.collection);
  EXPECT_EQ(copy.GetMapCache(), nullptr);
  EXPECT_EQ(copy.GetDisplayMapCache(), nullptr);
  EXPECT_THROW(copy.GetProduct(), tdb::NoProductSelected_t);
  EXPECT_EQ(copy.GetDisplayMask(), 0);
  CollectionProbeDisplay_t display;
  copy.AddDisplay(&display);
  rig.maps->calls.clear();
  copy.SetProduct(rig.Product(4), L"", L"", 0);
  EXPECT_TRUE(rig.maps->calls.empty());  // no product set, no basemap opened
  EXPECT_EQ(copy.GetProduct().GetId(), 5u);  // the factory's product
  rig.maps->productId = 2;
  copy.GetScale().ZoomIn();
  EXPECT_EQ(copy.GetProduct().GetId(), 2u);
  EXPECT_TRUE(rig.maps->calls.empty());  // no basemap moved, no view box
  EXPECT_THROW(copy.UpdateMapCache(20), glo::Assert_t);
  copy.RemoveDisplay(&display);
}

TEST(DisplayCollection, DisplayKindsSetAndClearTheirBitsAndAZeroMaskMeansAll) {
  CollectionRig_t rig;
  EXPECT_EQ(rig.collection.GetDisplayMask(), 0x01);
  CollectionProbeDisplay_t third(3);
  rig.collection.AddDisplay(&third);
  // A display of kind k sets bit 1 << k: kind 0 of the rig's display gives 0x01, and kind 3 adds
  // 0x08.
  EXPECT_EQ(rig.collection.GetDisplayMask(), 0x09);
  EXPECT_EQ(third.listeners.count(&rig.collection), 1u);
  rig.collection.RemoveDisplay(&third);
  EXPECT_EQ(rig.collection.GetDisplayMask(), 0x01);
  EXPECT_TRUE(third.listeners.empty());
  rig.collection.RemoveDisplay(&third);  // no listener registered any more: no failure
  CollectionProbeDisplay_t failing(4);
  rig.collection.AddDisplay(&failing);
  failing.failRemoval = true;
  // The display throws while it is being let go. The exception stays inside the collection, and
  // bit 0x10 of kind 4 is cleared all the same.
  EXPECT_NO_THROW(rig.collection.RemoveDisplay(&failing));
  EXPECT_EQ(rig.collection.GetDisplayMask(), 0x01);
  CollectionProbeDisplay_t odd(8);
  EXPECT_THROW(rig.collection.AddDisplay(&odd), glo::Assert_t);
  EXPECT_THROW(rig.collection.AddDisplay(nullptr), glo::Assert_t);

  // A mask given with a product replaces the one built from the displays: 0x05 names kinds 0 and
  // 2, though no display of kind 2 is attached.
  rig.Show(1, 0x05);
  EXPECT_EQ(rig.collection.GetDisplayMask(), 0x05);
  rig.Show(1, 0);
  EXPECT_EQ(rig.collection.GetDisplayMask(), 0xFF);
  EXPECT_THROW(rig.collection.SetDisplayMask(0), glo::Assert_t);
}

struct CollectionMapListener_t : map::MapListener_t {
  int told = 0;
  void OnMapComplete() override { ++told; }
};

TEST(DisplayCollection, CompleteWhenEveryDisplayIsAndPassesTheirNewsOn) {
  CollectionRig_t rig;
  CollectionMapListener_t listener;
  rig.collection.AddMapListener(&listener);
  EXPECT_TRUE(rig.collection.IsComplete());
  rig.display.complete = false;
  EXPECT_FALSE(rig.collection.IsComplete());
  // The collection is the only listener registered here. The display still reports itself
  // incomplete, so the collection passes the news on without checking IsComplete first.
  for (map::MapListener_t* l : rig.display.listeners) l->OnMapComplete();
  EXPECT_EQ(listener.told, 1);
  rig.collection.RemoveMapListener(&listener);
  rig.collection.RemoveMapListener(&listener);
  EXPECT_THROW(rig.collection.AddMapListener(nullptr), glo::Assert_t);
  EXPECT_THROW(rig.collection.RemoveMapListener(nullptr), glo::Assert_t);
  map::NearestResults_t results;
  EXPECT_THROW(rig.collection.FindNearest(map::NearestQuery_t{}, results), glo::Assert_t);
  EXPECT_THROW(rig.collection.GetKind(), glo::Assert_t);
  EXPECT_EQ(&rig.collection.GetScale(), &static_cast<map::DisplayIntf_t&>(rig.collection).GetScale());
}

TEST(DisplayCollection, CloseLetsTheDisplaysGoAndResetsTheCache) {
  CollectionRig_t rig;
  rig.Show(5);
  const int resets = rig.cache->resets;
  // Close undoes both links to the display, the listener registration and the scale's master. The
  // rig's destructor removes the display once more afterwards, which a collection without that
  // display has to accept.
  rig.collection.Close();
  EXPECT_EQ(rig.cache->resets, resets + 1);
  EXPECT_TRUE(rig.display.listeners.empty());  // nothing left to tell a dead collection
  EXPECT_EQ(rig.collection.GetScale().GetMaster(), nullptr);
  rig.maps->calls.clear();
  rig.Scale().ZoomIn();  // no longer followed
  EXPECT_TRUE(rig.maps->calls.empty());
  EXPECT_EQ(rig.collection.GetDisplayMask(), 0xFF);  // the mask stays
}

}  // namespace
