// End to end in the running program over a routable product: Edit,
// Preferences, Routing, "Advanced...", a box dragged with the area tool on
// the avoidances map, Close, then OK on the sheet: the area is stored under
// RouteAvoidances\Areas and the main map draws it; the same with Cancel on
// the sheet leaves the stored avoidances as they were.

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>

#include <functional>
#include <memory>

#include "AFX_WindowHarness.h"
#include "VD_AvoidancesFrameTest.h"
#include "VD_CommandIds.h"
#include "VD_MapViewTest.h"
#include "mapview/VD_MapWindow.h"
#include "dialogs/VD_PreferencesPropertySheet.h"
#include "afx/AFX_PropertySheet.h"
#include "art/ART_RegistryAvoidances.h"
#include "artw/ART_AvoidancesDialog.h"
#include "artw/ART_AvoidancesMapWindow.h"
#include "artw/ART_PreferencesPage.h"
#include "geo/GEO_Box.h"
#include "mapw/MAP_ToolIntf.h"
#include "win/WIN_RegKey.h"

namespace {

using vdapptest::HatchPixelsAround;
using vdapptest::PaintCounter_t;
using vdapptest::Picture_t;
using vdapptest::TakePicture;
using vdapptest::WaitForCompleteView;

class RoutingAvoidances : public vdapptest::AvoidancesFrameTest_t {
 protected:
  void SetUp() override {
    AvoidancesFrameTest_t::SetUp();
    vd::PreferencesPropertySheet_t::SetRememberedPage(0);
  }
  void TearDown() override {
    vd::PreferencesPropertySheet_t::SetRememberedPage(0);
    AvoidancesFrameTest_t::TearDown();
  }

  // Edit, Preferences, Routing, "Advanced...", a box dragged across the
  // middle of the avoidances map, Close; then the sheet's button.
  void DrawAreaAndEndSheetWith(vd::MainFrame_t& frame, int sheetButton) {
    bool sheetShown = false, dialogShown = false;
    vdwx::WhenModalDialogShows([&](wxDialog& dialog) {
      sheetShown = true;
      auto& sheet = dynamic_cast<afx::PropertySheet_t&>(dialog);
      const int routing = sheet.FindPage(art::PreferencesPage_t::kTemplateId);
      ASSERT_GE(routing, 0);
      sheet.SetActivePage(routing);
      wxTheApp->Yield(true);
      vdwx::WhenModalDialogShows([&](wxDialog& shown) {
        dialogShown = true;
        auto& avoidances = dynamic_cast<art::AvoidancesDialog_t&>(shown);
        wxTheApp->Yield(true);
        avoidances.RunCommand(art::AvoidancesDialog_t::kAddAreaCommand);
        art::AvoidancesMapWindow_t& map = avoidances.GetMapWindow();
        const gdi::Point_t c = map.GetProjector().GetCenterPoint();
        const gdi::Point_t from(c.x - 40, c.y - 30), to(c.x + 40, c.y + 30);
        map.HandleMouseMove(0, from);
        map.HandleLButtonDown(map::kMouseKeyLeft, from);
        map.HandleMouseMove(map::kMouseKeyLeft, c);
        map.HandleMouseMove(map::kMouseKeyLeft, to);
        map.HandleLButtonUp(0, to);
        EXPECT_EQ(avoidances.GetDatabase().GetAreaAvoidances().size(), 1u);
        if (!avoidances.GetDatabase().GetAreaAvoidances().empty())
          m_drawn = avoidances.GetDatabase().GetAreaAvoidances().begin()->second;
        vdwx::ClickButton(avoidances, wxID_OK);
      });
      vdwx::ClickButton(sheet, art::PreferencesPage_t::kAdvancedId);
      vdwx::ClickButton(sheet, sheetButton);
    });
    wxCommandEvent event(wxEVT_MENU, vd::ToWindowId(vd::cmd::kPreferences));
    frame.ProcessWindowEvent(event);
    EXPECT_TRUE(sheetShown);
    EXPECT_TRUE(dialogShown);
  }

  geo::Box_t m_drawn;
};

TEST_F(RoutingAvoidances, AnAreaDrawnInTheAvoidancesDialogIsStoredOnOkAndTheMainMapDrawsIt) {
  vd::MainFrame_t& frame = Start();
  vd::MapWindow_t& window = frame.GetMapWindow();
  auto counting = std::make_unique<PaintCounter_t>(window);
  ASSERT_TRUE(WaitForCompleteView(window, *counting, -1));
  DrawAreaAndEndSheetWith(frame, wxID_OK);
  const art::RegistryAreaAvoidances_t areas(art::GetRouteAvoidancesKey());
  ASSERT_EQ(areas.GetCount(), 1u);
  EXPECT_EQ(areas.GetBox(0).box, m_drawn);
  EXPECT_EQ(win::RegKey_t(art::GetRouteAvoidancesKey(), L"Areas").GetSubKeyCount(), 1u);
  // The cache was reset: the main map draws the new area.
  ASSERT_TRUE(vdapptest::PumpFor([&] { return window.GetDisplay().IsComplete(); }));
  window.Refresh(false);
  const int paints = counting->paints;
  ASSERT_TRUE(vdapptest::PumpFor([&] { return counting->paints > paints && window.GetDisplay().IsComplete(); }));
  const Picture_t picture = TakePicture(window);
  const gdi::Point_t centre = window.GetProjector().MapToScreen(m_drawn.GetCenter());
  EXPECT_GE(HatchPixelsAround(picture, centre, 10), 300);
  counting.reset();
}

TEST_F(RoutingAvoidances, CancellingTheSheetAfterDrawingLeavesTheStoredAvoidancesAsTheyWere) {
  vd::MainFrame_t& frame = Start();
  DrawAreaAndEndSheetWith(frame, wxID_CANCEL);
  EXPECT_EQ(art::RegistryAreaAvoidances_t(art::GetRouteAvoidancesKey()).GetCount(), 0u);
  EXPECT_EQ(art::RegistryAvoidances_t(art::GetRouteAvoidancesKey()).GetCount(), 0u);
}

}  // namespace
