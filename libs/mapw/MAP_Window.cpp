/*
 * Turns the toolkit's events of a map window into calls on its current tool, its scale and its
 * display, and paints the result. Construction makes the display, enters it in the collection and
 * sizes it; the layers wait for the first draw. Mouse and key events go to the tool, while the
 * wheel, the scroll bars and the commands move the centre or the zoom. A paint composes map,
 * markers, popups and tool figures in an off-screen picture before the screen sees it, and
 * printing draws the map the same way into a picture of its own.
 */
#include "mapw/MAP_Window.h"

#include <wx/accel.h>
#include <wx/dcclient.h>
#include <wx/bitmap.h>
#include <wx/utils.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "afx/AFX_Image.h"
#include "err/ERR_NonFatalError.h"
#include "gdi/GDI_DibSection.h"
#include "gdi/GDI_Layer.h"
#include "map/render/MAP_LayerFactory.h"
#include "map/style/MAP_DrawResolution.h"
#include "mapw/MAP_InputPeek.h"
#include "mapw/MAP_Tool.h"
#include "mapw/MAP_VirtualKeys.h"
#include "mpl/MPL_Map.h"
#include "tdb/TDB_Product.h"
#include "tdb/TDB_ProductSelection.h"
#include "tdb/TDB_Registry.h"
#include "win/WIN_Library.h"

namespace map {

namespace {

// The layer factory's shared anti-aliased renderer.
constexpr int kSharedRendererKind = 1;

// GTK's overlay scroll indicators fade in and out by themselves, and each
// step repaints the whole map under them: an idle map would compose its
// picture dozens of times a second. The bars that stand still take their
// room beside the map instead. The toolkit's own library is looked up at
// run time, so no GTK header comes into this file.
void UseStillScrollBars(wxWindow& window) {
  using GetType_t = unsigned long (*)();
  using IsA_t = int (*)(void*, unsigned long);
  using SetOverlay_t = void (*)(void*, int);
  // The static locals look each function up once per process. Where GTK is not loaded the results
  // are null and the window is left as it is.
  static const auto getType = win::FindLoadedFunction<GetType_t>("gtk_scrolled_window_get_type");
  static const auto isA = win::FindLoadedFunction<IsA_t>("g_type_check_instance_is_a");
  static const auto setOverlay = win::FindLoadedFunction<SetOverlay_t>("gtk_scrolled_window_set_overlay_scrolling");
  void* widget = window.GetHandle();
  if (getType == nullptr || isA == nullptr || setOverlay == nullptr || widget == nullptr) return;
  // The setter is meant for a scrolled window widget, so the type is tested before it is called.
  if (isA(widget, getType()) == 0) return;
  setOverlay(widget, 0);
}

}  // namespace

// Accelerator table 4407: the navigation and zoom keys. The plus key of the
// main keyboard is the key of "=" and "+" together: the toolkit names a
// key by its unshifted symbol, so "+" typed with Shift comes as "=" with
// Shift held, and an entry without Shift never matches it. Where "+" has a
// key of its own it comes as "+".
std::vector<wxAcceleratorEntry> Window_t::GetAcceleratorEntries() {
  // Bare keys make a small step and Ctrl makes the large one: Ctrl with plus zooms in fully, Ctrl
  // with minus goes to the product, Ctrl with an arrow scrolls a page. Keypad and main keys need
  // separate entries because wx gives them different codes.
  return {
      {wxACCEL_CTRL, WXK_NUMPAD_ADD, Window_t::kZoomInMaxCommand},
      {wxACCEL_CTRL, '+', Window_t::kZoomInMaxCommand},
      {wxACCEL_CTRL, '=', Window_t::kZoomInMaxCommand},
      {wxACCEL_CTRL, '-', Window_t::kZoomToProductCommand},
      {wxACCEL_CTRL, WXK_NUMPAD_SUBTRACT, Window_t::kZoomToProductCommand},
      {wxACCEL_NORMAL, WXK_NUMPAD_ADD, Window_t::kZoomInCommand},
      {wxACCEL_NORMAL, '+', Window_t::kZoomInCommand},
      {wxACCEL_NORMAL, '=', Window_t::kZoomInCommand},
      {wxACCEL_SHIFT, '=', Window_t::kZoomInCommand},
      {wxACCEL_NORMAL, '-', Window_t::kZoomOutCommand},
      {wxACCEL_NORMAL, WXK_NUMPAD_SUBTRACT, Window_t::kZoomOutCommand},
      {wxACCEL_NORMAL, WXK_UP, Window_t::kScrollUp},
      {wxACCEL_NORMAL, WXK_RIGHT, Window_t::kScrollRight},
      {wxACCEL_NORMAL, WXK_DOWN, Window_t::kScrollDown},
      {wxACCEL_NORMAL, WXK_LEFT, Window_t::kScrollLeft},
      {wxACCEL_CTRL, WXK_DOWN, Window_t::kPageDownCommand},
      {wxACCEL_NORMAL, WXK_PAGEDOWN, Window_t::kPageDownCommand},
      {wxACCEL_CTRL, WXK_LEFT, Window_t::kPageLeftCommand},
      {wxACCEL_CTRL, WXK_RIGHT, Window_t::kPageRightCommand},
      {wxACCEL_CTRL, WXK_UP, Window_t::kPageUpCommand},
      {wxACCEL_NORMAL, WXK_PAGEUP, Window_t::kPageUpCommand},
  };
}

namespace {

// wxAcceleratorTable copies the entries, so the vector may end with this function.
wxAcceleratorTable MakeMapWindowAccelerators() {
  const std::vector<wxAcceleratorEntry> entries = Window_t::GetAcceleratorEntries();
  return wxAcceleratorTable(static_cast<int>(entries.size()), entries.data());
}

// The anti-aliased renderer: the canvas is put on the picture with blending.
constexpr int kPictureKind = 1;
// Opaque white: all four bytes of the pixel are full.
constexpr std::uint32_t kPaper = 0xFFFFFFFFu;

gdi::Point_t PointOf(const wxPoint& p) { return gdi::Point_t(float(p.x), float(p.y)); }

// A saved view can only be shown with a finite, positive scale and a centre
// that a map position can hold; registry data may hold anything.
bool IsShowableView(const tdb::Registry_t::ProductViewData_t& view) {
  // The finite test is needed beside the sign test: a NaN compares false with 0 and would
  // otherwise pass as a scale.
  if (!std::isfinite(view.scale) || view.scale <= 0) return false;
  if (!std::isfinite(view.angle)) return false;
  const std::int32_t latitude = view.centre.GetLatitude();
  // Longitude needs no test, since every 32-bit value is a place on the full turn.
  return latitude >= -geo::kMaxLatitude && latitude <= geo::kMaxLatitude;
}

}  // namespace

// ---- The window's display ----

AfxDisplay_t::AfxDisplay_t(Window_t& window, tdb::ProductSelection_t* selection, mpl::MapFactory_t* factory,
                           MapCache_t* cache)
    : Display_t(selection, factory, cache, &LayerFactory_t::Instance().CreateRenderer(kSharedRendererKind),
                Scale_t::kUnturned, 0, 0),
      m_window(window) {}

AfxDisplay_t::~AfxDisplay_t() {
  // The layers draw into the canvas: they go first.
  try {
    // Clearing may throw, and an exception that left a destructor would end the program.
    GetDisplayList().Clear();
  } catch (...) {
    // The display goes all the same.
  }
}

// Needs a canvas from CreateCanvas or SetCanvas first. The reference ends when SetCanvas puts
// another canvas in its place.
Canvas_t& AfxDisplay_t::GetCanvas() {
  glo::Assert(m_canvas != nullptr, __FILE__, __LINE__);
  return *m_canvas;
}

const Canvas_t& AfxDisplay_t::GetCanvas() const {
  glo::Assert(m_canvas != nullptr, __FILE__, __LINE__);
  return *m_canvas;
}

// The canvas layers come from the process-wide anti-aliased renderer, as
// every display's off-screen layers do.
void AfxDisplay_t::CreateCanvas() {
  SetCanvas(std::make_unique<ScreenCanvas_t>(m_window, LayerFactory_t::Instance().CreateRenderer(kSharedRendererKind)));
}

// The display owns its canvas. The assignment destroys the one it held before, so nothing may go
// on drawing into that one.
void AfxDisplay_t::SetCanvas(std::unique_ptr<ScreenCanvas_t> canvas) {
  if (canvas.get() != m_canvas.get()) m_canvas = std::move(canvas);
}

// The display is initialised while its window is still being built; the
// window makes the layers later (Window_t::CreateLayers).
void AfxDisplay_t::CreateMapDisplayLayer() {}

// The window itself serves as the display's timer, with one wxTimer behind it.
win::CallbackTimerIntf_t* AfxDisplay_t::GetTimer() { return &m_window; }

// The focus must be on the map window itself; a focused child or parent does not count.
bool AfxDisplay_t::HasFocus() const { return wxWindow::FindFocus() == &m_window; }

// ---- Construction ----

Window_t::Window_t(wxWindow* parent, const mpl::MapFactory_t& factory, bool scrollBars, wxWindowID id,
                   LayerMaker_t layers, DisplayMaker_t display)
    : Window_t(parent, id, scrollBars, std::make_unique<DisplayCollection_t>(factory), factory, std::move(layers),
               std::move(display)) {}

// Makes another window on the same products: it copies the other window's collection, enters its
// own display in the copy, and has neither scroll bars nor a display maker.
Window_t::Window_t(wxWindow* parent, Window_t& other, wxWindowID id, LayerMaker_t layers)
    : Window_t(parent, id, false, std::make_unique<DisplayCollection_t>(*other.m_collection), other.m_factory,
               std::move(layers)) {}

// The other two constructors delegate to this one. wxWANTS_CHARS brings keys such as the arrows to
// the window, and the full repaint on resize is needed because a new size changes the whole
// picture and not just the uncovered strip.
Window_t::Window_t(wxWindow* parent, wxWindowID id, bool scrollBars, std::unique_ptr<DisplayCollection_t> collection,
                   const mpl::MapFactory_t& factory, LayerMaker_t layers, DisplayMaker_t display)
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize,
               wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE | (scrollBars ? (wxHSCROLL | wxVSCROLL) : 0)),
      m_collection(std::move(collection)),
      m_factory(factory),
      m_layerMaker(std::move(layers)),
      m_displayMaker(std::move(display)),
      m_scrollBars(scrollBars),
      m_timer(this, kTimerId),
      m_overlay([this](const wxRect& rect) { RefreshRect(rect, false); }) {
  // The display paints every pixel; nothing is erased.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  if (scrollBars) UseStillScrollBars(*this);
  SetAcceleratorTable(MakeMapWindowAccelerators());
  // Events are bound before SetUp makes the display, so a handler that runs this early finds
  // m_display null; OnResize tests for that.
  BindEvents();
  BindHoverEvents();
  SetUp();
}

