// The dialogs as a user meets them, each opened as the program opens it
// (a dialog opened from another through that one's button): at their
// default and their minimum size every shown control can be seen and read,
// no list heading or cell text is cut, nothing lies over anything else, the
// buttons the dialog is to offer are each shown where a click reaches them,
// no stray window shows while they are open, and a symbol picker opens on
// top and closes again. The table lists every dialog the check opens, with
// its buttons.

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/choice.h>
#include <wx/textctrl.h>
#include <wx/dialog.h>
#include <wx/toolbar.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <tuple>
#include <algorithm>
#include <string>
#include <vector>

#include "AFX_LayoutCheck.h"
#include "VD_DialogLayoutTable.h"
#include "VD_DialogKeys.h"
#include "AFX_WindowHarness.h"
#include "ART_RoutableProduct.h"
#include "FND_TownFixture.h"
#include "VD_CommandIds.h"
#include "VD_FindPlacesTest.h"
#include "VD_FrameTest.h"
#include "VD_IndexedDenseProduct.h"
#include "VD_TideStationTest.h"
#include "VD_TileTopoProduct.h"
#include "fndw/FND_NameFeaturePages.h"
#include "VD_UserDataDialogs.h"
#include "dialogs/VD_VerticalProfileDialog.h"
#include "dialogs/VD_WaypointDialog.h"
#include "fnd/FND_Registry.h"
#include "fndw/FND_ResultsListCtrl.h"
#include "fndw/FND_FindDialogBase.h"
#include "fndw/FND_NearestDialog.h"
#include "fnd/FND_StreetResult.h"
#include "fnd/FND_RecentResults.h"
#include "frame/VD_ApplicationCommands.h"
#include "frame/VD_MainFrame.h"
#include "afx/AFX_PropertySheet.h"
#include "art/ART_RouteSettings.h"
#include "artw/ART_AvoidancesDialog.h"
#include "artw/ART_AvoidancesListCtrl.h"
#include "artw/ART_PreferencesPage.h"
#include "VD_Document.h"
#include "VD_Registry.h"
#include "dialogs/VD_RouteStopsPage.h"
#include "geo/GEO_PositionPreferencesPage.h"
#include "geow/GEOW_PositionPreferencesPage.h"
#include "net/NET_OpenUrl.h"
#include "plt/PLT_VerticalProfileGraph.h"
#include "pltw/PLT_Window.h"
#include "vdb/records/VDB_WaypointType.h"
#include "devsim/DevSimProfile.h"
#include "devsim/DevSimSerial.h"
#include "fndw/FND_NameDialog.h"
#include "fndw/FND_NameStreetPages.h"
#include "mapkit/MapKitDense.h"
#include "mapkit/MapKitDenseChart.h"
#include "mapw/MAP_MenuPresenter.h"
#include "mapkit/MapKitMdr.h"
#include "spo/SPO_SerialPortSettings.h"
#include "tdb/TDB_Registry.h"
#include "vdb/records/VDB_RoutePreferences.h"
#include "mapview/VD_MapWindow.h"
#include "support/RealInput.h"
#include "support/TestEnv.h"
#include "tdb/TDB_ProductDir.h"
#include "vdb/records/VDB_Route.h"
#include "vdb/records/VDB_Track.h"
#include "win/WIN_RegKey.h"

