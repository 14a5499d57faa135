#include "standin/VD_MiniMapWindow.h"

#include <wx/settings.h>

#include "VD_Registry.h"

namespace vd {

MiniMapWindow_t::MiniMapWindow_t(wxWindow* mapView) : wxPanel(mapView, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_SIMPLE) {
  SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_3DFACE));
  Show(Registry_t::Instance().ShowMiniMap().Get());
}

void MiniMapWindow_t::Update() {
  const wxSize view = GetParent()->GetClientSize();
  const int divisor = Registry_t::Instance().LargeMiniMap().Get() ? 4 : 5;
  const wxSize size(view.GetWidth() / divisor, view.GetHeight() / divisor);
  SetSize(view.GetWidth() - size.GetWidth(), 0, size.GetWidth(), size.GetHeight());
}

}  // namespace vd
