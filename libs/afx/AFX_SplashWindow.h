#pragma once
// A picture from the resources shown centred on a monitor, taking no input,
// until its owner destroys the object.

#include <wx/bitmap.h>
#include <wx/gdicmn.h>

#include <string>

class wxDC;
class wxFrame;
class wxPaintEvent;

namespace afx {

// Where a window of that size is centred on the area (halves truncated).
wxPoint CenterOnWorkArea(const wxRect& area, const wxSize& size);

class SplashWindow_t {
 public:
  // Loads picture resource imageId of the type (gdi::ImageLoadFailed_t when
  // it yields none) and shows it centred on the work area of the display
  // with that index; without one (-1, or an index no display has), on the
  // first display's whole area.
  SplashWindow_t(int imageId, const std::wstring& imageType, int display);
  virtual ~SplashWindow_t();
  SplashWindow_t(const SplashWindow_t&) = delete;
  SplashWindow_t& operator=(const SplashWindow_t&) = delete;

  wxFrame* GetWindow() const { return m_window; }
  // Draws the picture at (0, 0), then the overlay.
  void Paint(wxDC& dc);

 protected:
  // Drawn over the picture; nothing in the base.
  virtual void PaintOverlay(wxDC& /*dc*/) {}

 private:
  void OnPaint(wxPaintEvent& event);

  wxBitmap m_picture;
  wxFrame* m_window = nullptr;
};

}  // namespace afx