// A named namespace: the window tests are compiled in unity batches.
namespace dialoglayout {

// What the user types on the Feature page to find the indexed product's
// points of interest.
constexpr const char* kFeatureTyped = "p";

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

void FindPlacesOn(DialogLayout&, vd::MainFrame_t& frame, int pageType) {
  fnd::Registry_t::Instance().nameType.Set(pageType);
  vd::GetUserDataDialogs().OpenFindPlaces(frame.GetMapWindow(), std::wstring(), std::wstring());
}

void Command(wxWindow& window, unsigned command) {
  wxCommandEvent event(wxEVT_MENU, vd::ToWindowId(command));
  window.ProcessWindowEvent(event);
}
Open_t FrameCommand(unsigned command) {
  return [command](DialogLayout&, vd::MainFrame_t& frame) { Command(frame, command); };
}
Open_t MapCommand(unsigned command) {
  return [command](DialogLayout&, vd::MainFrame_t& frame) { Command(frame.GetMapWindow(), command); };
}

// A real click on the button of that id, in its middle as the X server
// shows it, on the page a sheet or a find dialog shows, else on the
// dialog. A button the user could not click (missing, hidden, disabled,
// covered, off the screen) fails the case instead: a path the user cannot
// take is no path to the dialog checked.
void ClickShown(wxWindow& holder, int id) {
  wxWindow* button = holder.FindWindow(id);
  ASSERT_NE(button, nullptr) << "no button " << id << " in " << vdwx::DescribeControl(holder);
  SettleFrame();
  const std::vector<std::string> misses = vdwx::LayoutCheck_t::WhyAClickMisses(*button, *wxGetTopLevelParent(button));
  for (const std::string& miss : misses) ADD_FAILURE() << vdwx::DescribeControl(*button) << " " << miss;
  ASSERT_TRUE(misses.empty());
  ASSERT_TRUE(button->IsEnabled()) << vdwx::DescribeControl(*button) << " is disabled";
  vdtest::RealInput_t input;
  ASSERT_TRUE(input.IsReady()) << "no XTEST on this X server";
  const wxRect rect = button->GetScreenRect();
  input.MoveTo(wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2));
  input.Click();
}
Step_t SheetPage(unsigned templateId, int button) {
  return [templateId, button](wxDialog& dialog) {
    auto& sheet = dynamic_cast<afx::PropertySheet_t&>(dialog);
    const int page = sheet.FindPage(templateId);
    ASSERT_GE(page, 0) << templateId;
    sheet.SetActivePage(page);
    SettleFrame();
    ClickShown(dialog, button);
  };
}
Step_t FindPage(int button) {
  return [button](wxDialog& dialog) {
    ClickShown(dynamic_cast<fnd::NameDialog_t&>(dialog).GetActivePage(), button);
  };
}

// The list of a find dialog once its search has filled it, as the user
// waits for the places to show.
void WaitForRows(fnd::ResultsListCtrl_t& list) {
  vdtest::PumpUntil([&] { return !list.HasNoResults(); }, 20000);
  SettleFrame();
  ASSERT_FALSE(list.HasNoResults()) << "the find found nothing";
}

// The feature name typed on the page as a hand types it, then its Find
// clicked: the list is looked at with what it found.
void FindFeatureOnPage(wxDialog& dialog) {
  auto& find = dynamic_cast<fnd::NameDialog_t&>(dialog);
  fnd::NamePageIntf_t& page = find.GetActivePage();
  auto* name = dynamic_cast<wxTextCtrl*>(page.FindWindow(fnd::kIdFeatureName));
  ASSERT_NE(name, nullptr);
  vdtest::RealInput_t input;
  ASSERT_TRUE(input.IsReady()) << "no XTEST on this X server";
  input.Click(*name, wxPoint(10, name->GetClientSize().GetHeight() / 2));
  input.Stroke('a', wxMOD_CONTROL);
  input.PostText(kFeatureTyped);
  ASSERT_TRUE(vdtest::PumpUntil([&] { return name->GetValue() == kFeatureTyped; })) << name->GetValue();
  ClickShown(page, fnd::NamePageIntf_t::kIdFind);
  WaitForRows(find.GetList());
}

// The kit's indexed dense product shown at its middle, the nearest
// places of the category that finds "Hawthorn Garage" and its
// neighbours asked for.
std::shared_ptr<void> DenseNearestPlaces() {
  mapkit::UseDenseChartStore();
  const mapkit::DenseOptions options;
  const std::int32_t half = options.mapsAcross * options.cellsAcross * mapkit::kDenseCell / 2;
  tdb::Registry_t::Instance().SetMRUProduct(mapkit::kDenseProductKey);
  tdb::Registry_t::Instance().SaveView(mapkit::kDenseProductKey,
                                       geo::Position_t(mapkit::kDenseNorth - half, mapkit::kDenseWest + half), 128.0,
                                       0.0);
  fnd::Registry_t& find = fnd::Registry_t::Instance();
  find.nearestType.Set(206);
  find.nearestSubtype.Set(0);
  return nullptr;
}

