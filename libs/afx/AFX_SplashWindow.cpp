/*
 * Turns a picture resource into a bitmap and shows it in a borderless frame sized to it. The
 * constructor does all the work up to the first paint; paint events then go through Paint, which
 * lets a derived class draw over the picture. The frame is held by plain pointer and handed to
 * wxWidgets for deletion in the destructor.
 */
#include "afx/AFX_SplashWindow.h"

#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/frame.h>

#include "afx/AFX_Image.h"
#include "gdi/GDI_DibSection.h"
#include "gdi/GDI_ImageCodec.h"

namespace afx {

wxPoint CenterOnWorkArea(const wxRect& area, const wxSize& size) {
  // The wider type keeps left + right from overflowing. An area of 1920 by 1080 at (0, 0) and a
  // window of 401 by 300 give (960 - 200, 540 - 150) = (760, 390).
  const long long left = area.GetLeft(), top = area.GetTop();
  const long long right = left + area.GetWidth(), bottom = top + area.GetHeight();
  return wxPoint(static_cast<int>((left + right) / 2 - size.GetWidth() / 2),
                 static_cast<int>((top + bottom) / 2 - size.GetHeight() / 2));
}

SplashWindow_t::SplashWindow_t(int imageId, const std::wstring& imageType, int display) {
  const std::unique_ptr<gdi::DibSection_t> image = gdi::LoadResourceImage(imageId, imageType);
  glo::Assert(image != nullptr, __FILE__, __LINE__);
  m_picture = wxBitmap(ToWxImage(*image));
  const wxSize size(image->GetWidth(), image->GetHeight());
  m_window = new wxFrame(nullptr, wxID_ANY, wxString(), wxPoint(0, 0), size,
                         wxFRAME_NO_TASKBAR | wxSTAY_ON_TOP | wxBORDER_NONE | wxFRAME_TOOL_WINDOW);
  m_window->SetClientSize(size);
  m_window->Bind(wxEVT_PAINT, &SplashWindow_t::OnPaint, this);
  const unsigned count = wxDisplay::GetCount();
  const wxRect area = display >= 0 && static_cast<unsigned>(display) < count
                          ? wxDisplay(static_cast<unsigned>(display)).GetClientArea()
                          : wxDisplay(0u).GetGeometry();
  m_window->Move(CenterOnWorkArea(area, m_window->GetSize()));
  // It never takes input.
  m_window->Enable(false);
  m_window->Show();
  // Paints at once instead of waiting for the event loop, which may not run while the program is
  // still starting.
  m_window->Update();
}

SplashWindow_t::~SplashWindow_t() {
  if (m_window == nullptr) return;
  // The frame goes at the next idle time; no paint may reach this object
  // before.
  m_window->Unbind(wxEVT_PAINT, &SplashWindow_t::OnPaint, this);
  // Takes the picture off the screen now, since Destroy merely queues a top-level frame for
  // deletion.
  m_window->Hide();
  m_window->Destroy();
}

void SplashWindow_t::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(m_window);
  Paint(dc);
}

void SplashWindow_t::Paint(wxDC& dc) {
  if (m_picture.IsOk()) dc.DrawBitmap(m_picture, 0, 0, true);
  PaintOverlay(dc);
}

}  // namespace afx
