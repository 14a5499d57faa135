// The Manage Route Avoidances dialog over the routable mapkit product: its
// keys, its product list, its tool bar's commands, and the private copy of
// the stored avoidances that lives across runs and reaches the store only
// through SaveAvoidances, after which the main map's cache is reset.

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/choice.h>
#include <wx/utils.h>
#include <wx/dialog.h>
#include <wx/toolbar.h>

#include <memory>
#include <string>
#include <vector>

#include "AFX_WindowHarness.h"
#include "ART_RoutableProduct.h"
#include "ART_RouterTestSupport.h"
#include "art/ART_AvoidancesRenderCache.h"
#include "artw/ART_AvoidancesDialog.h"
#include "artw/ART_AvoidancesListCtrl.h"
#include "artw/ART_AvoidancesMapWindow.h"
#include "artw/ART_Avoider.h"
#include "glo/GLO_Exception.h"
#include "mapw/MAP_ToolIntf.h"
#include "support/RealInput.h"
#include "vdb/records/VDB_Route.h"
#include "vdb/records/VDB_Waypoint.h"
#include "vdb/records/VDB_RoutePreferences.h"
#include "win/WIN_MessageBox.h"

namespace {

using Dialog_t = art::AvoidancesDialog_t;
using arttest::InsideFirstMap;
using arttest::StreetGrid;

// Counts the render cache's change notices. The tests compare the count before and after a save,
// so it must be registered before the dialog is made.
struct CacheListener_t : art::AvoidancesRenderCacheListener_t {
  int changes = 0;
  void OnAvoidancesChanged() override { ++changes; }
};

// Answers each message box with OK at once, so that a modal run is not left waiting for a user.
int AnswerOk(void*, const std::wstring&, const std::wstring&, unsigned) { return win::kIdOk; }

// Sets the key code and the character apart, because the two can differ: the code '=' with the
// character '+' is the plus typed on the equals key.
wxKeyEvent Key(int code, int character) {
  wxKeyEvent key(wxEVT_CHAR_HOOK);
  key.m_keyCode = code;
  key.m_uniChar = static_cast<wxChar>(character);
  return key;
}

class AvoidancesDialog : public testing::Test {
 protected:
  // The order matters: the product comes first because the road avoidance is stored under its id,
  // and the preferences are filled before the dialog is made from them.
  void SetUp() override {
    product = &arttest::UseRoutableProduct();
    win::SetMessageBoxFunction(&AnswerOk);
    // The corners run from north-west to south-east: each step goes 400 units south and 400 east,
    // so steps 1 to 3 span 800 units each way.
    preferences.GetAreaAvoidances().Add(L"Lake", geo::Box_t(InsideFirstMap(1), InsideFirstMap(3)));
    geo::Polyline_t line;
    line.Append(InsideFirstMap(0));
    line.Append(InsideFirstMap(2));
    preferences.GetAvoidances().Add(L"Main Street", product->GetId(), InsideFirstMap(0), InsideFirstMap(2), line, {});
    art::AvoidancesRenderCache_t::Instance().AddListener(&cache);
    dialog = std::make_unique<Dialog_t>(nullptr, preferences);
    dialog->SetSize(900, 700);
  }
  // The listener goes first: the cache is a singleton that would otherwise keep a pointer into a
  // fixture about to be destroyed. The message box answer goes last, so a box raised while the
  // dialog closes is still answered.
  void TearDown() override {
    art::AvoidancesRenderCache_t::Instance().RemoveListener(&cache);
    // Tiles the map still renders are delivered before it goes.
    Pump();
    dialog.reset();
    Pump();
    win::SetMessageBoxFunction(nullptr);
  }
  // Twenty rounds with 2 ms pauses give events posted from elsewhere about 40 ms to arrive. The
  // argument true makes a nested Yield return quietly instead of asserting.
  static void Pump() {
    for (int i = 0; i < 20; ++i) {
      wxTheApp->Yield(true);
      wxMilliSleep(2);
    }
  }
  // Runs the dialog with the user's steps; Close if still open after them.
  int Run(const std::function<void(Dialog_t&)>& steps) {
    // Registered before DoModal, which does not return until the dialog closes, so the steps have
    // to run from inside its event loop.
    vdwx::WhenModalDialogShows([&](wxDialog&) {
      try {
        steps(*dialog);
      } catch (const glo::Exception_t& e) {
        // Reports the exception here so that the dialog is still closed below and DoModal can
        // return. A fatal ASSERT in the steps likewise leaves only their lambda, and the test body
        // carries on after Run.
        ADD_FAILURE() << e.GetSourceFile() << ":" << e.GetLine();
      }
      // The steps may have ended the modal loop themselves, and then there is nothing left to
      // close.
      if (dialog->IsModal()) vdwx::ClickButton(*dialog, wxID_OK);
    });
    return dialog->DoModal();
  }
  std::vector<std::wstring> ListNames() {
    std::vector<std::wstring> names;
    for (int i = 0; i < dialog->GetList().GetItemCount(); ++i) names.push_back(dialog->GetList().GetItemText(i, 0));
    return names;
  }
  // Holds for the map's present view only; ask again after a zoom or a new view.
  gdi::Point_t PointOf(const geo::Position_t& position) {
    return dialog->GetMapWindow().GetProjector().MapToScreen(position);
  }
  // Calls the map's mouse handlers directly, without the X server. The halfway move gives the tool
  // a drag in progress before the end point, and the button is released with no key flags, as it
  // is no longer down.
  void Drag(const gdi::Point_t& from, const gdi::Point_t& to) {
    auto& map = dialog->GetMapWindow();
    map.HandleMouseMove(0, from);
    map.HandleLButtonDown(map::kMouseKeyLeft, from);
    map.HandleMouseMove(map::kMouseKeyLeft, gdi::Point_t((from.x + to.x) / 2, (from.y + to.y) / 2));
    map.HandleMouseMove(map::kMouseKeyLeft, to);
    map.HandleLButtonUp(0, to);
  }

