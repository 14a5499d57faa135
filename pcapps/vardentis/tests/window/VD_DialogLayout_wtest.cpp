// The dialogs as a user meets them, each opened as the program opens it:
// at their default and their minimum size every shown control can be seen
// and read, nothing lies over anything else, no stray window shows while
// they are open, and a symbol picker opens on top and closes again. The
// table lists every dialog the check opens.

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AFX_WindowHarness.h"
#include "FND_TownFixture.h"
#include "VD_CommandIds.h"
#include "VD_FindPlacesTest.h"
#include "VD_FrameTest.h"
#include "VD_LayoutCheck.h"
#include "VD_TileTopoProduct.h"
#include "fndw/FND_NameFeaturePages.h"
#include "VD_UserDataDialogs.h"
#include "dialogs/VD_VerticalProfileDialog.h"
#include "fnd/FND_Registry.h"
#include "frame/VD_ApplicationCommands.h"
#include "frame/VD_MainFrame.h"
#include "mapkit/MapKitMdr.h"
#include "mapview/VD_MapWindow.h"
#include "support/RealInput.h"
#include "support/TestEnv.h"
#include "tdb/TDB_ProductDir.h"
#include "vdb/records/VDB_Route.h"
#include "vdb/records/VDB_Track.h"

// A named namespace: the window tests are compiled in unity batches.
namespace dialoglayout {

using vdapptest::SettleFrame;

constexpr std::uint32_t kFeatureProduct = 0x00450001;

// A product whose search index has features (the Feature pages).
void InstallFeatureProduct() {
  const auto dir = vdtest::MakeTempDir("layoutfeatures");
  std::vector<mapkit::MdrFeatureSpec> features;
  for (const char* name : {"ALPHA", "BRAVO"}) {
    mapkit::MdrFeatureSpec f;
    f.name = name;
    features.push_back(f);
  }
  mapkit::MapIndexFile index;
  index.entries.push_back({100, kFeatureProduct, 1});
  fndtest::InstallSearchIndexProduct(dir, kFeatureProduct, mapkit::MdrFeatureFamily(features), index);
}

// The search layer's town family (streets, cities, postal codes): the
// Address and Intersection pages.
class TownProduct_t : public fndtest::TownFamily {
 public:
  void TestBody() override {}
  void Make() {
    SetUp();
    Install();
  }
  static constexpr std::uint32_t kKey = kProduct;
};

vdb::WaypointId_t Wpt(const wchar_t* name) { return vdb::WaypointId_t(vdb::Name_t(name)); }

// On the tile product's middle tile.
constexpr std::int32_t kLat = 0x11000000, kWest = 0x0A480000, kEast = 0x0A780000;

class DialogLayout : public vdapptest::FrameTest_t {
 protected:
  void SetUp() override {
    FrameTest_t::SetUp();
    vdapptest::InstallTileTopoProduct("layout");
  }

