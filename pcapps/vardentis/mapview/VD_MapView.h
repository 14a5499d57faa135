#pragma once
// The right pane of the main frame: the map window, with the mini map in
// its top right corner. The view's own commands (the mini map switch and
// printing) are bound on the map window, so that a command routed to the
// map pane meets the map window's handlers first, whichever child has the
// focus.

#include <wx/panel.h>

#include <memory>
#include <string>

#include "mapview/VD_MapWindow.h"
#include "mapview/VD_MiniMapWindow.h"

class wxPrintData;
class wxPrintout;

namespace vd {

class MapView_t : public wxPanel {
 public:
  static constexpr unsigned kShowMiniMapCommand = 32910;
  static constexpr unsigned kShowMiniMapText = 2502;
  static constexpr unsigned kHideMiniMapText = 2503;

  explicit MapView_t(wxWindow* parent);
  // The mini map goes first: it listens to the map window.
  ~MapView_t() override;
  vd::MapWindow_t& GetMapWindow() { return *m_mapWindow; }
  MiniMapWindow_t& GetMiniMapWindow() { return *m_miniMap; }

  // A document was made or opened: no selection, no tool operation, and
  // everything drawn again.
  void OnInitialUpdate();
  // The document changed: the map's overlays and the mini map are drawn
  // again.
  void OnUpdate();

  // Shows or hides the mini map and stores the choice at once.
  void ToggleMiniMap();
  // String 2503 while the mini map is shown, else 2502.
  static std::wstring GetMiniMapMenuText(bool shown);

  // The map as one page of the toolkit's printing: the map window's
  // PrintMap on the page's cairo context.
  std::unique_ptr<wxPrintout> MakePrintout();
  // File, Print (with the print dialog) and its direct form, on the page
  // set-up of the data; and the preview.
  void Print(bool prompt, const wxPrintData& data);
  void PrintPreview();

 private:
  void BindCommands();

  vd::MapWindow_t* m_mapWindow;
  MiniMapWindow_t* m_miniMap;
};

}  // namespace vd
