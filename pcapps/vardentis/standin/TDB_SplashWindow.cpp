/*
 * Shows a borderless top-level window the size of its picture, centred on a display, for as long
 * as the object lives.
 */
#include "standin/TDB_SplashWindow.h"

#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/frame.h>

#include "VD_Images.h"

namespace tdb {

SplashWindow_t::SplashWindow_t(int imageId, const std::wstring& imageType, int display) {
  const wxBitmap picture(vd::LoadResourceWxImage(imageId, imageType));
  m_window = new wxFrame(nullptr, wxID_ANY, wxString(), wxDefaultPosition, picture.GetSize(),
                         wxFRAME_NO_TASKBAR | wxSTAY_ON_TOP | wxBORDER_NONE | wxFRAME_TOOL_WINDOW);
  m_window->SetClientSize(picture.GetSize());
  // The bitmap is captured by value, as the local one is gone when later paint events arrive.
  m_window->Bind(wxEVT_PAINT, [this, picture](wxPaintEvent&) {
    wxPaintDC dc(m_window);
    dc.DrawBitmap(picture, 0, 0);
  });
  const unsigned count = wxDisplay::GetCount();
  // An index that is negative or too high falls back to display 0.
  const wxRect area = wxDisplay(display >= 0 && unsigned(display) < count ? unsigned(display) : 0u).GetClientArea();
  m_window->SetPosition(area.GetPosition() + (area.GetSize() - picture.GetSize()) / 2);
  m_window->Show();
  // Paints at once, without waiting for an event loop to deliver the paint event.
  m_window->Update();
}

SplashWindow_t::~SplashWindow_t() {
  if (m_window != nullptr) m_window->Destroy();
}

}  // namespace tdb
