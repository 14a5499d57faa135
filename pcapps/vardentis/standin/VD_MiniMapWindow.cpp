#include "standin/VD_MiniMapWindow.h"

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

MiniMapWindow_t::MiniMapWindow_t(wxWindow* mapView) : wxWindow(mapView, wxID_ANY) { Hide(); }

void MiniMapWindow_t::UpdateSize() {
  ++m_updates;
  const wxSize area = GetParent()->GetClientSize();
  const int side = ComputeMiniMapSide(area.GetWidth(), area.GetHeight(), Registry_t::Instance().LargeMiniMap().Get());
  if (side == 0) return;
  SetSize(area.GetWidth() - side, 0, side, side);
}

}  // namespace vd
