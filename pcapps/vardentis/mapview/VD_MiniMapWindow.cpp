#include "mapview/VD_MiniMapWindow.h"

#include <wx/dcclient.h>
#include <wx/event.h>
#include <wx/settings.h>
#include <wx/window.h>

#include <algorithm>
#include <optional>

#include "mapview/VD_MapWindow.h"
#include "VD_MiniMapDisplayLayer.h"
#include "VD_Registry.h"
#include "map/display/MAP_DisplayCollection.h"
#include "mapw/MAP_Hand.h"
#include "mapw/MAP_ToolIntf.h"
#include "mpl/MPL_Map.h"
#include "mpl/MPL_MapFactory.h"
#include "win/WIN_ResourceString.h"

namespace vd {

namespace {

constexpr int kCloseBoxSize = 14;

std::uint32_t MouseFlags(const wxMouseEvent& e) {
  std::uint32_t flags = 0;
  if (e.LeftIsDown()) flags |= map::kMouseKeyLeft;
  if (e.RightIsDown()) flags |= map::kMouseKeyRight;
  if (e.ShiftDown()) flags |= map::kMouseKeyShift;
  if (e.ControlDown()) flags |= map::kMouseKeyControl;
  return flags;
}

gdi::Point_t PointOf(const wxMouseEvent& e) {
  return gdi::Point_t(static_cast<float>(e.GetX()), static_cast<float>(e.GetY()));
}

// A child window of the map view can have no caption of the window
// system's: this strip is the mini map's, the close box at its end. A drag
// on it moves the mini map, kept inside the map by the mini map's rules.
class MiniMapCaption_t : public wxWindow {
 public:
  MiniMapCaption_t(MiniMapWindow_t& mini, const wxString& title)
      : wxWindow(&mini, wxID_ANY, wxDefaultPosition, wxSize(1, kCloseBoxSize), wxBORDER_NONE), m_mini(mini) {
    SetLabel(title);
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_ACTIVECAPTION));
    SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_CAPTIONTEXT));
    SetCursor(wxCursor(wxCURSOR_SIZING));
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) { Paint(); });
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) { Grab(e); });
    // A press soon after a release comes as a double click, and is still
    // the start of a drag, as on a window's own title bar.
    Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& e) { Grab(e); });
    Bind(wxEVT_MOTION, [this](wxMouseEvent& e) { Follow(e); });
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent&) { LetGo(); });
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { m_grabbed = false; });
  }

 private:
  void Paint() {
    wxPaintDC dc(this);
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    wxFont font = GetFont();
    font.SetPixelSize(wxSize(0, kCloseBoxSize - 4));
    dc.SetFont(font);
    dc.SetTextForeground(GetForegroundColour());
    const wxSize text = dc.GetTextExtent(GetLabel());
    dc.DrawText(GetLabel(), 3, (GetClientSize().GetHeight() - text.GetHeight()) / 2);
  }
  void Grab(const wxMouseEvent& e) {
    // Where in the mini map the pointer holds it.
    m_hold = ClientToScreen(e.GetPosition()) - m_mini.GetScreenPosition();
    m_grabbed = true;
    if (!HasCapture()) CaptureMouse();
  }
  void Follow(const wxMouseEvent& e) {
    if (!m_grabbed || !e.LeftIsDown()) return;
    wxWindow* view = m_mini.GetParent();
    const wxPoint topLeft = view->ScreenToClient(ClientToScreen(e.GetPosition()) - m_hold);
    const wxSize size = m_mini.GetSize();
    m_mini.MoveTo(MiniMapRect_t{topLeft.x, topLeft.y, topLeft.x + size.x, topLeft.y + size.y});
  }
  void LetGo() {
    m_grabbed = false;
    if (HasCapture()) ReleaseMouse();
  }

  MiniMapWindow_t& m_mini;
  wxPoint m_hold;
  bool m_grabbed = false;
};

}  // namespace

