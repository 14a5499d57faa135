/*
 * Keeps a child pane of the map view placed: both update calls run the placement function on the
 * parent's client size and the current setting, hand it the last placement, and move the pane when
 * one comes back.
 */
#include "standin/VD_MiniMapWindow.h"

#include <wx/settings.h>

#include <optional>

#include "VD_Registry.h"

namespace vd {

MiniMapWindow_t::MiniMapWindow_t(wxWindow* mapView) : wxPanel(mapView, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_SIMPLE) {
  SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_3DFACE));
  // Visibility is set here alone; Place moves the pane without showing or hiding it.
  Show(Registry_t::Instance().ShowMiniMap().Get());
}

void MiniMapWindow_t::Update() { Place(); }

void MiniMapWindow_t::UpdateSize() {
  ++m_sizeUpdates;
  Place();
}

void MiniMapWindow_t::Place() {
  const wxSize view = GetParent()->GetClientSize();
  const std::optional<MiniMapPlace_t> place =
      PlaceMiniMap(view.GetWidth(), view.GetHeight(), Registry_t::Instance().LargeMiniMap().Get(), m_place);
  // Without a placement the pane and m_place stay as they were.
  if (!place.has_value()) return;
  m_place = *place;
  const MiniMapRect_t& r = m_place.rect;
  SetSize(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

}  // namespace vd
