// More of the dialogs as a user meets them, each opened the program's way
// and put to the layout check of VD_DialogLayout_wtest.cpp: the map set's
// dialogs of the Maps page, the slide show after the About box, the
// question before a route's waypoint is deleted, DXF export, the error
// report and the progress dialogs. Each case names the class of the dialog
// it is to reach, and the walk fails when another one opened;
// tools/check-dialog-classes.py reads these names against the dialog
// classes of the code.

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <filesystem>
#include <memory>
#include <random>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "AFX_WindowHarness.h"
#include "VD_ChartLabel.h"
#include "VD_CommandIds.h"
#include "VD_DialogLayoutTable.h"
#include "VD_DialogKeys.h"
#include "VD_DialogLayoutUpdates.h"
#include "VD_Document.h"
#include "VD_FindPlacesTest.h"
#include "VD_IndexedDenseProduct.h"
#include "VD_ExportDxfLogic.h"
#include "VD_Selection.h"
#include "VD_TileTopoProduct.h"
#include "dialogs/VD_VolLabelDialog.h"
#include "errw/ERRW_ErrorDialog.h"
#include "frame/VD_Application.h"
#include "frame/VD_FormView.h"
#include "geo/GEO_Datum.h"
#include "frame/VD_MainFrame.h"
#include "glo/GLO_Exception.h"
#include "mapkit/MapKitDense.h"
#include "mapkit/MapKitDenseChart.h"
#include "mapw/MAP_MenuPresenter.h"
#include "mapw/MAP_Window.h"
#include "tdb/TDB_Registry.h"
#include "tui/TUI_ProgressDlg.h"
#include "devsim/DevSimCardProgrammer.h"
#include "devsim/DevSimHandheld.h"
#include "devsim/DevSimMassStorage.h"
#include "plm/PLM_Desktop.h"
#include "plm/tests/PLM_DesktopFolder.h"
#include "ppd/PPD_Rapi.h"
#include "ppd/tests/PPD_HandheldFolder.h"
#include "win/WIN_RegKey.h"
#include "devsim/DevSimProfile.h"
#include "kdx/devices/KDX_Finder.h"
#include "win/WIN_Path.h"
#include "usb/tests/USB_SimRig.h"
#include "VD_DeviceChoice.h"
#include "kdx/devices/KDX_Drives.h"
#include "kdxw/KDXW_DeviceDialog.h"
#include "spo/SPO_SerialPortSettings.h"
#include "support/FakeRemovableDrives.h"
#include "UPD_TestSupport.h"
#include "support/TestChild.h"
#include "support/TestHttpServer.h"
#include "updw/UPDW_SoftwareUpdatesDialog.h"
#include "win/WIN_AppMetaData.h"
#include "glo/GLO_StringConv.h"
#include "mapview/VD_MapWindow.h"
#include "pages/VD_MapsPage.h"
#include "mpl/tests/ProductsFixture.h"
#include "prodkit/ProdKit.h"
#include "support/RealInput.h"
#include "support/TestEnv.h"
#include "vdb/records/VDB_Map.h"
#include "vdb/records/VDB_VolumeLabel.h"

