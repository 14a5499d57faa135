/*
 * Places the mini map's pane over the map view and passes clicks and wheel turns on it to the
 * registry and the main map window. Update and MoveTo both measure the parent's client area, have
 * the placement rules work out a place, keep it in m_place and size the pane from its rectangle.
 * Update also hands the stored place back to those rules, so a move made by the user counts at the
 * next resize.
 */
#include "VD_MiniMapWindow.h"

#include <wx/event.h>
#include <wx/settings.h>

#include <optional>

#include "VD_MapWindow.h"
#include "VD_Registry.h"
#include "mapw/MAP_ToolIntf.h"
#include "win/WIN_ResourceString.h"

namespace vd {

namespace {

constexpr int kCloseBoxSize = 14;

std::uint32_t KeyFlags(const wxMouseEvent& e) {
  std::uint32_t flags = 0;
  if (e.ShiftDown()) flags |= map::kMouseKeyShift;
  if (e.ControlDown()) flags |= map::kMouseKeyControl;
  return flags;
}

}  // namespace

MiniMapWindow_t::MiniMapWindow_t(wxWindow* mapView, MapWindow_t& main)
    : wxPanel(mapView, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_SIMPLE), m_main(main) {
  wxWindow::Show(false);
  SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_3DFACE));
  SetLabel(wxString(win::ResourceString_t(kTitleText, "MiniMap", __LINE__).Get()));
  m_close = new wxButton(this, wxID_CLOSE, "x", wxDefaultPosition, wxSize(kCloseBoxSize, kCloseBoxSize),
                         wxBU_EXACTFIT | wxBORDER_NONE);
  m_close->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CloseMiniMap(); });
  Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& e) {
    // A wheel turn with Shift or Ctrl is skipped, so the event stays open to other handlers.
    if (!OnWheel(KeyFlags(e), e.GetWheelRotation())) e.Skip();
  });
  Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
    // Skip lets the panel's own size handling run too. At a client width of 100 the box goes to x
    // = 86.
    e.Skip();
    m_close->Move(GetClientSize().GetWidth() - kCloseBoxSize, 0);
  });
}

bool MiniMapWindow_t::OnWheel(std::uint32_t flags, int delta) {
  if ((flags & (map::kMouseKeyShift | map::kMouseKeyControl)) != 0) return false;
  if (delta > 0) {
    m_main.ZoomIn();
  } else {
    m_main.ZoomOut();
  }
  return true;
}

void MiniMapWindow_t::CloseMiniMap() {
  Hide();
  Registry_t::Instance().ShowMiniMap().Set(false);
}

void MiniMapWindow_t::Update() {
  const wxSize area = GetParent()->GetClientSize();
  const std::optional<MiniMapPlace_t> place =
      PlaceMiniMap(area.GetWidth(), area.GetHeight(), Registry_t::Instance().LargeMiniMap().Get(), m_place);
  // With no place found, m_place and the window both keep their old values and so still agree.
  if (!place.has_value()) return;
  m_place = *place;
  const MiniMapRect_t& r = m_place.rect;
  SetSize(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

void MiniMapWindow_t::MoveTo(const MiniMapRect_t& proposed) {
  const wxSize area = GetParent()->GetClientSize();
  m_place = KeepMiniMapInside(MiniMapRect_t{0, 0, area.GetWidth(), area.GetHeight()}, proposed);
  const MiniMapRect_t& r = m_place.rect;
  SetSize(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

}  // namespace vd