 public:
  vdb::Database_t& Database() { return m_app->GetDocument().GetDatabase(); }
  // Waypoints A and B and the route from one to the other with a drawn leg.
  vdb::RouteId_t AddRoute() {
    const geo::Position_t a(kLat, kWest), b(kLat, kEast);
    Database().InsertWaypoint(Wpt(L"A"), vdb::Waypoint_t(a));
    Database().InsertWaypoint(Wpt(L"B"), vdb::Waypoint_t(b));
    vdb::Path_t leg;
    leg.type = vdb::Path_t::kDrawn;
    geo::Polyline_t line;
    line.Append(a);
    line.Append(b);
    leg.SetPolyline(line);
    vdb::Route_t route;
    route.points.emplace_back(Wpt(L"A"), leg);
    route.points.emplace_back(Wpt(L"B"));
    route.RecalculateBounds();
    route.RebuildPolyline();
    vdb::RouteId_t key(vdb::Name_t(L"A to B"));
    Database().InsertRoute(key, route);
    Database().EndTransaction();
    return key;
  }
  vdb::TrackId_t AddTrack() {
    vdb::Track_t track;
    for (int i = 0; i < 3; ++i) {
      geo::Position_t p(kLat, kWest + i * ((kEast - kWest) / 2));
      p.SetAltitudeMetres(100.0 * i);
      track.AppendTrackpoint(vdb::Trackpoint_t(p));
    }
    vdb::TrackId_t key(vdb::Name_t(L"Walk"));
    Database().InsertTrack(key, track);
    Database().EndTransaction();
    return key;
  }
  void ShowProduct(vd::MainFrame_t& frame, std::uint32_t key) {
    frame.GetMapWindow().SetProduct(tdb::ProductDir_t::Instance().Find(key), L"", L"");
    SettleFrame();
  }
};

using Open_t = std::function<void(DialogLayout&, vd::MainFrame_t&)>;

// A case's own products are installed before the program starts: installing
// reads the product directory anew, and a map window showing a product of
// the old directory would be left holding freed products. What install
// hands back lives until the program has ended.
using Install_t = std::function<std::shared_ptr<void>()>;

struct Case_t {
  const char* name;
  Open_t open;
  Install_t install = nullptr;
};

void FindPlacesOn(DialogLayout&, vd::MainFrame_t& frame, int pageType) {
  fnd::Registry_t::Instance().nameType.Set(pageType);
  vd::GetUserDataDialogs().OpenFindPlaces(frame.GetMapWindow(), std::wstring(), std::wstring());
}

const std::vector<Case_t>& Cases() {
  static const std::vector<Case_t> cases = {
      {"FindPlacesFeatures",
       [](DialogLayout& test, vd::MainFrame_t& frame) {
         test.ShowProduct(frame, kFeatureProduct);
         FindPlacesOn(test, frame, fnd::kFirstFeatureType);
       },
       []() -> std::shared_ptr<void> {
         InstallFeatureProduct();
         return nullptr;
       }},
      {"FindPlacesStreets",
       [](DialogLayout& test, vd::MainFrame_t& frame) {
         test.ShowProduct(frame, TownProduct_t::kKey);
         FindPlacesOn(test, frame, 203);
       },
       []() -> std::shared_ptr<void> {
         auto town = std::make_shared<TownProduct_t>();
         town->Make();
         return town;
       }},
      {"Waypoint",
       [](DialogLayout& test, vd::MainFrame_t&) {
         test.Database().InsertWaypoint(Wpt(L"Mill"), vdb::Waypoint_t(geo::Position_t(kLat, kWest)));
         test.Database().EndTransaction();
         vd::GetUserDataDialogs().OpenWaypoint(Wpt(L"Mill"), 0);
       }},
      {"Route", [](DialogLayout& test, vd::MainFrame_t&) { vd::GetUserDataDialogs().OpenRoute(test.AddRoute(), false); }},
      {"Track", [](DialogLayout& test, vd::MainFrame_t&) { vd::GetUserDataDialogs().OpenTrack(test.AddTrack(), false); }},
      {"RouteProfile",
       [](DialogLayout& test, vd::MainFrame_t& frame) {
         const vdb::RouteId_t key = test.AddRoute();
         vd::VerticalProfileDialog_t profile(*test.Database().FindRoute(key), &frame);
         profile.DoModal();
       }},
      {"TrackProfile",
       [](DialogLayout& test, vd::MainFrame_t& frame) {
         const vdb::TrackId_t key = test.AddTrack();
         vd::VerticalTrackProfileDialog_t profile(*test.Database().FindTrack(key), &frame);
         profile.DoModal();
       }},
      {"Preferences",
       [](DialogLayout&, vd::MainFrame_t& frame) {
         wxCommandEvent event(wxEVT_MENU, vd::ToWindowId(vd::cmd::kPreferences));
         frame.ProcessWindowEvent(event);
       }},
  };
  return cases;
}

class EveryDialog : public DialogLayout, public ::testing::WithParamInterface<Case_t> {};

TEST_P(EveryDialog, ShowsEveryControlWhollyNoneOverAnotherNoneCutAndNoStrayWindow) {
  const Case_t& c = GetParam();
  const std::shared_ptr<void> products = c.install ? c.install() : nullptr;
  vd::MainFrame_t& frame = Start();
  frame.SetClientSize(900, 640);
  SettleFrame();
  const std::set<const wxWindow*> before = vdapptest::ShownTopLevels();
  bool shown = false;
  std::vector<std::string> faults;
  vdwx::WhenModalDialogShows([&](wxDialog& dialog) {
    shown = true;
    vdapptest::LayoutCheck_t check(c.name, before);
    check.CheckAtDefaultAndMinimumSize(dialog);
    check.CheckSymbolPickers(dialog);
    // For a look at the dialogs in review: VD_LAYOUT_SHOTS names a folder
    // that gets each dialog as the X server shows it.
    if (const char* folder = std::getenv("VD_LAYOUT_SHOTS")) {
      vdtest::RealInput_t input;
      const wxImage shot = input.GrabClient(dialog);
      if (shot.IsOk()) shot.SaveFile(std::string(folder) + "/" + c.name + ".png", wxBITMAP_TYPE_PNG);
    }
    faults = check.GetFaults();
    dialog.EndModal(wxID_CANCEL);
  });
  c.open(*this, frame);
  SettleFrame();
  EXPECT_TRUE(shown) << c.name;
  for (const std::string& fault : faults) ADD_FAILURE() << fault;
  Stop();
}

INSTANTIATE_TEST_SUITE_P(Table, EveryDialog, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case_t>& info) { return std::string(info.param.name); });

}  // namespace dialoglayout
