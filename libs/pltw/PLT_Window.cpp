/*
 * Puts a graph on the screen as a toolkit window and passes the user's input to it. Create makes
 * the window, binds the events and then gives the graph its first update and size. After that each
 * event goes through a virtual handler to the graph, and a handler that changes the picture asks
 * for a repaint. Paint draws the graph into a back buffer kept between paints and copies that to
 * the screen. The graphs are not owned here: the windows hold bare pointers, so a graph has to
 * outlive its window.
 */
#include "pltw/PLT_Window.h"

#include <wx/dcclient.h>
#include <wx/bitmap.h>

#include <mutex>

#include "afx/AFX_Dialog.h"
#include "afx/AFX_Image.h"
#include "err/ERR_NonFatalError.h"
#include "gdi/GDI_RenderStateSaver.h"
#include "glo/GLO_Exception.h"
#include "vdres/CustomResources_mapcursors.h"
#include "vdres/CustomResources_plotcursors.h"

namespace plt {

namespace {

// The windows' scroll requests by the toolkit's event.
struct ScrollRoute_t {
  // The tag carries the event's class, so one Bind call in a loop serves every row of the table.
  wxEventTypeTag<wxScrollWinEvent> type;
  int code;
};

// Sets a scroll bar from the graph's state: range 0 to maximum.
void SetBar(wxWindow& window, int orientation, const ScrollInfo_t& info) {
  // The toolkit's range is a count of positions, hence the one more: a maximum of 99 gives a range
  // of 100, and with a page of 10 the last position is 90.
  window.SetScrollbar(orientation, info.position, int(info.page), info.maximum + 1, true);
}

}  // namespace

wxCursor GetPlotCursor(unsigned id) {
  static std::once_flag registered;
  // The resources must be registered before the cursors below are loaded from them, and once is
  // enough for all windows.
  std::call_once(registered, [] {
    vdres::RegisterCustomResources_plotcursors();
    vdres::RegisterCustomResources_mapcursors();
  });
  // Loaded once, as the window sets its cursor on every move, and kept to
  // the end: released after the toolkit has closed the display, they would
  // reach into it.
  static const wxCursor* const marker = new wxCursor(afx::LoadCursorResource(kMarkerCursor, 1, 1));
  static const wxCursor* const zoom = new wxCursor(afx::LoadCursorResource(kZoomCursor, 8, 8));
  // Any other id, the arrow's included, ends as the standard cursor, and so does a cursor that
  // failed to load.
  const wxCursor* chosen = id == kMarkerCursor ? marker : id == kZoomCursor ? zoom : nullptr;
  if (chosen == nullptr || !chosen->IsOk()) return *wxSTANDARD_CURSOR;
  return *chosen;
}

// ---- WindowBase_t ----

WindowBase_t::WindowBase_t() = default;
WindowBase_t::~WindowBase_t() = default;

// The second step of construction, called on a finished object: it ends in virtual calls, which
// would not reach a derived class from this class's constructor.
void WindowBase_t::Create(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size, long style) {
  // The window paints every pixel itself: nothing is erased first.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  // A new size changes the whole plot, so all of it is repainted, not just the uncovered strip.
  // wxWANTS_CHARS lets the window receive keys that a dialog would use for navigation.
  wxWindow::Create(parent, id, pos, size, style | wxFULL_REPAINT_ON_RESIZE | wxWANTS_CHARS, kPlotWindowClass);
  BindEvents();
  // Size events sent during creation came before the handlers were bound, so the first size is
  // delivered by hand.
  PreSubclassWindow();
}

void WindowBase_t::SubclassDlgItem(int controlId, wxWindow* dialog, long style) {
  // Parent and rectangle are read before Destroy, as the item may not be used after it. The plot
  // takes over the control id too, so a lookup by id finds the plot from then on.
  wxWindow* item = afx::GetDlgItem(dialog, controlId);
  wxWindow* parent = item->GetParent();
  const wxRect rect = item->GetRect();
  // The placeholder goes; the plot takes its place in the tab order.
  item->Destroy();
  Create(parent, controlId, rect.GetPosition(), rect.GetSize(), style);
}

void WindowBase_t::PreSubclassWindow() {
  // The graph is updated before it learns its size; both happen before the first paint.
  OnUpdate();
  const wxSize client = GetClientSize();
  OnResize(client.GetWidth(), client.GetHeight());
}

std::uint32_t WindowBase_t::MouseFlagsOf(const wxMouseEvent& event) {
  std::uint32_t flags = 0;
  if (event.LeftIsDown()) flags |= kMouseLeft;
  if (event.RightIsDown()) flags |= kMouseRight;
  if (event.MiddleIsDown()) flags |= kMouseMiddle;
  if (event.ShiftDown()) flags |= kMouseShift;
  if (event.ControlDown()) flags |= kMouseControl;
  return flags;
}

void WindowBase_t::BindEvents() {
  Bind(wxEVT_PAINT, [this](wxPaintEvent&) { Paint(); });
  // The empty handler replaces the default erasing, which would show as flicker before each paint.
  Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
  Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
    e.Skip();
    // The event carries the size of the whole window; the plot needs the client area, without
    // borders and scroll bars.
    const wxSize client = GetClientSize();
    OnResize(client.GetWidth(), client.GetHeight());
  });
  Bind(wxEVT_MOTION, [this](wxMouseEvent& e) {
    e.Skip();
    OnMouseMove(e.GetX(), e.GetY(), MouseFlagsOf(e));
  });
  Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
    e.Skip();
    // The flags must equal the left button alone: a press with Shift or Control, or with another
    // button down, is not passed on.
    if (MouseFlagsOf(e) == kMouseLeft) OnLButtonDown(e.GetX(), e.GetY());
  });
  Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) {
    e.Skip();
    // The released button no longer counts as down, so a plain release has no flags at all.
    if (MouseFlagsOf(e) == 0) OnLButtonUp(e.GetX(), e.GetY());
  });
  Bind(wxEVT_RIGHT_DOWN, [this](wxMouseEvent& e) {
    e.Skip();
    if (MouseFlagsOf(e) == kMouseRight) OnRButtonDown(e.GetX(), e.GetY());
  });
  Bind(wxEVT_RIGHT_UP, [this](wxMouseEvent& e) {
    e.Skip();
    if (MouseFlagsOf(e) == 0) OnRButtonUp(e.GetX(), e.GetY());
  });
  Bind(wxEVT_SET_CURSOR, [this](wxSetCursorEvent& e) { e.SetCursor(GetPlotCursor(OnSetCursorAt(e.GetX(), e.GetY()))); });
  // The toolkit demands a handler for a lost capture from any window that captures the mouse, as
  // ProfileWindow_t does.
  Bind(wxEVT_MOUSE_CAPTURE_LOST, [](wxMouseCaptureLostEvent&) {});
  // The toolkit's event types are made when it starts: the table is made here.
  const ScrollRoute_t routes[] = {
      {wxEVT_SCROLLWIN_LINEUP, kScrollLineUp},         {wxEVT_SCROLLWIN_LINEDOWN, kScrollLineDown},
      {wxEVT_SCROLLWIN_PAGEUP, kScrollPageUp},         {wxEVT_SCROLLWIN_PAGEDOWN, kScrollPageDown},
      {wxEVT_SCROLLWIN_THUMBTRACK, kScrollThumbTrack}, {wxEVT_SCROLLWIN_THUMBRELEASE, kScrollThumbPosition},
  };
  for (const ScrollRoute_t& route : routes) {
    // The code is copied into the handler because the table is gone by the time an event arrives.
    const int code = route.code;
    Bind(route.type, [this, code](wxScrollWinEvent& e) {
      if (e.GetOrientation() == wxVERTICAL) OnVScroll(code, e.GetPosition());
      else OnHScroll(code, e.GetPosition());
    });
  }
}