namespace dialoglayoutmore {

using dialoglayout::ClickButtonOf;
using dialoglayout::SendTo;

using dialoglayout::Case_t;
using dialoglayout::DialogLayout;
using dialoglayout::Step_t;
using vdapptest::SettleFrame;

using MoreCase_t = dialoglayout::ClassCase_t;

const std::vector<std::string> kOkCancel = {"OK", "Cancel"};

// The menu command as its item sends it.
void Send(wxWindow& window, unsigned command) {
  wxCommandEvent event(wxEVT_MENU, vd::ToWindowId(command));
  window.ProcessWindowEvent(event);
}

// A real click in the middle of the button of that id, which the user sees.
Step_t ClickOn(int id) {
  return [id](wxDialog& dialog) { ClickButtonOf(dialog, id); };
}

vdb::Map_t TileMap() { return vdb::Map_t(2, L"Tile 2", vdapptest::kTileTopoProduct, L"Tile Topo", L""); }

// A map of the tile product in the document, the Maps page showing it.
vd::MapsPage_t& MapsPageWithAMap(DialogLayout& test, vd::MainFrame_t& frame) {
  test.Database().InsertMap(TileMap());
  test.Database().EndTransaction();
  vd::PropertySheet_t& sheet = frame.GetFormView().GetSheet();
  sheet.GetBook().SetSelection(static_cast<std::size_t>(vd::ListPage_t::kMaps));
  SettleFrame();
  return dynamic_cast<vd::MapsPage_t&>(sheet.GetPage(vd::ListPage_t::kMaps));
}

// The Maps page's Map Set Name button clicked, the name automatic or the
// user's own (its edit then open to typing).
dialoglayout::Open_t MapSetName(bool automatic) {
  return [automatic](DialogLayout& test, vd::MainFrame_t& frame) {
    vd::MapsPage_t& page = MapsPageWithAMap(test, frame);
    if (!automatic) {
      test.Database().SetVolumeLabel(vdb::VolumeLabel_t(L"Weekend maps", false));
      test.Database().EndTransaction();
    }
    ClickButtonOf(page, vd::MapsPage_t::kNameButton);
  };
}

// Products whose attributions name pictures: the slide show that follows
// the About box shows them.
std::shared_ptr<void> PictureProducts() {
  const std::filesystem::path dir = vdtest::MakeTempDir("layout-slides");
  if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) wxImage::AddHandler(new wxPNGHandler);
  wxImage picture(120, 80);
  picture.SetRGB(wxRect(0, 0, 120, 80), 40, 120, 200);
  EXPECT_TRUE(picture.SaveFile(wxString((dir / "slide.png").wstring()), wxBITMAP_TYPE_PNG));
  prodkit::ProductFile file;
  file.family.id = 0x0031;
  file.product.key = 0x00310001;
  file.product.name = "Lakeside Marine";
  file.product.folder = dir.string();
  file.product.attributionFolder = dir.string();
  file.product.attributions = {prodkit::Attribution{true, "slide.png", 0x0F, 1.0f},
                               prodkit::Attribution{true, "slide.png", 0x0F, 1.0f}};
  mpltest::InstallProducts(dir, {file});
  return nullptr;
}

// Waypoint A, which the route from A to B passes, selected and deleted:
// the program asks what becomes of the route.
void DeleteRouteWaypoint(DialogLayout& test, vd::MainFrame_t& frame) {
  test.AddRoute();
  vd::Selection_t& selection = vd::Selection_t::Instance();
  selection.Clear();
  selection.SelectWaypoint(dialoglayout::Wpt(L"A"));
  frame.GetMapWindow().SetFocus();
  SettleFrame();
  Send(frame.GetMapWindow(), vd::cmd::kEditDelete);
}

// The DXF options as the document asks for them once the export's file is
// chosen (the file chooser is the toolkit's own), over its records' box: in
// degrees, or in UTM over a box near the pole that spans seven zones, the
// middle three offered by their buttons.
dialoglayout::Open_t ExportDxf(bool utmOverZones) {
  return [utmOverZones](DialogLayout&, vd::MainFrame_t&) {
    vd::DxfSettings_t settings;
    settings.coordFormat = utmOverZones ? 1 : 0;
    const geo::Box_t box = utmOverZones ? geo::Box_t(geo::LatitudeFromDegrees(83.9), geo::LatitudeFromDegrees(83.0),
                                                     geo::LongitudeFromDegrees(40.5), geo::LongitudeFromDegrees(1.5))
                                        : geo::Box_t(geo::LatitudeFromDegrees(48.0), geo::LatitudeFromDegrees(47.0),
                                                     geo::LongitudeFromDegrees(8.5), geo::LongitudeFromDegrees(7.5));
    vd::ExportDxfLogic_t logic(box, geo::GetWgs84Datum(), settings, [](const std::wstring& text) {
      ADD_FAILURE() << std::string(text.begin(), text.end());
    });
    vd::Document_t::GetDocument().GetHost().RunDxfExportDialog(logic);
  };
}

// A menu command that fails as a fault in the program fails one, the
// program's main loop catching it: the error report opens over the main
// window, offering to send the report when the report server answers and
// to copy the log when it does not.
constexpr int kFailingCommand = 0x7FF0;
dialoglayout::Open_t FailingCommand(bool serverReachable) {
  return [serverReachable](DialogLayout&, vd::MainFrame_t& frame) {
    const err::ErrorDialogHook_t old = err::SetErrorDialogHook({});
    const err::ServerReachableFunction_t reachable =
        err::SetServerReachableFunction([serverReachable] { return serverReachable; });
    frame.Bind(wxEVT_MENU, [](wxCommandEvent&) { throw glo::Exception_t("VD_Commands", 21, L"The command broke"); },
               kFailingCommand);
    frame.GetEventHandler()->QueueEvent(new wxCommandEvent(wxEVT_MENU, kFailingCommand));
    vd::GetApplication()->RunGuarded([] {
      vdtest::PumpFor(1000);
      return 0;
    });
    err::SetServerReachableFunction(reachable);
    err::SetErrorDialogHook(old);
  };
}

