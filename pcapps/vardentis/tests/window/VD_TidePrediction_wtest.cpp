// The program over the dense product's marine chart: a real right click on a
// tide station finds it through the map's own nearest search, names it in the
// menu and offers Predict Tides..., which opens the Tide Prediction dialog
// with the station's name and the calculator's highs and lows of the day; a
// larger dialog predicts again for the graph's new width, and Close ends it.

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>
#include <wx/radiobut.h>
#include <wx/datectrl.h>
#include <wx/checkbox.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <cwchar>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "AFX_WindowHarness.h"
#include "VD_FrameTest.h"
#include "support/RealInput.h"
#include "VD_MapViewTest.h"
#include "VD_TideStationTest.h"
#include "mapview/VD_MapWindow.h"
#include "cel/CEL_Calendar.h"
#include "celw/CELW_TideDialog.h"
#include "celw/CELW_TideGraphCtrl.h"
#include "mapkit/MapKitDenseChart.h"
#include "map/features/MAP_NearestFeatureResults.h"
#include "map/features/MAP_NearestMapSearch.h"
#include "map/features/MAP_PropertyRecords.h"
#include "mapw/MAP_MenuPresenter.h"
#include "mat/MAT_Units.h"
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

// Feet and feet per hour at local seconds (the station's clock) with the
// tables of `year`: its phases count from 1 January 00:00 of that year, with
// that year's arguments at 00:00 UTC of its 1 January and node factors of
// its middle.
void TestSum(double local, int year, double* feet, double* rate) {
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

// Feet at a Unix time, and feet per hour. 1 January belongs to the year
// before: the tables change at 00:00 on 2 January of the station's clock,
// and within half an hour either side of that the two years' sums are
// blended, the new year's weight rising smoothly from 0 to 1 (E of
// z = 2 (x - S), x and S in hours: z (z^2 (3 z^2 - 10) + 15) / 16 + 1/2).
// Without the blend the sum jumps at the change, and a turn just before it
// on the old year's curve is one the blended curve holds a few minutes
// later or earlier.
void TestHeight(double t, double* feet, double* rate) {
  const double local = t + kStationZoneHours * 3600.0;
  const int calendarYear = glo::Time_t::FromSeconds(static_cast<std::int64_t>(local)).GetFields(glo::TimeSpan_t(0.0)).tm_year + 1900;
  const double change = glo::Time_t(calendarYear, 1, 2, 0, 0, 0).GetSeconds();
  const double z = (local - change) / 1800.0;
  if (z <= -1 || z >= 1) {
    TestSum(local, local < change ? calendarYear - 1 : calendarYear, feet, rate);
    return;
  }
  double oldFeet = 0, oldRate = 0, newFeet = 0, newRate = 0;
  TestSum(local, calendarYear - 1, &oldFeet, &oldRate);
  TestSum(local, calendarYear, &newFeet, &newRate);
  const double r = z * z;
  const double weight = z * (r * (3 * r - 10) + 15) / 16 + 0.5;
  // dE/dz, and dz/dx = 2 an hour.
  const double weightRate = 15 * (1 - r) * (1 - r) / 16 * 2;
  *feet = oldFeet + weight * (newFeet - oldFeet);
  *rate = oldRate + weight * (newRate - oldRate) + weightRate * (newFeet - oldFeet);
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

  // The program on the chart's station 0, its view complete.
  vd::MainFrame_t& StartOnTheStation() {
    vdapptest::ShowMarineChartAtTideStation();
    vd::MainFrame_t& frame = Start();
    vd::MapWindow_t& window = frame.GetMapWindow();
    EXPECT_EQ(window.GetProductSelection().GetId(), mapkit::kDenseMarineProductKey);
    vdapptest::PaintCounter_t counting(window);
    EXPECT_TRUE(vdapptest::WaitForCompleteView(window, counting, -1));
    return frame;
  }

  // Predict Tides... from a real right click on the chart's station 0 and
  // `action` on the dialog once it shows (it closes the dialog); the menus
  // the presenter saw.
  std::shared_ptr<TidePresenter_t> PredictTidesAtTheStation(vd::MainFrame_t& frame,
                                                            const std::function<void(cel::TideDialog_t&)>& action) {
    const geo::Position_t station = vdapptest::KitTideStation();
    vd::MapWindow_t& window = frame.GetMapWindow();
    auto presenter = std::make_shared<TidePresenter_t>();
    window.SetMenuPresenter(presenter);
    bool shown = false;
    vdwx::WhenModalDialogShows([&](wxDialog& d) {
      auto* dialog = dynamic_cast<cel::TideDialog_t*>(&d);
      if (dialog == nullptr) {
        vdwx::ClickButton(d, win::kIdOk);
        return;
      }
      shown = true;
      action(*dialog);
      vdwx::ClickButton(d, win::kIdOk);
    });
    // A real right click on the station: the pointer there once the server
    // has it there, the click once the toolkit has taken it, and the dialog
    // once it has shown.
    frame.Raise();
    const gdi::Point_t at = window.GetProjector().MapToScreen(station);
    window.SetTool(&window.GetHandTool());
    EXPECT_GE(window.FindFeaturesAt(at, false).size(), 1u) << "the station under the pointer, found by the map's own search";
    vdtest::RealInput_t input;
    EXPECT_TRUE(input.IsReady());
    input.Click(window, wxPoint(int(std::lround(at.x)), int(std::lround(at.y))), 3);
    vdtest::PumpUntil([&] { return shown; }, 3000);
    vdwx::WhenModalDialogShows({});
    EXPECT_TRUE(shown) << "the Tide Prediction dialog";
    window.SetMenuPresenter(nullptr);
    return presenter;
  }
};

// A row of the list: its date and time as shown, "High" or "Low", the
// height text.
struct Row_t {
  std::wstring time, type, height;
};

std::vector<Row_t> TideRows(cel::TideDialog_t& dialog) {
  std::vector<Row_t> rows;
  afx::ListCtrl_t<int>& list = dialog.GetList();
  for (int i = 0; i < list.GetItemCount(); ++i)
    rows.push_back({list.GetItemText(i, 0), list.GetItemText(i, 2), list.GetItemText(i, 1)});
  return rows;
}

std::string Narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }

