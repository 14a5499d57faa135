/*
 * Draws predicted tide heights as bars over time, and handles moving through the period and
 * reading out a height. SetData replaces the predictions and marks the layout dirty; the next Draw
 * runs Layout, which needs the renderer to measure text and fills in the axis, bars, ticks and
 * pixel-time converter. The client size should be set before the data, because the sampling
 * density follows the plot width. Scroll and Shift end in SetData, while cursor moves change only
 * the cursor time and the readout. Redraws and messages go through the host.
 */
#include "cel/CEL_TideGraph.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cwchar>

#include "cel/CEL_Calendar.h"
#include "glo/GLO_Exception.h"
#include "mat/MAT_UnitConverter.h"
#include "mat/MAT_Units.h"
#include "mpl/MPL_TideStations.h"
#include "win/WIN_Locale.h"
#include "win/WIN_RegSettings.h"
#include "win/WIN_ResourceString.h"

namespace cel {

namespace {

constexpr unsigned kIdsRangeMessage = 10313, kIdsDateCaption = 10314, kIdsTimeCaption = 10315,
                   kIdsHeightCaption = 10316, kIdsReadout = 10317;

std::wstring Text(unsigned id) { return win::ResourceString_t(id, __FILE__, __LINE__).Get(); }

const gdi::Color_t kGraphBlack(0xFF000000u), kGraphWhite(0xFFFFFFFFu);

int Round(double v) { return static_cast<int>(std::round(v)); }

// The grid steps 0.1, 0.2, 0.5, 1, 2, 5, 10, ...: the first not below the
// raw step.
double GridStep(double raw) {
  static constexpr double kSteps[3] = {1, 2, 5};
  // A raw step of 0.3 passes 0.1 and 0.2 and gives 0.5; 7 gives 10. A raw step of 0 gives the
  // smallest, 0.1, and the bound on the decade ends the search for huge values.
  for (double decade = 0.1; decade < 1e12; decade *= 10)
    for (double s : kSteps)
      if (s * decade >= raw) return s * decade;
  return 1e12;
}

std::wstring Fixed(double value, int decimals) {
  wchar_t text[64];
  std::swprintf(text, 64, L"%.*f", decimals, value);
  return text;
}

gdi::Rect_t ToRect(int left, int top, int right, int bottom) {
  return gdi::Rect_t(float(left), float(top), float(right - left), float(bottom - top));
}

}  // namespace

std::wstring MakeTickFormat(bool weekView, unsigned locale) {
  if (weekView) {
    // Keeps the locale's order of month and day and drops the other fields: "dd/MM/yyyy" with "/"
    // gives "%-d/%-m", and "M/d/yyyy" gives "%-m/%-d". The dash in the format, a glibc extension,
    // removes the leading zero.
    const std::wstring pattern = win::GetLocaleInfoWide(locale, win::kLocaleSShortDate);
    const std::wstring separator = win::GetLocaleInfoWide(locale, win::kLocaleSDate);
    std::wstring format;
    std::size_t at = 0;
    // After a trailing separator the position equals the pattern's size; substr accepts that and
    // yields an empty piece, which adds no field.
    while (at <= pattern.size()) {
      const std::size_t next = separator.empty() ? std::wstring::npos : pattern.find(separator, at);
      const std::wstring piece = pattern.substr(at, next == std::wstring::npos ? std::wstring::npos : next - at);
      std::wstring field;
      if (piece.find(L'M') != std::wstring::npos) field = L"%-m";
      else if (piece.find(L'd') != std::wstring::npos) field = L"%-d";
      if (!field.empty()) format += (format.empty() ? L"" : separator) + field;
      if (next == std::wstring::npos) break;
      at = next + separator.size();
    }
    return format;
  }
  const std::wstring time = win::GetLocaleInfoWide(locale, win::kLocaleSTimeFormat);
  // A lowercase h in the pattern means a twelve-hour clock, so 15:00 is labelled "3PM"; otherwise
  // it is "15:00" with the locale's separator, the minutes being literal zeros.
  if (time.find(L'h') != std::wstring::npos) return L"%-I%p";
  return L"%H" + win::GetLocaleInfoWide(locale, win::kLocaleSTime) + L"00";
}

TideGraph_t::TideGraph_t(TideGraphHostIntf_t& host) : m_host(host) {}

TideGraph_t::~TideGraph_t() = default;

void TideGraph_t::SetClientSize(int width, int height) {
  m_client = GraphRect_t{0, 0, width, height};
  // The fixed margins hold the height labels on the left, the readout above, and the tick labels
  // and caption below. A client of 500 by 300 leaves a plot from (61, 31) to (492, 241). Resizing
  // redoes only the layout; the samples stay as they were predicted.
  m_plot = GraphRect_t{61, 31, width - 8, height - 59};
  m_layoutDirty = true;
}

void TideGraph_t::SetData(const mpl::TideCurrentStationIntf_t* station, const glo::Time_t& start,
                          const glo::Optional_t<glo::Time_t>& minTime, const glo::Optional_t<glo::Time_t>& maxTime,
                          int days, const glo::TimeSpan_t& utcOffset, bool useStationTime) {
  m_weekView = days == 7;
  // The readout belongs to the old samples. Draw shows the cursor line only with a readout, so
  // clearing the text hides the line as well.
  m_readout.clear();
  m_dragging = false;
  // At least one day is counted because the plot width is divided by this below: 431 pixels give
  // 17 samples an hour for one day and 2 for seven.
  m_hoursShown = std::max(days, 1) * 24;
  m_utcOffset = utcOffset;
  m_useStationTime = useStationTime;
  m_minTime = minTime;
  m_maxTime = maxTime;
  // A plot narrower than the hours shown still predicts one sample an hour.
  const int perHour = std::max(1, m_plot.Width() / m_hoursShown);
  // The old predictions go before the new ones are made, so if that construction throws, no stale
  // data remains.
  m_stats.reset();
  m_stats = std::make_unique<TideStats_t>(station, start, days, perHour);
  m_layoutDirty = true;
  m_host.Redraw();
}

// Changes the limits and the zone without predicting anew or asking for a redraw; later shifts,
// readouts and draws use the new values.
void TideGraph_t::SetRange(const glo::Optional_t<glo::Time_t>& minTime, const glo::Optional_t<glo::Time_t>& maxTime,
                           const glo::TimeSpan_t& utcOffset, bool useStationTime) {
  m_minTime = minTime;
  m_maxTime = maxTime;
  m_utcOffset = utcOffset;
  m_useStationTime = useStationTime;
}

void TideGraph_t::SetStart(const glo::Time_t& start) {
  glo::Assert(m_minTime.IsSet() && m_maxTime.IsSet(), "CEL_TideGraphCtrl", 184);
  const TideStats_t& stats = GetStats();
  // SetData destroys the object behind stats, so what is needed from it is read out here as
  // arguments, and stats must not be used after this call.
  SetData(&stats.GetStation(), start, m_minTime, m_maxTime, stats.GetDays(), m_utcOffset, m_useStationTime);
}

const TideStats_t& TideGraph_t::GetStats() const {
  glo::Assert(m_stats != nullptr, "CEL_TideGraphCtrl", 130);
  return *m_stats;
}

void TideGraph_t::ShowRangeMessage() {
  glo::Assert(m_minTime.IsSet() && m_maxTime.IsSet(), "CEL_TideGraphCtrl", 112);
  const std::wstring text = win::ResourceString_t(kIdsRangeMessage, __FILE__, __LINE__)
                                .FormatArgs({FormatDateTime(m_useStationTime, m_minTime.Get(), m_utcOffset, false),
                                             FormatDateTime(m_useStationTime, m_maxTime.Get(), m_utcOffset, false)},
                                            __FILE__, __LINE__);
  m_host.ShowMessage(text);
}

void TideGraph_t::Shift(double seconds) {
  // This has to be a copy, because SetData destroys the old statistics before it builds the new
  // ones from this start.
  glo::Time_t start = GetStats().GetStart();
  bool outside = false;
  try {
    start += seconds;
  } catch (const glo::OutOfRange_t&) {
    // A step beyond what the time type can hold is treated like one that leaves the allowed range.
    outside = true;
  }
  // A start equal to either limit is still inside. An unset minimum does not restrict the start,
  // but an unset maximum counts as outside, which leads to the assertion in ShowRangeMessage.
  if (!outside) outside = (m_minTime.IsSet() && start < m_minTime.Get()) || !m_maxTime.IsSet() || m_maxTime.Get() < start;
  if (outside) {
    ShowRangeMessage();
    // The sign of the step picks the limit: a step back lands on the minimum, any other on the
    // maximum.
    if (seconds < 0) {
      glo::Assert(m_minTime.IsSet(), "CEL_TideGraphCtrl", 593);
      start = m_minTime.Get();
    } else {
      glo::Assert(m_maxTime.IsSet(), "CEL_TideGraphCtrl", 601);
      start = m_maxTime.Get();
    }
  }
  SetStart(start);
  // The host is told last, so that it finds the new period if it asks for the statistics.
  m_host.PeriodChanged();
}

bool TideGraph_t::Scroll(int dx, int dy) {
  glo::Assert(dy == 0, "CEL_TideGraphCtrl", 164);
  if (dx == 0) return false;
  // One unit of dx is one hour: -3 moves the start back by 10800 seconds.
  Shift(dx * 3600.0);
  return true;
}

void TideGraph_t::Press(int x, int y) {
  m_dragging = true;
  MoveCursor(x, y);
}

void TideGraph_t::Drag(int x, int y) {
  // Movement counts only after Press. SetData clears the flag, so replacing the data also ends a
  // drag in progress.
  if (m_dragging) MoveCursor(x, y);
}

void TideGraph_t::MoveCursor(int x, int y) {
  // The converter is made by Layout, so input before the first draw with data is ignored.
  if (!HasData() || m_converter == nullptr) return;
  // The accepted area reaches below the plot to the bottom of the client, so the tick labels can
  // be clicked too. The right and bottom edges are excluded.
  if (x < m_plot.left || x >= m_plot.right || y < m_plot.top || y >= m_client.bottom) return;
  const glo::Time_t t = m_converter->PixelToTime(x);
  if (TimesDiffer(t, m_cursorTime)) {
    m_cursorTime = t;
    m_host.Redraw();
  }
  // The cursor line can move between two samples without changing the text, which is why the move
  // above asks for its own redraw.
  UpdateReadout();
}

double TideGraph_t::ToUserUnit(double metres) const {
  // Sample heights stay in metres and are converted at each use, so a change of unit needs no new
  // prediction.
  return mat::GetUnitSettings().GetDepthConverter().BaseToSmall(metres);
}

void TideGraph_t::UpdateReadout() {
  const mpl::TideSamples_t& samples = GetStats().GetSamples();
  // Takes the first sample at or after the cursor, which relies on the samples being in time
  // order. With samples at 10:00 and 10:06, a cursor at 10:02 reads out the one at 10:06. A cursor
  // past the last sample fails the assertion.
  const auto found = std::find_if(samples.begin(), samples.end(), [this](const mpl::TideSample_t& s) {
    return !(s.time.GetTime() < m_cursorTime);
  });
  glo::Assert(found != samples.end(), "CEL_TideGraphCtrl", 1212);
  const double height = std::round(ToUserUnit(found->height) * 100.0) / 100.0;
  const std::wstring text = win::ResourceString_t(kIdsReadout, __FILE__, __LINE__)
                                .FormatArgs({FormatDateTime(m_useStationTime, found->time.GetTime(), m_utcOffset, false),
                                             Fixed(height, 2), mat::GetUnitSettings().GetDepthConverter().GetSmallUnitName()},
                                            __FILE__, __LINE__);
  if (text != m_readout) {
    m_readout = text;
    m_host.Redraw();
  }
}

std::tm TideGraph_t::TickFields(const glo::Time_t& time) const {
  // Station time and a zone chosen by the user both use the stored offset. Otherwise the
  // computer's zone applies, with the daylight saving rule for that very instant.
  if (m_useStationTime || !win::GetTimeSettings().UseLocalTime().Get()) return time.GetFields(m_utcOffset);
  const std::time_t t = time.GetSeconds();
  std::tm local{};
  localtime_r(&t, &local);
  return local;
}

std::wstring TideGraph_t::FormatTick(const glo::Time_t& time) const {
  const std::tm fields = TickFields(time);
  wchar_t text[101];
  // wcsftime returns 0 when the text does not fit, and the label is then empty.
  const std::size_t n = std::wcsftime(text, 101, m_tickFormat.c_str(), &fields);
  return std::wstring(text, n);
}

void TideGraph_t::Layout(gdi::RenderIntf_t& renderer) {
  glo::Assert(HasData(), "CEL_TideGraphCtrl", 215);
  const TideStats_t& stats = GetStats();
  const mpl::TideSamples_t& samples = stats.GetSamples();
  glo::Assert(!samples.empty(), "CEL_TideGraphCtrl", 292);

  // Height axis.
  renderer.SetFont(gdi::FontSpec_t{L"DejaVu Sans", 8.0f});
  // One grid line is allowed per one and a half text heights, so that labels do not touch: a text
  // height of 12 gives 18 pixels, or 11 lines in a plot of 210. The lower bound of 1 protects the
  // division below.
  const double spacing = std::max(1.0f, renderer.MeasureText(L"0.0").height) * 1.5;
  // Starting both at 0 keeps the zero line inside the axis even when all heights lie on one side.
  // Events count as well as samples, since an event's height can fall between two samples.
  double low = 0, high = 0;
  for (const mpl::TideEvent_t& e : stats.GetEvents()) {
    low = std::min(low, ToUserUnit(e.height));
    high = std::max(high, ToUserUnit(e.height));
  }
  for (const mpl::TideSample_t& s : samples) {
    low = std::min(low, ToUserUnit(s.height));
    high = std::max(high, ToUserUnit(s.height));
  }
  const int plotHeight = std::max(1, m_plot.Height());
  const double lines = std::max(1.0, std::floor(plotHeight / spacing));
  // With heights from -0.4 to 3.1 and 11 lines, the raw step 0.318 becomes 0.5, and the axis runs
  // from -0.5 to 3.5. In a plot 210 pixels high starting at 31, that is 52.5 pixels a unit, with
  // zero at y = 215.
  m_gridStep = std::max(0.1, GridStep((high - low) / lines));
  // The small tolerance keeps a height already on a grid line from gaining an extra step: a
  // quotient of 3.0000000000000004 would otherwise round up to 4.
  m_axisTop = high > 0 ? std::ceil(high / m_gridStep - 1e-9) * m_gridStep : 0.0;
  m_axisBottom = low < 0 ? std::floor(low / m_gridStep + 1e-9) * m_gridStep : 0.0;
  // Heights that are all 0 still get an axis of one grid step.
  if (m_axisTop == m_axisBottom) m_axisTop = m_axisBottom + m_gridStep;
  m_axisRange = m_axisTop - m_axisBottom;
  m_pixelsPerUnit = plotHeight / m_axisRange;
  m_zeroY = Round(m_pixelsPerUnit * m_axisTop + m_plot.top);

  // Bars: one a sample across the plot.
  m_bars.clear();
  // The column width stays fractional and only the edges are rounded, so neighbouring bars share
  // an edge without gaps. A column of 1.5 from x = 61 gives edges at 61, 63, 64 and 66.
  const double column = static_cast<double>(m_plot.Width()) / samples.size();
  double x = m_plot.left;
  for (const mpl::TideSample_t& s : samples) {
    const int y = Round((m_axisTop - ToUserUnit(s.height)) / m_axisRange * plotHeight + m_plot.top);
    // The top is the sample's height and the bottom the zero line, so for a negative height the
    // top lies below the bottom. Draw relies on this to pick the colour and then puts the two in
    // order.
    m_bars.push_back(GraphRect_t{Round(x), y, Round(x + column), m_zeroY});
    x += column;
  }

  // Time axis.
  const glo::Time_t first = samples.front().time.GetTime(), last = samples.back().time.GetTime();
  m_converter = std::make_unique<PixelTimeCnvrt_t>(first, last, m_plot.left, m_plot.Width());
  // A tick every twelve hours in the week view and every hour otherwise, provided the samples span
  // the whole period.
  m_tickCount = stats.GetDays() * (m_weekView ? 2 : 24);
  m_tickInterval = (static_cast<double>(last.GetSeconds()) - first.GetSeconds()) / m_tickCount;
  const std::tm f = TickFields(first);
  int hour = f.tm_hour, minutes = 0;
  // The first tick is the next whole multiple of the interval. In the week view a start at 09:20
  // gives minutes = 40 and hour = 10, which rounds up to 12, so the tick lies 2 hours and 40
  // minutes after the start.
  if (f.tm_min != 0) {
    minutes = 60 - f.tm_min;
    ++hour;
  }
  const int every = static_cast<int>(m_tickInterval / 3600.0);
  // An interval under one hour would be cut to 0, and the next line divides by it.
  glo::Assert(every > 0, "CEL_TideGraphCtrl", 450);
  const int next = (hour + every - 1) / every * every;
  m_firstTick = first;
  m_firstTick += (next - hour) * 3600.0 + minutes * 60.0;
  m_tickFormat = MakeTickFormat(m_weekView, win::GetUserLocale());
  m_layoutDirty = false;
}

void TideGraph_t::Draw(gdi::RenderIntf_t& r) {
  r.SetAntiAlias(false);
  r.Clear(kGraphWhite);
  r.SetClipRect(ToRect(m_client.left, m_client.top, m_client.right, m_client.bottom));
  r.SetSolidPen(kGraphBlack, 1);
  r.SetSolidBrush(kGraphWhite);
  r.SetFont(gdi::FontSpec_t{L"DejaVu Sans", 8.0f});
  const float fontHeight = r.MeasureText(L"0").height;
  // The half pixel puts a line one pixel wide on pixel centres instead of on the border between
  // two pixels.
  const auto line = [&r](int x0, int y0, int x1, int y1) {
    r.DrawLine(gdi::Point_t(x0 + 0.5f, y0 + 0.5f), gdi::Point_t(x1 + 0.5f, y1 + 0.5f));
  };
  const auto centred = [&r](const std::wstring& text, float cx, float cy) {
    const gdi::Size_t size = r.MeasureText(text);
    r.DrawText(gdi::Point_t(cx - size.width / 2, cy - size.height / 2), text, false);
  };
  // Before any data (or when the prediction failed) the plot's frame alone.
  if (!HasData() || GetStats().GetSamples().empty()) {
    line(m_plot.left, m_plot.bottom, m_plot.left, m_plot.top);
    line(m_plot.right, m_plot.top, m_plot.right, m_plot.bottom);
    line(m_plot.left, m_plot.bottom, m_plot.right, m_plot.bottom);
    return;
  }
  if (m_layoutDirty) Layout(r);

  // Height labels and grid.
  r.SetSolidBrush(kGraphBlack);
  // Repeated subtraction gathers rounding errors: the tolerance keeps the lowest line from being
  // lost, and rounding to one decimal cleans the value. An axis from 3.5 to -0.5 in steps of 0.5
  // gets nine lines.
  for (double v = m_axisTop; v >= m_axisBottom - 1e-9; v -= m_gridStep) {
    const double value = std::round(v * 10) / 10;
    const int y = Round(m_pixelsPerUnit * m_axisTop - m_pixelsPerUnit * value + m_plot.top);
    line(m_plot.left - 10, y, m_plot.right, y);
    const std::wstring label = Fixed(value, 1);
    const gdi::Size_t size = r.MeasureText(label);
    r.DrawText(gdi::Point_t(m_plot.left - 10 - fontHeight / 4 - size.width, y - size.height / 2), label, false);
  }
  line(m_plot.left, m_plot.bottom, m_plot.left, m_plot.top);
  line(m_plot.right, m_plot.top, m_plot.right, m_plot.bottom);

  // Ticks; in the week view every other one carries its label.
  bool label = !m_weekView || TickFields(m_firstTick).tm_hour != 12;
  // In the week view a first tick at noon starts without a label, so the labels go to the midnight
  // ticks. Each time is computed from the index, so errors do not add up along the axis.
  for (int i = 0; i < m_tickCount; ++i) {
    glo::Time_t t = m_firstTick;
    t += i * m_tickInterval;
    const int x = m_converter->TimeToPixel(t);
    if (label) {
      centred(FormatTick(t), float(x), m_plot.bottom + 14 + fontHeight / 3 + fontHeight / 2);
      line(x, m_plot.bottom, x, m_plot.bottom + 14);
    } else {
      line(x, m_plot.bottom, x, m_plot.bottom + 7);
    }
    if (m_weekView) label = !label;
  }

  // Bars above the datum in dark blue, below it in dark green.
  for (const GraphRect_t& bar : m_bars) {
    // Pixel rows grow downwards, so a top greater than the zero line means a negative height.
    const bool below = bar.top > m_zeroY;
    r.SetSolidBrush(below ? kTideLowColour : kTideHighColour);
    const int top = std::min(bar.top, bar.bottom), bottom = std::max(bar.top, bar.bottom);
    // Each bar is at least one pixel wide and high, so a height of 0 or a very narrow column still
    // shows.
    r.FillRectangle(ToRect(bar.left, top, std::max(bar.right, bar.left + 1), std::max(bottom, top + 1)));
  }

  if (!m_readout.empty()) {
    r.SetSolidPen(kTideCursorColour, 1);
    // The cursor is kept as a time and converted here, so its line follows the plot after a
    // resize.
    const int x = m_converter->TimeToPixel(m_cursorTime);
    line(x, m_plot.top, x, m_plot.bottom);
    r.SetSolidPen(kGraphBlack, 1);
  }
  r.SetSolidBrush(kGraphBlack);
  centred(m_readout, (m_plot.left + m_plot.right) / 2.0f, (m_client.top + m_plot.top) / 2.0f);
  const float captionTop = m_plot.bottom + 14 + fontHeight / 3 + fontHeight;
  centred(Text(m_weekView ? kIdsDateCaption : kIdsTimeCaption), (m_plot.left + m_plot.right) / 2.0f,
          (captionTop + m_client.bottom) / 2.0f);
  const std::wstring vertical = win::ResourceString_t(kIdsHeightCaption, __FILE__, __LINE__)
                                    .Format(mat::GetUnitSettings().GetDepthConverter().GetSmallUnitName(), __FILE__, __LINE__);
  const gdi::Size_t size = r.MeasureText(vertical);
  // The text runs upwards from its starting point, so it starts half its length below the plot's
  // middle: with a top of 31, a height of 210 and a text 80 long, it runs from y = 176 up to 96,
  // around 136.
  r.DrawRotatedText(gdi::Point_t(float(m_plot.left - m_client.left) / 8, m_plot.top + (m_plot.Height() + size.width) / 2),
                    vertical, 90.0f, false);
  // The focus frame is drawn last, over the finished graph, three pixels inside the client area.
  if (m_focused) {
    r.SetSolidPen(kGraphBlack, 1);
    r.DrawDottedLine(gdi::Point_t(3.5f, 3.5f), gdi::Point_t(m_client.right - 3.5f, 3.5f));
    r.DrawDottedLine(gdi::Point_t(m_client.right - 3.5f, 3.5f), gdi::Point_t(m_client.right - 3.5f, m_client.bottom - 3.5f));
    r.DrawDottedLine(gdi::Point_t(m_client.right - 3.5f, m_client.bottom - 3.5f), gdi::Point_t(3.5f, m_client.bottom - 3.5f));
    r.DrawDottedLine(gdi::Point_t(3.5f, m_client.bottom - 3.5f), gdi::Point_t(3.5f, 3.5f));
  }
}

}  // namespace cel