// Chooses, of the map's context menu, the feature whose name has the text
// (in any case: a map's labels may be capitals), then its Feature
// Properties....
class FeatureProperties_t : public map::MenuPresenterIntf_t {
 public:
  explicit FeatureProperties_t(std::wstring name) : m_name(Lower(std::move(name))) {}
  int Track(const map::PopupMenu_t& menu, wxWindow&, const gdi::Point_t&) override {
    int feature = 0;
    for (const map::PopupMenu_t::Item_t& item : menu.GetItems()) {
      if (item.command == map::Window_t::kFeaturePropertiesCommand) return item.command;
      if (feature == 0 && !m_name.empty() && Lower(item.text).find(m_name) != std::wstring::npos)
        feature = item.command;
    }
    return feature;
  }

 private:
  static std::wstring Lower(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
    return text;
  }
  std::wstring m_name;
};

// The kit's marine chart shown over a feature, which a real right click
// there asks for its properties. label: the feature's label in the chart.
std::shared_ptr<void> ChartAt(const geo::Position_t& at) {
  mapkit::UseDenseChartStore();
  tdb::Registry_t::Instance().SetMRUProduct(mapkit::kDenseMarineProductKey);
  tdb::Registry_t::Instance().SaveView(mapkit::kDenseMarineProductKey, at, 128.0, 0.0);
  return nullptr;
}
// A real right click there with the hand tool, the context menu answered
// by the feature of that name.
void RightClickNamed(vd::MainFrame_t& frame, const geo::Position_t& at, const std::wstring& name) {
  vd::MapWindow_t& window = frame.GetMapWindow();
  window.SetMenuPresenter(std::make_shared<FeatureProperties_t>(name));
  window.SetTool(&window.GetHandTool());
  frame.Raise();
  SettleFrame();
  vdtest::PumpUntil([&] { return window.GetDisplay().IsComplete(); }, 5000);
  const gdi::Point_t spot = window.GetProjector().MapToScreen(at);
  vdtest::RealInput_t input;
  input.MoveTo(window, wxPoint(int(std::lround(spot.x)), int(std::lround(spot.y))));
  vdtest::PumpFor(600);
  input.Click(3);
  vdtest::PumpFor(500);
  window.SetMenuPresenter(nullptr);
}
dialoglayout::Open_t RightClickFeature(const geo::Position_t& at, std::uint32_t label) {
  return [at, label](DialogLayout&, vd::MainFrame_t& frame) {
    const std::wstring name = vdapptest::ChartLabelText(at, label);
    EXPECT_FALSE(name.empty());
    RightClickNamed(frame, at, name);
  };
}

// The kit's indexed dense product, whose detail maps' streets carry house
// numbers and whose points are points of interest with their records.
std::shared_ptr<void> IndexedDense() {
  vdapptest::InstallIndexedDenseProduct();
  return nullptr;
}
// The first street of the first detail map, halfway between two of the
// streets that cross it, in the view's middle.
geo::Position_t FirstStreetMiddle() {
  return geo::Position_t(mapkit::kDenseNorth - 2 * mapkit::kDenseStreetStep,
                         mapkit::kDenseWest + 15 * mapkit::kDenseStreetStep / 2);
}
std::shared_ptr<void> IndexedDenseAt(const geo::Position_t& at) {
  IndexedDense();
  tdb::Registry_t::Instance().SetMRUProduct(mapkit::kDenseProductKey);
  tdb::Registry_t::Instance().SaveView(mapkit::kDenseProductKey, at, 32.0, 0.0);
  return nullptr;
}
void RightClickFirstStreet(DialogLayout& test, vd::MainFrame_t& frame) {
  test.ShowProduct(frame, mapkit::kDenseProductKey);
  RightClickNamed(frame, FirstStreetMiddle(), L"street " + std::to_wstring(mapkit::kDenseFirstDetailId) + L"-0");
}