// The order matters: the display must exist before it can enter the collection and before
// GetProjector can be asked for its rectangle. m_active is set ahead of OnResize, which gives the
// view rectangle to an active display and passes over an inactive one.
void Window_t::SetUp() {
  CreateDisplay();
  glo::Assert(m_display != nullptr, __FILE__, __LINE__);
  m_collection->AddDisplay(m_display.get());
  m_active = true;
  m_display->Initialize(GetProjector().GetScreenRect());
  OnResize();
}

// The view is saved first, while the display and the collection it is read from still exist. The
// timer is stopped next, so that no tick arrives during the rest.
Window_t::~Window_t() {
  try {
    SaveCurrentView();
  } catch (...) {
    // Closing goes on without the view.
  }
  m_timer.Stop();
  // The window does not own its tool; it lets go of the pointer without calling Deactivate.
  m_tool = nullptr;
  if (m_display != nullptr) {
    try {
      if (m_active) m_collection->RemoveDisplay(m_display.get());
    } catch (...) {
      // The display goes all the same.
    }
    m_active = false;
  }
  // The display was given pointers to the collection's product selection and map cache, so it must
  // go before the collection.
  m_display.reset();
  m_collection.reset();
}

// Runs during construction: a display maker gets a window that has no display yet, so it must not
// call GetDisplay or GetProjector on it.
void Window_t::CreateDisplay() {
  if (m_displayMaker) {
    m_display = m_displayMaker(*this, &m_collection->GetProductSelection(), &m_factory,
                               m_collection->GetDisplayMapCache());
    return;
  }
  m_display = std::make_unique<AfxDisplay_t>(*this, &m_collection->GetProductSelection(), &m_factory,
                                             m_collection->GetDisplayMapCache());
}

