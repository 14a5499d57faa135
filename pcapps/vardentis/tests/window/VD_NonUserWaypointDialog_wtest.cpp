// The map point dialog under the X server: its caption, the address rows of
// the classes that carry them, Show On Map with Cancel and OK, and that it
// never writes to the document; opened through the dialog seam as the
// pages open it.

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/choice.h>
#include <wx/textctrl.h>

#include <string>
#include <utility>

#include "frame/VD_Application.h"
#include "VD_Document.h"
#include "VD_FrameTest.h"
#include "frame/VD_Images.h"
#include "VD_PackFiles.h"
#include "frame/VD_MainFrame.h"
#include "mapview/VD_MapWindow.h"
#include "dialogs/VD_NonUserWaypointDialog.h"
#include "VD_UserDataDialogs.h"
#include "WIN_TestSupport.h"
#include "glo/GLO_Exception.h"
#include "support/TestEnv.h"
#include "vdb/records/VDB_WaypointType.h"
#include "win/WIN_ResourceModule.h"

namespace {

using Dialog_t = vd::NonUserWaypointDialog_t;

// Each test starts the program's frame, inserts points through the running document's database,
// builds the dialog on a key from that insertion and compares controls, sizes or the map view with
// values taken beforehand. The key carries the point's class, so the choice between the full and
// the shortened layout follows from the key passed in. The dialog's second argument selects the
// caption: 0 for a waypoint, 1 for a via point. Database() goes through m_app, so Start comes
// first in each test and Stop last. Later tests also compare the dialog built from a language
// pack's template and check an image strip.
class MapPointDialogTest : public vdapptest::FrameTest_t {
 protected:
  vdb::Database_t& Database() { return m_app->GetDocument().GetDatabase(); }
  // The class is set on the key, not on the waypoint, and before the insertion, so the returned
  // key finds the stored record. The transaction is ended here, which leaves no open step behind
  // when a test reads CanUndo.
  vdb::WaypointId_t AddMapPoint(const std::wstring& name, std::int32_t type, const vdb::Waypoint_t& waypoint) {
    vdb::WaypointId_t key{vdb::Name_t(name)};
    key.type = type;
    Database().InsertWaypoint(key, waypoint);
    Database().EndTransaction();
    return key;
  }
  // Two points in Olathe, one of an address class and one not.
  std::pair<vdb::WaypointId_t, vdb::WaypointId_t> AddAirportAndFeature() {
    // The state stays empty, so the city row of the airport reads plain "Olathe".
    vdb::Waypoint_t waypoint(geo::Position_t(1000, 2000));
    waypoint.city = L"Olathe";
    return {AddMapPoint(L"A", vdb::WaypointType_t::kAirport, waypoint),
            AddMapPoint(L"F", vdb::WaypointType_t::kMapPoint, waypoint)};
  }
  // FindWindow searches nested children too, so this works whether a control sits on the dialog
  // itself or on a template's panel. The cast is unchecked: the id must belong to a text control,
  // which rules out kDisplay.
  static std::wstring Field(Dialog_t& dialog, int id) {
    return static_cast<wxTextCtrl*>(dialog.FindWindow(id))->GetValue().ToStdWstring();
  }
};

TEST_F(MapPointDialogTest, CaptionFollowsTheKindAndTheAddressClassesShowCityWithState) {
  Start();
  vdb::Waypoint_t airport(geo::Position_t(1000, 2000, 300.0));
  airport.city = L"Olathe";
  airport.state = L"KS";
  airport.facility = L"Tower";
  const vdb::WaypointId_t key = AddMapPoint(L"KOJC", vdb::WaypointType_t::kAirport, airport);
  {
    Dialog_t via(key, 1);
    EXPECT_EQ(via.GetTitle().ToStdWstring(), L"Via Point Properties");
  }
  Dialog_t dialog(key, 0);
  EXPECT_EQ(dialog.GetTitle().ToStdWstring(), L"Waypoint Properties");
  EXPECT_EQ(Field(dialog, Dialog_t::kName), L"KOJC");
  EXPECT_EQ(Field(dialog, Dialog_t::kType), vdb::GetWaypointTypeName(vdb::WaypointType_t::kAirport));
  EXPECT_EQ(Field(dialog, Dialog_t::kCity), L"Olathe, KS");
  EXPECT_EQ(Field(dialog, Dialog_t::kFacility), L"Tower");
  EXPECT_FALSE(Field(dialog, Dialog_t::kPosition).empty());
  EXPECT_FALSE(Field(dialog, Dialog_t::kAltitude).empty());
  // The position was given an altitude of 300.0 but the waypoint no depth, so one row is filled
  // and the other must stay blank.
  EXPECT_EQ(Field(dialog, Dialog_t::kDepth), L"");
  for (int id : {int(Dialog_t::kFacility), int(Dialog_t::kCity), int(Dialog_t::kCountry)}) {
    EXPECT_TRUE(dialog.FindWindow(id)->IsEnabled()) << id;
  }
  auto* display = static_cast<wxChoice*>(dialog.FindWindow(Dialog_t::kDisplay));
  // The choice is read-only here, yet it must still hold the full list of modes with the record's
  // own mode selected.
  EXPECT_FALSE(display->IsEnabled());
  EXPECT_EQ(display->GetCount(), vdb::GetDisplayModeNames().size());
  EXPECT_EQ(display->GetStringSelection().ToStdWstring(), vdb::GetDisplayModeName(airport.displayMode));

  // With no state the separator must go as well: "Olathe", not "Olathe, ".
  airport.state.clear();
  const vdb::WaypointId_t noState = AddMapPoint(L"KIXD", vdb::WaypointType_t::kAirport, airport);
  Dialog_t cityOnly(noState, 0);
  EXPECT_EQ(Field(cityOnly, Dialog_t::kCity), L"Olathe");
  Stop();
}

TEST_F(MapPointDialogTest, AClassOutsideOneToSevenCutsTheAddressRowsOff) {
  Start();
  const auto [airport, feature] = AddAirportAndFeature();
  Dialog_t full(airport, 0);
  Dialog_t cut(feature, 0);
  EXPECT_LT(cut.GetClientSize().GetHeight(), full.GetClientSize().GetHeight());
  wxWindow* facility = cut.FindWindow(Dialog_t::kFacility);
  // The client area ends exactly where the facility row begins, so that row and those below it
  // still exist but lie outside the visible part. They must also be disabled, or the keyboard
  // could reach them.
  EXPECT_EQ(cut.GetClientSize().GetHeight(), facility->GetPosition().y);
  for (int id : {int(Dialog_t::kFacility), int(Dialog_t::kCity), int(Dialog_t::kCountry)}) {
    EXPECT_FALSE(cut.FindWindow(id)->IsEnabled()) << id;
  }
  // The feature does have the city Olathe; the row is blank because of its class, not for lack of
  // data.
  EXPECT_EQ(Field(cut, Dialog_t::kCity), L"");
  // The button moves up to line up with the combo's bottom edge but keeps its left edge and
  // height. GetBottom is the last pixel inside a rectangle: top 100 and height 20 give 119, so it
  // must be strictly less than the client height.
  const wxRect combo = cut.FindWindow(Dialog_t::kDisplay)->GetRect();
  const wxRect button = cut.FindWindow(Dialog_t::kShowOnMap)->GetRect();
  const wxRect before = full.FindWindow(Dialog_t::kShowOnMap)->GetRect();
  EXPECT_EQ(button.GetBottom(), combo.GetBottom());
  EXPECT_EQ(button.GetLeft(), before.GetLeft());
  EXPECT_EQ(button.GetHeight(), before.GetHeight());
  EXPECT_LT(button.GetBottom(), cut.GetClientSize().GetHeight());
  Stop();
}

TEST_F(MapPointDialogTest, ShowOnMapThenCancelPutsTheViewBackAndOkKeepsItAndNothingIsWritten) {
  vd::MainFrame_t& frame = Start();
  vd::MapWindow_t& window = frame.GetMapWindow();
  window.GetScale().SetCenter(geo::Position_t(0, 0));
  // Changes the zoom by two levels in whichever direction has room: 5 becomes 3, while 2 becomes
  // 4. The level is unsigned, so subtracting from a small one would wrap.
  window.GetScale().SetZoomLevel(window.GetZoomLevel() > 2 ? window.GetZoomLevel() - 2 : window.GetZoomLevel() + 2);
  vdapptest::SettleFrame();
  const geo::Position_t centre = window.GetCenter();
  const unsigned zoom = window.GetZoomLevel();
  const geo::Position_t place(400000000, 300000000);
  const vdb::WaypointId_t key = AddMapPoint(L"Far", vdb::WaypointType_t::kMapPoint, vdb::Waypoint_t(place));
  // Read after the point is inserted, so whatever the insertion left to undo is part of the
  // baseline.
  const bool couldUndo = m_app->GetDocument().CanUndo();
  {
    Dialog_t dialog(key, 0);
    dialog.OnShowOnMap();
    EXPECT_TRUE(dialog.MapViewMoved());
    EXPECT_NE(window.GetCenter().GetLatitude(), centre.GetLatitude());
    EXPECT_EQ(window.GetZoomLevel(), zoom);
    // The dialog is never shown, so the handlers are called directly and the outcome is read from
    // the return code.
    dialog.OnCancel();
    EXPECT_EQ(dialog.GetReturnCode(), wxID_CANCEL);
  }
  // Compared without tolerance: Cancel must give back the very centre and zoom recorded above.
  EXPECT_EQ(window.GetCenter().GetLatitude(), centre.GetLatitude());
  EXPECT_EQ(window.GetCenter().GetLongitude(), centre.GetLongitude());
  EXPECT_EQ(window.GetZoomLevel(), zoom);
  {
    // Cancel without Show On Map leaves the view alone.
    Dialog_t dialog(key, 0);
    // The test moves the map itself, not the dialog. A Cancel that restored the view regardless
    // would throw this move away.
    window.GetScale().SetCenter(place);
    dialog.OnCancel();
    EXPECT_NEAR(window.GetCenter().GetLatitude(), place.GetLatitude(), 2);
    // Moves away from the point again, so the next Show On Map has a distance to cover.
    window.GetScale().SetCenter(centre);
  }
  {
    Dialog_t dialog(key, 0);
    dialog.OnShowOnMap();
    const geo::Position_t shown = window.GetCenter();
    // OK goes through the dialog's event handling as a button press, which also checks that the id
    // is bound.
    wxCommandEvent ok(wxEVT_BUTTON, Dialog_t::kOk);
    dialog.ProcessWindowEvent(ok);
    EXPECT_EQ(window.GetCenter().GetLatitude(), shown.GetLatitude());
    EXPECT_EQ(window.GetCenter().GetLongitude(), shown.GetLongitude());
  }
  EXPECT_EQ(m_app->GetDocument().CanUndo(), couldUndo);
  ASSERT_NE(Database().FindWaypoint(key), nullptr);
  EXPECT_EQ(Database().FindWaypoint(key)->position.GetLatitude(), place.GetLatitude());
  Stop();
}

TEST_F(MapPointDialogTest, AKeyTheDocumentDoesNotHoldIsRefused) {
  Start();
  vdb::WaypointId_t missing{vdb::Name_t(L"Nowhere")};
  // A class used by other tests, so the refusal comes from the absent record.
  missing.type = vdb::WaypointType_t::kMapPoint;
  EXPECT_THROW(Dialog_t(missing, 0), glo::Exception_t);
  Stop();
}

TEST_F(MapPointDialogTest, TheSeamOpensTheDialogModally) {
  Start();
  const vdb::WaypointId_t key =
      AddMapPoint(L"Seam", vdb::WaypointType_t::kMapPoint, vdb::Waypoint_t(geo::Position_t(1000, 2000)));
  std::wstring seen;
  // Queued before the dialog opens, because OpenMapPoint blocks until the dialog ends. The
  // dialog's own modal loop runs the callback, which reads the texts and ends the loop. Capturing
  // seen by reference works because it outlives that call.
  wxTheApp->CallAfter([&seen] {
    for (wxWindow* window : wxTopLevelWindows) {
      if (auto* dialog = dynamic_cast<Dialog_t*>(window); dialog != nullptr && dialog->IsModal()) {
        seen = dialog->GetTitle().ToStdWstring() + L" " +
               static_cast<wxTextCtrl*>(dialog->FindWindow(Dialog_t::kName))->GetValue().ToStdWstring();
        dialog->EndModal(wxID_OK);
      }
    }
  });
  vd::GetUserDataDialogs().OpenMapPoint(key, 1);
  EXPECT_EQ(seen, L"Via Point Properties Seam");
  Stop();
}

TEST_F(MapPointDialogTest, ThePackTemplateCarriesTheControlsAndTheLayoutOfTheBuiltOne) {
  Start();
  const auto [airport, feature] = AddAirportAndFeature();
  wxSize builtFull;
  wxSize builtCut;
  {
    // Measured before the pack is loaded; both dialogs are gone before the resource module
    // changes.
    Dialog_t full(airport, 0);
    Dialog_t cut(feature, 0);
    builtFull = full.GetClientSize();
    builtCut = cut.GetClientSize();
  }
  const auto folder = vdtest::MakeTempDir("map-point-pack");
  wintest::WriteZip(folder / "p.dll",
                    {{"version.txt", wintest::ProgramVersionText() + "\nTranslation\t040704b0\nProductName\tVardentis\n"},
                     {"strings.txt", vdapptest::ResourceFile("strings/en.txt")},
                     {"dialogs/8720.xrc", vdapptest::ResourceFile("dialogs/8720.xrc")}});
  ASSERT_TRUE(win::SetResourceModule(win::LoadLanguagePack((folder / "p.dll").wstring())));
  {
    Dialog_t full(airport, 0);
    EXPECT_EQ(full.GetClientSize(), builtFull);
    // Shows that the template was really used; otherwise equal sizes could just mean that the pack
    // was ignored.
    EXPECT_NE(full.FindWindow(Dialog_t::kName)->GetParent(), &full);  // the template's panel holds them
    EXPECT_EQ(Field(full, Dialog_t::kCity), L"Olathe");
    Dialog_t cut(feature, 0);
    EXPECT_EQ(cut.GetClientSize(), builtCut);
    EXPECT_EQ(cut.FindWindow(Dialog_t::kShowOnMap)->GetRect().GetBottom(),
              cut.FindWindow(Dialog_t::kDisplay)->GetRect().GetBottom());
  }
  // The resource module is process-wide, so it is reset for later tests, after the dialogs made
  // from the pack have been destroyed.
  win::SetResourceModule(nullptr);
  Stop();
}

// The waypoint dialog's category list takes its three state images from
// one strip: unchecked, checked, indeterminate on yellow, which it keeps
// transparent.
TEST_F(MapPointDialogTest, TheCategoryStateStripHoldsThreeSixteenPixelImagesOnYellow) {
  Start();
  const wxImage strip = vd::LoadResourceWxImage(9256, L"PNG");
  ASSERT_TRUE(strip.IsOk());
  EXPECT_EQ(strip.GetWidth(), 48);
  EXPECT_EQ(strip.GetHeight(), 16);
  for (int image = 0; image < 3; ++image) {
    // The images start at x = 0, 16 and 32; the top left pixel of each must be pure yellow, the
    // colour treated as transparent.
    const int x = 16 * image;
    EXPECT_EQ(strip.GetRed(x, 0), 255) << image;
    EXPECT_EQ(strip.GetGreen(x, 0), 255) << image;
    EXPECT_EQ(strip.GetBlue(x, 0), 0) << image;
  }
  // The centres tell the states apart: white, the check's ink, grey.
  EXPECT_EQ(strip.GetRed(8, 8), 255);
  // Column 23, row 10 is a point on the check's stroke, slightly off the image's centre. The ink
  // only has to be dark, while the grey of the third image must match exactly.
  EXPECT_LT(strip.GetRed(16 + 7, 10), 128);
  EXPECT_EQ(strip.GetRed(32 + 8, 8), 128);
  Stop();
}

}  // namespace