// Types a date or a time into a field of the dialog as a user does: a click
// in it, everything selected, the text and the key that ends it.
void TypeInto(vdtest::RealInput_t& input, wxWindow& field, const std::string& text, unsigned long end) {
  input.Click(field, wxPoint(12, field.GetSize().GetHeight() / 2));
  input.PostChord(vdtest::RealInput_t::kControlKey, 'a');
  input.PostText(text);
  input.PostStroke(end);
}

// The kit's marine chart at its station 0, opened through the factory as the
// program opens it, and the station's point id on it (-1: not there).
std::int32_t OpenStationChart(mpl::MapFactory_t& factory, mpl::Map_t& chart) {
  const geo::Position_t station = vdapptest::KitTideStation();
  factory.SetProduct(mapkit::kDenseMarineProductKey);
  factory.OpenBaseMap(station, 20, L"");
  factory.OpenMapAt(chart, station, L"", 24);
  for (const mpl::Point_t& p : chart.FindPoints(mpl::Criteria_t{}))
    if (p.type == 29 && p.position == station) return static_cast<std::int32_t>(p.id);
  return -1;
}

TEST_F(TidePrediction, PredictTidesFromTheMapsContextMenuOpensTheDialog) {
  vd::MainFrame_t& frame = StartOnTheStation();

  // The station as the map holds it, and the calculator's day for it.
  mpl::MapFactory_t factory = mpl::MapFactory_t::CreatePrivate();
  mpl::Map_t chart;
  const std::int32_t stationId = OpenStationChart(factory, chart);
  ASSERT_EQ(chart.GetMapId(), mapkit::kDenseMarineId);
  ASSERT_NE(stationId, -1);

  int samplesBefore = 0, samplesAfter = 0;
  std::wstring title, name;
  std::vector<std::wstring> rowsSeen, rowsWanted;
  std::vector<double> metresSeen, metresWanted;
  // The list's times in the station's standard time, to hold them against
  // the test's own sum.
  const bool stationTimeBefore = cel::TideDialog_t::GetUseStationTime();
  cel::TideDialog_t::SetUseStationTime(true);
  std::vector<std::wstring> timesSeen;
  std::vector<TestEvent_t> expected;
  double dayFrom = 0, dayTo = 0;
  const auto presenter = PredictTidesAtTheStation(frame, [&](cel::TideDialog_t& d) {
    cel::TideDialog_t* dialog = &d;
    title = d.GetTitle().ToStdWstring();
    name = d.FindWindow(cel::kIdcTideTitle)->GetLabel().ToStdWstring();
    afx::ListCtrl_t<int>& list = dialog->GetList();
    // "High" or "Low" and the height in the list's own unit.
    for (int i = 0; i < list.GetItemCount(); ++i) {
      const std::wstring h = list.GetItemText(i, 1);
      const double value = std::wcstod(h.c_str(), nullptr);
      const bool feet = h.find(L"ft") != std::wstring::npos;
      rowsSeen.push_back(list.GetItemText(i, 2));
      metresSeen.push_back(feet ? value * 0.3048 : value);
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
      rowsWanted.push_back(e.highWater ? L"High" : L"Low");
      metresWanted.push_back(e.height);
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
  });

  ASSERT_FALSE(presenter->menus.empty());
  bool offered = false, named = false;
  for (const auto& menu : presenter->menus) {
    for (const std::wstring& text : menu) {
      offered = offered || text == L"Predict Tides...";
      named = named || text == L"Tide Station - \"" + name + L"\"";
    }
  }
  EXPECT_TRUE(offered) << "the context menu of the station";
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
  // Each height as the calculator's to the list's last digit (a hundredth
  // of a foot or a centimetre): rounded twice, to the list's digits and
  // then to tenths of a metre, 1.85 m had read as 1.9 beside the
  // calculator's 1.8.
  ASSERT_EQ(metresSeen.size(), metresWanted.size());
  for (std::size_t i = 0; i < metresSeen.size(); ++i)
    EXPECT_NEAR(metresSeen[i], metresWanted[i], 0.0051) << "row " << i;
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
    const bool listed = row < timesSeen.size() && rowsSeen[row] == kind && listedAt(e, timesSeen[row]);
    const std::wstring want =
        cel::FormatDateTime(true, glo::Time_t::FromSeconds(static_cast<std::int64_t>(e.time)),
                            glo::TimeSpan_t(kStationZoneHours * 3600.0), false);
    if (!listed) {
      const bool atAnEnd = std::abs(e.time - dayFrom) < kTurnWithin || std::abs(e.time - dayTo) < kTurnWithin;
      EXPECT_TRUE(atAnEnd) << "the " << std::string(kind.begin(), kind.end()) << " of the test's sum at "
                           << std::string(want.begin(), want.end()) << " is not listed (row " << row << " of "
                           << timesSeen.size() << ", the day from " << dayFrom << "; that row reads "
                           << (row < timesSeen.size() ? Narrow(timesSeen[row] + L" " + rowsSeen[row]) : "nothing")
                           << ")";
      continue;
    }
    EXPECT_NEAR(metresSeen[row], e.metres, 0.05) << row;
    ++row;
  }
  EXPECT_EQ(row, timesSeen.size()) << "rows at no turn of the test's sum, the day from " << dayFrom;
  EXPECT_GT(samplesAfter, samplesBefore) << "the wider graph predicts more samples an hour";
  Stop();
}

