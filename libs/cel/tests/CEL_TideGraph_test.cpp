// The tide graph's model drawn headless into a memory image: axes, bars,
// ticks, the moves through time and the readout.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "cel/CEL_Calendar.h"
#include "cel/CEL_TideGraph.h"
#include "gdi/GDI_DibSection.h"
#include "gdi/GDI_Layer.h"
#include "mat/MAT_UnitConverter.h"
#include "mat/MAT_Units.h"
#include "mpl/MPL_TideStations.h"
#include "win/WIN_Locale.h"
#include "win/WIN_RegSettings.h"

namespace {

// A station whose heights (metres) are a function of the hours since the
// start of the prediction; no events.
class CurveStation_t : public mpl::TideCurrentStationIntf_t {
 public:
  explicit CurveStation_t(std::function<double(double)> height) : m_height(std::move(height)) {}
  void PredictTides(const glo::Time_t& start, int days, int samplesPerHour, mpl::TideEvents_t&,
                    mpl::TideSamples_t& samples) const override {
    // Both ends of a day are sampled, so a midnight between two days comes twice: two days at one
    // an hour give 50 samples, with hour 24 as the last of the first day and the first of the
    // second.
    for (int day = 0; day < days; ++day)
      for (int i = 0; i <= 24 * samplesPerHour; ++i) {
        // The division is done in double to keep the part of an hour: at 13 an hour, sample 1 lies
        // 0.077 h or 277 s after the start.
        const double hours = day * 24 + i / double(samplesPerHour);
        glo::Time_t t = start;
        t += hours * 3600.0;
        // Appends without clearing, so earlier contents of the caller's vector stay. The 0.0
        // agrees with GetStandardTimeOffset.
        samples.push_back({mpl::StationTime_t(0.0, t), m_height(hours)});
      }
  }
  void PredictCurrents(const glo::Time_t&, int, int, mpl::CurrentSamples_t&, mpl::CurrentEvents_t&) const override {}
  double GetStandardTimeOffset() const override { return 0; }
  std::wstring GetName() const override { return L"Curve"; }
  const geo::Position_t& GetPosition() const override { return m_position; }
  const glo::Optional_t<std::uint32_t>& GetNotesLabel() const override { return m_notes; }
  bool IsTideStation() const override { return true; }
  bool IsCurrentStation() const override { return false; }
  mpl::Map_t& GetMap() const override { return m_map; }
  bool Differs(const mpl::TideCurrentStationIntf_t&) const override { return false; }

 private:
  std::function<double(double)> m_height;
  geo::Position_t m_position;
  glo::Optional_t<std::uint32_t> m_notes;
  // Mutable because GetMap is const yet hands out a reference that can be changed.
  mutable mpl::Map_t m_map;
};

// Stands in for the window around the graph: it records the messages and counts the period changes
// for the tests to check. Redraw does nothing, as the tests paint when they need an image.
class Host_t : public cel::TideGraphHostIntf_t {
 public:
  void ShowMessage(const std::wstring& text) override { messages.push_back(text); }
  void PeriodChanged() override { ++changes; }
  void Redraw() override {}
  std::vector<std::wstring> messages;
  int changes = 0;
};

// Runs each test at UTC and in metres, so expected times and heights don't depend on the user's
// settings. A test calls Show to give the graph its data, Paint to draw it, then Pixel or the
// graph's getters.
class TideGraph : public ::testing::Test {
 protected:
  void SetUp() override {
    // Read before the settings are changed below; TearDown writes these two values back.
    m_local = win::GetTimeSettings().UseLocalTime().Get();
    m_units = mat::GetUnitSettings().GetDepthUnits();
    win::GetTimeSettings().UseLocalTime().Set(false);
    win::GetTimeSettings().UserUtcOffset().Set(glo::TimeSpan_t(0.0));
    mat::GetUnitSettings().SetDepthUnits(mat::kMetresDepth);
  }
  void TearDown() override {
    win::GetTimeSettings().UseLocalTime().Set(m_local);
    mat::GetUnitSettings().SetDepthUnits(m_units);
  }
  // A graph of width x height showing the station from start.
  void Show(const CurveStation_t& station, int days, const glo::Time_t& start, int width = 400, int height = 300) {
    // The size goes in ahead of the data, as the sampling rate depends on the width of the plot.
    m_graph.SetClientSize(width, height);
    // The graph is handed the station's address, so the station has to be a named object that
    // lives while the test moves or draws the graph; a temporary would be gone after this call.
    m_graph.SetData(&station, start, kEarliest, kLatest, days, glo::TimeSpan_t(0.0), false);
  }
  gdi::Layer_t& Paint(int width = 400, int height = 300) {
    // A new layer for each paint, so nothing of an earlier drawing can satisfy a pixel check. It
    // replaces the previous one, whose reference from an earlier call then dangles.
    m_layer = std::make_unique<gdi::Layer_t>(gdi::Size_t(float(width), float(height)), 0);
    m_graph.Draw(m_layer->GetRenderer());
    // Drawing has to be flushed before the pixels are read.
    m_layer->GetRenderer().Flush();
    return *m_layer;
  }
  // Drops the alpha so that colours compare as 0xRRGGBB. Needs a Paint before it, as m_layer is
  // null until then.
  std::uint32_t Pixel(int x, int y) { return m_layer->GetDibSection().GetPixel(x, y) & 0xFFFFFFu; }