// Ctrl+F over the indexed dense product, Find Places on its Feature page.
void FindPlacesOverIndexedDense(DialogLayout& test, vd::MainFrame_t& frame) {
  dialoglayout::OpenFindPlacesOver(test, frame, mapkit::kDenseProductKey);
}
// The first point of interest of the first detail map typed, Find and then
// Properties... clicked.
void FoundPointProperties(wxDialog& d) {
  auto& dialog = dynamic_cast<vd::FindNameDialog_t&>(d);
  vdapptest::RaisedFeaturePage(d);
  vdtest::RealInput_t input;
  ASSERT_TRUE(input.IsReady());
  vdapptest::TypeAndClickFind(input, dialog, "poi " + std::to_string(mapkit::kDenseFirstDetailId) + "-0");
  ClickButtonOf(d, fnd::NameDialog_t::kIdProperties);
}

const mapkit::DenseMarineRecords& ChartRecords() { return mapkit::DenseChartProduct().records; }
geo::Position_t ChartMiddle() {
  const mapkit::DenseMarineRecords& r = ChartRecords();
  return geo::Position_t((r.chartBox[0] + r.chartBox[2]) / 2, (r.chartBox[1] + r.chartBox[3]) / 2);
}
const mapkit::DenseLight& SectorLight() {
  for (const mapkit::DenseLight& l : mapkit::DenseChartProduct().lights)
    if (!l.navaid && l.sectorCount == 3) return l;
  return mapkit::DenseChartProduct().lights.front();
}

// A transfer's progress dialog once the transfer has ended (its Abort
// button now OK).
// The check's steps run in the toolkit's idle pass, which GTK does not
// enter again while it runs: the transfer, which goes on in the dialog's
// idle time, is given that time here.
void UntilDone(wxDialog& dialog) {
  auto& progress = dynamic_cast<tui::ProgressDlgBase_t&>(dialog);
  vdtest::PumpUntil(
      [&] {
        wxTheApp->ProcessIdle();
        return progress.IsDone() && !progress.IsCancelDisabled() && progress.FindWindow(tui::kIdcAbort)->IsEnabled();
      },
      30000);
  ASSERT_TRUE(progress.IsDone());
  // A unit kind may hold its button back a while past the done state.
  ASSERT_FALSE(progress.IsCancelDisabled());
  ASSERT_TRUE(progress.FindWindow(tui::kIdcAbort)->IsEnabled());
}

// Something to send.
void SendWaypoint(DialogLayout& test, vd::MainFrame_t& frame) {
  test.Database().InsertWaypoint(dialoglayout::Wpt(L"Mill"),
                                 vdb::Waypoint_t(geo::Position_t(dialoglayout::kLat, dialoglayout::kWest)));
  test.Database().EndTransaction();
  Send(frame, vd::cmd::kSendToDevice);
}

constexpr const char* kCardFolder = "CARD";
// The drives the scanner reports, no serial port searched: these and the
// units the devices folder describes are offered.
std::shared_ptr<void> OnlyDrives(kdx::Drives_t::Scanner_t scanner) {
  const kdx::Drives_t::Scanner_t old = kdx::Drives_t::SetScanner(std::move(scanner));
  kdx::Drives_t::Instance().Reset();
  const bool serial = spo::GetSerialPortSettings().DoSerial().Get();
  spo::GetSerialPortSettings().DoSerial().Set(false);
  return std::shared_ptr<void>(nullptr, [old, serial](void*) {
    kdx::Drives_t::SetScanner(old);
    kdx::Drives_t::Instance().Reset();
    spo::GetSerialPortSettings().DoSerial().Set(serial);
  });
}
// A folder reported as a removable card, the only drive: Send To Device
// offers it.
std::shared_ptr<void> RemovableCard() {
  const std::filesystem::path machine = vdtest::MakeTempDir("layout-removable");
  const win::SystemRoots_t roots = vdtest::DescribeRemovableDrives(machine, {machine / "media" / kCardFolder});
  return OnlyDrives([roots](kdx::Drives_t& drives) { kdx::Drives_t::ScanRemovableDrives(drives, roots); });
}


