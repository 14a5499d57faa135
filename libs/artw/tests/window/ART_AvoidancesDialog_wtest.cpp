// The Manage Route Avoidances dialog over the routable mapkit product: its
// keys, its product list, its tool bar's commands, and the private copy of
// the stored avoidances that lives across runs and reaches the store only
// through SaveAvoidances, after which the main map's cache is reset.

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/choice.h>
#include <wx/utils.h>
#include <wx/dialog.h>

#include <memory>
#include <string>
#include <vector>

#include "AFX_WindowHarness.h"
#include "ART_RoutableProduct.h"
#include "art/ART_AvoidancesRenderCache.h"
#include "artw/ART_AvoidancesDialog.h"
#include "artw/ART_AvoidancesListCtrl.h"
#include "artw/ART_AvoidancesMapWindow.h"
#include "glo/GLO_Exception.h"
#include "mapw/MAP_ToolIntf.h"
#include "vdb/records/VDB_RoutePreferences.h"
#include "win/WIN_MessageBox.h"

namespace {

using Dialog_t = art::AvoidancesDialog_t;
using arttest::InsideFirstMap;

struct CacheListener_t : art::AvoidancesRenderCacheListener_t {
  int changes = 0;
  void OnAvoidancesChanged() override { ++changes; }
};

int AnswerOk(void*, const std::wstring&, const std::wstring&, unsigned) { return win::kIdOk; }

wxKeyEvent Key(int code, int character) {
  wxKeyEvent key(wxEVT_CHAR_HOOK);
  key.m_keyCode = code;
  key.m_uniChar = static_cast<wxChar>(character);
  return key;
}

class AvoidancesDialog : public testing::Test {
 protected:
  void SetUp() override {
    product = &arttest::UseRoutableProduct();
    win::SetMessageBoxFunction(&AnswerOk);
    preferences.GetAreaAvoidances().Add(L"Lake", geo::Box_t(InsideFirstMap(1), InsideFirstMap(3)));
    geo::Polyline_t line;
    line.Append(InsideFirstMap(0));
    line.Append(InsideFirstMap(2));
    preferences.GetAvoidances().Add(L"Main Street", product->GetId(), InsideFirstMap(0), InsideFirstMap(2), line, {});
    art::AvoidancesRenderCache_t::Instance().AddListener(&cache);
    dialog = std::make_unique<Dialog_t>(nullptr, preferences);
    dialog->SetSize(900, 700);
  }
  void TearDown() override {
    art::AvoidancesRenderCache_t::Instance().RemoveListener(&cache);
    // Tiles the map still renders are delivered before it goes.
    Pump();
    dialog.reset();
    Pump();
    win::SetMessageBoxFunction(nullptr);
  }
  static void Pump() {
    for (int i = 0; i < 20; ++i) {
      wxTheApp->Yield(true);
      wxMilliSleep(2);
    }
  }
  // Runs the dialog with the user's steps; Close if still open after them.
  int Run(const std::function<void(Dialog_t&)>& steps) {
    vdwx::WhenModalDialogShows([&](wxDialog&) {
      try {
        steps(*dialog);
      } catch (const glo::Exception_t& e) {
        ADD_FAILURE() << e.GetSourceFile() << ":" << e.GetLine();
      }
      if (dialog->IsModal()) vdwx::ClickButton(*dialog, wxID_OK);
    });
    return dialog->DoModal();
  }
  std::vector<std::wstring> ListNames() {
    std::vector<std::wstring> names;
    for (int i = 0; i < dialog->GetList().GetItemCount(); ++i) names.push_back(dialog->GetList().GetItemText(i, 0));
    return names;
  }
  gdi::Point_t PointOf(const geo::Position_t& position) {
    return dialog->GetMapWindow().GetProjector().MapToScreen(position);
  }
  void Drag(const gdi::Point_t& from, const gdi::Point_t& to) {
    auto& map = dialog->GetMapWindow();
    map.HandleMouseMove(0, from);
    map.HandleLButtonDown(map::kMouseKeyLeft, from);
    map.HandleMouseMove(map::kMouseKeyLeft, gdi::Point_t((from.x + to.x) / 2, (from.y + to.y) / 2));
    map.HandleMouseMove(map::kMouseKeyLeft, to);
    map.HandleLButtonUp(0, to);
  }