void Window_t::CreateLayers() {
  if (m_layersMade) return;
  // Set before the work starts: if a layer maker throws, the next paint does not run it again but
  // draws with the layers made so far.
  m_layersMade = true;
  CreateRenderers();
}

void Window_t::CreateRenderers() {
  AfxDisplay_t& display = GetDisplay();
  if (m_layerMaker) {
    m_layerMaker(display);
  } else {
    // The base class must be named here, because AfxDisplay_t overrides this method to do nothing
    // and a plain call would make no layer.
    display.Display_t::CreateMapDisplayLayer();
  }
}

// Connects each toolkit event with its Handle method, after turning event state into the fixed
// mouse flags, float points and virtual keys. Handlers that call Skip leave the event to the
// toolkit's own handling as well.
void Window_t::BindEvents() {
  Bind(wxEVT_PAINT, [this](wxPaintEvent&) { OnPaintEvent(); });
  // Handled without Skip, so the toolkit does not clear the window before a paint, which would
  // flicker.
  Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
  Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
    e.Skip();
    OnResize();
  });
  Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) { HandleLButtonDown(MouseFlagsOf(e), PointOf(e.GetPosition())); });
  Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) { HandleLButtonUp(MouseFlagsOf(e), PointOf(e.GetPosition())); });
  Bind(wxEVT_RIGHT_DOWN, [this](wxMouseEvent& e) { HandleRButtonDown(MouseFlagsOf(e), PointOf(e.GetPosition())); });
  Bind(wxEVT_RIGHT_UP, [this](wxMouseEvent& e) { HandleRButtonUp(MouseFlagsOf(e), PointOf(e.GetPosition())); });
  Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& e) {
    // Double clicks go straight to the tool, without the NoteInput and BeforeToolInput steps of
    // the single clicks.
    if (m_tool != nullptr) m_tool->OnLButtonDblClk(MouseFlagsOf(e), PointOf(e.GetPosition()));
  });
  Bind(wxEVT_RIGHT_DCLICK, [this](wxMouseEvent& e) {
    if (m_tool != nullptr) m_tool->OnRButtonDblClk(MouseFlagsOf(e), PointOf(e.GetPosition()));
  });
  Bind(wxEVT_MOTION, [this](wxMouseEvent& e) { HandleMouseMove(MouseFlagsOf(e), PointOf(e.GetPosition())); });
  Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& e) {
    e.Skip();
    HandleMouseLeave();
  });
  Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& e) {
    const bool vertical = e.GetWheelAxis() == wxMOUSE_WHEEL_VERTICAL;
    // A wheel event that did not zoom is skipped, so other handlers can still use it.
    if (!HandleMouseWheel(MouseFlagsOf(e), e.GetWheelRotation(), vertical, PointOf(e.GetPosition()))) e.Skip();
  });
  // wxWidgets requires a window that captures the mouse to handle this event; the tool learns here
  // that its drag has lost the mouse.
  Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
    if (m_tool != nullptr) m_tool->OnMouseCaptureLost();
  });
  Bind(wxEVT_SET_CURSOR, [this](wxSetCursorEvent& e) {
    if (!m_active) {
      e.Skip();
      return;
    }
    if (m_tool != nullptr) {
      // The tool chooses its cursor first, and the result is then read through GetCursor. The
      // tool's return value is not used.
      m_tool->OnSetCursor(*this, kHitTestClient, 0);
      e.SetCursor(GetCursor());
    }
  });
  Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) {
    e.Skip();
    // The display can ask HasFocus, so the picture is painted anew when the focus comes or goes.
    Refresh(true);
  });
  Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
    e.Skip();
    Refresh(true);
  });
  Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
    // Without Skip the toolkit would make no character event from the key. A key without a
    // virtual-key code still reaches the tool, as 0.
    e.Skip();
    HandleKeyDown(ToVirtualKey(e.GetKeyCode()), 1, 0);
  });
  Bind(wxEVT_KEY_UP, [this](wxKeyEvent& e) {
    e.Skip();
    HandleKeyUp(ToVirtualKey(e.GetKeyCode()), 1, 0);
  });
  Bind(wxEVT_TIMER, [this](wxTimerEvent& e) { HandleTimer(e.GetId()); });
  // One binding covers the ids from kScrollUp to kZoomOutCommand; HandleCommand ignores those it
  // has no case for.
  Bind(wxEVT_MENU, [this](wxCommandEvent& e) { HandleCommand(e.GetId()); }, kScrollUp, kZoomOutCommand);
  for (const bool horizontal : {true, false}) {
    // The toolkit's events come for both bars; the orientation decides.
    const auto route = [this, horizontal](int code) {
      return [this, horizontal, code](wxScrollWinEvent& e) {
        // Each scroll event is bound twice, once for each direction. The handler of the wrong
        // direction skips the event, which passes it on to its partner.
        if ((e.GetOrientation() == wxHORIZONTAL) != horizontal) {
          e.Skip();
          return;
        }
        const wxSize client = GetClientSize();
        const int low = GetScrollBarRange(horizontal ? client.GetWidth() : client.GetHeight()).first;
        // Turns the bar's position, which counts from 0, into an offset from the middle: at a
        // client width of 801, low is -401 and position 411 becomes 10.
        HandleScroll(horizontal, code, e.GetPosition() + low);
        // The thumb rests in the middle.
        if (code == kThumbPosition) SetScrollPos(horizontal ? wxHORIZONTAL : wxVERTICAL, -low);
      };
    };
    Bind(wxEVT_SCROLLWIN_LINEUP, route(kLineUp));
    Bind(wxEVT_SCROLLWIN_LINEDOWN, route(kLineDown));
    Bind(wxEVT_SCROLLWIN_PAGEUP, route(kPageUp));
    Bind(wxEVT_SCROLLWIN_PAGEDOWN, route(kPageDown));
    Bind(wxEVT_SCROLLWIN_THUMBTRACK, route(kThumbTrack));
    Bind(wxEVT_SCROLLWIN_THUMBRELEASE, route(kThumbPosition));
  }
}

