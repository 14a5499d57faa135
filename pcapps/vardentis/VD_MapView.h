#pragma once
// The right pane of the main frame: the map window, with the mini map in
// its top right corner.

#include <wx/panel.h>

#include "VD_MapWindow.h"
#include "standin/VD_MiniMapWindow.h"

namespace vd {

class MapView_t : public wxPanel {
 public:
  explicit MapView_t(wxWindow* parent);
  vd::MapWindow_t& GetMapWindow() { return *m_mapWindow; }
  MiniMapWindow_t& GetMiniMapWindow() { return *m_miniMap; }

 private:
  vd::MapWindow_t* m_mapWindow;
  MiniMapWindow_t* m_miniMap;
};

}  // namespace vd