// The station's calculator across the change of its year's tables (00:00 on
// 2 January of its clock), whatever day a run falls on: for five changes,
// days from random minutes (fixed seed) that hold the change, every turn of the test's blended sum is an event of the
// calculator at its time within three minutes, and every event is a turn.
TEST_F(TidePrediction, TurnsAcrossTheChangeOfTheYearsTablesAreTheBlendedSums) {
  mpl::MapFactory_t factory = mpl::MapFactory_t::CreatePrivate();
  mpl::Map_t chart;
  const std::int32_t stationId = OpenStationChart(factory, chart);
  ASSERT_NE(stationId, -1);
  const auto calculator = mpl::CreateTideStation(chart, static_cast<std::uint32_t>(stationId), L"station");
  const glo::TimeSpan_t zone(kStationZoneHours * 3600.0);
  std::mt19937 random(243);
  int turnsNearTheChange = 0;
  for (int year = 2026; year <= 2030; ++year) {
    const double change = glo::Time_t(year, 1, 2, 0, 0, 0, zone).GetSeconds();
    for (int start = 0; start < 4; ++start) {
      const double from = change - static_cast<double>(30 + random() % (23 * 60)) * 60.0;
      SCOPED_TRACE(testing::Message() << "from " << from << ", the change at " << change);
      mpl::TideEvents_t events;
      mpl::TideSamples_t samples;
      calculator->PredictTides(glo::Time_t::FromSeconds(static_cast<std::int64_t>(from)), 1, 1, events, samples);
      std::size_t next = 0;
      for (const TestEvent_t& e : TestEvents(from - 3600.0, from + 86400.0 + 3600.0)) {
        if (e.time < from + kTurnWithin || e.time >= from + 86400.0 - kTurnWithin) continue;
        if (std::abs(e.time - change) < 3600.0) ++turnsNearTheChange;
        bool found = false;
        for (; next < events.size() && !found; ++next) {
          const double at = events[next].time.GetTime().GetSeconds();
          found = events[next].highWater == e.high && std::abs(at - e.time) <= kTurnWithin;
          EXPECT_TRUE(found || at < e.time) << "an event at " << at << " at no turn of the sum";
        }
        EXPECT_TRUE(found) << (e.high ? "high" : "low") << " of the test's sum at " << e.time;
      }
    }
  }
  // The sweep met turns within the blend's hour, where the tables meet.
  EXPECT_GT(turnsNearTheChange, 0);
}