MiniMapWindow_t::MiniMapWindow_t(wxWindow* mapView, MapWindow_t& main)
    : map::Window_t(mapView, main, 1), m_main(main) {
  // Its view is the main window's at another scale: it keeps none of its
  // own for the product.
  SetRemembersViews(false);
  wxWindow::Show(false);
  // Registered with the collection only while shown.
  DeactivateDisplay();
  const wxString title(win::ResourceString_t(kTitleText, "MiniMap", __LINE__).Get());
  SetLabel(title);
  m_hand = std::make_unique<map::Hand_t>(*this);
  AddTool(m_hand.get());
  SetTool(m_hand.get());
  // No accelerators act while it has the focus.
  SetAcceleratorTable(wxNullAcceleratorTable);

  // On white with a border of its own, so that it reads over any map.
  m_close = new wxButton(this, wxID_CLOSE, "x", wxDefaultPosition, wxSize(kCloseBoxSize, kCloseBoxSize),
                         wxBU_EXACTFIT | wxBORDER_SIMPLE);
  m_close->SetBackgroundColour(*wxWHITE);
  m_close->SetForegroundColour(*wxBLACK);
  m_close->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CloseMiniMap(); });
  m_caption = new MiniMapCaption_t(*this, title);
  // Bound after the map window's own handlers, so these come first.
  Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& e) {
    if (!OnWheel(MouseFlags(e), e.GetWheelRotation())) e.Skip();
  });
  Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) { DragStart(PointOf(e)); });
  Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) { DragEnd(PointOf(e)); });
  Bind(wxEVT_MOTION, [this](wxMouseEvent& e) {
    if (IsActive() && m_dragging) HandleMouseMove(MouseFlags(e), PointOf(e));
  });
  Bind(wxEVT_RIGHT_DOWN, [this](wxMouseEvent&) { SetFocus(); });
  Bind(wxEVT_RIGHT_UP, [](wxMouseEvent&) {});
  Bind(wxEVT_LEFT_DCLICK, [](wxMouseEvent&) {});
  Bind(wxEVT_RIGHT_DCLICK, [](wxMouseEvent&) {});
  Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
    e.Skip();
    m_dragging = false;
  });
  Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent& e) {
    e.Skip();
    m_dragging = false;
  });
  Bind(wxEVT_KEY_DOWN, [](wxKeyEvent&) {});
  Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
    e.Skip();
    const int width = GetClientSize().GetWidth();
    m_close->Move(width - kCloseBoxSize, 0);
    m_caption->SetSize(0, 0, std::max(1, width - kCloseBoxSize), kCloseBoxSize);
  });
}

MiniMapWindow_t::~MiniMapWindow_t() {
  try {
    StopFollowing();
  } catch (...) {
    // The mini map goes with its view either way.
  }
}

void MiniMapWindow_t::CreateRenderers() {
  map::Window_t::CreateRenderers();
  map::AfxDisplay_t& display = GetDisplay();
  auto frame = std::make_unique<MiniMapDisplayLayer_t>(m_main.GetProjector(), GetProjector(),
                                                       display.GetCanvas().GetLayer(2));
  m_frameLayer = frame.get();
  display.GetDisplayList().AddLayer(std::move(frame));
}

map::ProjectorView_t MiniMapWindow_t::MainViewScaled() const {
  const map::ProjectorIntf_t& projector = m_main.GetProjector();
  map::ProjectorView_t view;
  view.scale = projector.GetScale() * kScaleRatio;
  view.centre = projector.GetCenter();
  view.rotation = 0;
  return view;
}

bool MiniMapWindow_t::Show(bool show) {
  if (!show) {
    StopFollowing();
    DeactivateDisplay();
    return map::Window_t::Show(false);
  }
  if (!m_following) {
    ActivateDisplay();
    GetScale().SetView(MainViewScaled());
    m_main.AddScaleListener(this);
    m_following = true;
    OnProductSelectionChanged();
    m_main.GetDisplayCollection().GetProductSelection().AddListener(this);
  }
  const bool shown = map::Window_t::Show(true);
  ShowOnlyAsOverview();
  return shown;
}

void MiniMapWindow_t::ShowOnlyAsOverview() {
  // At the coarsest steps the overview's scale, 14 times the main one,
  // snaps back to steps no coarser or little coarser than the main window's
  // own: it would show a square of whatever lies in the middle of the main
  // view, smaller than the view, with no outline. It stays out of sight,
  // still following, until it spans more than the main view.
  // Shown or hidden once the scale's listeners are done: a window shown
  // from inside the main window's zoom was painted while the zoom still
  // changed what it draws with. A call left for a window that goes is
  // dropped with it.
  if (m_overviewPending) return;
  m_overviewPending = true;
  CallAfter([this] {
    m_overviewPending = false;
    if (!m_following) return;
    const double across = GetScale().GetScale() * GetClientSize().GetWidth();
    const double mainAcross = m_main.GetProjector().GetScale() * m_main.GetClientSize().GetWidth();
    const bool overview = across > mainAcross;
    if (wxWindow::IsShown() != overview) wxWindow::Show(overview);
  });
}

