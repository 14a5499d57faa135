/*
 * Puts the tide graph's model into a window: mouse, focus, size and scroll events are passed to
 * the model, and each paint has it draw into a fresh image that is copied to the screen. The model
 * reaches back through the host methods to show a message, report a new period or ask for a
 * repaint. A new period is posted to the parent as a command, and the scroll bar returns to its
 * middle.
 */
#include "celw/CELW_TideGraphCtrl.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/scrolwin.h>

#include "afx/AFX_Image.h"
#include "err/ERR_NonFatalError.h"
#include "gdi/GDI_Layer.h"
#include "glo/GLO_Exception.h"
#include "win/WIN_MessageBox.h"

namespace cel {

namespace {

void ShowMessageBox(wxWindow*, const std::wstring& text) { win::ShowMessageBox(text, win::kMbOk); }

void (*g_showMessage)(wxWindow*, const std::wstring&) = &ShowMessageBox;

}  // namespace

// Null restores the message box, so the pointer can be called without a check. It is shared by the
// graph controls of the whole program.
void TideGraphCtrl_t::SetMessageFunction(void (*show)(wxWindow*, const std::wstring&)) {
  g_showMessage = show != nullptr ? show : &ShowMessageBox;
}

TideGraphCtrl_t::TideGraphCtrl_t(wxWindow* parent, int id, const wxPoint& position, const wxSize& size)
    : afx::WheelSupportWindow_t(parent, id, position, size, wxBORDER_SIMPLE | wxHSCROLL | wxTAB_TRAVERSAL | wxWANTS_CHARS),
      m_graph(*this) {
  // The system then leaves the background alone; OnPaint covers the whole client area, so erasing
  // first would only flicker.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  SetCursor(wxCursor(wxCURSOR_CROSS));
  const wxSize client = GetClientSize();
  m_graph.SetClientSize(client.GetWidth(), client.GetHeight());
  Bind(wxEVT_PAINT, [this](wxPaintEvent&) { OnPaint(); });
  Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
    SetFocus();
    m_graph.Press(e.GetX(), e.GetY());
  });
  Bind(wxEVT_MOTION, [this](wxMouseEvent& e) {
    if (e.LeftIsDown()) m_graph.Drag(e.GetX(), e.GetY());
  });
  Bind(wxEVT_LEFT_UP, [this](wxMouseEvent&) { m_graph.Release(); });
  Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
    const wxSize c = GetClientSize();
    m_graph.SetClientSize(c.GetWidth(), c.GetHeight());
    Refresh(false);
    e.Skip();
  });
  // Focus events are skipped so that the toolkit's own focus handling still runs.
  Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) {
    m_graph.SetFocused(true);
    Refresh(false);
    e.Skip();
  });
  Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
    m_graph.SetFocused(false);
    Refresh(false);
    e.Skip();
  });
  // Thumb tracking is not bound, so dragging the thumb moves the period once, on release.
  const auto scroll = [this](wxScrollWinEvent& e) { OnScroll(e); };
  Bind(wxEVT_SCROLLWIN_LINEUP, scroll);
  Bind(wxEVT_SCROLLWIN_LINEDOWN, scroll);
  Bind(wxEVT_SCROLLWIN_PAGEUP, scroll);
  Bind(wxEVT_SCROLLWIN_PAGEDOWN, scroll);
  Bind(wxEVT_SCROLLWIN_THUMBRELEASE, scroll);
}

// Defined here because the header only declares gdi::Layer_t, and the unique_ptr needs the full
// type to delete the image.
TideGraphCtrl_t::~TideGraphCtrl_t() = default;

void TideGraphCtrl_t::SetData(const mpl::TideCurrentStationIntf_t* station, const glo::Time_t& start,
                              const glo::Optional_t<glo::Time_t>& minTime, const glo::Optional_t<glo::Time_t>& maxTime,
                              int days, const glo::TimeSpan_t& utcOffset, bool useStationTime) {
  const wxSize c = GetClientSize();
  m_graph.SetClientSize(c.GetWidth(), c.GetHeight());
  m_graph.SetData(station, start, minTime, maxTime, days, utcOffset, useStationTime);
  ResetScrollBar();
}

