// The program over the dense product's marine chart: the map's context menu
// on a tide station offers Predict Tides..., which opens the Tide Prediction
// dialog with the day's highs and lows; a larger dialog predicts again for
// the graph's new width, and Close ends it.

#include <gtest/gtest.h>
#include <wx/dialog.h>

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

// The map's feature ranking is not built yet (the window's own query finds
// nothing): this one answers the chart's station point at the position
// clicked, as that library will.
class StationQuery_t : public map::NearestFeatureQueryIntf_t {
 public:
  explicit StationQuery_t(const geo::Position_t& station) : m_station(station) {}
  void FindNearest(const map::NearestMapQuery_t& maps, const mpl::FeatureTypeFilter_t&,
                   map::NearestFeatureResults_t& results) override {
    for (const map::NearestMapEntry_t& entry : maps.entries) {
      mpl::Map_t chart = entry.map;
      if (chart.GetMapId() != mapkit::kDenseMarineId) continue;
      for (const mpl::Point_t& p : chart.FindPoints(mpl::Criteria_t{}))
        if (p.type == 29 && p.position == m_station) {
          map::NearestFeatureResult_t result;
          result.type = p.type;
          result.subtype = p.subtype;
          result.label = L"North Harbour";
          result.position = p.position;
          result.map = entry.map;
          result.point = map::MakePropertyPoint(p);
          results.Add(map::NearestFeatureResults_t::kTideStations, result);
          return;
        }
    }
  }

 private:
  geo::Position_t m_station;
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
  window.SetNearestFeatureQuery(std::make_shared<StationQuery_t>(station));

  bool shown = false;
  int rows = 0, highs = 0, lows = 0, samplesBefore = 0, samplesAfter = 0;
  std::wstring title, name;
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
    rows = list.GetItemCount();
    for (int i = 0; i < rows; ++i) {
      highs += list.GetItemText(i, 2) == L"High";
      lows += list.GetItemText(i, 2) == L"Low";
    }
    samplesBefore = dialog->GetGraphCtrl().GetGraph().GetStats().GetSamplesPerHour();
    const wxSize size = d.GetSize();
    d.SetSize(size.GetWidth() + 400, size.GetHeight() + 100);
    samplesAfter = dialog->GetGraphCtrl().GetGraph().GetStats().GetSamplesPerHour();
    vdwx::ClickButton(d, win::kIdOk);
  });
  const gdi::Point_t at = window.GetProjector().MapToScreen(station);
  window.SetTool(&window.GetHandTool());
  ASSERT_EQ(window.FindFeaturesAt(at, false).size(), 1u) << "the station under the pointer";
  window.HandleRButtonUp(0, at);

  ASSERT_FALSE(presenter->menus.empty());
  bool offered = false;
  for (const auto& menu : presenter->menus)
    for (const std::wstring& text : menu) offered = offered || text == L"Predict Tides...";
  EXPECT_TRUE(offered) << "the context menu of the station";
  ASSERT_TRUE(shown) << "the Tide Prediction dialog";
  EXPECT_EQ(title, L"Tide Prediction");
  EXPECT_EQ(name, L"North Harbour");
  EXPECT_GE(rows, 3);
  EXPECT_EQ(highs + lows, rows);
  EXPECT_GT(highs, 0);
  EXPECT_GT(lows, 0);
  EXPECT_GT(samplesAfter, samplesBefore) << "the wider graph predicts more samples an hour";
  window.SetMenuPresenter(nullptr);
  window.SetNearestFeatureQuery(std::make_shared<map::MapNearestFeatureQuery_t>());
  counting.reset();
  Stop();
}

}  // namespace