// A mass-storage unit as devsim writes one into the devices folder, a
// proxy for a unit on a drive.
constexpr const wchar_t* kProxyName = L"Trail Proxy";
std::shared_ptr<void> MassStorageProxy() {
  const std::filesystem::path unit = win::ToSystemPath(kdx::GetDevicesFolder() + kProxyName);
  devsim::Profile profile = devsim::NewerUnitProfile();
  profile.unitName = glo::ToUtf8(kProxyName);
  devsim::WriteMassStorageUnit(unit, devsim::TransferUnitDescription(profile), "KorvexDevice.XML");
  const std::shared_ptr<void> units = OnlyDrives([](kdx::Drives_t&) {});
  return std::shared_ptr<void>(nullptr, [unit, units](void*) {
    std::error_code ignored;
    std::filesystem::remove_all(unit, ignored);
  });
}

// A Pocket PC on the program's own back end over a folder, devsim's map
// library answering in place of the one on the handheld.
struct PocketPc_t {
  PocketPc_t() {
    ppd::test::WithStorageCard(library);
    ppd::SetRapi(nullptr);
    ppd::GetFolderRapi().SetLibrary(ppd::test::LibraryOf(library));
    win::GetSettingsKey().SetStringValue(L"HandheldFolder", vdtest::MakeTempDir("layout-pocketpc").wstring());
  }
  ~PocketPc_t() {
    ppd::GetFolderRapi().SetLibrary({});
    win::GetSettingsKey().DeleteValue(L"HandheldFolder");
  }
  devsim::Handheld library;
  std::shared_ptr<void> drives = OnlyDrives([](kdx::Drives_t&) {});
};

// A Palm desktop folder with one HotSync user, on the program's own back
// end (the handheld's software is registered in the machine store for the
// whole run, VD_PalmTransfer_wtest.cpp), the dense product's maps
// installed.
struct PalmDesktop_t {
  PalmDesktop_t() {
    mapkit::UseDenseChartStore();
    desktop.AddUser(3, "Ann", "AnnF");
    plm::SetDesktop(nullptr);
    win::GetSettingsKey().SetStringValue(L"PalmDesktopFolder", desktop.root.wstring());
  }
  ~PalmDesktop_t() { win::GetSettingsKey().DeleteValue(L"PalmDesktopFolder"); }
  plm::test::DesktopFolder_t desktop;
  std::shared_ptr<void> drives = OnlyDrives([](kdx::Drives_t&) {});
};
// A map of the dense product to send: the Palm takes the map set.
void SendDenseMap(DialogLayout& test, vd::MainFrame_t& frame) {
  test.Database().InsertMap(vdb::Map_t(mapkit::DenseChartProduct().details.at(0).id, L"Tile",
                                       mapkit::kDenseProductKey, L"Dense", L"Area"));
  test.Database().EndTransaction();
  Send(frame, vd::cmd::kSendToDevice);
}

// devsim's card programmer on the USB path the erase dialog lists, its
// card blank.
struct CardProgrammer_t {
  CardProgrammer_t() { rig.Attach(usbtest::kPath, programmer); }
  devsim::CardProgrammer programmer{usbtest::ShapeOf(0xEC, 0x73)};
  usbtest::SimRig_t rig;
};

