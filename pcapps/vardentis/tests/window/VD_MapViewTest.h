#pragma once
// Watching the program's map window draw a view: the paints and completed
// views counted, the wait for a complete view painted, and the window's
// picture taken, for the window tests that look at a real map.

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>
#include <wx/utils.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <vector>

#include "MAP_WindowTestSupport.h"
#include "mapview/VD_MapWindow.h"
#include "gdi/GDI_DibSection.h"
#include "gdi/GDI_Types.h"
#include "map/display/MAP_DisplayRepaint.h"
#include "support/TestEnv.h"
#include "tdb/TDB_ProductDir.h"
#include "win/WIN_RegKey.h"
#include "win/WIN_RegStore.h"

#ifdef VD_DEMO_DIR
#include <memory>

#include "DemoProduct.h"
#include "prodkit/ProdKit.h"
#endif

namespace vdapptest {

// The first view of a product is drawn by workers that render every tile:
// on a loaded machine that takes a while, so the wait is long but bounded.
constexpr auto kViewWait = std::chrono::seconds(90);

// A picture of the window's map, row by row.
struct Picture_t {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t At(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

// A pixel's brightness, 0 to 255, by the Rec. 601 weights.
inline int Luminance(int red, int green, int blue) { return (299 * red + 587 * green + 114 * blue) / 1000; }
inline int Luminance(std::uint32_t pixel) {
  return Luminance(int((pixel >> 16) & 0xFF), int((pixel >> 8) & 0xFF), int(pixel & 0xFF));
}

// Counts the paints of the window and the views its display completes.
class PaintCounter_t : public map::MapListener_t {
 public:
  explicit PaintCounter_t(vd::MapWindow_t& window) : m_window(window) {
    // Bound after the window's own handler, so it runs first and passes
    // the paint on.
    m_window.Bind(wxEVT_PAINT, &PaintCounter_t::OnPaint, this);
    m_window.GetDisplay().AddMapListener(this);
  }
  ~PaintCounter_t() override {
    m_window.GetDisplay().RemoveMapListener(this);
    m_window.Unbind(wxEVT_PAINT, &PaintCounter_t::OnPaint, this);
  }
  void OnMapComplete() override { ++completions; }
  int paints = 0;
  int completions = 0;

 private:
  void OnPaint(wxPaintEvent& e) {
    ++paints;
    e.Skip();
  }
  vd::MapWindow_t& m_window;
};

// Runs the event loop until the condition holds, for at most the wait.
inline bool PumpFor(const std::function<bool()>& done, std::chrono::steady_clock::duration wait = kViewWait) {
  return mapwtest::ServeUntil(done, wait);
}

// Waits until the display has completed a view since the counts were taken
// (-1: a view completed before counting began counts too) and the window
// has painted it; false when the wait ran out.
inline bool WaitForCompleteView(vd::MapWindow_t& window, PaintCounter_t& counter, int completionsBefore) {
  if (!PumpFor([&] { return counter.completions > completionsBefore && window.GetDisplay().IsComplete(); }))
    return false;
  const int paints = counter.paints;
  window.Refresh(false);
  return PumpFor([&] { return counter.paints > paints && window.GetDisplay().IsComplete(); });
}

inline Picture_t TakePicture(vd::MapWindow_t& window) {
  Picture_t picture;
  const gdi::DibSection_t* screen = window.GetScreenImage();
  if (screen == nullptr) return picture;
  picture.width = screen->GetWidth();
  picture.height = screen->GetHeight();
  for (int y = 0; y < picture.height; ++y) {
    const std::uint32_t* row = screen->GetRow(y);
    picture.pixels.insert(picture.pixels.end(), row, row + picture.width);
  }
  return picture;
}

// How many pixels of the square of side 2 * half + 1 around the point are
// in the route avoidances' hatch: its red, black or a shade between them
// (the pen's texture is filtered where it is laid along a line).
inline int HatchPixelsAround(const Picture_t& picture, const gdi::Point_t& at, int half) {
  int count = 0;
  for (int y = int(at.y) - half; y <= int(at.y) + half; ++y) {
    for (int x = int(at.x) - half; x <= int(at.x) + half; ++x) {
      if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) continue;
      const std::uint32_t pixel = picture.At(x, y);
      count += (int((pixel >> 8) & 0xFF) < 40 && int(pixel & 0xFF) < 40) ? 1 : 0;
    }
  }
  return count;
}

// The window's map as the X server shows it (its client area, without the
// scroll bars beside it), written as a PNG file.
inline std::filesystem::path TakeScreenshot(vd::MapWindow_t& window, wxImage& image) {
  const wxRect rect(window.ClientToScreen(wxPoint(0, 0)), window.GetClientSize());
  wxBitmap bitmap(rect.GetWidth(), rect.GetHeight(), 24);
  {
    wxScreenDC screen;
    wxMemoryDC memory(bitmap);
    memory.Blit(0, 0, rect.GetWidth(), rect.GetHeight(), &screen, rect.GetX(), rect.GetY());
  }
  image = bitmap.ConvertToImage();
  const std::filesystem::path path = vdtest::MakeTempDir("screenshot") / "map-window.png";
  image.SaveFile(wxString(path.string()), wxBITMAP_TYPE_PNG);
  return path;
}

#ifdef VD_DEMO_DIR
// The generated demo product, registered as tools/run.sh registers it, in a
// machine store of the test's own that the product directory then reads.
inline void RegisterDemoProduct() {
  const auto store = vdtest::MakeTempDir("machine") / "registry.sqlite";
  prodkit::RegisterProduct(store, demomap::kProductKey, demomap::kProductName,
                           vdtest::BinaryPath(VD_DEMO_DIR) / "product.prd");
  std::shared_ptr<win::RegStore_t> opened;
  if (win::RegStore_t::Open(store.wstring(), true, opened) != 0u) throw std::runtime_error("no machine store");
  win::RegKey_t root = win::RegKey_t::MakeRoot(opened, L"HKEY_LOCAL_MACHINE", false);
  tdb::ProductDir_t::ResetInstance(&root);
}
#endif

}  // namespace vdapptest