// Null until the first paint has made the buffer. The window keeps ownership, and a paint after a
// change of size replaces the buffer, so the pointer should not be stored.
const gdi::DibSection_t* WindowBase_t::GetBackBuffer() const { return m_back ? &m_back->GetDibSection() : nullptr; }

void WindowBase_t::Paint() {
  // The paint DC is made before any return: a paint event handled without one can leave the area
  // invalid and bring the event back at once.
  wxPaintDC dc(this);
  const wxSize client = GetClientSize();
  if (client.GetWidth() <= 0 || client.GetHeight() <= 0) return;
  // The buffer is reused as long as the client size stays the same and made anew otherwise.
  if (m_back == nullptr || m_back->GetDibSection().GetWidth() != client.GetWidth() ||
      m_back->GetDibSection().GetHeight() != client.GetHeight()) {
    m_back = std::make_unique<gdi::Layer_t>(gdi::Size_t(float(client.GetWidth()), float(client.GetHeight())), 0);
  }
  const gdi::Rect_t rect(0, 0, float(client.GetWidth()), float(client.GetHeight()));
  try {
    gdi::RenderIntf_t& renderer = m_back->GetRenderer();
    // The renderer lives on with the buffer, so the clip set for this paint is bracketed by a
    // saver that ends with the try block.
    gdi::RenderStateSaver_t state(renderer);
    renderer.SetClipRect(rect);
    OnDraw(rect, renderer);
  } catch (const glo::Exception_t& e) {
    // A paint must not end the program: the error is reported and the
    // window shows what it has.
    err::NonFatalError_t report(e);
  }
  // The copy stands outside the try block, so it also runs after a reported error.
  dc.DrawBitmap(wxBitmap(afx::ToWxImage(m_back->GetDibSection())), 0, 0, false);
}

// ---- Window_t ----

Window_t::Window_t(GraphIntf_t* graph) : m_graph(graph) { glo::Assert(graph != nullptr, __FILE__, __LINE__); }