const std::vector<MoreCase_t>& Cases() {
  static const std::vector<MoreCase_t> cases = {
      {{"MapProperties", {"Close"},
        [](DialogLayout& test, vd::MainFrame_t& frame) {
          MapsPageWithAMap(test, frame);
          vd::Selection_t::Instance().Clear();
          vd::Selection_t::Instance().SelectMap(TileMap());
          Send(frame, vd::cmd::kEditProperties);
        }},
       "vd::MapDialog_t"},
      {{"MapSetNameAutomatic", kOkCancel, MapSetName(true)}, "vd::VolLabelDialog_t"},
      {{"MapSetNameOwn", kOkCancel, MapSetName(false)}, "vd::VolLabelDialog_t"},
      {{"SlideShow", {"Next", "Close"}, [](DialogLayout&, vd::MainFrame_t& frame) { Send(frame, vd::cmd::kAppAbout); },
        PictureProducts, {ClickOn(wxID_OK)}},
       "vd::SlideShow_t"},
      {{"DeleteRouteWaypoint", {"Yes", "Yes to All", "No", "No to All"}, DeleteRouteWaypoint},
       "afx::GenericQueryDialog_t"},
      {{"ExportDxfDegrees", kOkCancel, ExportDxf(false)}, "vd::ExportDxfDialog_t"},
      {{"ExportDxfUtmZones", kOkCancel, ExportDxf(true)}, "vd::ExportDxfDialog_t"},
      {{"ChartProperties", {"Close"}, RightClickFeature(ChartMiddle(), ChartRecords().chartLabel),
        [] { return ChartAt(ChartMiddle()); }},
       "map::MarineChartPropertiesDialog_t"},
      {{"LightProperties", {"Close"},
        RightClickFeature(geo::Position_t(SectorLight().lat, SectorLight().lon), SectorLight().label),
        [] { return ChartAt(geo::Position_t(SectorLight().lat, SectorLight().lon)); }},
       "map::NameValuePropertiesDialog_t"},
      {{"FoundPointProperties", {"Close"}, FindPlacesOverIndexedDense, IndexedDense, {FoundPointProperties}},
       "map::PoiFeaturePropertiesDialog_t"},
      {{"StreetAddressProperties", {"Close"}, RightClickFirstStreet,
        [] { return IndexedDenseAt(FirstStreetMiddle()); }},
       "map::PoiPropertiesDialog_t"},
      {{"SendProgressDone", {"OK"}, SendWaypoint, dialoglayout::SerialUnit, {ClickOn(wxID_OK)}, UntilDone},
       "kdx::GpsXferDialog_t"},
      {{"CardProgressDone", {"OK"}, SendWaypoint, RemovableCard, {SendTo(L"Removable Media")}, UntilDone},
       "kdx::RemovableMediaXferDialog_t"},
      {{"MassStorageProgressDone", {"OK"}, SendWaypoint, MassStorageProxy, {SendTo(kProxyName)}, UntilDone},
       "kdx::MSTORXferDialog_t"},
      {{"PocketPcProgressDone", {"OK"}, SendWaypoint,
        [] { return std::shared_ptr<void>(std::make_shared<PocketPc_t>()); }, {SendTo(L"Korvex Zel Pro")}, UntilDone},
       "kdx::PpdXferDialog_t"},
      {{"CardProgrammerProgressDone", {"OK"}, SendWaypoint,
        [] { return std::shared_ptr<void>(std::make_shared<CardProgrammer_t>()); }, {SendTo(L"USB Data Card Programmer")},
        UntilDone},
       "kdx::DcpXferDialog_t"},
      {{"PalmProgressDone", {"OK"}, SendDenseMap,
        [] { return std::shared_ptr<void>(std::make_shared<PalmDesktop_t>()); }, {SendTo(L"iZel (Ann)")}, UntilDone},
       "kdx::PalmXferDialog_t"},
      {{"EraseProgressDone", {"OK"},
        [](DialogLayout&, vd::MainFrame_t& frame) { Send(frame, vd::cmd::kEraseStorageCard); },
        [] { return std::shared_ptr<void>(std::make_shared<CardProgrammer_t>()); }, {ClickOn(wxID_OK)}, UntilDone},
       "vd::UsbEraseDialog_t"},
      {{"ErrorReport", {"Copy log file to the clipboard", "OK"}, FailingCommand(false)}, "err::OldErrDlg_t"},
      {{"ErrorReportSend", {"Send Error Report", "No, thanks"}, FailingCommand(true)}, "err::OldErrDlg_t"},
  };
  return cases;
}

class EveryOtherDialog : public dialoglayout::ClassTable {
 public:
  static void TearDownTestSuite() { PrintFigures("with the first table's"); }
};

TEST_P(EveryOtherDialog, ShowsEveryControlAndButtonWhollyNoneOverAnotherNoneCutAndNoStrayWindow) { CheckCase(); }

INSTANTIATE_TEST_SUITE_P(More, EveryOtherDialog, ::testing::ValuesIn(Cases()), dialoglayout::ClassCaseName);

// The keyboard over every dialog of this table, as over the first table's
// (VD_DialogLayout_wtest.cpp): each dialog opened the user's way, Escape as
// it opens cancels it and, opened again, Return takes its default button;
// the normal pass strikes each dialog once, the soak both keys in each
// (dialogkeys::ShuffledKeyCases).
using KeyCase_t = std::tuple<MoreCase_t, int>;
void PrintTo(const KeyCase_t& c, std::ostream* out) {
  *out << std::get<0>(c).c.name << dialogkeys::KeyName(std::get<1>(c));
}
std::vector<KeyCase_t> ShuffledKeyCases(bool bothKeys) { return dialogkeys::ShuffledKeyCases(Cases(), bothKeys); }
std::string KeyCaseName(const ::testing::TestParamInfo<KeyCase_t>& info) {
  return std::string(std::get<0>(info.param).c.name) + dialogkeys::KeyName(std::get<1>(info.param));
}

