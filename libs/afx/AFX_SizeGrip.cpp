/*
 * Draws a small square grip and pins it to the bottom-right corner of its parent's client area.
 * Create builds the window, hooks up painting and calls Reposition once; after that the owner must
 * call Reposition whenever its client size changes, as nothing here listens for it.
 */
#include "afx/AFX_SizeGrip.h"

#include <wx/dcclient.h>
#include <wx/settings.h>

#include "afx/AFX_Dialog.h"
#include "glo/GLO_Exception.h"

namespace afx {

int SizeGrip_t::GetGripSide() {
  const int side = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X);
  // wxWidgets reports -1 for a metric the platform lacks, so the grip falls back to 16 pixels.
  return side > 0 ? side : 16;
}

void SizeGrip_t::Create(wxWindow* parent) {
  glo::Assert(parent != nullptr, __FILE__, __LINE__);
  glo::Assert(wxWindow::Create(parent, wxID_ANY, wxDefaultPosition, wxSize(GetGripSide(), GetGripSide()),
                               wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE),
              __FILE__, __LINE__);
  SetCursor(wxCursor(wxCURSOR_SIZENWSE));
  Bind(wxEVT_PAINT, &SizeGrip_t::OnPaint, this);
  Reposition();
}

void SizeGrip_t::Reposition() {
  wxWindow* parent = GetParent();
  glo::Assert(parent != nullptr, __FILE__, __LINE__);
  const wxSize client = parent->GetClientSize();
  const int side = GetGripSide();
  SetSize(client.GetWidth() - side, client.GetHeight() - side, side, side);
  // Siblings may overlap the corner, so the grip is put on top of them.
  Raise();
  Refresh();
}

Rect_t SizeGrip_t::GetGripRect() const { return GetWindowRect(*this); }

void SizeGrip_t::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  const wxSize size = GetClientSize();
  dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
  dc.Clear();
  // Three diagonal ridges towards the corner.
  dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
  const int w = size.GetWidth();
  const int h = size.GetHeight();
  // A 16 by 16 grip gets ridges at 4, 8 and 12, the first from (12, 15) towards (15, 12); a
  // smaller one gets fewer.
  for (int step = 4; step <= 12 && step < w && step < h; step += 4) {
    dc.DrawLine(w - step, h - 1, w - 1, h - step);
  }
}

}  // namespace afx