void WaitForNearest(wxDialog& dialog) {
  auto& nearest = dynamic_cast<fnd::NearestDialog_t&>(dialog);
  vdtest::PumpUntil([&] { return !nearest.IsSearching(); }, 20000);
  WaitForRows(nearest.GetList());
}

// Places found before, newest first, as Recently Found lists them.
std::shared_ptr<void> RecentFinds() {
  fnd::Registry_t& settings = fnd::Registry_t::Instance();
  const win::RegKey_t& recent = settings.recentResults;
  while (recent.GetSubKeyCount() > 0) recent.DeleteKeyTree(0u);
  int stamp = 1000;
  for (const wchar_t* name : {L"Hawthorn Garage", L"Chestnut Museum", L"1200 Juniper Rd", L"Walnut Ave & Laurel St"}) {
    fnd::AddressTexts_t texts;
    texts.position = geo::Position_t(kLat, kWest + 1000 * stamp);
    texts.name = name;
    fnd::StoreRecentResult(recent, fnd::StreetResult_t(texts), settings.maxRecent.Get(), ++stamp);
  }
  return nullptr;
}

// The kit's marine chart, shown over its first tide station.
std::shared_ptr<void> MarineChart() {
  vdapptest::ShowMarineChartAtTideStation();
  return nullptr;
}

// A real right click on the station, as the user asks for its tides.
void RightClickTideStation(DialogLayout&, vd::MainFrame_t& frame) {
  vdtest::RealInput_t input;
  vdapptest::RightClickTideStation(frame, input);
  vdtest::PumpFor(500);
}

// The routable kit product shown, with no avoidances stored (the lists'
// empty state).
std::shared_ptr<void> RoutableProduct() {
  EXPECT_EQ(arttest::UseRoutableStore(), 0u);
  tdb::Registry_t::Instance().SetMRUProduct(mapkit::kDenseProductKey);
  tdb::Registry_t::Instance().SaveView(mapkit::kDenseProductKey, arttest::StreetGrid(3, 3),
                                       double(arttest::kStreetStep) / 90.0, 0.0);
  vdb::RoutePreferencesIntf_t& stored = art::RouteSettings_t::Instance().GetRoutePreferences();
  stored.GetAvoidances().Clear();
  stored.GetAreaAvoidances().Clear();
  return nullptr;
}

// Buttons that open a dialog over their own (by their ids): the About
// box's "Copyright Info...", the track dialog's "Filter...", the via
// points' "Insert Waypoint...".
constexpr int kCopyrightInfo = 2627, kTrackFilter = 8863, kInsertWaypoint = 8761;
Step_t Click(int button) {
  return [button](wxDialog& dialog) { ClickShown(dialog, button); };
}

// The routable product with one road and one area to avoid, listed in the
// avoidances dialog for their properties.
constexpr const wchar_t* kAvoidedRoad = L"Row 3";
constexpr const wchar_t* kAvoidedArea = L"Works";
std::shared_ptr<void> StoredAvoidances() {
  RoutableProduct();
  vdb::RoutePreferencesIntf_t& stored = art::RouteSettings_t::Instance().GetRoutePreferences();
  geo::Polyline_t road;
  road.Append(arttest::StreetGrid(3, 1));
  road.Append(arttest::StreetGrid(3, 5));
  stored.GetAvoidances().Add(kAvoidedRoad, mapkit::kDenseProductKey, road.GetPoints().front(), road.GetPoints().back(),
                             road, {});
  stored.GetAreaAvoidances().Add(kAvoidedArea, geo::Box_t::FromCorners(arttest::StreetGrid(1.5, 3.5),
                                                                       arttest::StreetGrid(2.5, 4.5)));
  return nullptr;
}

wxToolBar* FindToolBar(wxWindow& parent) {
  for (wxWindow* child : parent.GetChildren()) {
    if (auto* bar = dynamic_cast<wxToolBar*>(child)) return bar;
    if (wxToolBar* below = FindToolBar(*child)) return below;
  }
  return nullptr;
}