std::uint32_t Window_t::MouseFlagsOf(const wxMouseEvent& event) const {
  std::uint32_t flags = 0;
  // The bits are combined: the left button with Ctrl gives 0x1 | 0x8 = 0x9.
  if (event.LeftIsDown()) flags |= kMouseKeyLeft;
  if (event.RightIsDown()) flags |= kMouseKeyRight;
  if (event.ShiftDown()) flags |= kMouseKeyShift;
  if (event.ControlDown()) flags |= kMouseKeyControl;
  return flags;
}

// ---- Accessors ----

AfxDisplay_t& Window_t::GetDisplay() {
  glo::Assert(m_display != nullptr, __FILE__, __LINE__);
  return *m_display;
}

ProjectorIntf_t& Window_t::GetProjector() const {
  glo::Assert(m_display != nullptr, __FILE__, __LINE__);
  return m_display->GetScale().Projector();
}

void Window_t::SetZoomLevel(unsigned level) {
  GetScale().SetZoomLevel(level);
  Refresh(true);
}

// Raises and never lowers: at level 5 a request for 3 changes nothing and asks for no repaint.
void Window_t::RaiseZoomLevelTo(unsigned level) {
  if (GetZoomLevel() < level) SetZoomLevel(level);
}

void Window_t::ZoomToBox(const geo::Box_t& box) {
  // An empty box has no extent to fit, so the view stays.
  if (box.IsEmpty()) return;
  GetScale().ZoomToBox(box);
}

void Window_t::RedrawRect(const gdi::Rect_t& rect) {
  // Rounds outwards so that partly covered pixels are repainted too: x 10.4 with width 5.2 gives
  // left 10 and right 16, six pixels wide.
  const int left = int(std::floor(rect.x)), top = int(std::floor(rect.y));
  const int right = int(std::ceil(rect.x + rect.width)), bottom = int(std::ceil(rect.y + rect.height));
  if (right <= left || bottom <= top) return;
  RefreshRect(wxRect(left, top, right - left, bottom - top), false);
}

// Null until the first paint. The window keeps ownership, and a paint after a change of size
// replaces the picture, so the pointer must not be kept.
const gdi::DibSection_t* Window_t::GetScreenImage() const {
  return m_screen != nullptr ? &std::as_const(*m_screen).GetDibSection() : nullptr;
}

// ---- Tools and input ----

void Window_t::SetTool(Tool_t* tool) {
  if (tool == m_tool) return;
  // A tool in the middle of a press keeps its place, so that it also gets the release. The request
  // is dropped, not put off, and the caller can see that by comparing the current tool.
  if (m_tool != nullptr && (m_tool->IsLButtonDown() || m_tool->IsRButtonDown())) return;
  if (m_tool != nullptr) {
    HidePopups();
    m_tool->Deactivate();
  }
  // The old tool is deactivated while it is still the current one, and the new one is already
  // current when Activate runs, so calls back into the window find the right tool.
  m_tool = tool;
  if (m_tool != nullptr) m_tool->Activate();
}

int Window_t::TrackMenu(const PopupMenu_t& menu, const gdi::Point_t& point) {
  // Tells OnActivate that a loss of activation belongs to the menu.
  m_menuShowing = true;
  int command = 0;
  try {
    command = m_menuPresenter->Track(menu, *this, point);
  } catch (...) {
    // Must be cleared on this way out too, or OnActivate would take each later deactivation for
    // the menu's.
    m_menuShowing = false;
    throw;
  }
  m_menuShowing = false;
  return command;
}

// Hides the detour through a context menu from the tool. Opening the menu deactivates the window:
// that is noted and m_active stays true. When the menu closes, the activation finds the note,
// clears it and returns, so the tool sees neither Suspend nor Resume. If m_active became false in
// between, the activation is carried out in full.
void Window_t::OnActivate(bool active) {
  if (!active && m_menuShowing) {
    m_menuTookActivation = true;
    return;
  }
  if (active && m_menuTookActivation) {
    m_menuTookActivation = false;
    if (m_active) return;
  }
  m_active = active;
  if (m_tool == nullptr) return;
  if (active) {
    m_tool->Resume();
  } else {
    HidePopups();
    m_tool->Suspend();
  }
}

void Window_t::HandleLButtonDown(std::uint32_t flags, const gdi::Point_t& point) {
  NoteInput();
  // A click takes the focus, so that keys come here and PeekKeyDown may look for them.
  SetFocus();
  // BeforeToolInput works on a local copy, and the tool gets the point as it stands after that
  // call.
  gdi::Point_t at = point;
  BeforeToolInput(at);
  if (m_tool != nullptr) m_tool->OnLButtonDown(flags, at);
}

void Window_t::HandleLButtonUp(std::uint32_t flags, const gdi::Point_t& point) {
  NoteInput();
  // The drag ends before the tool hears of the release, so whatever the tool does now runs outside
  // a pan.
  m_panning = false;
  gdi::Point_t at = point;
  BeforeToolInput(at);
  if (m_tool != nullptr) m_tool->OnLButtonUp(flags, at);
}

void Window_t::HandleRButtonDown(std::uint32_t flags, const gdi::Point_t& point) {
  NoteInput();
  gdi::Point_t at = point;
  BeforeToolInput(at);
  if (m_tool != nullptr) m_tool->OnRButtonDown(flags, at);
}

void Window_t::HandleRButtonUp(std::uint32_t flags, const gdi::Point_t& point) {
  NoteInput();
  if (m_tool == nullptr) return;
  OnRButtonUp(flags, point);
}

// Sends the tool one OnMouseEnter for each visit of the pointer and OnMouseMove after that. An
// inactive window returns before the entering is recorded, so the first move after activation can
// still count as entering.
void Window_t::HandleMouseMove(std::uint32_t flags, const gdi::Point_t& point) {
  NoteInput();
  if (!m_active) return;
  // m_panning still holds the state of the previous move here; it is worked out anew further down.
  if (!m_popupList.IsEmpty() && (m_popupList.HasMovedAway(point) || m_panning)) HidePopups();
  bool firstAfterEntering = false;
  if (!m_leaveTrackingArmed) {
    // HandleMouseLeave clears this. It is set even without a tool, so a tool chosen while the
    // pointer is inside starts with a move, not an entering.
    m_leaveTrackingArmed = true;
    firstAfterEntering = true;
  }
  if (m_tool == nullptr) return;
  // Both conditions are needed: a button pressed outside the window sets the flag, but the tool
  // has not seen that press and is not dragging.
  m_panning = (flags & kMouseKeyLeft) != 0 && m_tool->IsLButtonDown();
  // While popups are shown the tool works at the feature they describe.
  gdi::Point_t at = point;
  if ((flags & (kMouseKeyLeft | kMouseKeyRight)) != 0) {
    BeforeToolInput(at);
  } else if (const gdi::Point_t* anchor = GetPopupAnchor()) {
    at = *anchor;
  }
  if (firstAfterEntering) {
    m_tool->OnMouseEnter(flags, at);
  } else {
    m_tool->OnMouseMove(flags, at);
  }
}