  // Points into the product directory, so it is good only as long as the directory is not built
  // again.
  const tdb::Product_t* product = nullptr;
  vdb::RoutePreferences_t preferences;
  CacheListener_t cache;
  // Declared after the preferences and so destroyed before them; SaveAvoidances writes into them.
  std::unique_ptr<Dialog_t> dialog;
};

TEST_F(AvoidancesDialog, OpensOnTheFirstRoutableProductWithTheStoredAvoidancesListed) {
  std::vector<std::wstring> names;
  wxString chosen;
  Run([&](Dialog_t& d) {
    names = ListNames();
    chosen = vdwx::FindControl<wxChoice>(d, Dialog_t::kProductsId).GetStringSelection();
    EXPECT_EQ(d.GetMapWindow().GetShownProductId(), product->GetId());
  });
  // Roads are listed before areas, although SetUp stored the area Lake first.
  EXPECT_EQ(names, (std::vector<std::wstring>{L"Main Street", L"Lake"}));
  EXPECT_EQ(chosen, wxString(product->GetName()));
  EXPECT_FALSE(dialog->IsModified());
}

TEST_F(AvoidancesDialog, PlusAndEqualsZoomInMinusZoomsOutAndDeleteNeedsASelection) {
  Run([&](Dialog_t& d) {
    auto& map = d.GetMapWindow();
    // A fixed starting level, since the checks below need two steps in and one step out that each
    // change it.
    map.SetZoomLevel(10);
    const unsigned start = map.GetZoomLevel();
    EXPECT_TRUE(d.PreTranslateKey(Key('=', '+')));
    const unsigned afterPlus = map.GetZoomLevel();
    EXPECT_NE(afterPlus, start);
    EXPECT_TRUE(d.PreTranslateKey(Key('=', '=')));
    const unsigned afterEquals = map.GetZoomLevel();
    EXPECT_NE(afterEquals, afterPlus);
    EXPECT_TRUE(d.PreTranslateKey(Key('-', '-')));
    // One step out undoes exactly the last step in, back to the level after the plus.
    EXPECT_EQ(map.GetZoomLevel(), afterPlus);
    // Nothing is selected yet: the key counts as handled, but both avoidances stay.
    EXPECT_TRUE(d.PreTranslateKey(Key(WXK_DELETE, WXK_NONE)));
    EXPECT_EQ(d.GetDatabase().GetAreaAvoidances().size(), 1u);
    EXPECT_EQ(d.GetDatabase().GetRoutes().size(), 1u);
    d.GetSelection().SelectAreaAvoidance(L"Lake", art::kSelectionFromMap);
    EXPECT_TRUE(d.PreTranslateKey(Key(WXK_DELETE, WXK_NONE)));
    EXPECT_TRUE(d.GetDatabase().GetAreaAvoidances().empty());
    // Only the selected kind is deleted; the road avoidance, held as a route, remains.
    EXPECT_EQ(d.GetDatabase().GetRoutes().size(), 1u);
  });
  EXPECT_TRUE(dialog->IsModified());
}

TEST_F(AvoidancesDialog, EscapeWithTheAvoidersFirstPointCancelsTheToolAndASecondEscapeCloses) {
  // These start at the values that fail, so a step that is never reached cannot pass.
  bool openAfterFirst = false, pointerAfterFirst = false, avoiderBefore = false;
  vdwx::WhenModalDialogShows([&](wxDialog&) {
    auto& map = dialog->GetMapWindow();
    EXPECT_TRUE(dialog->RunCommand(Dialog_t::kAddRoadCommand));
    const gdi::Point_t p = PointOf(InsideFirstMap(0));
    map.HandleMouseMove(0, p);
    map.HandleLButtonDown(map::kMouseKeyLeft, p);
    // Pressed and released in one place, this sets the first point only, leaving the avoider
    // halfway through a road when Escape arrives.
    map.HandleLButtonUp(0, p);
    avoiderBefore = map.IsAvoiderCurrent();
    wxKeyEvent escape = Key(WXK_ESCAPE, WXK_ESCAPE);
    // Sent through the dialog's event handler rather than PreTranslateKey, so the path that closes
    // the dialog is tested as well.
    escape.SetEventObject(dialog.get());
    dialog->GetEventHandler()->ProcessEvent(escape);
    openAfterFirst = dialog->IsModal();
    pointerAfterFirst = map.IsPointerCurrent();
    wxKeyEvent second = Key(WXK_ESCAPE, WXK_ESCAPE);
    second.SetEventObject(dialog.get());
    dialog->GetEventHandler()->ProcessEvent(second);
    // Reached only if the second Escape did not close the dialog. Ending with OK keeps the test
    // from hanging and makes the check for wxID_CANCEL fail.
    if (dialog->IsModal()) dialog->EndModal(wxID_OK);
  });
  EXPECT_EQ(dialog->DoModal(), wxID_CANCEL);
  EXPECT_TRUE(avoiderBefore);
  EXPECT_TRUE(openAfterFirst);
  EXPECT_TRUE(pointerAfterFirst);
}

TEST_F(AvoidancesDialog, TheToolBarsCommandsFollowTheToolsAndTheSelection) {
  Run([&](Dialog_t& d) {
    auto& map = d.GetMapWindow();
    EXPECT_TRUE(d.IsCommandEnabled(Dialog_t::kAddRoadCommand));
    EXPECT_FALSE(d.IsCommandEnabled(Dialog_t::kChangeStartCommand));
    EXPECT_FALSE(d.IsCommandEnabled(Dialog_t::kPropertiesCommand));
    d.RunCommand(Dialog_t::kAddAreaCommand);
    EXPECT_TRUE(map.IsAreaToolCurrent());
    EXPECT_TRUE(d.IsCommandChecked(Dialog_t::kAddAreaCommand));
    EXPECT_FALSE(d.IsCommandEnabled(Dialog_t::kAddRoadCommand));
    // The same command again switches its tool off and brings the pointer back.
    d.RunCommand(Dialog_t::kAddAreaCommand);
    EXPECT_TRUE(map.IsPointerCurrent());
    d.GetSelection().SelectRoadAvoidance(vdb::RouteId_t(vdb::Name_t(L"Main Street")), art::kSelectionFromMap);
    EXPECT_TRUE(d.IsCommandEnabled(Dialog_t::kChangeStartCommand));
    EXPECT_TRUE(d.IsCommandEnabled(Dialog_t::kDeleteCommand));
    d.RunCommand(Dialog_t::kChangeStopCommand);
    EXPECT_TRUE(map.IsChangingStop());
    EXPECT_TRUE(d.IsCommandChecked(Dialog_t::kChangeStopCommand));
    EXPECT_FALSE(d.IsCommandEnabled(Dialog_t::kAddAreaCommand));
    d.RunCommand(Dialog_t::kChangeStopCommand);
    EXPECT_TRUE(map.IsPointerCurrent());
    d.RunCommand(Dialog_t::kAddRoadCommand);
    EXPECT_TRUE(map.IsAddingRoad());
    // Starting a new road drops the selection of Main Street made above.
    EXPECT_FALSE(d.GetSelection().GetRoad().IsSet());
  });
}

TEST_F(AvoidancesDialog, ADrawnAreaStaysInTheCopyAcrossRunsAndReachesTheStoreOnlyWhenSavedWhichResetsTheMainMapsCache) {
  Run([&](Dialog_t& d) {
    d.RunCommand(Dialog_t::kAddAreaCommand);
    // The drag is laid around the centre, a box of 60 by 40 pixels, so it stays on the map
    // whatever the view.
    const gdi::Point_t centre = d.GetMapWindow().GetProjector().GetCenterPoint();
    try {
      Drag(gdi::Point_t(centre.x - 30, centre.y - 20), gdi::Point_t(centre.x + 30, centre.y + 20));
    } catch (const glo::Exception_t& e) {
      ADD_FAILURE() << e.GetSourceFile() << ":" << e.GetLine();
    }
  });
  ASSERT_EQ(dialog->GetDatabase().GetAreaAvoidances().size(), 2u);
  EXPECT_TRUE(dialog->IsModified());
  EXPECT_EQ(preferences.GetAreaAvoidances().GetCount(), 1u);  // closing writes nothing
  std::vector<std::wstring> names;
  Run([&](Dialog_t&) { names = ListNames(); });
  // One road and two areas: the second run lists the drawn area from the dialog's own copy, as the
  // store still holds one.
  EXPECT_EQ(names.size(), 3u);
  EXPECT_EQ(cache.changes, 0);
  dialog->SaveAvoidances();
  EXPECT_EQ(preferences.GetAreaAvoidances().GetCount(), 2u);
  EXPECT_EQ(preferences.GetAvoidances().GetCount(), 1u);
  EXPECT_EQ(cache.changes, 1);
  EXPECT_FALSE(dialog->IsModified());
}

// The user draws a road avoidance and moves its start, each step a click of
// the pointer through the X server: the Add Road button and two places on
// a street, then the Change Start button and a place on another street. The
// avoidance then runs on the roads from the new start to the stop it had,
// which stays where it was.
TEST_F(AvoidancesDialog, ChangeStartMovesTheStartOfTheSelectedRoadAvoidanceAndKeepsItsStop) {
  vdtest::RealInput_t input;
  if (!input.IsReady()) GTEST_SKIP() << "no XTEST on this X server";
  arttest::TestThreading_t threading;
  struct End_t {
    vdb::WaypointId_t key;
    geo::Position_t position;
  };
  std::vector<End_t> drawnEnds, movedEnds;
  std::vector<geo::Position_t> movedWay;
  std::size_t drawnVias = 0, movedVias = 0;
  vdb::RouteId_t drawnKey, movedKey;
  // The two flags expected to be false start as true, so that they pass only when really read.
  bool startCheckedWhileMoving = false, avoiderAfterwards = false, changingAfterwards = true,
       startCheckedAfterwards = true;
  Run([&](Dialog_t& d) {
    art::AvoidancesMapWindow_t& map = d.GetMapWindow();
    map.SetTaskThreading(&threading);
    // Real clicks land on whatever is on the screen, so the map must be visible first.
    vdtest::PumpUntil([&] { return map.IsShownOnScreen(); }, 2000);
    // Both detail maps of the first row, 15 pixels between two streets.
    map::ProjectorView_t view;
    view.centre = StreetGrid(4, 7);
    view.scale = double(arttest::kStreetStep) / 15.0;
    map.GetScale().SetView(view);
    map.Refresh(false);
    map.Update();
    vdtest::PumpFor(100);
    wxToolBar* bar = nullptr;
    for (wxWindow* child : d.GetChildren())
      if (auto* found = dynamic_cast<wxToolBar*>(child)) bar = found;
    ASSERT_NE(bar, nullptr);
    const auto clickTool = [&](int id) {
      // Brings the tools' enabled states up to date with the last click; a tool still shown as
      // disabled would ignore this one.
      bar->UpdateWindowUI();
      const wxRect shown = vdtest::ShownToolRect(*bar, id);
      ASSERT_FALSE(shown.IsEmpty()) << id << " is not shown on the bar";
      input.Click(*bar, wxPoint(shown.x + shown.width / 2, shown.y + shown.height / 2));
      vdtest::PumpFor(50);
    };
    const auto clickMap = [&](const geo::Position_t& at) {
      const gdi::Point_t p = map.GetProjector().MapToScreen(at);
      input.Click(map, wxPoint(int(p.x), int(p.y)));
      vdtest::PumpFor(50);
    };
    const auto ends = [&](const vdb::Route_t& route, std::size_t& vias) {
      vias = 0;
      // Counts the points that were not calculated, the two ends included, so 2 means nothing else
      // was set between them.
      for (const vdb::RoutePoint_t& p : route.points) vias += p.key.IsAutoRoutePoint() ? 0 : 1;
      std::vector<End_t> found;
      for (const vdb::RoutePoint_t* p : {&route.points.front(), &route.points.back()})
        found.push_back({p->key, d.GetDatabase().FindWaypoint(p->key)->position});
      return found;
    };

    clickTool(Dialog_t::kAddRoadCommand);
    ASSERT_TRUE(map.IsAddingRoad());
    clickMap(StreetGrid(3, 2.5));
    // Columns 2.5 and 12.5 lie either side of column 8, where the second detail map begins, so the
    // road crosses from one map into the other.
    clickMap(StreetGrid(3, 12.5));
    drawnKey = map.GetAvoider().GetRouteKey();
    const vdb::Route_t* drawn = d.GetDatabase().FindRoute(drawnKey);
    ASSERT_NE(drawn, nullptr);
    // The two ends and at least two calculated points between them.
    ASSERT_GE(drawn->points.size(), 4u);
    drawnEnds = ends(*drawn, drawnVias);

    clickTool(Dialog_t::kChangeStartCommand);
    ASSERT_TRUE(map.IsChangingStart());
    startCheckedWhileMoving = d.IsCommandChecked(Dialog_t::kChangeStartCommand);
    clickMap(StreetGrid(5, 4.5));
    // The click that moved the end is the avoider's: it stays current, with
    // no end being moved.
    avoiderAfterwards = map.IsAvoiderCurrent();
    changingAfterwards = map.IsChangingStart();
    bar->UpdateWindowUI();
    startCheckedAfterwards = bar->GetToolState(Dialog_t::kChangeStartCommand);
    movedKey = map.GetAvoider().GetRouteKey();
    // Looked up afresh by the avoider's present key, since the change may have replaced the route
    // found before.
    const vdb::Route_t* moved = d.GetDatabase().FindRoute(movedKey);
    ASSERT_NE(moved, nullptr);
    movedEnds = ends(*moved, movedVias);
    // Joins the legs into one way and drops the point repeated where two legs meet. TurnBack
    // multiplies neighbouring steps, so a repeated point would give a zero step and hide a turn at
    // that place.
    for (const vdb::RoutePoint_t& p : moved->points)
      for (const geo::Position_t& at : p.path.polyline.GetPoints())
        if (movedWay.empty() || !(movedWay.back() == at)) movedWay.push_back(at);
  });
  ASSERT_EQ(drawnEnds.size(), 2u);
  ASSERT_EQ(movedEnds.size(), 2u);
  // One calculation for the drawn road and one for the moved start.
  EXPECT_EQ(threading.runs, 2);
  EXPECT_TRUE(startCheckedWhileMoving);
  EXPECT_TRUE(avoiderAfterwards);
  EXPECT_FALSE(changingAfterwards);
  EXPECT_FALSE(startCheckedAfterwards);
  // One avoidance, under its name, with its two ends and nothing between
  // them but calculated points.
  EXPECT_EQ(movedKey.GetName().GetText(), drawnKey.GetName().GetText());
  EXPECT_EQ(drawnVias, 2u);
  EXPECT_EQ(movedVias, 2u);
  EXPECT_EQ(dialog->GetDatabase().GetRoutes().size(), 2u);  // with the stored Main Street
  // The stop is the drawn one, where it was (the calculation puts the end of
  // the road again, within a unit of where it put it before).
  EXPECT_TRUE(movedEnds[1].key.IsSameKey(drawnEnds[1].key)) << movedEnds[1].key.GetName().GetText();
  EXPECT_EQ(movedEnds[1].position.GetLatitude(), drawnEnds[1].position.GetLatitude());
  EXPECT_NEAR(movedEnds[1].position.GetLongitude(), drawnEnds[1].position.GetLongitude(), 1);
  // The start left row 3 for the road of row 5 near the click.
  EXPECT_FALSE(movedEnds[0].key.IsSameKey(drawnEnds[0].key));
  EXPECT_EQ(movedEnds[0].position.GetLatitude(), StreetGrid(5, 0).GetLatitude());
  // The click at column 4.5 is halfway between two crossings, so half a street step allows any
  // place on that block.
  EXPECT_NEAR(movedEnds[0].position.GetLongitude(), StreetGrid(5, 4.5).GetLongitude(), arttest::kStreetStep / 2);
  // The way runs from the new start to the stop on the roads without turning
  // back.
  ASSERT_GE(movedWay.size(), 3u);
  EXPECT_EQ(movedWay.front(), movedEnds[0].position);
  EXPECT_EQ(movedWay.back(), movedEnds[1].position);
  // Zero means no turn: the first index TurnBack can report is 1.
  EXPECT_EQ(arttest::TurnBack(movedWay), 0u);
}

}  // namespace
