#pragma once
// The kit's marine chart over its first tide station, and the Tide
// Prediction dialog opened from it as a user opens it: a real right click on
// the station, then Predict Tides... of its context menu.

#include <cmath>
#include <memory>
#include <string>

#include "VD_FrameTest.h"
#include "frame/VD_MainFrame.h"
#include "mapkit/MapKitDenseChart.h"
#include "mapview/VD_MapWindow.h"
#include "mapw/MAP_MenuPresenter.h"
#include "support/RealInput.h"
#include "tdb/TDB_Registry.h"

namespace vdapptest {

// Station 0 of the kit's stations.
inline geo::Position_t KitTideStation() {
  const mapkit::DenseMarineRecords& r = mapkit::DenseChartProduct().records;
  return geo::Position_t(r.stationLat[0], r.stationLon[0]);
}

// The program's next start shows the kit's marine chart over the station.
inline void ShowMarineChartAtTideStation() {
  mapkit::UseDenseChartStore();
  tdb::Registry_t::Instance().SetMRUProduct(mapkit::kDenseMarineProductKey);
  tdb::Registry_t::Instance().SaveView(mapkit::kDenseMarineProductKey, KitTideStation(), 64.0, 0.0);
}

// Chooses the tide station of the map's context menu, then Predict Tides...
// of the station's.
class PredictTides_t : public map::MenuPresenterIntf_t {
 public:
  int Track(const map::PopupMenu_t& menu, wxWindow&, const gdi::Point_t&) override {
    int station = 0;
    for (const map::PopupMenu_t::Item_t& item : menu.GetItems()) {
      if (item.text == L"Predict Tides...") return item.command;
      if (item.text.find(L"Tide Station") != std::wstring::npos && station == 0) station = item.command;
    }
    return station;
  }
};

// A real right click on the station once the map is drawn, as the user
// asks for its tides; the dialog opens from it.
inline void RightClickTideStation(vd::MainFrame_t& frame, vdtest::RealInput_t& input) {
  vd::MapWindow_t& window = frame.GetMapWindow();
  window.SetMenuPresenter(std::make_shared<PredictTides_t>());
  window.SetTool(&window.GetHandTool());
  frame.Raise();
  SettleFrame();
  vdtest::PumpUntil([&] { return window.GetDisplay().IsComplete(); }, 5000);
  const gdi::Point_t at = window.GetProjector().MapToScreen(KitTideStation());
  input.Click(window, wxPoint(int(std::lround(at.x)), int(std::lround(at.y))), 3);
}

}  // namespace vdapptest