void MiniMapWindow_t::StopFollowing() {
  if (!m_following) return;
  m_following = false;
  m_main.RemoveScaleListener(this);
  m_main.GetDisplayCollection().GetProductSelection().RemoveListener(this);
}

void MiniMapWindow_t::OnScaleChanged(const map::ProjectorView_t& view) {
  map::ProjectorView_t scaled = view;
  scaled.scale = view.scale * kScaleRatio;
  GetScale().SetView(scaled);
  ShowOnlyAsOverview();
  // The outline follows the main view even when the overview's own step
  // and centre stay.
  GetDisplay().GetCanvas().InvalidateAll();
  Refresh(false);
}

void MiniMapWindow_t::OnProductSelectionChanged() {
  tdb::ProductSelection_t& main = m_main.GetDisplayCollection().GetProductSelection();
  tdb::ProductSelection_t& own = GetDisplayCollection().GetProductSelection();
  if (!main.HasProduct()) {
    // The main window let its product go (the directory that holds it may
    // be replaced next): the overview lets go of it too.
    own.Clear();
    Refresh(false);
    return;
  }
  if (own.HasProduct() && own.GetProduct().GetId() == main.GetProduct().GetId()) return;
  const tdb::Product_t& product = main.GetProduct();
  std::optional<geo::Box_t> basemap;
  const mpl::Map_t& base = m_main.GetMapFactory().GetBaseMap();
  if (base.IsOpen()) basemap = base.GetBounds();
  GetScale().SetReferenceLatitude(product.GetCurrentProjectionAngle(basemap ? &*basemap : nullptr));
  SetProduct(product, L"", L"");
}

void MiniMapWindow_t::SetProduct(const tdb::Product_t& product, const std::wstring& location,
                                 const std::wstring& text) {
  ClearFound();
  GetDisplayCollection().SetProduct(product, MainViewScaled(), location, text, 0);
  // The collection places a saved view only for its first product.
  GetScale().SetView(MainViewScaled());
  if (m_following) ShowOnlyAsOverview();
  Refresh(false);
}

void MiniMapWindow_t::DragStart(const gdi::Point_t& point) {
  HandleLButtonDown(map::kMouseKeyLeft, point);
  m_dragging = true;
  if (!HasCapture()) CaptureMouse();
}

void MiniMapWindow_t::DragTo(const gdi::Point_t& point) {
  if (IsActive() && m_dragging) HandleMouseMove(map::kMouseKeyLeft, point);
}

void MiniMapWindow_t::DragEnd(const gdi::Point_t& point) {
  HandleLButtonUp(0, point);
  if (HasCapture()) ReleaseMouse();
  const bool dragged = m_dragging;
  m_dragging = false;
  if (!dragged || !m_following) return;
  // The main window's move must not come back as a new overview view.
  m_main.RemoveScaleListener(this);
  try {
    m_main.SetCenter(GetScale().GetCenter());
  } catch (...) {
    m_main.AddScaleListener(this);
    throw;
  }
  m_main.AddScaleListener(this);
  GetDisplay().GetCanvas().InvalidateAll();
  Refresh(false);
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

// The map's own area: the main window covers the view from its top left,
// and its scroll bars, standing beside the map, are no place for the mini
// map.
wxSize MiniMapWindow_t::GetMapArea() const { return m_main.GetClientSize(); }

void MiniMapWindow_t::Update() {
  const wxSize area = GetMapArea();
  const std::optional<MiniMapPlace_t> place =
      PlaceMiniMap(area.GetWidth(), area.GetHeight(), Registry_t::Instance().LargeMiniMap().Get(), m_place);
  if (!place.has_value()) return;
  m_place = *place;
  const MiniMapRect_t& r = m_place.rect;
  SetSize(r.left, r.top, r.right - r.left, r.bottom - r.top);
  if (m_following) ShowOnlyAsOverview();
}

void MiniMapWindow_t::MoveTo(const MiniMapRect_t& proposed) {
  const wxSize area = GetMapArea();
  m_place = KeepMiniMapInside(MiniMapRect_t{0, 0, area.GetWidth(), area.GetHeight()}, proposed);
  const MiniMapRect_t& r = m_place.rect;
  SetSize(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

}  // namespace vd