void Window_t::HandleMouseLeave() {
  m_leaveTrackingArmed = false;
  HidePopups();
  // While the context menu is open the pointer is over the menu, but the
  // tool stays at the click.
  if (m_fixedCursorPoint.IsSet()) return;
  // The tool hears of the leaving before an unfinished pan is closed.
  if (m_tool != nullptr) m_tool->OnMouseLeave();
  if (m_panning) {
    // Cleared first, so that setting the same centre again runs as an ordinary move outside the
    // pan.
    m_panning = false;
    SetCenter(GetProjector().GetCenter());
  }
}

bool Window_t::HandleMouseWheel(std::uint32_t flags, int delta, bool vertical, const gdi::Point_t& clientPoint) {
  NoteInput();
  // Horizontal wheels and the smooth-scroll events without a step come
  // here too: only a vertical notch zooms.
  if (!vertical || delta == 0) return false;
  // With Shift or Ctrl held the wheel does not zoom, and false hands the event back to the
  // toolkit.
  if ((flags & (kMouseKeyShift | kMouseKeyControl)) != 0) return false;
  // The map position under the pointer is taken before the scale changes; afterwards the same
  // point would name another place.
  const geo::Position_t position = GetProjector().ScreenToMap(clientPoint);
  // The sign alone decides: a rotation of 120 and one of 360 each make one zoom call.
  if (delta > 0) {
    GetScale().ZoomInAt(position);
  } else {
    GetScale().ZoomOutAt(position);
  }
  return true;
}

void Window_t::HandleKeyDown(std::uint32_t virtualKey, std::uint32_t repeatCount, std::uint32_t flags) {
  NoteInput();
  if (m_tool != nullptr) m_tool->OnKeyDown(virtualKey, repeatCount, flags);
}

void Window_t::HandleKeyUp(std::uint32_t virtualKey, std::uint32_t repeatCount, std::uint32_t flags) {
  NoteInput();
  if (m_tool != nullptr) m_tool->OnKeyUp(virtualKey, repeatCount, flags);
}

void Window_t::OnCancelCommand() {
  if (m_tool != nullptr) m_tool->Cancel();
}

// Scroll keys take the path of the scroll bars, with kLineUp and kPageUp standing for left as well
// as up. The position is 0 because the line and page codes do not read it.
void Window_t::HandleCommand(int command) {
  switch (command) {
    case kScrollUp: HandleVScroll(kLineUp, 0); break;
    case kScrollDown: HandleVScroll(kLineDown, 0); break;
    case kPageUpCommand: HandleVScroll(kPageUp, 0); break;
    case kPageDownCommand: HandleVScroll(kPageDown, 0); break;
    case kScrollLeft: HandleHScroll(kLineUp, 0); break;
    case kScrollRight: HandleHScroll(kLineDown, 0); break;
    case kPageLeftCommand: HandleHScroll(kPageUp, 0); break;
    case kPageRightCommand: HandleHScroll(kPageDown, 0); break;
    case kZoomInCommand: ZoomIn(); break;
    case kZoomOutCommand: ZoomOut(); break;
    case kZoomInMaxCommand: ZoomInMax(); break;
    case kZoomToProductCommand: ZoomToProduct(); break;
    default: break;
  }
}

bool Window_t::ToolAbortsRedrawOnClick() const { return m_tool != nullptr && m_tool->AbortsRedrawOnClick(); }

glo::Optional_t<std::uint32_t> Window_t::PeekMouse(RedrawWatchIntf_t::MouseMessage_t message) const {
  return PeekWaitingMouse(*this, message);
}

glo::Optional_t<std::uint32_t> Window_t::PeekKeyDown() const {
  // Waiting keys belong to the window with the focus, so without it they are not this window's to
  // look at.
  if (wxWindow::FindFocus() != this) return {};
  return PeekWaitingKeyDown(*this);
}

bool Window_t::IsKeyHeld(std::uint32_t virtualKey) const { return IsVirtualKeyHeld(virtualKey); }

void Window_t::CaptureMarqueeMouse() {
  // wxWidgets stacks captures, so a second one would need a second release; the test keeps it to
  // one.
  if (!HasCapture()) CaptureMouse();
}

void Window_t::ReleaseMarqueeMouse() {
  // Releasing a mouse that is not captured is an error in wxWidgets, and the capture may have been
  // lost before.
  if (HasCapture()) ReleaseMouse();
}

void Window_t::EraseToolOverlay() { m_tool->EraseOverlay(); }

// ---- Painting ----

