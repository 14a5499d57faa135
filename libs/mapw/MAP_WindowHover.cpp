// The map window's hover popups: the step of idle processing that shows
// them once the pointer rests over features, and what takes them away.

#include <wx/utils.h>
#include <wx/window.h>

#include <X11/Xlib.h>

#include <algorithm>

#include "err/ERR_NonFatalError.h"
#include "gdi/GDI_DibSection.h"
#include "gdi/GDI_GdiPlusRenderer.h"
#include "mapw/MAP_Tool.h"
#include "mapw/MAP_Window.h"

namespace map {

namespace {

// Features closer to the pointer than this many pixels are under it.
constexpr int kBasePickTolerance = 8;
// How long the pointer rests, without any input, before popups show.
constexpr std::uint32_t kHoverRestMilliseconds = 100;

// Whether the pointer's first and third buttons trade places, as a
// left-handed setup has them.
bool ArePointerButtonsSwapped() {
  const wxDisplayInfo info = wxGetDisplayInfo();
  if (info.type != wxDisplayX11 || info.dpy == nullptr) return false;
  unsigned char buttons[256] = {};
  const int count = XGetPointerMapping(static_cast<Display*>(info.dpy), buttons, 256);
  return count >= 3 && buttons[0] == 3 && buttons[2] == 1;
}

class WindowPopupHost_t : public PopupHostIntf_t {
 public:
  explicit WindowPopupHost_t(Window_t& window) : m_window(window) {}
  int GetPickTolerance(const NrstFeature_t& feature) const override {
    return m_window.GetFeatureHitTolerance(feature);
  }
  bool OffersMoreHint() const override { return m_window.OffersMoreHint(); }
  gdi::Rect_t GetPopupClientRect() const override {
    const wxSize client = m_window.GetClientSize();
    return gdi::Rect_t(0, 0, float(client.GetWidth()), float(client.GetHeight()));
  }
  void RedrawPopupRect(const gdi::Rect_t& rect) override { m_window.RedrawRect(rect); }
  bool AreMouseButtonsSwapped() const override { return ArePointerButtonsSwapped(); }

 private:
  Window_t& m_window;
};

}  // namespace

void Window_t::BindHoverEvents() {
  m_popupHost = std::make_unique<WindowPopupHost_t>(*this);
  Bind(wxEVT_IDLE, [this](wxIdleEvent& e) {
    e.Skip();
    OnIdle();
  });
}

int Window_t::GetHitTolerance(std::int32_t /*kind*/) const { return kBasePickTolerance; }

geo::Circle_t Window_t::GetPickArea(const gdi::Point_t& point, std::uint32_t pixels) const {
  return map::GetPickArea(GetProjector(), point, pixels);
}

const gdi::Point_t* Window_t::GetPopupAnchor() const {
  const glo::Optional_t<gdi::Point_t>& anchor = m_popupList.GetAnchor();
  return anchor.IsSet() ? &anchor.Get() : nullptr;
}

void Window_t::HidePopups() { m_popupList.Hide(*m_popupHost); }

void Window_t::BeforeToolInput(gdi::Point_t& point) {
  if (const gdi::Point_t* anchor = GetPopupAnchor()) point = *anchor;
  HidePopups();
}

void Window_t::DrawPopups(gdi::DibSection_t& picture) {
  if (m_popupList.IsEmpty()) return;
  try {
    gdi::GdiPlusRenderer_t renderer(picture);
    m_popupList.Draw(renderer);
  } catch (const glo::Exception_t& e) {
    // A label that cannot be drawn must not end the paint.
    err::NonFatalError_t report(e);
  }
}

void Window_t::OnImagesChanged() {
  // The labels, pins and the found item's marker point into the icon lists
  // that were replaced; the finder shows its item again with new ones.
  HidePopups();
  ClearFound();
}

void Window_t::SetProgramMenuOpen(bool open) {
  m_programMenuOpen = open;
  if (open) HidePopups();
}

int Window_t::OnIdle() {
  try {
    if (!m_active || IsPanning() || m_programMenuOpen) return 0;
    if (m_tool != nullptr && !m_tool->ShowsHoverPopups()) return 0;
    const wxPoint screen = wxGetMousePosition();
    const wxPoint client = ScreenToClient(screen);
    const wxSize size = GetClientSize();
    // Whether another window covers the point is asked only when it lies
    // inside: the toolkit asks the X server for the place of every window
    // of the program in turn, on every idle pass.
    if (client.x < 0 || client.y < 0 || client.x >= size.GetWidth() || client.y >= size.GetHeight() ||
        wxFindWindowAtPoint(screen) != this) {
      // The pointer is not over the map, and yet popups may be shown: a
      // leave that comes while another window holds the pointer (a modal
      // dialog opened from the keyboard, a menu) is not told, and they would
      // stay over every view after it.
      if (!m_popupList.IsEmpty()) HidePopups();
      return 0;
    }
    // Not still yet: the window wakes idle processing again once it is.
    if (!WaitForStillness(kHoverRestMilliseconds)) return 0;
    const gdi::Point_t point(float(client.x), float(client.y));
    std::vector<NrstFeature_t> features = FindFeaturesAt(point, true);
    // A feature without a name (the sea, an unnamed area) has nothing to
    // say in a popup.
    features.erase(std::remove_if(features.begin(), features.end(),
                                  [](const NrstFeature_t& feature) { return feature.label.empty(); }),
                   features.end());
    if (features.empty()) return 0;
    if (m_popupList.Update(point, features, GetProjector(), *m_popupHost)) {
      if (m_tool != nullptr) {
        const std::uint32_t buttons =
            (m_tool->IsLButtonDown() ? kMouseKeyLeft : 0u) | (m_tool->IsRButtonDown() ? kMouseKeyRight : 0u);
        m_tool->OnMouseMove(buttons, m_popupList.GetAnchor().Get());
      }
      m_popupList.Show(features, *m_popupHost);
    }
    if (WaitForStillness(0)) OnHoverShown();
  } catch (const glo::OutOfRange_t&) {
    // A feature beyond what the maps hold shows no popup.
  }
  return 0;
}

}  // namespace map