// The graph only changes its state here; Refresh queues a paint, and the new view is drawn when
// that arrives.
void Window_t::ZoomIn() {
  m_graph->ZoomIn();
  Refresh(true);
}

void Window_t::ZoomOut() {
  m_graph->ZoomOut();
  Refresh(true);
}

void Window_t::ResetView() {
  m_graph->ResetView();
  Refresh(true);
}

bool Window_t::CanZoomIn() const { return m_graph->CanZoomIn(); }
bool Window_t::CanZoomOut() const { return m_graph->CanZoomOut(); }
void Window_t::OnUpdate() { m_graph->Update(); }

void Window_t::OnDraw(const gdi::Rect_t& rect, gdi::RenderIntf_t& renderer) {
  m_graph->Draw(rect, renderer, false);
  // The bars follow the graph after it has been drawn, and only in a window created with both
  // scroll styles.
  if (HasFlag(wxVSCROLL) && HasFlag(wxHSCROLL)) {
    ScrollInfo_t info;
    m_graph->GetHScrollInfo(info);
    SetBar(*this, wxHORIZONTAL, info);
    m_graph->GetVScrollInfo(info);
    SetBar(*this, wxVERTICAL, info);
  }
}

// No Refresh is needed, as the window's style already repaints it fully on a new size.
void Window_t::OnResize(int width, int height) { m_graph->Resize({float(width), float(height)}); }

void Window_t::OnLButtonDown(int x, int y) {
  m_graph->OnLButtonDown({float(x), float(y)});
  Refresh(true);
}

void Window_t::OnLButtonUp(int x, int y) {
  m_graph->OnLButtonUp({float(x), float(y)});
  Refresh(true);
}

void Window_t::OnMouseMove(int x, int y, std::uint32_t flags) {
  m_graph->OnMouseMove({float(x), float(y)}, flags);
  // The graph hears of each move, but only a drag with the left button repaints; a plain move over
  // the plot costs no drawing.
  if ((flags & kMouseLeft) != 0) Refresh(true);
}

void Window_t::OnRButtonDown(int x, int y) { m_graph->OnRButtonDown({float(x), float(y)}); }
void Window_t::OnRButtonUp(int x, int y) { m_graph->OnRButtonUp({float(x), float(y)}); }
unsigned Window_t::OnSetCursorAt(int, int) { return kArrowCursor; }

void Window_t::OnVScroll(int code, int position) {
  m_graph->VScroll(code, position);
  Refresh(true);
}

void Window_t::OnHScroll(int code, int position) {
  m_graph->HScroll(code, position);
  Refresh(true);
}

// ---- ProfileWindow_t ----

ProfileWindow_t::ProfileWindow_t(ProfileGraphBase_t* graph) : Window_t(graph), m_profile(graph) {}

void ProfileWindow_t::OnLButtonDown(int x, int y) {
  // With the capture, a drag that leaves the window still delivers its moves and its release. The
  // test avoids capturing twice.
  if (!HasCapture()) CaptureMouse();
  Window_t::OnLButtonDown(x, y);
}

void ProfileWindow_t::OnLButtonUp(int x, int y) {
  // Releasing a capture that is not held is an error in the toolkit, and a release can arrive here
  // without its press.
  if (HasCapture()) ReleaseMouse();
  Window_t::OnLButtonUp(x, y);
}

void ProfileWindow_t::OnRButtonUp(int x, int y) {
  Window_t::OnRButtonUp(x, y);
  // The base class does not repaint after the right button, so this window does it once the graph
  // has handled the release.
  Refresh(true);
}

unsigned ProfileWindow_t::OnSetCursorAt(int x, int y) {
  // The mode's cursor appears only where the graph reports a hit; elsewhere the arrow stays.
  if (!m_profile->HitTest({float(x), float(y)})) return kArrowCursor;
  switch (Mode()) {
    case VerticalProfileSelector_t::kMarkerAMode:
    case VerticalProfileSelector_t::kMarkerBMode:
      return kMarkerCursor;
    case VerticalProfileSelector_t::kZoomMode:
      return kZoomCursor;
    default:
      return kArrowCursor;
  }
}

// ---- The two profile windows ----

VerticalProfileWindow_t::VerticalProfileWindow_t(VerticalProfileGraph_t* graph)
    : ProfileWindow_t(graph), m_graph(graph), m_editor(this) {
  // The scale keeps a pointer to a member of this window. The editor was given the window as
  // owner, so its dialog opens over the window's top-level parent.
  m_graph->GetProfileScale().SetLimitsEditor(&m_editor);
}

// The graph lives on after the window, so the pointer to the editor is taken back before the
// editor goes.
VerticalProfileWindow_t::~VerticalProfileWindow_t() { m_graph->GetProfileScale().SetLimitsEditor(nullptr); }

// This window installs no limits editor, so it has nothing to undo when it is destroyed.
VerticalTrackProfileWindow_t::VerticalTrackProfileWindow_t(VerticalTrackProfileGraph_t* graph)
    : ProfileWindow_t(graph) {}

}  // namespace plt
