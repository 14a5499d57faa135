// The main window's list pages as the user sorts them: a click on any
// heading of a sortable list sorts by its column, and the heading then
// shows its sort arrow and its text whole, on every page and for every
// column the list shows.

#include <gtest/gtest.h>
#include <wx/bookctrl.h>
#include <wx/dataview.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "AFX_LayoutCheck.h"
#include "VD_FrameTest.h"
#include "frame/VD_FormView.h"
#include "frame/VD_MainFrame.h"
#include "pages/VD_UserDataPage.h"
#include "afx/AFX_ListCtrl.h"
#include "support/RealInput.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/records/VDB_Route.h"
#include "vdb/records/VDB_Track.h"

// A named namespace: the window tests are compiled in unity batches.
namespace listpageheadings {

void FindSortableLists(wxWindow& parent, std::vector<afx::ListCtrlBase_t*>& found) {
  for (wxWindow* child : parent.GetChildren()) {
    if (child->IsTopLevel()) continue;
    if (auto* list = dynamic_cast<afx::ListCtrlBase_t*>(child); list != nullptr && list->IsSortable())
      found.push_back(list);
    FindSortableLists(*child, found);
  }
}

class ListPageHeadings : public vdapptest::FrameTest_t {
 protected:
  // A row on each page, so that a column the pane does not show whole can
  // be scrolled to as the user scrolls to it.
  void FillDocument() {
    vdb::Database_t& database = m_app->GetDocument().GetDatabase();
    for (const auto& [name, lat] : {std::pair{L"ALPHA", 0}, std::pair{L"BRAVO", 100000}})
      database.InsertWaypoint(vdb::WaypointId_t(vdb::Name_t(name)), vdb::Waypoint_t(geo::Position_t(lat, 0)));
    vdb::Route_t route;
    for (const wchar_t* stop : {L"ALPHA", L"BRAVO"}) route.points.emplace_back(vdb::WaypointId_t(vdb::Name_t(stop)));
    route.points[0].path = vdb::Path_t(route.points[0].key, route.points[1].key, database);
    vdb::RouteId_t trip{vdb::Name_t(L"TRIP")};
    database.InsertRoute(trip, route);
    vdb::Track_t track;
    for (int i = 0; i < 3; ++i) track.AppendTrackpoint(vdb::Trackpoint_t(geo::Position_t(1000 * i, 0)));
    database.InsertTrack(vdb::TrackId_t(vdb::Name_t(L"WALK")), track);
    database.EndTransaction();
  }
};

TEST_F(ListPageHeadings, AClickOnEachHeadingSortsByItAndItsHeadingShowsWholeWithTheArrow) {
  vdtest::RealInput_t input;
  if (!input.IsReady()) GTEST_SKIP() << "no display with the XTEST extension";
  vd::MainFrame_t& frame = Start();
  FillDocument();
  frame.SetSize(wxSize(1500, 900));
  frame.GetSplitter().SetSashPosition(1100);
  frame.Raise();
  vdapptest::SettleFrame();
  vdtest::PumpFor(200);
  wxBookCtrlBase& book = frame.GetFormView().GetSheet().GetBook();
  vdwx::LayoutCheck_t check("main window", {});
  int lists = 0, clicks = 0;
  for (std::size_t page = 0; page < book.GetPageCount(); ++page) {
    // As a click on its tab brings it up.
    book.SetSelection(page);
    vdapptest::SettleFrame();
    vdtest::PumpFor(100);
    std::vector<afx::ListCtrlBase_t*> found;
    FindSortableLists(*book.GetPage(page), found);
    for (afx::ListCtrlBase_t* list : found) {
      if (!list->IsShownOnScreen()) continue;
      ++lists;
      const std::string pageName = book.GetPageText(page).ToStdString();
      // Left to right as the list shows them.
      std::vector<wxDataViewColumn*> shown;
      for (unsigned i = 0; i < list->GetColumnCount(); ++i)
        if (!list->GetColumn(i)->IsHidden() && list->GetColumn(i)->GetWidth() > 0) shown.push_back(list->GetColumn(i));
      for (wxDataViewColumn* column : shown) {
        const std::string heading = column->GetTitle().ToStdString();
        SCOPED_TRACE(pageName + ": " + heading);
        if (list->GetItemCount() > 0) list->EnsureVisible(list->GetItemAt(0), column);
        vdtest::PumpFor(50);
        const int model = static_cast<int>(column->GetModelColumn());
        const int before = list->GetSortIndicator(model);
        const wxRect rect = vdtest::RealInput_t::GetHeadingRect(*column);
        ASSERT_FALSE(rect.IsEmpty());
        input.MoveTo(wxPoint(rect.GetLeft() + std::min(rect.GetWidth() / 2, 8), rect.GetTop() + rect.GetHeight() / 2));
        input.Click();
        vdtest::PumpFor(100);
        ++clicks;
        // The column sorted by first goes descending, any other ascending.
        EXPECT_EQ(vdtest::RealInput_t::GetHeadingArrow(*column), before == 1 ? 2 : 1);
        check.CheckHeadings(*list, pageName + " sorted by " + heading);
      }
    }
  }
  EXPECT_EQ(lists, 4) << "the Maps, Waypoints, Routes and Tracks lists";
  EXPECT_GE(clicks, 4 * 3);
  std::string faults;
  for (const std::string& fault : check.GetFaults()) faults += fault + "\n";
  EXPECT_TRUE(check.GetFaults().empty()) << faults;
  std::printf("sortable lists %d, headings clicked %d\n", lists, clicks);
  Stop();
}

}  // namespace listpageheadings