void Window_t::OnPaintEvent() {
  // Must be made even if nothing is drawn: without a wxPaintDC the area stays marked as damaged
  // and the paint event may come again and again.
  wxPaintDC dc(this);
  const wxSize client = GetClientSize();
  if (client.GetWidth() <= 0 || client.GetHeight() <= 0) return;
  // The picture is kept from paint to paint and made anew when the client size differs from its
  // own.
  if (m_screen == nullptr || m_screen->GetDibSection().GetWidth() != client.GetWidth() ||
      m_screen->GetDibSection().GetHeight() != client.GetHeight()) {
    m_screen = std::make_unique<gdi::Layer_t>(gdi::Size_t(float(client.GetWidth()), float(client.GetHeight())),
                                              kPictureKind);
  }
  // Each paint starts from paper: the display's picture is laid over it
  // with blending, so whatever the canvas leaves clear (no map layer, no
  // product) would otherwise show the last paint, such as marks of tiles
  // no longer selected.
  m_screen->GetDibSection().Fill(kPaper);
  {
    // The tool's figures are taken down and put back where the new picture
    // wants them before the overlay is composed: they show in this paint,
    // and only a figure that moved asks for another. Meanwhile the picture
    // is open to what the tool draws on it.
    afx::MarqueeOverlay_t::PaintScope_t figures(m_overlay);
    // Clears the flag even when a drawing step throws. Declared after the overlay scope, it ends
    // first, so the picture is closed to the tool before the figures' scope finishes.
    struct Painting_t {
      bool& flag;
      explicit Painting_t(bool& f) : flag(f) { flag = true; }
      ~Painting_t() { flag = false; }
      Painting_t(const Painting_t&) = delete;
      Painting_t& operator=(const Painting_t&) = delete;
    } painting(m_painting);
    PrepareDraw();
    // The map goes first, because the steps after it draw on top: marks over the map, then popups,
    // then the tool's overlay.
    Draw(*m_screen);
    DrawOverMap(m_screen->GetRenderer());
    DrawFoundMarker(m_screen->GetRenderer());
    DrawPopups(m_screen->GetDibSection());
    if (m_active && m_tool != nullptr) {
      // While a context menu holds the point, the tool draws at the click and not at the pointer,
      // which is over the menu. Otherwise the point may lie outside the client area.
      const gdi::Point_t at =
          m_fixedCursorPoint.IsSet() ? m_fixedCursorPoint.Get() : PointOf(ScreenToClient(wxGetMousePosition()));
      m_tool->DrawOverlay(at);
    }
  }
  // Runs after the block, when the overlay scope has ended and the figures have their new places.
  afx::DrawWithOverlay(dc, m_screen->GetDibSection(), m_overlay);
}

void Window_t::Draw(gdi::Layer_t& picture) {
  try {
    // Inside the try, so an error while making the layers is reported like one while drawing. The
    // first draw makes the layers, on screen or for a print.
    CreateLayers();
    GetDisplay().Draw(picture.GetRenderer());
  } catch (const glo::Exception_t& e) {
    // A damaged map must not end the program from inside a paint: the
    // error is reported and the window shows what it has.
    err::NonFatalError_t report(e);
  } catch (...) {
    err::ReportCurrentException();
  }
}

void Window_t::OnResize() {
  const wxSize client = GetClientSize();
  // A window without area, such as one not laid out yet, keeps its last view rectangle.
  if (client.GetWidth() <= 0 || client.GetHeight() <= 0) return;
  if (m_display != nullptr && m_active) {
    m_display->SetViewRect(gdi::Rect_t(0, 0, float(client.GetWidth()), float(client.GetHeight())));
  }
  if (!m_scrollBars) return;
  // The toolkit's bars count from 0: position p shows the range's low end
  // plus p, and the thumb of one unit rests on 0.
  for (const int orient : {wxHORIZONTAL, wxVERTICAL}) {
    const int extent = orient == wxHORIZONTAL ? client.GetWidth() : client.GetHeight();
    const auto [low, high] = GetScrollBarRange(extent);
    // A width of 801 gives position 401, a thumb of 1 and a range of 802. Position 401 stands for
    // offset 0, the middle.
    SetScrollbar(orient, -low, 1, high - low + 1, true);
  }
}

// The two ends lie around 0, and an odd extent puts the extra pixel on the low side: 800 gives
// -400 to 400, 801 gives -401 to 400.
std::pair<int, int> Window_t::GetScrollBarRange(int extent) {
  return {-static_cast<int>(std::ceil(extent / 2.0)), static_cast<int>(std::floor(extent / 2.0))};
}

// ---- Display activation, centring, zooming ----

void Window_t::ActivateDisplay() {
  if (m_display == nullptr) return;
  if (!m_active) m_collection->AddDisplay(m_display.get());
  m_active = true;
  const wxSize client = GetClientSize();
  // Needed here because DeactivateDisplay emptied the rectangle and OnResize passes over an
  // inactive window, so the size may have changed meanwhile.
  m_display->SetViewRect(gdi::Rect_t(0, 0, float(client.GetWidth()), float(client.GetHeight())));
}

void Window_t::DeactivateDisplay() {
  if (m_display == nullptr) return;
  if (m_active) m_collection->RemoveDisplay(m_display.get());
  m_active = false;
  m_display->SetViewRect(gdi::Rect_t());
}

// Moves the centre, so a positive dx shows more of the right side and the map slides left. A move
// by 0, 0 ends as a plain repaint in CenterAt.
void Window_t::PanBy(float dx, float dy) {
  const gdi::Point_t c = GetProjector().GetCenterPoint();
  CenterAt(gdi::Point_t(c.x + dx, c.y + dy));
}

void Window_t::SetCenter(const geo::Position_t& position) { GetScale().SetCenter(position); }

void Window_t::CenterAt(const gdi::Point_t& point) {
  ProjectorIntf_t& projector = GetProjector();
  // The point is already the centre: a repaint is enough, and the view is spared the rounding of a
  // conversion to the map and back.
  if (point == projector.GetCenterPoint()) {
    Refresh(true);
    return;
  }
  const geo::Position_t position = projector.ScreenToMap(point);
  // Longitudes are 32-bit semicircles: bring one that left the range back
  // into it.
  constexpr double kTurn = 4294967296.0, kHalfTurn = 2147483648.0;
  double longitude = position.GetLongitude();
  // Takes off whole turns until the value lies from -2147483648 up to, but not including,
  // 2147483648, as the cast below needs. 2147483658 loses one turn and becomes -2147483638; a
  // value in range loses none.
  longitude -= std::floor((longitude + kHalfTurn) / kTurn) * kTurn;
  SetCenter(geo::Position_t(position.GetLatitude(), static_cast<std::int32_t>(longitude)));
}

bool Window_t::UsesDetailMaps() const {
  // Without an open base map the question is answered before the draw resolution is worked out.
  if (!m_factory.GetBaseMap().IsOpen()) return false;
  return m_collection->WantsDetailMaps(GetDrawResolution(GetProjector()));
}

void Window_t::ZoomIn() {
  // Zoom commands are dropped during a pan, as a new scale would shift the map under the drag.
  if (!IsPanning()) GetScale().ZoomIn();
}

void Window_t::ZoomOut() {
  if (!IsPanning()) GetScale().ZoomOut();
}

void Window_t::ZoomInMax() {
  if (!IsPanning()) GetScale().ZoomInFully();
}

