#pragma once
// The tide graph control of the tide dialog: the graph's model drawn into a
// memory image that each paint copies to the window, with the horizontal
// scroll bar, the wheel, clicks and drags in the plot. Every change of the
// shown period reaches the parent as the command 32777.

#include <memory>

#include "afx/AFX_Wheel.h"
#include "cel/CEL_TideGraph.h"

namespace gdi {
class Layer_t;
}

namespace cel {

inline constexpr int kTideGraphPeriodCommand = 32777;

class TideGraphCtrl_t : public afx::WheelSupportWindow_t, public TideGraphHostIntf_t {
 public:
  TideGraphCtrl_t(wxWindow* parent, int id, const wxPoint& position, const wxSize& size);
  ~TideGraphCtrl_t() override;

  TideGraph_t& GetGraph() { return m_graph; }
  void SetData(const mpl::TideCurrentStationIntf_t* station, const glo::Time_t& start,
               const glo::Optional_t<glo::Time_t>& minTime, const glo::Optional_t<glo::Time_t>& maxTime, int days,
               const glo::TimeSpan_t& utcOffset, bool useStationTime);
  // The image of the last paint (null before the first).
  const gdi::Layer_t* GetImage() const { return m_image.get(); }

  int GetHorzLineSize() const override { return m_graph.GetLineHours(); }
  int GetHorzPageSize() const override { return m_graph.GetPageHours(); }
  bool ScrollBy(int dx, int dy, const wxPoint& cursor) override;

  // The host's side.
  void ShowMessage(const std::wstring& text) override;
  void PeriodChanged() override;
  void Redraw() override;

  // Shows the range message (a message box unless a test replaces it).
  static void SetMessageFunction(void (*show)(wxWindow* owner, const std::wstring& text));

 private:
  void OnPaint();
  void OnScroll(wxScrollWinEvent& event);
  void ResetScrollBar();

  TideGraph_t m_graph;
  std::unique_ptr<gdi::Layer_t> m_image;
};

}  // namespace cel
