// The Routes page's row of a route the route tool builds, as the screen
// shows it: a route that changes keeps its row, whose new texts must reach
// the screen without anything else repainting the list.

#include <gtest/gtest.h>

#include <wx/dataview.h>
#include <wx/image.h>

#include <string>

#include "VD_MapToolTest.h"
#include "VD_RouteRows.h"
#include "frame/VD_FormView.h"
#include "frame/VD_MainFrame.h"
#include "mapview/VD_MapWindow.h"
#include "pages/VD_RoutesPage.h"
#include "support/RealInput.h"
#include "support/TestEnv.h"

namespace {

using vd::MapWindow_t;
using vdtest::RealInput_t;

class RoutesPageRow : public vdapptest::MapToolTest_t {
 protected:
  void TearDown() override {
    m_input.MoveTo(wxPoint(1270, 1010));
    vdapptest::MapToolTest_t::TearDown();
  }
  // The list as the screen shows it, and as it shows after GTK is told
  // that every row changed, which redraws each one from its texts.
  void ExpectShownAsRedrawn(vd::RoutesPage_t& page, const char* when) {
    SCOPED_TRACE(when);
    vdtest::PumpFor(500);
    const wxImage shown = m_input.GrabClient(page.GetList());
    ASSERT_TRUE(shown.IsOk());
    auto* model = static_cast<wxDataViewVirtualListModel*>(page.GetList().GetModel());
    for (int row = 0; row < page.GetList().GetItemCount(); ++row) model->RowChanged(static_cast<unsigned>(row));
    vdtest::PumpFor(500);
    const wxImage redrawn = m_input.GrabClient(page.GetList());
    const wxRect area = vdtest::GetDifferentArea(shown, redrawn);
    EXPECT_EQ(vdtest::CountDifferentPixels(shown, redrawn), 0u)
        << "the row showed other texts than its own in " << area.x << "," << area.y << " " << area.width << "x"
        << area.height;
  }
  RealInput_t m_input;
};

TEST_F(RoutesPageRow, TheRowOfARouteTheToolExtendsOrAnUndoShortensShowsItsNewTexts) {
  if (!m_input.IsReady()) GTEST_SKIP() << "no XTEST on this X server";
  vd::MainFrame_t& frame = Start();
  MapWindow_t& window = vdapptest::ShowTileTopoView(frame);
  frame.Raise();
  vd::PropertySheet_t& sheet = frame.GetFormView().GetSheet();
  sheet.GetBook().SetSelection(static_cast<std::size_t>(vd::PropertySheet_t::IndexOf(vd::ListPage_t::kRoutes)));
  auto* routes = dynamic_cast<vd::RoutesPage_t*>(&sheet.GetPage(vd::ListPage_t::kRoutes));
  ASSERT_NE(routes, nullptr);
  vdapptest::DrawMapsNow(window);
  window.SetFocus();
  vdtest::PumpUntil([&] { return wxWindow::FindFocus() == &window; });
  const auto row = [&](int column) { return routes->GetList().GetItemText(0, column); };
  const auto stops = [] { return Db().GetRoutes().empty() ? 0u : Db().GetRoutes().begin()->second.points.size(); };

  m_input.Stroke('r');
  m_input.Click(window, wxPoint(200, 200));
  vdtest::PumpUntil([&] { return stops() == 1u; });
  ASSERT_EQ(routes->GetList().GetItemCount(), 1);
  EXPECT_EQ(row(vd::kRouteName), L"001 to 001");
  ExpectShownAsRedrawn(*routes, "one point");

  // The second point renames the route and gives it its length: the same
  // single row, new texts.
  m_input.Click(window, wxPoint(400, 350));
  vdtest::PumpUntil([&] { return stops() >= 2u; });
  m_input.Stroke(WXK_ESCAPE);
  ASSERT_EQ(routes->GetList().GetItemCount(), 1);
  EXPECT_EQ(row(vd::kRouteName), L"001 to 002");
  EXPECT_NE(row(vd::kRouteLength), L"0 ft");
  ExpectShownAsRedrawn(*routes, "two points");

  // Edit Undo by its key takes the second point away again.
  m_input.Stroke('z', wxMOD_CONTROL);
  vdtest::PumpUntil([&] { return stops() == 1u; });
  ASSERT_EQ(stops(), 1u);
  EXPECT_EQ(row(vd::kRouteName), L"001 to 001");
  ExpectShownAsRedrawn(*routes, "undone");

  window.SetTool(&window.GetZoomTool());
  Stop();
}

}  // namespace
