/*
 * Builds the map window with its layers, then keeps it filling the pane with the mini map on top.
 */
#include "VD_MapView.h"

namespace vd {

MapView_t::MapView_t(wxWindow* parent) : wxPanel(parent, wxID_ANY) {
  m_mapWindow = new vd::MapWindow_t(this);
  m_mapWindow->CreateLayers();
  m_miniMap = new MiniMapWindow_t(this);
  Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
    e.Skip();
    m_mapWindow->SetSize(GetClientSize());
    m_miniMap->Update();
    m_miniMap->Raise();
  });
}

}  // namespace vd