// The avoidance's row clicked in the list, then Properties on the tool bar
// (the toolkit's own click on a tool).
Step_t AvoidanceProperties(const wchar_t* name) {
  return [name](wxDialog& dialog) {
    auto& avoidances = dynamic_cast<art::AvoidancesDialog_t&>(dialog);
    art::AvoidancesListCtrl_t& list = avoidances.GetList();
    int row = -1;
    for (int i = 0; i < list.GetItemCount(); ++i)
      if (list.GetItemText(i, 0) == name) row = i;
    ASSERT_GE(row, 0) << "no row for the avoidance";
    list.DeselectAllItems();
    list.SetItemSelected(row, true);
    list.OnItemChanged();
    SettleFrame();
    wxToolBar* bar = FindToolBar(dialog);
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->GetToolEnabled(art::AvoidancesDialog_t::kPropertiesCommand));
    bar->OnLeftClick(art::AvoidancesDialog_t::kPropertiesCommand, false);
  };
}

// On the sheet's Position page, the item of a drop-down list chosen as the
// user picks it, then the button clicked that it shows.
Step_t PositionChoice(int list, const char* item, int button) {
  return [list, item, button](wxDialog& dialog) {
    auto& sheet = dynamic_cast<afx::PropertySheet_t&>(dialog);
    const int page = sheet.FindPage(geow::PositionPreferencesPage_t::kTemplateId);
    ASSERT_GE(page, 0);
    sheet.SetActivePage(page);
    SettleFrame();
    auto* choice = dynamic_cast<wxChoice*>(dialog.FindWindow(list));
    ASSERT_NE(choice, nullptr) << list;
    ASSERT_TRUE(choice->IsEnabled()) << list;
    const int at = choice->FindString(item);
    ASSERT_NE(at, wxNOT_FOUND) << item;
    choice->SetSelection(at);
    wxCommandEvent picked(wxEVT_CHOICE, list);
    picked.SetEventObject(choice);
    picked.SetInt(at);
    picked.SetString(choice->GetString(at));
    choice->GetEventHandler()->ProcessEvent(picked);
    SettleFrame();
    ClickShown(dialog, button);
  };
}

// A real right click on the middle of the elevation scale, where the user
// asks for its endpoints.
void RightClickElevationScale(wxDialog& dialog) {
  auto& profile = dynamic_cast<vd::VerticalProfileDialog_t&>(dialog);
  vdtest::PumpUntil([&] { return dialog.IsShownOnScreen(); }, 2000);
  vdtest::PumpFor(200);
  const gdi::Rect_t band = profile.GetGraph().GetVerticalAxisBand();
  ASSERT_GT(band.width, 0.0f);
  vdtest::RealInput_t input;
  ASSERT_TRUE(input.IsReady());
  input.Click(profile.GetPlotWindow(), wxPoint(int(band.x + band.width / 2), int(band.y + band.height / 2)), 3);
}

// No Google Earth program where the settings look for it: its command
// offers the web site instead, which the check's Cancel leaves unvisited.
std::shared_ptr<void> NoGoogleEarth() {
  const win::RegKey_t settings(win::GetSettingsKey(), L"GoogleEarth");
  settings.SetStringValue(L"Program", (vdtest::MakeTempDir("layout-bin") / "google-earth").wstring());
  auto old = std::make_shared<net::OpenUrlFunction_t>(net::SetOpenUrlFunction([](const std::wstring&) { return true; }));
  return std::shared_ptr<void>(nullptr, [old](void*) {
    net::SetOpenUrlFunction(*old);
    win::RegKey_t(win::GetSettingsKey(), L"GoogleEarth").SetStringValue(L"Program", L"");
  });
}

// A point of the map of that class in the document, its properties opened.
Open_t MapPoint(std::int32_t type) {
  return [type](DialogLayout& test, vd::MainFrame_t&) {
    vdb::WaypointId_t key{vdb::Name_t(L"Mill Pond")};
    key.type = type;
    vdb::Waypoint_t point(geo::Position_t(kLat, kWest));
    point.city = L"Olathe";
    test.Database().InsertWaypoint(key, point);
    test.Database().EndTransaction();
    vd::GetUserDataDialogs().OpenMapPoint(key, 0);
  };
}

const std::vector<std::string> kOkCancel = {"OK", "Cancel"};
const std::vector<std::string> kFindButtons = {"Preferences...", "Properties...", "OK", "Cancel"};

