// The program over the dense product's marine chart: a real right click on a
// tide station finds it through the map's own nearest search, names it in the
// menu and offers Predict Tides..., which opens the Tide Prediction dialog
// with the station's name and the calculator's highs and lows of the day; a
// larger dialog predicts again for the graph's new width, and Close ends it.

#include <gtest/gtest.h>
#include <wx/dialog.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "AFX_WindowHarness.h"
#include "VD_FrameTest.h"
#include "support/RealInput.h"
#include "VD_MapViewTest.h"
#include "mapview/VD_MapWindow.h"
#include "cel/CEL_Calendar.h"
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

// Station 0 of mapkit's example stations (a harmonic reference station on
// the meridian 5 h west, heights in feet): its constants, and its height
// summed here from the standard astronomical arguments and node factors
// (Schureman's V and the usual polynomial f and u in the Moon's node),
// apart from the library's tables.
constexpr double kStationZoneHours = -5;
constexpr double kStationMeanFeet = 3.00;
struct TestConstituent_t {
  double amplitudeFeet, phaseDeg, speedDegPerHour;
  int kind;  // 0 M2, 1 S2, 2 N2, 3 K1, 4 O1
};
constexpr TestConstituent_t kStation[] = {{3.00, 120.0, 28.9841042, 0}, {0.60, 150.0, 30.0, 1},
                                          {0.70, 90.0, 28.4397295, 2},  {1.00, 200.0, 15.0410686, 3},
                                          {0.80, 180.0, 13.9430356, 4}};

// V + u (degrees) at an instant and f at another, both Unix seconds.
void Argument(int kind, double vAt, double nodeAt, double* vu, double* f) {
  const auto centuries = [](double t) { return (t - 946728000.0) / 86400.0 / 36525.0; };
  const double c = centuries(vAt);
  const double s = 218.3165 + 481267.8813 * c;  // the Moon's mean longitude
  const double h = 280.4661 + 36000.7698 * c;   // the Sun's
  const double p = 83.3535 + 4069.0137 * c;     // the lunar perigee's
  const double n = (125.0445 - 1934.1363 * centuries(nodeAt)) * 0.017453292519943295;  // the node
  // Schureman's V with the mean Sun's hour angle T = 180 degrees at 00:00 UTC:
  // M2 2T - 2s + 2h, N2 2T - 3s + 2h + p, K1 T + h - 90, O1 T - 2s + h + 90.
  switch (kind) {
    case 0:
      *vu = 2 * h - 2 * s - 2.14 * std::sin(n);
      *f = 1.0004 - 0.0373 * std::cos(n) + 0.0002 * std::cos(2 * n);
      return;
    case 1:
      *vu = 0;
      *f = 1;
      return;
    case 2:
      *vu = 2 * h - 3 * s + p - 2.14 * std::sin(n);
      *f = 1.0004 - 0.0373 * std::cos(n) + 0.0002 * std::cos(2 * n);
      return;
    case 3:
      *vu = h + 90 - 8.86 * std::sin(n) + 0.68 * std::sin(2 * n) - 0.07 * std::sin(3 * n);
      *f = 1.0060 + 0.1150 * std::cos(n) - 0.0088 * std::cos(2 * n) + 0.0006 * std::cos(3 * n);
      return;
    default:
      *vu = h - 2 * s - 90 + 10.80 * std::sin(n) - 1.34 * std::sin(2 * n) + 0.19 * std::sin(3 * n);
      *f = 1.0089 + 0.1871 * std::cos(n) - 0.0147 * std::cos(2 * n) + 0.0014 * std::cos(3 * n);
  }
}

// Feet at a Unix time, and feet per hour. The phases count on the station's
// clock from 1 January 00:00 of the year of its tables (1 January itself
// belongs to the year before), with that year's arguments at 00:00 UTC of
// its 1 January and node factors of its middle.
void TestHeight(double t, double* feet, double* rate) {
  const double local = t + kStationZoneHours * 3600.0;
  std::tm fields = glo::Time_t::FromSeconds(static_cast<std::int64_t>(local) - 86400).GetFields(glo::TimeSpan_t(0.0));
  const int year = fields.tm_year + 1900;
  const double jan1 = glo::Time_t(year, 1, 1, 0, 0, 0).GetSeconds();
  const double hours = (local - jan1) / 3600.0;
  *feet = kStationMeanFeet;
  *rate = 0;
  for (const TestConstituent_t& k : kStation) {
    double vu = 0, f = 0;
    Argument(k.kind, jan1, glo::Time_t(year, 7, 2, 0, 0, 0).GetSeconds(), &vu, &f);
    const double arg = (vu + k.speedDegPerHour * hours - k.phaseDeg) * 0.017453292519943295;
    *feet += f * k.amplitudeFeet * std::cos(arg);
    *rate -= f * k.amplitudeFeet * k.speedDegPerHour * 0.017453292519943295 * std::sin(arg);
  }
}

// The list's times and the test's sum's agree to three minutes.
constexpr double kTurnWithin = 180.0;

struct TestEvent_t {
  bool high;
  double time;  // Unix seconds
  double metres;
};

