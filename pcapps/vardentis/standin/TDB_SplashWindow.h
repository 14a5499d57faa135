#pragma once
// The splash window shown while the program starts.

#include <string>

class wxFrame;

namespace tdb {

class SplashWindow_t {
 public:
  // Shows PNG resource imageId centred on the display with that index (the
  // default one when the index is negative); gdi::ImageLoadFailed_t when the
  // picture cannot be loaded. Destroying the object closes the window.
  SplashWindow_t(int imageId, const std::wstring& imageType, int display);
  ~SplashWindow_t();
  SplashWindow_t(const SplashWindow_t&) = delete;
  SplashWindow_t& operator=(const SplashWindow_t&) = delete;

  wxFrame* GetWindow() const { return m_window; }

 private:
  wxFrame* m_window = nullptr;
};

}  // namespace tdb