const std::vector<Case_t>& Cases() {
  static const std::vector<Case_t> cases = {
      {"FindPlacesFeatures", {"Preferences...", "Properties...", "OK", "Cancel", "Find"},
       [](DialogLayout& test, vd::MainFrame_t& frame) {
         test.ShowProduct(frame, mapkit::kDenseProductKey);
         FindPlacesOn(test, frame, fnd::kFirstFeatureType);
       },
       []() -> std::shared_ptr<void> {
         vdapptest::InstallIndexedDenseProduct();
         return nullptr;
       },
       {}, FindFeatureOnPage},
      {"FindPlacesStreets", {"Preferences...", "Properties...", "OK", "Cancel", "Find", "Reset", "Select..."},
       [](DialogLayout& test, vd::MainFrame_t& frame) {
         test.ShowProduct(frame, TownProduct_t::kKey);
         FindPlacesOn(test, frame, 203);
       },
       []() -> std::shared_ptr<void> {
         auto town = std::make_shared<TownProduct_t>();
         town->Make();
         return town;
       }},
      {"SelectStreet", {"Select Street", "Cancel"},
       [](DialogLayout& test, vd::MainFrame_t& frame) {
         test.ShowProduct(frame, TownProduct_t::kKey);
         FindPlacesOn(test, frame, 203);
       },
       []() -> std::shared_ptr<void> {
         auto town = std::make_shared<TownProduct_t>();
         town->Make();
         return town;
       },
       {FindPage(fnd::NameStreetPage_t::kIdFirstSelect)}},
      {"FindNearest", kFindButtons, MapCommand(vd::MapWindow_t::kFindNearestCommand), DenseNearestPlaces, {},
       WaitForNearest},
      {"RecentlyFound", kFindButtons, MapCommand(vd::MapWindow_t::kFindRecentCommand), RecentFinds, {},
       [](wxDialog& dialog) { WaitForRows(dynamic_cast<fnd::FindDialogBase_t&>(dialog).GetList()); }},
      {"Waypoint", {"OK", "Cancel", "Show On Map"},
       [](DialogLayout& test, vd::MainFrame_t&) {
         // The details shown are a stored setting an earlier test may have
         // changed.
         vd::Registry_t::Instance().MoreWptDetails().Set(false);
         test.Database().InsertWaypoint(Wpt(L"Mill"), vdb::Waypoint_t(geo::Position_t(kLat, kWest)));
         test.Database().EndTransaction();
         vd::GetUserDataDialogs().OpenWaypoint(Wpt(L"Mill"), 0);
       }},
      {"WaypointMoreDetails", {"OK", "Cancel", "Show On Map", "Fewer Details"},
       [](DialogLayout& test, vd::MainFrame_t&) {
         vd::Registry_t::Instance().MoreWptDetails().Set(false);
         test.Database().InsertWaypoint(Wpt(L"Mill"), vdb::Waypoint_t(geo::Position_t(kLat, kWest)));
         test.Database().EndTransaction();
         vd::GetUserDataDialogs().OpenWaypoint(Wpt(L"Mill"), 0);
       },
       nullptr, {}, [](wxDialog& dialog) {
         wxWindow* details = dialog.FindWindow(vd::WaypointDialog_t::kDetails);
         ASSERT_NE(details, nullptr);
         vdtest::RealInput_t input;
         input.Click(*details, wxPoint(details->GetSize().GetWidth() / 2, details->GetSize().GetHeight() / 2));
         SettleFrame();
       }},
      {"Route", {"OK", "Cancel", "Show on Map", "Properties...", "Insert Waypoint...", "Invert", "Recalculate", "Show Profile..."},
       [](DialogLayout& test, vd::MainFrame_t&) { vd::GetUserDataDialogs().OpenRoute(test.AddRoute(), false); }},
      {"Track", {"OK", "Cancel", "Invert", "Filter...", "Show Profile...", "Show On Map"},
       [](DialogLayout& test, vd::MainFrame_t&) { vd::GetUserDataDialogs().OpenTrack(test.AddTrack(), false); }},
      {"RouteProfile", {"Close"},
       [](DialogLayout& test, vd::MainFrame_t& frame) {
         const vdb::RouteId_t key = test.AddRoute();
         vd::VerticalProfileDialog_t profile(*test.Database().FindRoute(key), &frame);
         profile.DoModal();
       }},
      {"TrackProfile", {"Close"},
       [](DialogLayout& test, vd::MainFrame_t& frame) {
         const vdb::TrackId_t key = test.AddTrack();
         vd::VerticalTrackProfileDialog_t profile(*test.Database().FindTrack(key), &frame);
         profile.DoModal();
       }},
      {"Preferences", {"OK", "Cancel", "Apply", "Change Map Font"}, FrameCommand(vd::cmd::kPreferences)},
      {"PreferencesRouting", {"OK", "Cancel", "Apply", "Advanced...", "Driving Speeds..."},
       FrameCommand(vd::cmd::kPreferences), RoutableProduct},
      {"ManageRouteAvoidances", {"Close"}, FrameCommand(vd::cmd::kPreferences), RoutableProduct,
       {SheetPage(art::PreferencesPage_t::kTemplateId, art::PreferencesPage_t::kAdvancedId)}},
      {"ManageStoredRouteAvoidances", {"Close"}, FrameCommand(vd::cmd::kPreferences), StoredAvoidances,
       {SheetPage(art::PreferencesPage_t::kTemplateId, art::PreferencesPage_t::kAdvancedId)}},
      {"DrivingSpeeds", {"Reset", "Close"}, FrameCommand(vd::cmd::kPreferences), RoutableProduct,
       {SheetPage(art::PreferencesPage_t::kTemplateId, art::PreferencesPage_t::kDrivingSpeedsId)}},
      {"GoToPosition", kOkCancel, FrameCommand(vd::cmd::kGoToPosition)},
      {"TidePrediction", {"Now", "Close", "Notes..."}, RightClickTideStation, MarineChart},
      {"CelestialInformation", {"Now", "Close"}, FrameCommand(vd::cmd::kCelestialInformation)},
      {"SendToDevice", {"Send", "Cancel", "Find Device"},
       [](DialogLayout& test, vd::MainFrame_t& frame) {
         // Something to send.
         test.Database().InsertWaypoint(Wpt(L"Mill"), vdb::Waypoint_t(geo::Position_t(kLat, kWest)));
         test.Database().EndTransaction();
         Command(frame, vd::cmd::kSendToDevice);
       },
       SerialUnit},
      {"ReceiveFromDevice", {"Receive", "Cancel", "Find Device"}, FrameCommand(vd::cmd::kReceiveFromDevice), SerialUnit},
      {"RenameGps", {"OK", "Cancel", "Find Device"}, FrameCommand(vd::cmd::kRenameGps), SerialUnit},
      {"GetUnitId", {"Copy", "Close", "Find Device"}, FrameCommand(vd::cmd::kGetUnitId), SerialUnit},
      {"SetPcClock", {"OK", "Cancel", "Find Device"}, FrameCommand(vd::cmd::kSetPcClock), SerialUnit},
      // Its default button's text is set when it opens.
      {"EraseStorageCard", {"Cancel"}, FrameCommand(vd::cmd::kEraseStorageCard)},
      {"About", {"Close", "Copyright Info...", "USB Driver Versions..."}, FrameCommand(vd::cmd::kAppAbout)},
      {"CopyrightInfo", {"Close"}, FrameCommand(vd::cmd::kAppAbout), nullptr, {Click(kCopyrightInfo)}},
      {"TrackFilter", kOkCancel,
       [](DialogLayout& test, vd::MainFrame_t&) { vd::GetUserDataDialogs().OpenTrack(test.AddTrack(), false); }, nullptr,
       {Click(kTrackFilter)}},
      {"InsertWaypoint", kOkCancel,
       [](DialogLayout& test, vd::MainFrame_t&) { vd::GetUserDataDialogs().OpenRoute(test.AddRoute(), false); }, nullptr,
       {Click(kInsertWaypoint)}},
      {"RoadAvoidanceProperties", kOkCancel, FrameCommand(vd::cmd::kPreferences), StoredAvoidances,
       {SheetPage(art::PreferencesPage_t::kTemplateId, art::PreferencesPage_t::kAdvancedId),
        AvoidanceProperties(kAvoidedRoad)}},
      {"AreaAvoidanceProperties", kOkCancel, FrameCommand(vd::cmd::kPreferences), StoredAvoidances,
       {SheetPage(art::PreferencesPage_t::kTemplateId, art::PreferencesPage_t::kAdvancedId),
        AvoidanceProperties(kAvoidedArea)}},
      // The erase dialog's programmer chooser, a dialog of its own inside it.
      {"UsbSettings", {"Refresh List", "Cancel"}, FrameCommand(vd::cmd::kEraseStorageCard)},
      // A point of a class without an address (its rows cut off) and one with.
      {"MapPoint", {"OK", "Cancel", "Show On Map"}, MapPoint(vdb::WaypointType_t::kMapPoint)},
      {"MapPointWithAddress", {"OK", "Cancel", "Show On Map"}, MapPoint(vdb::WaypointType_t::kAirport)},
      {"ProjectionAngle", kOkCancel,
       [](DialogLayout& test, vd::MainFrame_t& frame) {
         test.ShowProduct(frame, vdapptest::kTileTopoProduct);
         Command(frame, vd::cmd::kProjectionAngle);
       }},
      {"UserDatum", kOkCancel, FrameCommand(vd::cmd::kPreferences), nullptr,
       {PositionChoice(geo::PositionPreferencesPage_t::kDatumBox, "User Defined Datum",
                       geo::PositionPreferencesPage_t::kDatumProperties)}},
      {"LoranTD", kOkCancel, FrameCommand(vd::cmd::kPreferences), nullptr,
       {PositionChoice(geo::PositionPreferencesPage_t::kGridBox, "Loran TD Grid",
                       geo::PositionPreferencesPage_t::kGridProperties)}},
      {"UserGrid", kOkCancel, FrameCommand(vd::cmd::kPreferences), nullptr,
       {PositionChoice(geo::PositionPreferencesPage_t::kGridBox, "User Defined Grid",
                       geo::PositionPreferencesPage_t::kGridProperties)}},
      {"ScaleSettings", kOkCancel,
       [](DialogLayout& test, vd::MainFrame_t&) { vd::GetUserDataDialogs().OpenRoute(test.AddRoute(), false); }, nullptr,
       {Click(vd::RouteStopsPage_t::kShowProfile), RightClickElevationScale}},
      {"GoogleEarthPrompt", {"Visit Google Earth website...", "Cancel"}, FrameCommand(vd::cmd::kViewInGoogleEarth),
       NoGoogleEarth},
      {"TransferMethodPrompt", kOkCancel,
       [](DialogLayout& test, vd::MainFrame_t& frame) {
         // Received data would join what the document holds.
         test.Database().InsertWaypoint(Wpt(L"Mill"), vdb::Waypoint_t(geo::Position_t(kLat, kWest)));
         test.Database().EndTransaction();
         vd::Registry_t::Instance().Transfer().ShowNewTransferMethodPrompt().Set(true);
         Command(frame, vd::cmd::kReceiveFromDevice);
       }},
      // As opening a document with two waypoints of one name shows it.
      {"ConvertedWaypointNames", {"Copy All", "Close"},
       [](DialogLayout&, vd::MainFrame_t&) {
         vd::Document_t::GetDocument().GetHost().ShowConvertedNames(
             {{L"CAMP", L"CAMP1"}, {L"TRAILHEAD PARKING NORTH", L"TRAILHEAD PARKING NORTH1"}});
       }},
  };
  return cases;
}


