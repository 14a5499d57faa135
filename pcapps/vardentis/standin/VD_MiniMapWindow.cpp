#include "standin/VD_MiniMapWindow.h"

#include <wx/settings.h>

#include <algorithm>

#include "VD_Registry.h"

namespace vd {

namespace {
constexpr int kSmallestMiniMap = 71;
}

int ComputeMiniMapSide(int areaWidth, int areaHeight, bool large) {
  if (areaWidth <= 0 || areaHeight <= 0) return 0;
  const int side = std::min(areaWidth, areaHeight) / (large ? 4 : 5);
  return side < kSmallestMiniMap ? 0 : side;
}

MiniMapWindow_t::MiniMapWindow_t(wxWindow* mapView) : wxPanel(mapView, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_SIMPLE) {
  SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_3DFACE));
  Show(Registry_t::Instance().ShowMiniMap().Get());
}

void MiniMapWindow_t::Update() { Place(); }

void MiniMapWindow_t::UpdateSize() {
  ++m_sizeUpdates;
  Place();
}

void MiniMapWindow_t::Place() {
  const wxSize view = GetParent()->GetClientSize();
  const int side = ComputeMiniMapSide(view.GetWidth(), view.GetHeight(), Registry_t::Instance().LargeMiniMap().Get());
  if (side == 0) return;
  SetSize(view.GetWidth() - side, 0, side, side);
}

}  // namespace vd