// The thumb stands in the middle of a range of the hours shown, so every
// scroll is relative to the period shown.
void TideGraphCtrl_t::ResetScrollBar() {
  // With 24 hours shown, half is 12 and the range 25: positions 0 to 24 with the thumb at 12. The
  // range 2 * half + 1 is odd, so there is an exact middle.
  const int half = m_graph.GetHoursShown() / 2;
  SetScrollbar(wxHORIZONTAL, half, 1, 2 * half + 1);
}

bool TideGraphCtrl_t::ScrollBy(int dx, int dy, const wxPoint&) { return m_graph.Scroll(dx, dy); }

// Turns the scroll into hours, negative for earlier, and then into seconds for Shift. With 24
// hours shown, a thumb released at 15 gives 15 - 12 = 3 hours, or 10800 seconds; released at 12 it
// shifts nothing.
void TideGraphCtrl_t::OnScroll(wxScrollWinEvent& e) {
  if (e.GetOrientation() != wxHORIZONTAL) return;
  const wxEventType type = e.GetEventType();
  int hours = 0;
  if (type == wxEVT_SCROLLWIN_LINEUP) hours = -m_graph.GetLineHours();
  else if (type == wxEVT_SCROLLWIN_LINEDOWN) hours = m_graph.GetLineHours();
  else if (type == wxEVT_SCROLLWIN_PAGEUP) hours = -m_graph.GetPageHours();
  else if (type == wxEVT_SCROLLWIN_PAGEDOWN) hours = m_graph.GetPageHours();
  else if (type == wxEVT_SCROLLWIN_THUMBRELEASE) hours = e.GetPosition() - m_graph.GetHoursShown() / 2;
  if (hours != 0) m_graph.Shift(hours * 3600.0);
  // Done even without a shift, because the thumb must return to the middle for the next scroll to
  // be measured from there.
  ResetScrollBar();
}

void TideGraphCtrl_t::ShowMessage(const std::wstring& text) { g_showMessage(this, text); }

void TideGraphCtrl_t::PeriodChanged() {
  ResetScrollBar();
  wxWindow* parent = GetParent();
  glo::Assert(parent != nullptr, "CEL_TideGraphCtrl", 607);
  wxCommandEvent command(wxEVT_MENU, kTideGraphPeriodCommand);
  command.SetEventObject(this);
  // Posted rather than handled at once: the parent may answer with new data for the model, which
  // should first finish the change it is reporting.
  wxPostEvent(parent, command);
}

void TideGraphCtrl_t::Redraw() { Refresh(false); }

void TideGraphCtrl_t::OnPaint() {
  // A paint handler must create its wxPaintDC even when it draws nothing, so this comes before the
  // early return.
  wxPaintDC dc(this);
  const wxSize client = GetClientSize();
  if (client.GetWidth() <= 0 || client.GetHeight() <= 0) return;
  // The previous image is freed here, so a pointer from GetImage lasts only until the next paint.
  m_image = std::make_unique<gdi::Layer_t>(gdi::Size_t(float(client.GetWidth()), float(client.GetHeight())), 0);
  gdi::RenderIntf_t& renderer = m_image->GetRenderer();
  try {
    m_graph.Draw(renderer);
  } catch (const glo::Exception_t& e) {
    // A paint must not end the program: the error is reported and the
    // control shows what it has.
    err::NonFatalError_t report(e);
  }
  // Flushed before the pixels are read, so that drawing still pending reaches the bitmap.
  renderer.Flush();
  dc.DrawBitmap(wxBitmap(afx::ToWxImage(m_image->GetDibSection())), 0, 0, false);
}

}  // namespace cel