  const tdb::Product_t* product = nullptr;
  vdb::RoutePreferences_t preferences;
  CacheListener_t cache;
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
  EXPECT_EQ(names, (std::vector<std::wstring>{L"Main Street", L"Lake"}));
  EXPECT_EQ(chosen, wxString(product->GetName()));
  EXPECT_FALSE(dialog->IsModified());
}

TEST_F(AvoidancesDialog, PlusAndEqualsZoomInMinusZoomsOutAndDeleteNeedsASelection) {
  Run([&](Dialog_t& d) {
    auto& map = d.GetMapWindow();
    map.SetZoomLevel(10);
    const unsigned start = map.GetZoomLevel();
    EXPECT_TRUE(d.PreTranslateKey(Key('=', '+')));
    const unsigned afterPlus = map.GetZoomLevel();
    EXPECT_NE(afterPlus, start);
    EXPECT_TRUE(d.PreTranslateKey(Key('=', '=')));
    const unsigned afterEquals = map.GetZoomLevel();
    EXPECT_NE(afterEquals, afterPlus);
    EXPECT_TRUE(d.PreTranslateKey(Key('-', '-')));
    EXPECT_EQ(map.GetZoomLevel(), afterPlus);
    EXPECT_TRUE(d.PreTranslateKey(Key(WXK_DELETE, WXK_NONE)));
    EXPECT_EQ(d.GetDatabase().GetAreaAvoidances().size(), 1u);
    EXPECT_EQ(d.GetDatabase().GetRoutes().size(), 1u);
    d.GetSelection().SelectAreaAvoidance(L"Lake", art::kSelectionFromMap);
    EXPECT_TRUE(d.PreTranslateKey(Key(WXK_DELETE, WXK_NONE)));
    EXPECT_TRUE(d.GetDatabase().GetAreaAvoidances().empty());
    EXPECT_EQ(d.GetDatabase().GetRoutes().size(), 1u);
  });
  EXPECT_TRUE(dialog->IsModified());
}

TEST_F(AvoidancesDialog, EscapeWithTheAvoidersFirstPointCancelsTheToolAndASecondEscapeCloses) {
  bool openAfterFirst = false, pointerAfterFirst = false, avoiderBefore = false;
  vdwx::WhenModalDialogShows([&](wxDialog&) {
    auto& map = dialog->GetMapWindow();
    EXPECT_TRUE(dialog->RunCommand(Dialog_t::kAddRoadCommand));
    const gdi::Point_t p = PointOf(InsideFirstMap(0));
    map.HandleMouseMove(0, p);
    map.HandleLButtonDown(map::kMouseKeyLeft, p);
    map.HandleLButtonUp(0, p);
    avoiderBefore = map.IsAvoiderCurrent();
    wxKeyEvent escape = Key(WXK_ESCAPE, WXK_ESCAPE);
    escape.SetEventObject(dialog.get());
    dialog->GetEventHandler()->ProcessEvent(escape);
    openAfterFirst = dialog->IsModal();
    pointerAfterFirst = map.IsPointerCurrent();
    wxKeyEvent second = Key(WXK_ESCAPE, WXK_ESCAPE);
    second.SetEventObject(dialog.get());
    dialog->GetEventHandler()->ProcessEvent(second);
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
    EXPECT_FALSE(d.GetSelection().GetRoad().IsSet());
  });
}

TEST_F(AvoidancesDialog, ADrawnAreaStaysInTheCopyAcrossRunsAndReachesTheStoreOnlyWhenSavedWhichResetsTheMainMapsCache) {
  Run([&](Dialog_t& d) {
    d.RunCommand(Dialog_t::kAddAreaCommand);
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
  EXPECT_EQ(names.size(), 3u);
  EXPECT_EQ(cache.changes, 0);
  dialog->SaveAvoidances();
  EXPECT_EQ(preferences.GetAreaAvoidances().GetCount(), 2u);
  EXPECT_EQ(preferences.GetAvoidances().GetCount(), 1u);
  EXPECT_EQ(cache.changes, 1);
  EXPECT_FALSE(dialog->IsModified());
}

}  // namespace