// The turns of the test's sum: sign changes of its rate on a six-minute
// grid, halved down to a second.
std::vector<TestEvent_t> TestEvents(double from, double to) {
  std::vector<TestEvent_t> out;
  double h = 0, ra = 0, rb = 0;
  TestHeight(from, &h, &ra);
  for (double b = from + 360; b <= to; b += 360) {
    TestHeight(b, &h, &rb);
    if ((ra > 0) != (rb > 0)) {
      double lo = b - 360, hi = b;
      while (hi - lo > 1) {
        const double mid = (lo + hi) / 2;
        double r = 0;
        TestHeight(mid, &h, &r);
        ((r > 0) == (ra > 0) ? lo : hi) = mid;
      }
      double r = 0;
      TestHeight(lo, &h, &r);
      out.push_back({ra > 0, lo, h * 0.3048});
    }
    ra = rb;
  }
  return out;
}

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
  // The list's times in the station's standard time, to hold them against
  // the test's own sum.
  const bool stationTimeBefore = cel::TideDialog_t::GetUseStationTime();
  cel::TideDialog_t::SetUseStationTime(true);
  std::vector<std::wstring> timesSeen;
  std::vector<TestEvent_t> expected;
  double dayFrom = 0, dayTo = 0;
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
      timesSeen.push_back(list.GetItemText(i, 0));
    }
    dayFrom = dialog->GetStart().GetSeconds();
    dayTo = dayFrom + dialog->GetDays() * 86400.0;
    for (const TestEvent_t& e : TestEvents(dayFrom - 86400.0, dayTo + 86400.0)) {
      if (e.time >= dayFrom - kTurnWithin && e.time < dayTo + kTurnWithin) expected.push_back(e);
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
    const int graphWidth = dialog->GetGraphCtrl().GetSize().GetWidth();
    d.SetSize(size.GetWidth() + 400, size.GetHeight() + 100);
    // The graph follows the dialog's edge, and predicts anew, once the
    // dialog's layout has run at the new size.
    EXPECT_TRUE(vdtest::PumpUntil([&] { return dialog->GetGraphCtrl().GetSize().GetWidth() > graphWidth; }))
        << "the graph never followed the dialog's edge";
    samplesAfter = dialog->GetGraphCtrl().GetGraph().GetStats().GetSamplesPerHour();
    vdwx::ClickButton(d, win::kIdOk);
  });

  // A real right click on the station: the pointer there once the server
  // has it there, the click once the toolkit has taken it, and the dialog
  // once it has shown.
  frame.Raise();
  const gdi::Point_t at = window.GetProjector().MapToScreen(station);
  window.SetTool(&window.GetHandTool());
  const auto under = window.FindFeaturesAt(at, false);
  ASSERT_GE(under.size(), 1u) << "the station under the pointer, found by the map's own search";
  vdtest::RealInput_t input;
  ASSERT_TRUE(input.IsReady());
  input.Click(window, wxPoint(int(std::lround(at.x)), int(std::lround(at.y))), 3);
  vdtest::PumpUntil([&] { return shown; }, 3000);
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
  cel::TideDialog_t::SetUseStationTime(stationTimeBefore);
  // Each row at a turn of the test's own sum: its kind, its height to 5 cm
  // and its time as the list writes it, within three minutes (the search
  // halves its step to a minute, the arguments here are good to a fraction
  // of a degree).
  // A turn within that tolerance of the day's either end may fall on either
  // side of it in the list (the list starts at the dialog's opening, any
  // minute): it may be listed or not. Every other turn is listed, in order,
  // and no row lies at no turn.
  const auto listedAt = [&](const TestEvent_t& e, const std::wstring& seen) {
    for (int seconds = -180; seconds <= 180; ++seconds) {
      const glo::Time_t t = glo::Time_t::FromSeconds(static_cast<std::int64_t>(e.time) + seconds);
      if (cel::FormatDateTime(true, t, glo::TimeSpan_t(kStationZoneHours * 3600.0), false) == seen) return true;
    }
    return false;
  };
  std::size_t row = 0;
  for (const TestEvent_t& e : expected) {
    const std::wstring kind = e.high ? L"High" : L"Low";
    const bool listed = row < timesSeen.size() && rowsSeen[row].substr(0, kind.size() + 1) == kind + L" " &&
                        listedAt(e, timesSeen[row]);
    const std::wstring want =
        cel::FormatDateTime(true, glo::Time_t::FromSeconds(static_cast<std::int64_t>(e.time)),
                            glo::TimeSpan_t(kStationZoneHours * 3600.0), false);
    if (!listed) {
      const bool atAnEnd = std::abs(e.time - dayFrom) < kTurnWithin || std::abs(e.time - dayTo) < kTurnWithin;
      EXPECT_TRUE(atAnEnd) << "the " << std::string(kind.begin(), kind.end()) << " of the test's sum at "
                           << std::string(want.begin(), want.end()) << " is not listed (row " << row << " of "
                           << timesSeen.size() << ", the day from " << dayFrom << ")";
      continue;
    }
    const double shown = std::wcstod(rowsSeen[row].c_str() + kind.size() + 1, nullptr);
    EXPECT_NEAR(shown, e.metres, 0.1) << row << " (shown to a tenth)";
    ++row;
  }
  EXPECT_EQ(row, timesSeen.size()) << "rows at no turn of the test's sum, the day from " << dayFrom;
  EXPECT_GT(samplesAfter, samplesBefore) << "the wider graph predicts more samples an hour";
  window.SetMenuPresenter(nullptr);
  counting.reset();
  Stop();
}

}  // namespace