class EveryOtherDialogByKeys : public dialogkeys::DialogKeys, public ::testing::WithParamInterface<KeyCase_t> {};
TEST_P(EveryOtherDialogByKeys, EscapeCancelsItAndReturnTakesTheDefaultButton) {
  RunKeyCase(std::get<0>(GetParam()).c, std::get<1>(GetParam()));
}
INSTANTIATE_TEST_SUITE_P(MoreShuffled, EveryOtherDialogByKeys, ::testing::ValuesIn(ShuffledKeyCases(false)),
                         KeyCaseName);

class EveryOtherDialogByKeysSoak : public dialogkeys::DialogKeys, public ::testing::WithParamInterface<KeyCase_t> {};
TEST_P(EveryOtherDialogByKeysSoak, EscapeCancelsItAndReturnTakesTheDefaultButton) {
  RunKeyCase(std::get<0>(GetParam()).c, std::get<1>(GetParam()));
}
INSTANTIATE_TEST_SUITE_P(MoreShuffled, EveryOtherDialogByKeysSoak,
                         ::testing::ValuesIn(ShuffledKeyCases(true)), KeyCaseName);

// Help, Check for Software Updates against a loopback server that offers a
// newer build: the check's transfer dialog ends by itself and Software
// Updates opens over the main window (VD_DialogLayoutUpdates.h).
struct UpdatesServer_t {
  UpdatesServer_t() : settings(server.Port(), server.CaFile()) {
    EXPECT_TRUE(server.IsReady());
    dialoglayout::OfferNewerBuild(server, vdtest::TestHttpServer_t::Reply_t::Ok(std::string(1024, 'v')));
  }
  vdtest::TestHttpServer_t server{vdtest::TestHttpServer_t::Mode_t::kTls};
  const updtest::MachineSettings_t settings;
  const Case_t c{"SoftwareUpdates", {"Yes", "No"},
                 [](DialogLayout&, vd::MainFrame_t& frame) { Send(frame, vd::cmd::kCheckForUpdates); }, nullptr,
                 {dialoglayout::UntilItEnds}};
};

VD_CHILD_TEST(DialogLayoutUpdatesChild, SoftwareUpdates) {
  const UpdatesServer_t updates;
  dialoglayout::UpdatesRun_t run;
  run.Run(updates.c, "upd::SoftwareUpdatesDialog_t");
}

// Software Updates by the keyboard, as the tables' dialogs: Escape as it
// opens cancels it, and opened again Return takes its default button.
class UpdatesKeysRun_t : public dialogkeys::DialogKeys {
 public:
  void TestBody() override {}
  void Run(const Case_t& c, int key) {
    SetUpTestSuite();
    SetUp();
    RunKeyCase(c, key);
    TearDown();
  }
};

VD_CHILD_TEST(DialogLayoutUpdatesChild, SoftwareUpdatesByKeys) {
  const UpdatesServer_t updates;
  for (int key : {static_cast<int>(WXK_ESCAPE), static_cast<int>(WXK_RETURN)}) {
    UpdatesKeysRun_t run;
    run.Run(updates.c, key);
  }
}

TEST(DialogLayoutUpdates, SoftwareUpdatesByKeysEscapeCancelsItAndReturnTakesTheDefaultButton) {
  const std::filesystem::path root = vdtest::MakeTempDir("keys-machine");
  vdtest::ChildEnvironment environment("DialogLayoutUpdatesChild.SoftwareUpdatesByKeys",
                                       {"KORVEX_MACHINE_ROOT=" + root.string()}, {"KORVEX_MACHINE_ROOT="});
  EXPECT_EQ(vdtest::RunChild(environment), 0);
}

TEST(DialogLayoutUpdates, SoftwareUpdatesShowsEveryControlAndButtonWhollyNoneOverAnotherNoneCut) {
  const std::filesystem::path root = vdtest::MakeTempDir("layout-machine");
  vdtest::ChildEnvironment environment("DialogLayoutUpdatesChild.SoftwareUpdates",
                                       {"KORVEX_MACHINE_ROOT=" + root.string()}, {"KORVEX_MACHINE_ROOT="});
  EXPECT_EQ(vdtest::RunChild(environment), 0);
}

}  // namespace dialoglayoutmore