  const glo::Time_t kStart{2024, 5, 17, 0, 0, 0};
  const glo::Optional_t<glo::Time_t> kEarliest{glo::Time_t(2024, 1, 1, 0, 0, 0)};
  const glo::Optional_t<glo::Time_t> kLatest{glo::Time_t(2024, 12, 1, 0, 0, 0)};
  Host_t m_host;
  // Must stay declared after m_host, which it is constructed with: members are built in this order
  // and destroyed in reverse.
  cel::TideGraph_t m_graph{m_host};
  std::unique_ptr<gdi::Layer_t> m_layer;
  bool m_local = true;
  mat::DepthUnits_t m_units = mat::kFeetDepth;
};

TEST_F(TideGraph, HeightAxisAndBars) {
  // The curves stay on one side of zero: 0.5 to 2.5, -2.5 to -0.5 and 0.005 to 0.045. A step of
  // 0.0 means the grid step isn't checked for that case.
  const struct {
    const char* what;
    std::function<double(double)> height;
    bool topZero, bottomZero;
    double step;
  } cases[] = {
      {"all positive", [](double h) { return 1.5 + std::sin(h); }, false, true, 0.0},
      {"all negative", [](double h) { return -1.5 - std::sin(h); }, true, false, 0.0},
      {"between 0 and 0.05", [](double h) { return 0.025 + 0.02 * std::sin(h); }, false, true, 0.1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const CurveStation_t station(c.height);
    Show(station, 1, kStart);
    Paint();
    const cel::GraphRect_t plot = m_graph.GetPlotRect();
    EXPECT_EQ(plot, (cel::GraphRect_t{61, 31, 392, 241}));
    if (c.topZero) { EXPECT_EQ(m_graph.GetAxisTop(), 0.0); }
    if (c.bottomZero) {
      EXPECT_EQ(m_graph.GetAxisBottom(), 0.0);
      EXPECT_EQ(m_graph.GetZeroY(), plot.bottom) << "the bars stand on the bottom border";
    }
    if (c.step > 0) { EXPECT_DOUBLE_EQ(m_graph.GetGridStep(), c.step); }
    // One bar a sample, one sample a plot column (331 / 24 = 13 an hour).
    EXPECT_EQ(m_graph.GetStats().GetSamplesPerHour(), plot.Width() / 24);
    // One day at 13 an hour is 24 * 13 + 1 = 313 samples, which fit the plot's 331 columns.
    ASSERT_EQ(m_graph.GetBars().size(), m_graph.GetStats().GetSamples().size());
    for (const cel::GraphRect_t& bar : m_graph.GetBars()) {
      EXPECT_GE(bar.left, plot.left);
      EXPECT_LE(bar.right, plot.right);
      // A bar may run up or down from the zero line, so the check takes the smaller and larger
      // edge and doesn't rely on top being above bottom.
      EXPECT_GE(std::min(bar.top, bar.bottom), plot.top);
      EXPECT_LE(std::max(bar.top, bar.bottom), plot.bottom);
    }
  }
}

TEST_F(TideGraph, BarsAboveTheDatumAreBlueAndBelowItGreen) {
  // Up in the first half of the day, down in the second.
  const CurveStation_t station([](double h) { return h < 12 ? 1.0 : -1.0; });
  Show(station, 1, kStart);
  Paint();
  const cel::GraphRect_t plot = m_graph.GetPlotRect();
  const int zero = m_graph.GetZeroY();
  // A quarter of the width is about 06:00, where the height is 1, and three quarters about 18:00,
  // where it is -1. Ten pixels from the zero line is inside the bar at either place.
  EXPECT_EQ(Pixel(plot.left + plot.Width() / 4, zero - 10), 0x0000AAu);
  EXPECT_EQ(Pixel(plot.left + 3 * plot.Width() / 4, zero + 10), 0x007F00u);
  EXPECT_EQ(Pixel(plot.left + plot.Width() / 4, zero + 10), 0xFFFFFFu) << "nothing below a high bar";
}

TEST_F(TideGraph, FlatZeroHeightsAndNarrowPlotsStillHaveAnAxisAndSamples) {
  const CurveStation_t flat([](double) { return 0.0; });
  Show(flat, 1, kStart);
  Paint();
  EXPECT_GT(m_graph.GetAxisTop() - m_graph.GetAxisBottom(), 0.0);
  // Heights that are all 0 span nothing, and an axis of no height couldn't be scaled to pixels; it
  // is given exactly one grid step.
  EXPECT_DOUBLE_EQ(m_graph.GetAxisTop() - m_graph.GetAxisBottom(), m_graph.GetGridStep());
  // A plot of 20 columns for 168 hours: one sample an hour, not none.
  Show(flat, 7, kStart, 89, 300);
  // The margins take 61 columns on the left and 8 on the right, so 89 leaves 20. In whole numbers
  // 20 / 168 is 0, which has to be raised to 1.
  EXPECT_EQ(m_graph.GetStats().GetSamplesPerHour(), 1);
  EXPECT_NO_THROW(Paint(89, 300));
}

TEST_F(TideGraph, AGraphWithoutDataPaintsItsFrame) {
  cel::TideGraph_t empty(m_host);
  empty.SetClientSize(400, 300);
  gdi::Layer_t layer(gdi::Size_t(400, 300), 0);
  EXPECT_NO_THROW(empty.Draw(layer.GetRenderer()));
  layer.GetRenderer().Flush();
  EXPECT_EQ(layer.GetDibSection().GetPixel(61, 100) & 0xFFFFFFu, 0u) << "the left border";
}

TEST_F(TideGraph, TimeAxisTicks) {
  const CurveStation_t station([](double h) { return std::sin(h); });
  Show(station, 1, glo::Time_t(2024, 5, 17, 10, 20, 0));
  Paint();
  // Ticks stand on full hours: from a start at 10:20 the first is 11:00 and the 24th is 10:00 of
  // the next day, 20 minutes before the end.
  EXPECT_EQ(m_graph.GetTickCount(), 24);
  EXPECT_EQ(m_graph.GetFirstTick(), glo::Time_t(2024, 5, 17, 11, 0, 0));

  // The first argument chooses dates over hours. Locale 1033 gives the 12-hour clock and the month
  // first, 1031 the 24-hour clock and the day first.
  EXPECT_EQ(cel::MakeTickFormat(false, 1033), L"%-I%p");
  EXPECT_EQ(cel::MakeTickFormat(false, 1031), L"%H:00");
  EXPECT_EQ(cel::MakeTickFormat(true, 1033), L"%-m/%-d");
  EXPECT_EQ(cel::MakeTickFormat(true, 1031), L"%-d.%-m");
  const std::tm afternoon = glo::Time_t(2024, 5, 17, 15, 0, 0).GetFields(glo::TimeSpan_t(0.0));
  for (const auto& [format, text] : {std::pair<std::wstring, std::wstring>{cel::MakeTickFormat(false, 1033), L"3PM"},
                                     {cel::MakeTickFormat(false, 1031), L"15:00"},
                                     {cel::MakeTickFormat(true, 1033), L"5/17"}}) {
    wchar_t out[101];
    // The formats rely on the C library's "-" flag, which drops the leading zero: 15:00 reads 3PM,
    // not 03PM. The result is the length without the terminator.
    const std::size_t n = std::wcsftime(out, 101, format.c_str(), &afternoon);
    EXPECT_EQ(std::wstring(out, n), text);
  }

  Show(station, 7, kStart);
  Paint();
  EXPECT_EQ(m_graph.GetTickCount(), 14);
  // 43200 seconds, so the ticks fall on midnight and noon in turn, and the even ones are the
  // midnights.
  EXPECT_DOUBLE_EQ(m_graph.GetTickInterval(), 7 * 86400.0 / 14);
  EXPECT_EQ(m_graph.GetFirstTick(), kStart);
  EXPECT_EQ(m_graph.GetTickFormat(), cel::MakeTickFormat(true, win::GetUserLocale()));
  // The tick format follows the locale of the machine running the test, so the literal text is
  // checked for one locale alone.
  if (win::GetUserLocale() == win::kLocaleEnglishUs) { EXPECT_EQ(m_graph.FormatTick(kStart), L"5/17"); }
  const cel::PixelTimeCnvrt_t& c = *m_graph.GetConverter();
  // On the image every other week tick, from midnight, is a long labelled
  // one; the others stop at half its length.
  const int between = m_graph.GetPlotRect().bottom + 10;
  for (int i = 0; i < m_graph.GetTickCount(); ++i) {
    glo::Time_t t = m_graph.GetFirstTick();
    t += i * m_graph.GetTickInterval();
    const int x = c.TimeToPixel(t);
    EXPECT_EQ(Pixel(x, between) == 0x000000u, i % 2 == 0) << i;
  }
  // Going to a pixel and back may lose up to a column's worth of time; with 331 columns for 168
  // hours that is about 1827 seconds.
  const double secondsPerPixel = 3600.0 / c.GetPixelsPerHour();
  // 97 shares no factor with 60, so the instants fall on varying minutes of the hour instead of
  // repeating a few.
  for (int minutes = 0; minutes < 7 * 24 * 60; minutes += 97) {
    glo::Time_t t = kStart;
    t += minutes * 60.0;
    EXPECT_LE(std::abs(c.PixelToTime(c.TimeToPixel(t)).GetSeconds() - t.GetSeconds()), secondsPerPixel) << minutes;
  }
}

TEST_F(TideGraph, ScrollingMovesThePeriodAndClampsAtTheRange) {
  const CurveStation_t station([](double h) { return std::sin(h); });
  Show(station, 7, glo::Time_t(2024, 3, 1, 0, 0, 0));
  m_graph.Shift(m_graph.GetPageHours() * 3600.0);
  EXPECT_EQ(m_graph.GetStats().GetStart(), glo::Time_t(2024, 3, 8, 0, 0, 0)) << "a page is 168 h";
  EXPECT_EQ(m_graph.GetLineHours(), 8);
  m_graph.Shift(m_graph.GetLineHours() * 3600.0);
  EXPECT_EQ(m_graph.GetStats().GetStart(), glo::Time_t(2024, 3, 8, 8, 0, 0));
  // The first argument is in hours, and negative goes back: 08:00 becomes 05:00.
  EXPECT_TRUE(m_graph.Scroll(-3, 0));
  EXPECT_EQ(m_graph.GetStats().GetStart(), glo::Time_t(2024, 3, 8, 5, 0, 0));
  EXPECT_FALSE(m_graph.Scroll(0, 0));
  // One of the two arguments has to be 0. With both 0 nothing moves, which is why the count below
  // is 3: two shifts and one scroll.
  EXPECT_THROW(m_graph.Scroll(1, 1), glo::Assert_t);
  EXPECT_EQ(m_host.changes, 3);
  EXPECT_TRUE(m_host.messages.empty());

  // Past the earliest start: the range message once, then the period from it.
  m_graph.Shift(-100 * 86400.0);
  // Stops the test if there is no message, as the next line reads the first one.
  ASSERT_EQ(m_host.messages.size(), 1u);
  EXPECT_NE(m_host.messages[0].find(L"Tide Table data is only currently available between"), std::wstring::npos);
  // 100 days back from 8 March would be 29 November 2023; the start is held at 1 January instead,
  // and that still counts as one change.
  EXPECT_EQ(m_graph.GetStats().GetStart(), kEarliest.Get());
  EXPECT_EQ(m_host.changes, 4);
  m_graph.Shift(400 * 86400.0);
  // The limit applies to the start of the period, not to its end: the seven days shown begin at
  // the latest time.
  EXPECT_EQ(m_graph.GetStats().GetStart(), kLatest.Get());
}

TEST_F(TideGraph, AClickPutsTheCursorAndReadsTheHeight) {
  // The height rises steadily, by 0.01 an hour, so a readout taken from a distant sample would
  // show another value.
  const CurveStation_t station([](double h) { return 1.0 + h / 100.0; });
  Show(station, 1, kStart);
  Paint();
  const cel::GraphRect_t plot = m_graph.GetPlotRect();
  const int x = plot.left + plot.Width() / 2;
  m_graph.Press(x, plot.top + 10);
  m_graph.Release();
  // The cursor keeps the time of the pressed column, which need not be the time of a sample.
  const glo::Time_t cursor = m_graph.GetConverter()->PixelToTime(x);
  EXPECT_EQ(m_graph.GetCursorTime(), cursor);
  const mpl::TideSamples_t& samples = m_graph.GetStats().GetSamples();
  // The readout belongs to the first sample not earlier than the cursor. The search ends because
  // the cursor is near noon and the samples run to the end of the day.
  std::size_t i = 0;
  while (samples[i].time.GetTime() < cursor) ++i;
  wchar_t height[32];
  std::swprintf(height, 32, L"%.2f", std::round(samples[i].height * 100) / 100);
  const std::wstring expected =
      cel::FormatDateTime(false, samples[i].time.GetTime(), glo::TimeSpan_t(0.0), false) + L", " + height + L" " +
      mat::GetUnitSettings().GetDepthConverter().GetSmallUnitName();
  EXPECT_EQ(m_graph.GetReadout(), expected);
  // The image made before the press has no cursor, so the graph is painted again.
  Paint();
  EXPECT_EQ(Pixel(m_graph.GetConverter()->TimeToPixel(cursor), plot.top + 2), 0xFF0000u) << "the red cursor";
  // A press outside the plot's columns leaves the cursor.
  m_graph.Press(plot.left - 5, plot.top + 10);
  EXPECT_EQ(m_graph.GetCursorTime(), cursor);
}

}  // namespace