void Window_t::ZoomToProduct() {
  if (IsPanning()) return;
  const mpl::Map_t& basemap = m_factory.GetBaseMap();
  // The product's bounds are used when the base map is open, a product is selected and its box is
  // not empty. In the other cases the view zooms out fully.
  if (basemap.IsOpen() && m_collection->GetProductSelection().HasProduct()) {
    const geo::Box_t basemapBounds = basemap.GetBounds();
    const geo::Box_t bounds = GetProduct().GetBounds(&basemapBounds);
    if (!bounds.IsEmpty()) {
      GetScale().ZoomToBox(bounds);
      return;
    }
  }
  GetScale().ZoomOutFully();
}

// ---- Scrolling ----

int Window_t::GetLineStepX() const { return static_cast<int>(GetProjector().GetScreenRect().width / 20); }
int Window_t::GetLineStepY() const { return static_cast<int>(GetProjector().GetScreenRect().height / 20); }
int Window_t::GetPageStepX() const { return static_cast<int>(GetProjector().GetScreenRect().width * 9 / 10); }
int Window_t::GetPageStepY() const { return static_cast<int>(GetProjector().GetScreenRect().height * 9 / 10); }

bool Window_t::Pan(int dx, int dy) {
  // False tells the caller that there was nothing to move and that the centre was not set.
  if (dx == 0 && dy == 0) return false;
  const gdi::Rect_t& r = GetProjector().GetScreenRect();
  const gdi::Point_t c(r.x + r.width / 2 + float(dx), r.y + r.height / 2 + float(dy));
  SetCenter(GetProjector().ScreenToMap(c));
  return true;
}

void Window_t::HandleHScroll(int code, int position) { HandleScroll(true, code, position); }
void Window_t::HandleVScroll(int code, int position) { HandleScroll(false, code, position); }

// Works out a new centre point on the screen for one axis and makes the map position there the
// centre. Line and page codes move by a fixed step; the thumb codes move by the difference from
// the last thumb position.
void Window_t::HandleScroll(bool horizontal, int code, int position) {
  const gdi::Rect_t r = GetProjector().GetScreenRect();
  gdi::Point_t c(r.x + r.width / 2, r.y + r.height / 2);
  // These references pick the axis once, so the cases below serve both bars.
  float& along = horizontal ? c.x : c.y;
  float& last = horizontal ? m_lastHorzThumb : m_lastVertThumb;
  switch (code) {
    case kLineUp: along -= float(horizontal ? GetLineStepX() : GetLineStepY()); break;
    case kLineDown: along += float(horizontal ? GetLineStepX() : GetLineStepY()); break;
    case kPageUp: along -= float(horizontal ? GetPageStepX() : GetPageStepY()); break;
    case kPageDown: along += float(horizontal ? GetPageStepX() : GetPageStepY()); break;
    case kThumbTrack: {
      // The first track event of a drag records where the thumb is and moves nothing. Starting at
      // 0, an event at 12 then moves the centre by 12 and a release at 15 by the remaining 3, 15
      // in all.
      if (!m_panning) {
        last = float(position);
        (horizontal ? m_lastVertThumb : m_lastHorzThumb) = 0;
        m_panning = true;
        return;
      }
      if (horizontal) {
        OnHorzThumbTrack(position);
      } else {
        OnVertThumbTrack(position);
      }
      const float d = float(position) - last;
      last = float(position);
      // The thumb cases start from the projector's own centre point and replace the middle of the
      // rectangle set above.
      c = GetProjector().GetCenterPoint();
      (horizontal ? c.x : c.y) += d;
      break;
    }
    case kThumbPosition: {
      // The release ends the pan before the last piece of movement is applied.
      m_panning = false;
      const float d = float(position) - last;
      last = float(position);
      c = GetProjector().GetCenterPoint();
      (horizontal ? c.x : c.y) += d;
      break;
    }
    // An unknown code leaves the centre alone.
    default: return;
  }
  SetCenter(GetProjector().ScreenToMap(c));
}

// ---- Products and the view memory ----

void Window_t::SaveCurrentView() {
  // Nothing is written without a product, because the view is filed under the product's id.
  if (!m_remembersViews || m_display == nullptr || !m_collection->GetProductSelection().HasProduct()) return;
  const ProjectorIntf_t& projector = GetProjector();
  // The angle is saved as 0, whatever the projector shows.
  tdb::Registry_t::Instance().SaveView(GetProduct().GetId(), projector.GetCenter(), projector.GetScale(), 0.0);
}

void Window_t::SetProduct(const tdb::Product_t& product, const std::wstring& location, const std::wstring& text) {
  // Choosing the current product again does nothing: its view stays, and the new location and text
  // are not taken over.
  if (m_collection->GetProductSelection().HasProduct() && product.GetId() == GetProduct().GetId()) return;
  ClearFound();
  // Must come before ApplyProduct, while the projector and GetProduct still describe the product
  // being left.
  SaveCurrentView();
  ApplyProduct(product, location, text);
}

void Window_t::ApplyProduct(const tdb::Product_t& product, const std::wstring& location, const std::wstring& text) {
  const glo::Optional_t<tdb::Registry_t::ProductViewData_t> saved = tdb::Registry_t::Instance().GetView(product.GetId());
  // A missing or unusable saved view falls to the other overload, which is given no view.
  if (saved.IsSet() && IsShowableView(saved.Get())) {
    ProjectorView_t view;
    view.scale = saved.Get().scale;
    view.centre = saved.Get().centre;
    view.rotation = saved.Get().angle;
    m_collection->SetProduct(product, view, location, text, 0);
  } else {
    m_collection->SetProduct(product, location, text, 0);
  }
  tdb::Registry_t::Instance().SetMRUProduct(product.GetId());
  Refresh(true);
}

// ---- Timer ----

void Window_t::StartTimer(std::uint32_t milliseconds) {
  // StopTimer also clears m_oneShot, so it has to run before the flag is set.
  if (m_timerId != 0) StopTimer();
  m_oneShot = true;
  // The wxTimer itself repeats; m_oneShot makes HandleTimer stop it after the first tick.
  m_timer.Start(static_cast<int>(milliseconds), wxTIMER_CONTINUOUS);
  m_timerId = kTimerId;
}