// The station on 24 April 2027 in its own standard time, chosen by real
// clicks and keys in the dialog: the low of 00:01 (1.00 ft) is the day's
// first row, between the high of 23 April's evening (5.28 ft) and the
// morning's (7.46 ft), and the week from 23 April goes high, low, high
// through it. The low had been listed by neither day: the 24th's search
// placed it on its own midnight and the 23rd's after its end. Every turn
// of the test's own sum inside the period is listed once, in order.
TEST_F(TidePrediction, TheLowOneMinuteAfterMidnightOn24April2027IsListed) {
  const mat::DepthUnits_t units = mat::GetUnitSettings().GetDepthUnits();
  mat::GetUnitSettings().SetDepthUnits(mat::kFeetDepth);
  const bool stationTimeBefore = cel::TideDialog_t::GetUseStationTime();
  cel::TideDialog_t::SetUseStationTime(false);
  const glo::TimeSpan_t zone(kStationZoneHours * 3600.0);
  const glo::Time_t day24(2027, 4, 24, 0, 0, 0, zone), day23(2027, 4, 23, 0, 0, 0, zone);
  std::vector<Row_t> day, week;
  glo::Time_t dayStart, weekStart;
  PredictTidesAtTheStation(StartOnTheStation(), [&](cel::TideDialog_t& d) {
    vdtest::RealInput_t input;
    auto& station = vdwx::FindControl<wxCheckBox>(d, cel::kIdcTideStationTime);
    input.Click(station, wxPoint(8, station.GetSize().GetHeight() / 2));
    EXPECT_TRUE(vdtest::PumpUntil([&] { return cel::TideDialog_t::GetUseStationTime(); })) << "the station's time";
    auto& date = vdwx::FindControl<wxDatePickerCtrl>(d, cel::kIdcTideDate);
    auto& time = vdwx::FindControl<wxTextCtrl>(d, cel::kIdcTideTime);
    constexpr unsigned long kTab = 0xFF09, kReturn = 0xFF0D;
    // The month without its leading zero, as a user types it.
    TypeInto(input, date, "4/24/27", kTab);
    TypeInto(input, time, "12:00:00 AM", kReturn);
    EXPECT_TRUE(vdtest::PumpUntil([&] { return !cel::TimesDiffer(d.GetStart(), day24); }))
        << "the start typed, read on the station's clock: " << d.GetStart().GetSeconds();
    dayStart = d.GetStart();
    day = TideRows(d);
    TypeInto(input, date, "4/23/27", kTab);
    auto& weekView = vdwx::FindControl<wxRadioButton>(d, cel::kIdcTideWeek);
    input.Click(weekView, wxPoint(8, weekView.GetSize().GetHeight() / 2));
    EXPECT_TRUE(vdtest::PumpUntil([&] { return d.GetDays() == 7 && !cel::TimesDiffer(d.GetStart(), day23); }))
        << "the week from 23 April";
    weekStart = d.GetStart();
    week = TideRows(d);
  });
  cel::TideDialog_t::SetUseStationTime(stationTimeBefore);
  mat::GetUnitSettings().SetDepthUnits(units);

  // A row at a turn of the test's sum: its kind, its time within three
  // minutes.
  const auto at = [&](const Row_t& row, const TestEvent_t& e) {
    if (row.type != (e.high ? L"High" : L"Low")) return false;
    for (int sec = -180; sec <= 180; ++sec) {
      if (cel::FormatDateTime(true, glo::Time_t::FromSeconds(std::int64_t(e.time) + sec), zone, false) == row.time)
        return true;
    }
    return false;
  };
  const double midnight = day24.GetSeconds();
  const std::vector<TestEvent_t> around = TestEvents(midnight - 3600.0, midnight + 3600.0);
  ASSERT_EQ(around.size(), 1u) << "one turn of the test's sum within an hour of midnight";
  ASSERT_FALSE(around[0].high);
  EXPECT_NEAR(around[0].time, midnight + 60.0, 60.0) << "the sum's low a minute or two after midnight";
  ASSERT_FALSE(day.empty());
  EXPECT_TRUE(at(day[0], around[0])) << "the day's first row: " << Narrow(day[0].time) << " " << Narrow(day[0].type);
  EXPECT_EQ(day[0].height, L"1.00 ft");
  ASSERT_GE(day.size(), 2u);
  EXPECT_EQ(day[1].type, L"High");
  EXPECT_EQ(day[1].height, L"7.46 ft");
  bool through = false;
  for (std::size_t i = 0; i + 2 < week.size(); ++i) {
    through = through || (week[i].height == L"5.28 ft" && week[i + 1].time == day[0].time &&
                          week[i + 2].height == L"7.46 ft");
  }
  EXPECT_TRUE(through) << "the week goes from the high of 5.28 ft through the low of 00:01 to the high of 7.46 ft";
  for (std::size_t i = 1; i < week.size(); ++i) {
    EXPECT_NE(week[i].type, week[i - 1].type) << "row " << i << " at " << Narrow(week[i].time);
  }
  // Each turn of the test's sum in the period is a row, in order, at its
  // time within three minutes.
  const auto check = [&](const std::vector<Row_t>& rows, const glo::Time_t& from, int days) {
    const double a = from.GetSeconds(), b = a + days * 86400.0;
    std::size_t row = 0;
    for (const TestEvent_t& e : TestEvents(a - 3600.0, b + 3600.0)) {
      if (e.time < a + kTurnWithin || e.time >= b - kTurnWithin) continue;
      bool listed = false;
      for (; row < rows.size() && !listed; ++row) listed = at(rows[row], e);
      EXPECT_TRUE(listed) << (e.high ? "high" : "low") << " of the test's sum at "
                          << Narrow(cel::FormatDateTime(true, glo::Time_t::FromSeconds(std::int64_t(e.time)), zone, false));
    }
  };
  check(day, dayStart, 1);
  check(week, weekStart, 7);
  Stop();
}

}  // namespace
