// The program over the dense product's marine chart: a real right click on a
// tide station finds it through the map's own nearest search, names it in the
// menu and offers Predict Tides..., which opens the Tide Prediction dialog
// with the station's name and the calculator's highs and lows of the day; a
// larger dialog predicts again for the graph's new width, and Close ends it.

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/uiaction.h>

#include <cmath>
#include <cstdio>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "AFX_WindowHarness.h"
#include "VD_FrameTest.h"
#include "VD_MapViewTest.h"
#include "mapview/VD_MapWindow.h"
#include "celw/CELW_TideDialog.h"
#include "celw/CELW_TideGraphCtrl.h"
#include "mapkit/MapKitDenseChart.h"
#include "map/features/MAP_NearestFeatureResults.h"
#include "map/features/MAP_NearestMapSearch.h"
#include "map/features/MAP_PropertyRecords.h"
#include "mapw/MAP_MenuPresenter.h"
#include "mpl/MPL_MapFactory.h"
#include "mpl/MPL_TideStations.h"
#include "tdb/TDB_Registry.h"
#include "win/WIN_MessageBox.h"

namespace {

// Chooses the tide station and then Predict Tides...; keeps every menu.
class TidePresenter_t : public map::MenuPresenterIntf_t {
 public:
  int Track(const map::PopupMenu_t& menu, wxWindow&, const gdi::Point_t&) override {
    std::vector<std::wstring> texts;
    int tideStation = 0, predict = 0;
    for (const map::PopupMenu_t::Item_t& item : menu.GetItems()) {
      texts.push_back(item.text);
      if (item.text == L"Predict Tides...") predict = item.command;
      if (item.text.find(L"Tide Station") != std::wstring::npos && tideStation == 0) tideStation = item.command;
    }
    menus.push_back(texts);
    return predict != 0 ? predict : tideStation;
  }
  std::vector<std::vector<std::wstring>> menus;
};

class TidePrediction : public vdapptest::FrameTest_t {
 protected:
  void SetUp() override {
    FrameTest_t::SetUp();
    mapkit::UseDenseChartStore();
  }
};

TEST_F(TidePrediction, PredictTidesFromTheMapsContextMenuOpensTheDialog) {
  const mapkit::DenseMarineRecords& r = mapkit::DenseChartProduct().records;
  const geo::Position_t station(r.stationLat[0], r.stationLon[0]);
  tdb::Registry_t::Instance().SetMRUProduct(mapkit::kDenseMarineProductKey);
  tdb::Registry_t::Instance().SaveView(mapkit::kDenseMarineProductKey, station, 64.0, 0.0);
  vd::MainFrame_t& frame = Start();
  vd::MapWindow_t& window = frame.GetMapWindow();
  ASSERT_EQ(window.GetProductSelection().GetId(), mapkit::kDenseMarineProductKey);
  auto counting = std::make_unique<vdapptest::PaintCounter_t>(window);
  ASSERT_TRUE(vdapptest::WaitForCompleteView(window, *counting, -1));
  auto presenter = std::make_shared<TidePresenter_t>();
  window.SetMenuPresenter(presenter);

  // The station as the map holds it, and the calculator's day for it.
  mpl::MapFactory_t factory = mpl::MapFactory_t::CreatePrivate();
  factory.SetProduct(mapkit::kDenseMarineProductKey);
  factory.OpenBaseMap(station, 20, L"");
  mpl::Map_t chart;
  factory.OpenMapAt(chart, station, L"", 24);
  ASSERT_EQ(chart.GetMapId(), mapkit::kDenseMarineId);
  std::int32_t stationId = -1;
  for (const mpl::Point_t& p : chart.FindPoints(mpl::Criteria_t{}))
    if (p.type == 29 && p.position == station) stationId = static_cast<std::int32_t>(p.id);
  ASSERT_NE(stationId, -1);

  bool shown = false;
  int samplesBefore = 0, samplesAfter = 0;
  std::wstring title, name;
  std::vector<std::wstring> rowsSeen, rowsWanted;
  vdwx::WhenModalDialogShows([&](wxDialog& d) {
    auto* dialog = dynamic_cast<cel::TideDialog_t*>(&d);
    if (dialog == nullptr) {
      vdwx::ClickButton(d, win::kIdOk);
      return;
    }
    shown = true;
    title = d.GetTitle().ToStdWstring();
    name = d.FindWindow(cel::kIdcTideTitle)->GetLabel().ToStdWstring();
    afx::ListCtrl_t<int>& list = dialog->GetList();
    // "High" or "Low" and the height in the list's own unit.
    for (int i = 0; i < list.GetItemCount(); ++i) {
      const std::wstring h = list.GetItemText(i, 1);
      const double value = std::wcstod(h.c_str(), nullptr);
      const bool feet = h.find(L"ft") != std::wstring::npos;
      wchar_t metres[32];
      std::swprintf(metres, 32, L"%.1f", feet ? value * 0.3048 : value);
      rowsSeen.push_back(list.GetItemText(i, 2) + L" " + metres);
    }
    const auto calculator = mpl::CreateTideStation(chart, static_cast<std::uint32_t>(stationId), name);
    mpl::TideEvents_t events;
    mpl::TideSamples_t samples;
    calculator->PredictTides(dialog->GetStart(), dialog->GetDays(), 1, events, samples);
    for (const mpl::TideEvent_t& e : events) {
      wchar_t height[32];
      std::swprintf(height, 32, L"%.1f", e.height);
      rowsWanted.push_back(std::wstring(e.highWater ? L"High " : L"Low ") + height);
    }
    samplesBefore = dialog->GetGraphCtrl().GetGraph().GetStats().GetSamplesPerHour();
    const wxSize size = d.GetSize();
    d.SetSize(size.GetWidth() + 400, size.GetHeight() + 100);
    samplesAfter = dialog->GetGraphCtrl().GetGraph().GetStats().GetSamplesPerHour();
    vdwx::ClickButton(d, win::kIdOk);
  });

  // A real right click on the station.
  frame.Raise();
  vdapptest::SettleFrame();
  const gdi::Point_t at = window.GetProjector().MapToScreen(station);
  window.SetTool(&window.GetHandTool());
  const auto under = window.FindFeaturesAt(at, false);
  ASSERT_GE(under.size(), 1u) << "the station under the pointer, found by the map's own search";
  wxUIActionSimulator mouse;
  mouse.MouseMove(window.ClientToScreen(wxPoint(int(std::lround(at.x)), int(std::lround(at.y)))));
  vdapptest::SettleFrame();
  mouse.MouseClick(wxMOUSE_BTN_RIGHT);
  for (int i = 0; i < 600 && !shown; ++i) {
    wxTheApp->Yield(true);
    wxMilliSleep(5);
  }
  vdwx::WhenModalDialogShows({});

  ASSERT_FALSE(presenter->menus.empty());
  bool offered = false, named = false;
  for (const auto& menu : presenter->menus) {
    for (const std::wstring& text : menu) {
      offered = offered || text == L"Predict Tides...";
      named = named || text == L"Tide Station - \"" + name + L"\"";
    }
  }
  EXPECT_TRUE(offered) << "the context menu of the station";
  ASSERT_TRUE(shown) << "the Tide Prediction dialog";
  EXPECT_EQ(title, L"Tide Prediction");
  EXPECT_FALSE(name.empty()) << "the station's name from the map";
  std::wstring all;
  for (const auto& menu : presenter->menus)
    for (const std::wstring& text : menu) all += L"[" + text + L"]";
  EXPECT_TRUE(named) << "the menu names the station: " << std::string(all.begin(), all.end());
  // An unnamed feature reads as its type, never as an open quotation mark.
  EXPECT_EQ(all.find(L"- \"]"), std::wstring::npos) << std::string(all.begin(), all.end());
  EXPECT_FALSE(rowsSeen.empty());
  EXPECT_EQ(rowsSeen, rowsWanted) << "the day's highs and lows are the calculator's";
  EXPECT_GT(samplesAfter, samplesBefore) << "the wider graph predicts more samples an hour";
  window.SetMenuPresenter(nullptr);
  counting.reset();
  Stop();
}

}  // namespace