void Window_t::RestartTimer(std::uint32_t milliseconds) {
  // A timer already running at this interval goes on undisturbed, so repeated calls do not keep
  // pushing the next tick away. Another interval stops it and starts it anew.
  if (m_timerId != 0 && m_timerInterval != milliseconds) StopTimer();
  if (m_timerId != 0) return;
  m_timerInterval = milliseconds;
  m_timer.Start(static_cast<int>(milliseconds), wxTIMER_CONTINUOUS);
  m_timerId = kTimerId;
}

void Window_t::StopTimer() {
  if (m_timerId != 0) m_timer.Stop();
  // With the id at 0 HandleTimer drops a tick that is still waiting in the event queue.
  m_timerId = 0;
  m_oneShot = false;
}

void Window_t::HandleTimer(int id) {
  // A tick of another id, or one that was on its way when the timer
  // stopped, is dropped.
  if (m_timerId == 0 || id != m_timerId) return;
  if (m_timerReceiver != nullptr) m_timerReceiver->OnTimer();
  if (m_oneShot) StopTimer();
}

// ---- Printing ----

std::pair<float, float> GetPrintableSize(cairo_t* page) {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  // The clip of the page stands for its printable area, in the page's own units, so this must be
  // read before anything narrows the clip.
  cairo_clip_extents(page, &x1, &y1, &x2, &y2);
  return {static_cast<float>(x2 - x1), static_cast<float>(y2 - y1)};
}

// Draws the map at window size into a picture of its own, then scales that picture onto the page
// as large as fits with its proportions kept, and puts a frame around it.
void Window_t::PrintMap(cairo_t* page) {
  // A printer whose device context gives no drawing surface cannot take
  // the picture.
  if (page == nullptr) throw StretchDibNotSupportedException_t(__FILE__, __LINE__);
  // cairo ignores drawing on a context that is already in error, so such a page is refused before
  // the work starts.
  if (cairo_status(page) != CAIRO_STATUS_SUCCESS) throw UnknownPrintException_t(__FILE__, __LINE__);
  const wxSize client = GetClientSize();
  const int w = client.GetWidth(), h = client.GetHeight();
  if (w <= 0 || h <= 0) throw UnknownPrintException_t(__FILE__, __LINE__);
  std::unique_ptr<gdi::Layer_t> picture;
  try {
    picture = std::make_unique<gdi::Layer_t>(gdi::Size_t(float(w), float(h)), kPictureKind);
  } catch (const glo::Exception_t&) {
    throw UnknownPrintException_t(__FILE__, __LINE__);
  }
  picture->GetDibSection().Fill(kPaper);
  const auto [pageWidth, pageHeight] = GetPrintableSize(page);
  Canvas_t& canvas = GetDisplay().GetCanvas();
  // The canvas is the one the screen uses, so BeginPrinting must be matched by EndPrinting on both
  // ways out.
  canvas.BeginPrinting(gdi::Rect_t());
  try {
    // Draw reports an error in the map itself, so the print then goes on with what was drawn by
    // that time.
    Draw(*picture);
  } catch (...) {
    canvas.EndPrinting();
    throw;
  }
  canvas.EndPrinting();
  // The screen shows the screen's picture again.
  canvas.InvalidateAll();

  double originX = 0, originY = 0;
  // Finds the device's origin in page units, so the picture starts there even if the page has been
  // translated.
  cairo_device_to_user(page, &originX, &originY);
  // The smaller ratio makes both sides fit: 800 by 600 on a page of 1000 by 1000 gives min(1.667,
  // 1.25) = 1.25 and prints 1000 by 750.
  const double factor = std::min(double(pageHeight) / h, double(pageWidth) / w);
  const int printedWidth = static_cast<int>(w * factor);
  const int printedHeight = static_cast<int>(h * factor);

  cairo_surface_t* source = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  if (cairo_surface_status(source) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(source);
    throw UnknownPrintException_t(__FILE__, __LINE__);
  }
  // cairo asks for a flush before its pixels are written directly and for a mark_dirty afterwards;
  // otherwise it may work with an older state of the surface.
  cairo_surface_flush(source);
  const gdi::DibSection_t& image = std::as_const(*picture).GetDibSection();
  unsigned char* data = cairo_image_surface_get_data(source);
  const int stride = cairo_image_surface_get_stride(source);
  for (int y = 0; y < h; ++y) {
    const std::uint32_t* row = image.GetRow(y);
    // The stride counts bytes and may be larger than w * 4, so the row address is worked out on
    // the byte pointer.
    auto* out = reinterpret_cast<std::uint32_t*>(data + std::ptrdiff_t(y) * stride);
    // Sets the top byte of each pixel full and leaves the colour as it is.
    for (int x = 0; x < w; ++x) out[x] = row[x] | 0xFF000000u;
  }
  cairo_surface_mark_dirty(source);

  cairo_save(page);
  cairo_translate(page, originX, originY);
  // Cuts the scaled picture to whole units: 801 pixels at 1.25 cover 1001.25, and the clip ends at
  // 1001, where the frame will be.
  cairo_rectangle(page, 0, 0, printedWidth, printedHeight);
  cairo_clip(page);
  cairo_scale(page, factor, factor);
  cairo_set_source_surface(page, source, 0, 0);
  // The filter belongs to the source pattern, so it can be set only after cairo_set_source_surface
  // has made that pattern.
  cairo_pattern_set_filter(cairo_get_source(page), CAIRO_FILTER_BILINEAR);
  cairo_paint(page);
  // Drops the shift, the clip and the scale, so the frame below is drawn in page units and its pen
  // is not scaled.
  cairo_restore(page);
  cairo_surface_destroy(source);

  // The frame: a one-pixel black pen around the picture, inside it.
  cairo_save(page);
  cairo_set_antialias(page, CAIRO_ANTIALIAS_NONE);
  cairo_set_source_rgb(page, 0, 0, 0);
  cairo_set_line_width(page, 1.0);
  // The pen is centred on its path: half a unit of inset and one unit less in size keep the line
  // within the printed rectangle.
  cairo_rectangle(page, originX + 0.5, originY + 0.5, printedWidth - 1.0, printedHeight - 1.0);
  cairo_stroke(page);
  cairo_restore(page);
  // A cairo context keeps its first error, so this one test covers the drawing calls made on the
  // page above.
  if (cairo_status(page) != CAIRO_STATUS_SUCCESS) throw UnknownPrintException_t(__FILE__, __LINE__);
}

}  // namespace map
