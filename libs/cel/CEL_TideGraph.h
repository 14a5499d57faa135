#pragma once
// The tide graph without its window: the prediction it shows, the layout of
// the plot, the height and time axes, the bars, the cursor and its readout,
// and the moves through time. It draws through a gdi renderer into the
// window's memory image and reaches its window only through a host.

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "cel/CEL_TideStats.h"
#include "gdi/GDI_RenderIntf.h"
#include "gdi/GDI_Types.h"
#include "glo/GLO_Optional.h"
#include "glo/GLO_Time.h"
#include "glo/GLO_TimeSpan.h"

namespace cel {

// What the graph needs of its window.
class TideGraphHostIntf_t {
 public:
  virtual ~TideGraphHostIntf_t() = default;
  // The range message, modal with an OK button.
  virtual void ShowMessage(const std::wstring& text) = 0;
  // The shown period changed (the dialog's command 32777).
  virtual void PeriodChanged() = 0;
  virtual void Redraw() = 0;
};

struct GraphRect_t {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  friend bool operator==(const GraphRect_t&, const GraphRect_t&) = default;
};

// The colours of the bars at or above and below the datum, and the cursor's.
inline constexpr gdi::Color_t kTideHighColour{0xFF0000AAu};
inline constexpr gdi::Color_t kTideLowColour{0xFF007F00u};
inline constexpr gdi::Color_t kTideCursorColour{0xFFFF0000u};

// The tick label format of the locale (the C library's strftime): month and
// day in the order of the short date without the year for the week view;
// hours in the locale's clock for the day view.
std::wstring MakeTickFormat(bool weekView, unsigned locale);

class TideGraph_t {
 public:
  explicit TideGraph_t(TideGraphHostIntf_t& host);
  ~TideGraph_t();

  // The window's client size: the plot lies 61 pixels from the left, 31
  // from the top, 8 from the right and 59 from the bottom.
  void SetClientSize(int width, int height);
  const GraphRect_t& GetPlotRect() const { return m_plot; }
  const GraphRect_t& GetClientRect() const { return m_client; }

  // A new prediction of the days from start, one sample per plot column
  // (at least one an hour); the allowed starts are [minTime, maxTime].
  void SetData(const mpl::TideCurrentStationIntf_t* station, const glo::Time_t& start,
               const glo::Optional_t<glo::Time_t>& minTime, const glo::Optional_t<glo::Time_t>& maxTime, int days,
               const glo::TimeSpan_t& utcOffset, bool useStationTime);
  void SetStart(const glo::Time_t& start);
  // The allowed starts and the clock of the texts, without a new prediction.
  void SetRange(const glo::Optional_t<glo::Time_t>& minTime, const glo::Optional_t<glo::Time_t>& maxTime,
                const glo::TimeSpan_t& utcOffset, bool useStationTime);
  bool HasData() const { return m_stats != nullptr; }
  const TideStats_t& GetStats() const;

  // Moves the period; a start outside the allowed range shows the range
  // message and takes the range's end instead. Tells the host.
  void Shift(double seconds);
  int GetHoursShown() const { return m_hoursShown; }
  int GetLineHours() const { return m_hoursShown / 20; }
  int GetPageHours() const { return m_hoursShown; }
  // The wheel: dx hours; false for none. dy must be 0.
  bool Scroll(int dx, int dy);
  void ShowRangeMessage();

  // A press or drag at a client point: the cursor moves there when it lies
  // in the plot's columns, and the readout follows.
  void Press(int x, int y);
  void Drag(int x, int y);
  void Release() { m_dragging = false; }
  const std::wstring& GetReadout() const { return m_readout; }
  const glo::Time_t& GetCursorTime() const { return m_cursorTime; }
  void SetFocused(bool focused) { m_focused = focused; }

  // Lays the axes, bars and ticks out for the renderer's fonts (done by
  // Draw when the data or size changed).
  void Layout(gdi::RenderIntf_t& renderer);
  // The whole control into its image: an empty frame before any data.
  void Draw(gdi::RenderIntf_t& renderer);

  // The layout's results.
  double GetAxisTop() const { return m_axisTop; }
  double GetAxisBottom() const { return m_axisBottom; }
  double GetGridStep() const { return m_gridStep; }
  int GetZeroY() const { return m_zeroY; }
  const std::vector<GraphRect_t>& GetBars() const { return m_bars; }
  const PixelTimeCnvrt_t* GetConverter() const { return m_converter.get(); }
  int GetTickCount() const { return m_tickCount; }
  double GetTickInterval() const { return m_tickInterval; }
  const glo::Time_t& GetFirstTick() const { return m_firstTick; }
  const std::wstring& GetTickFormat() const { return m_tickFormat; }
  // The tick label of a time.
  std::wstring FormatTick(const glo::Time_t& time) const;

 private:
  void UpdateReadout();
  void MoveCursor(int x, int y);
  // The clock of the ticks: UTC + offset with station time or without the
  // user's local time, else the computer's local time.
  std::tm TickFields(const glo::Time_t& time) const;
  double ToUserUnit(double metres) const;

  TideGraphHostIntf_t& m_host;
  std::unique_ptr<TideStats_t> m_stats;
  bool m_weekView = false;
  std::wstring m_readout;
  bool m_dragging = false;
  glo::Time_t m_cursorTime;
  bool m_layoutDirty = true;
  double m_axisTop = 0, m_axisBottom = 0;
  glo::Optional_t<glo::Time_t> m_minTime, m_maxTime;
  glo::TimeSpan_t m_utcOffset;
  bool m_useStationTime = false;
  GraphRect_t m_plot, m_client;
  int m_zeroY = 0;
  std::vector<GraphRect_t> m_bars;
  double m_axisRange = 0, m_pixelsPerUnit = 0, m_gridStep = 0.1;
  std::unique_ptr<PixelTimeCnvrt_t> m_converter;
  int m_tickCount = 0;
  double m_tickInterval = 0;
  glo::Time_t m_firstTick;
  std::wstring m_tickFormat;
  int m_hoursShown = 24;
  bool m_focused = false;
};

}  // namespace cel