class EveryDialog : public DialogLayout, public ::testing::WithParamInterface<Case_t> {
 public:
  static void TearDownTestSuite() {
    std::printf("layout check: %d dialogs, %d pages, %d buttons checked\n", Figures().dialogs, Figures().pages,
                Figures().buttons);
  }
};

TEST_P(EveryDialog, ShowsEveryControlAndButtonWhollyNoneOverAnotherNoneCutAndNoStrayWindow) { RunCase(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Table, EveryDialog, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case_t>& info) { return std::string(info.param.name); });

}  // namespace dialoglayout

namespace dialogkeys {

struct DeviceDialog_t {
  const char* name;
  const wchar_t* menu;
  unsigned command;
};

class DeviceDialogKeys : public DialogLayout, public ::testing::WithParamInterface<DeviceDialog_t> {
 protected:
  // The dialog opened from its menu by real clicks, the key struck there.
  KeyOutcome_t OpenAndStrike(vd::MainFrame_t& frame, int key) {
    const DeviceDialog_t& d = GetParam();
    KeyOutcome_t outcome;
    vdwx::WhenModalDialogShows([&](wxDialog& dialog) { StrikeAsItOpens(dialog, key, outcome); });
    vdtest::RealInput_t input;
    wxMenu* menu = input.OpenMenu(frame, d.menu);
    EXPECT_NE(menu, nullptr) << d.name;
    if (menu == nullptr) return outcome;
    input.ChooseItem(*menu, vd::ToWindowId(d.command));
    vdtest::PumpUntil([&] { return outcome.shown && vdwx::ShownTopLevels().size() <= 1; }, 30000);
    SettleFrame();
    vdwx::ForgetModalDialogActions();
    return outcome;
  }
};

TEST_P(DeviceDialogKeys, EscapeAsItOpensFromTheMenuCancelsItAndReturnTakesTheDefaultButton) {
  vdtest::RealInput_t input;
  if (!input.IsReady()) GTEST_SKIP() << "no XTEST on this X server";
  const std::shared_ptr<void> unit = dialoglayout::SerialUnit();
  // The receive dialog itself, not the prompt before it.
  vd::Registry_t::Instance().Transfer().ShowNewTransferMethodPrompt().Set(false);
  vd::MainFrame_t& frame = Start();
  // Something to send.
  Database().InsertWaypoint(dialoglayout::Wpt(L"Mill"),
                            vdb::Waypoint_t(geo::Position_t(dialoglayout::kLat, dialoglayout::kWest)));
  Database().EndTransaction();
  frame.Raise();
  vdtest::PumpUntil([&] { return frame.IsActive(); });
  ExpectEscapeCancelled(GetParam().name, OpenAndStrike(frame, WXK_ESCAPE));
  const KeyOutcome_t pressed = OpenAndStrike(frame, WXK_RETURN);
  EXPECT_NE(pressed.defaultId, wxID_NONE) << GetParam().name << ": no default button";
  ExpectReturnTookDefault(GetParam().name, pressed);
  Stop();
}

INSTANTIATE_TEST_SUITE_P(Menus, DeviceDialogKeys,
                         ::testing::Values(DeviceDialog_t{"SendToDevice", L"Transfer", vd::cmd::kSendToDevice},
                                           DeviceDialog_t{"ReceiveFromDevice", L"Transfer", vd::cmd::kReceiveFromDevice},
                                           DeviceDialog_t{"RenameGps", L"Utilities", vd::cmd::kRenameGps},
                                           DeviceDialog_t{"GetUnitId", L"Utilities", vd::cmd::kGetUnitId},
                                           DeviceDialog_t{"SetPcClock", L"Utilities", vd::cmd::kSetPcClock}),
                         [](const ::testing::TestParamInfo<DeviceDialog_t>& info) { return std::string(info.param.name); });

// Every dialog of the layout table, in an order shuffled with a fixed seed
// (a user meets them in no set order): Escape as it opens cancels it, and
// opened again Return takes its default button. The normal pass strikes each
// dialog once, with a key drawn from the seed; the soak both keys in each.
using KeyCase_t = std::tuple<Case_t, int>;

std::string KeyCaseName(const ::testing::TestParamInfo<KeyCase_t>& info) {
  return std::string(std::get<0>(info.param).name) + KeyName(std::get<1>(info.param));
}

class EveryDialogByKeys : public DialogKeys, public ::testing::WithParamInterface<KeyCase_t> {};

TEST_P(EveryDialogByKeys, EscapeCancelsItAndReturnTakesTheDefaultButton) {
  RunKeyCase(std::get<0>(GetParam()), std::get<1>(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Shuffled, EveryDialogByKeys,
                         ::testing::ValuesIn(ShuffledKeyCases(dialoglayout::Cases(), false)), KeyCaseName);

class EveryDialogByKeysSoak : public DialogKeys, public ::testing::WithParamInterface<KeyCase_t> {};

TEST_P(EveryDialogByKeysSoak, EscapeCancelsItAndReturnTakesTheDefaultButton) {
  RunKeyCase(std::get<0>(GetParam()), std::get<1>(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Shuffled, EveryDialogByKeysSoak,
                         ::testing::ValuesIn(ShuffledKeyCases(dialoglayout::Cases(), true)), KeyCaseName);

}  // namespace dialogkeys
