/*
 * Runs the elevation profile dialogs for a route and for a track. ProfileDialogBase_t handles the
 * controls, commands, zoom and unit choice, while each derived dialog owns its graph and supplies
 * the data through ShowRange and OnProfileInit. A zoom sets m_span, calls ShowRange to refill the
 * series through SetSeries, and then redraws. The route dialog calculates elevations anew for each
 * range; the track dialog cuts its range out of samples loaded once. A derived constructor must
 * call Attach before the dialog is initialised.
 */
#include "dialogs/VD_VerticalProfileDialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/event.h>
#include <wx/panel.h>
#include <wx/toolbar.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <algorithm>
#include <utility>

#include "VD_Document.h"
#include "afx/AFX_Dialog.h"
#include "afx/AFX_DialogTemplate.h"
#include "afx/AFX_SizeGrip.h"
#include "afx/AFX_ToolBar.h"
#include "glo/GLO_Exception.h"
#include "mat/MAT_Units.h"
#include "mpl/MPL_MapFactory.h"
#include "pltw/PLT_Window.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/records/VDB_WaypointImages.h"
#include "win/WIN_RegKey.h"
#include "win/WIN_ResourceString.h"

namespace vd {

namespace {

constexpr char kProfileDialogSource[] = "VerticalProfileDialog";

// Template 8741, in dialog units.
const afx::DlgRect_t kProfileDialogSize{0, 0, 359, 222};
const afx::DlgRect_t kCloseRect{299, 7, 50, 14};
const afx::DlgRect_t kPlotRect{7, 28, 342, 186};
const afx::DlgRect_t kToolBarRect{7, 7, 92, 16};
const afx::DlgRect_t kTrackPointsRect{202, 10, 74, 10};

const gdi::FontSpec_t kProfileFont{L"Verdana", 10.5f};

plt::GraphSettings_t GraphPart() {
  plt::GraphSettings_t g;
  g.background = gdi::Color_t(0xFFFFFFFFu);
  g.frame = gdi::Color_t(0xFF000000u);
  g.frameWidth = 1.0f;
  g.titleColour = gdi::Color_t(0xFF000000u);
  g.titleFont = kProfileFont;
  g.autoFontSize = true;
  g.marginLeft = g.marginTop = g.marginRight = g.marginBottom = 6.0f;
  return g;
}

// The two axes differ in their title and tick density alone; all else is set alike here.
plt::ScaleSettings_t ScalePart(unsigned titleString, std::int32_t density) {
  plt::ScaleSettings_t s;
  s.title = win::ResourceString_t(titleString, kProfileDialogSource, 60).Get();
  s.tickDensity = density;
  s.markLength = 5.0f;
  s.axisColour = gdi::Color_t(0xFF000000u);
  s.axisWidth = 2.0f;
  s.textColour = gdi::Color_t(0xFF000000u);
  s.labelFont = kProfileFont;
  s.showLabels = s.showTitle = s.autoFontSize = true;
  s.labelsInside = s.keepEndLabelsInside = false;
  s.minimumThickness = 0.0f;
  s.bottomMargin = s.topMargin = 0.1;
  return s;
}

plt::AreaPlotSettings_t AreaPart() {
  plt::AreaPlotSettings_t a;
  a.fillDownwards = false;
  a.markerRadius = 0;
  a.markerFill = gdi::Color_t(0xFFFFFF00u);
  a.markerOutline = gdi::Color_t(0xFF000000u);
  a.line1 = gdi::Color_t(0xFF000000u);
  a.line2 = gdi::Color_t(0xFFC8C8C8u);
  a.fill1 = gdi::Color_t(0xFF0000FFu);
  a.fill2 = gdi::Color_t(0xFFADC2FCu);
  a.grid = gdi::Color_t(0xFF000000u);
  a.showGrid = true;
  return a;
}

plt::SelectorSettings_t SelectorPart() {
  plt::SelectorSettings_t s;
  s.markerFill = gdi::Color_t(0xFFFFFFFFu);
  s.markerA = gdi::Color_t(0xFFFF0000u);
  s.markerB = gdi::Color_t(0xFF0000FFu);
  s.guide = gdi::Color_t(0xFF000000u);
  s.guideWidth = 1.0f;
  s.calloutFill1 = s.calloutFill2 = gdi::Color_t(0xFFFFFACAu);
  s.calloutBorder = gdi::Color_t(0xFF000000u);
  s.calloutBorderWidth = 1.0f;
  s.text = gdi::Color_t(0xFF000000u);
  s.font = kProfileFont;
  s.autoFontSize = true;
  s.cornerDiameter = 10.0f;
  return s;
}

const std::pair<gdi::Color_t, gdi::Color_t> kStripes{gdi::Color_t(0xFF22B14Cu), gdi::Color_t(0xFF1A863Au)};

// The route's waypoints by their keys: the open document's.
const vdb::Database_t& ProfileDatabase() { return Document_t::GetDocument().GetDatabase(); }

}  // namespace

// What the two graphs' settings share.
template <class Settings_t>
Settings_t SharedProfileSettings() {
  // Settings_t can be any settings type that has these six members; what one graph needs beyond
  // them is added by its own function.
  Settings_t s;
  s.graph = GraphPart();
  s.horizontal = ScalePart(9100, 0);
  s.vertical = ScalePart(9063, 4);
  s.stripes = kStripes;
  s.area = AreaPart();
  s.selector = SelectorPart();
  return s;
}

plt::VerticalProfileGraphSettings_t MakeProfileGraphSettings() {
  auto s = SharedProfileSettings<plt::VerticalProfileGraphSettings_t>();
  // The settings keep a pointer to the current thread's images. LoadRoute takes its symbol indexes
  // from the same set, so the two must not be changed apart.
  s.symbols.images = &vdb::WaypointImages_t::ForCurrentThread();
  s.symbols.circleAlpha = 255;
  s.symbols.circleFill = gdi::Color_t(0xFFFFFFFFu);
  s.symbols.circleOutline = gdi::Color_t(0xFF000000u);
  s.symbols.margin = 1;
  s.symbols.keepInside = false;
  return s;
}

plt::VerticalTrackProfileGraphSettings_t MakeTrackProfileGraphSettings() {
  return SharedProfileSettings<plt::VerticalTrackProfileGraphSettings_t>();
}

// ---- ProfileDialogBase_t ----

ProfileDialogBase_t::ProfileDialogBase_t(wxWindow* parent)
    : afx::Dialog_t(kTemplateId, win::GetSettingsKey(), L"VerticalProfile", parent, "Vertical Profile",
                    wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
  if (afx::LoadPackTemplate(this, kTemplateId) == nullptr) {
    SetClientSize(afx::DlgSize(*this, kProfileDialogSize));
    new wxButton(this, kClose, "Close", afx::DlgPos(*this, kCloseRect), afx::DlgSize(*this, kCloseRect));
    new wxWindow(this, kPlot, afx::DlgPos(*this, kPlotRect), afx::DlgSize(*this, kPlotRect));
    new wxPanel(this, kToolBarPlaceholder, afx::DlgPos(*this, kToolBarRect), afx::DlgSize(*this, kToolBarRect));
    // The toolkit's own height: its check box is taller than the template's.
    auto* points = new wxCheckBox(this, kShowTrackPoints, "&Show Track Points", afx::DlgPos(*this, kTrackPointsRect),
                                  wxSize(afx::DlgSize(*this, kTrackPointsRect).GetWidth(), -1));
    // The check box stays hidden for routes; the track dialog shows it in OnProfileInit.
    points->Hide();
  }
  for (const int id : {int(kClose), int(kPlot), int(kToolBarPlaceholder), int(kShowTrackPoints)})
    afx::GetDlgItem(this, id);
  SetEscapeId(kClose);
  // The button, Escape and the window's close box all end in OnCancel, so the placement is saved
  // whichever way the dialog is closed.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); }, kClose);
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { OnCancel(); });
  Bind(wxEVT_CHAR_HOOK, &ProfileDialogBase_t::OnCharHook, this);
  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    // Skip lets the default size handling run too, besides the grip and plot update.
    event.Skip();
    OnDialogSize();
  });
}

ProfileDialogBase_t::~ProfileDialogBase_t() = default;

// The base borrows both pointers. The derived dialog owns the graph, and the window passes to the
// dialog's children once it has a parent.
void ProfileDialogBase_t::Attach(plt::ProfileGraphBase_t* graph, plt::ProfileWindow_t* window) {
  m_graphBase = graph;
  m_windowBase = window;
}

// Can run more than once, as OnCancel merely hides a dialog that is not modal. The tool bar, the
// plot window's attachment and the size grip are therefore each guarded and made once.
// OnProfileInit comes last because it draws into the finished controls.
void ProfileDialogBase_t::OnInitDialog() {
  glo::Assert(m_windowBase != nullptr && m_graphBase != nullptr, kProfileDialogSource, 300);
  if (m_toolBar == nullptr) {
    m_toolBar = afx::DialogToolBar_t::Create(this, kToolBarId, kToolBarPlaceholder);
    for (const int command : {int(kRedMarker), int(kBlueMarker), int(kZoomTool), int(kZoomIn), int(kZoomOut)}) {
      Bind(wxEVT_TOOL, [this, command](wxCommandEvent&) { RunCommand(command); }, command);
      Bind(wxEVT_UPDATE_UI,
           [this, command](wxUpdateUIEvent& event) {
             event.Enable(IsCommandEnabled(command));
             if (command == kRedMarker || command == kBlueMarker || command == kZoomTool)
               event.Check(IsCommandChecked(command));
           },
           command);
    }
  }
  // No parent means that the plot window has not yet taken over the kPlot control; doing so twice
  // would be wrong.
  if (m_windowBase->GetParent() == nullptr) m_windowBase->SubclassDlgItem(kPlot, this);
  afx::Dialog_t::OnInitDialog();
  AddControl(static_cast<unsigned>(kPlot), 2, 2);
  AddControl(static_cast<unsigned>(kClose), 1, 0);
  if (m_grip == nullptr) {
    m_grip = new afx::SizeGrip_t;
    m_grip->Create(this);
  }
  OnProfileInit();
}

void ProfileDialogBase_t::OnCancel() {
  SavePlacement();
  if (IsModal())
    EndModal(wxID_CANCEL);
  else
    Hide();
}

void ProfileDialogBase_t::OnDialogSize() {
  // Size events before OnProfileInit sets m_initialised are ignored, since the plot and grip may
  // not exist yet.
  if (!m_initialised) return;
  if (m_grip != nullptr) m_grip->Reposition();
  Repaint();
}

void ProfileDialogBase_t::Repaint() {
  // A window without a parent has not been put into the dialog, so there is nothing to paint.
  if (m_windowBase != nullptr && m_windowBase->GetParent() != nullptr) m_windowBase->Refresh(false);
}

// For changed data or range: the graph is refreshed first, then the window. Where the series stay
// the same, Repaint is enough.
void ProfileDialogBase_t::Redraw() {
  m_graphBase->Refresh();
  Repaint();
}

int ProfileDialogBase_t::CommandOfKey(const wxKeyEvent& key) {
  // Shift is let through because '+' needs it on many keyboards, so Shift+R acts like R, while
  // Ctrl+R alone gives 0. The result 0 means no command.
  if (key.HasAnyModifiers() && !key.ShiftDown()) return 0;
  switch (key.GetKeyCode()) {
    case 'R':
    case 'r': return kRedMarker;
    case 'B':
    case 'b': return kBlueMarker;
    case 'Z':
    case 'z': return kZoomTool;
    case '+':
    case '=':
    case WXK_NUMPAD_ADD:
    case WXK_ADD: return kZoomIn;
    case '-':
    case WXK_NUMPAD_SUBTRACT:
    case WXK_SUBTRACT: return kZoomOut;
    case WXK_DELETE:
    case WXK_NUMPAD_DELETE: return kDeleteMarker;
    default: return 0;
  }
}

void ProfileDialogBase_t::OnCharHook(wxKeyEvent& event) {
  const int command = CommandOfKey(event);
  // A zoom in that is not possible is skipped like an unknown key, so the key travels on to the
  // focused control. Zoom out needs no such test: ZoomAround limits the span to the whole length.
  if (command == 0 || (command == kZoomIn && !IsCommandEnabled(kZoomIn))) {
    event.Skip();
    return;
  }
  RunCommand(command);
}

bool ProfileDialogBase_t::IsCommandEnabled(int command) const {
  switch (command) {
    case kZoomIn: return m_graphBase->CanZoomIn();
    // A span within less than one unit of the whole length counts as fully zoomed out, which
    // absorbs rounding: with a length of 5000, a span of 4999 can still grow and 4999.5 cannot.
    case kZoomOut: return m_length - 1 >= m_span;
    default: return true;
  }
}

bool ProfileDialogBase_t::IsCommandChecked(int command) const {
  switch (command) {
    case kRedMarker: return m_windowBase->IsRedMarkerMode();
    case kBlueMarker: return m_windowBase->IsBlueMarkerMode();
    case kZoomTool: return m_windowBase->IsZoomMode();
    default: return false;
  }
}

// Tool bar and keys meet here, so a command behaves the same from either. Zooming from here keeps
// the centre of the shown data, unlike OnZoomIn and OnZoomOut, which use the clicked point.
void ProfileDialogBase_t::RunCommand(int command) {
  plt::VerticalProfileSelector_t& selector = m_graphBase->GetProfileSelector();
  switch (command) {
    case kRedMarker: m_windowBase->SetRedMarkerMode(); break;
    case kBlueMarker: m_windowBase->SetBlueMarkerMode(); break;
    case kZoomTool: m_windowBase->SetZoomMode(); break;
    case kZoomIn:
      // 0.75 and 4/3 are reciprocal, so zooming in and out again restores the span: 1000 becomes
      // 750 and then 1000, unless the whole length limits it.
      if (m_graphBase->CanZoomIn()) ZoomAbout(selector.GetDataCentre().first, 0.75);
      break;
    case kZoomOut: ZoomAbout(selector.GetDataCentre().first, 4.0 / 3.0); break;
    case kDeleteMarker:
      // The active marker mode decides which marker goes; in zoom mode neither is cleared.
      if (m_windowBase->IsRedMarkerMode())
        m_graphBase->ClearMarkerA();
      else if (m_windowBase->IsBlueMarkerMode())
        m_graphBase->ClearMarkerB();
      m_graphBase->InvalidateCache();
      Repaint();
      break;
    default: break;
  }
}

void ProfileDialogBase_t::ZoomAbout(double centre, double factor) {
  const ZoomWindow_t w = ZoomAround(m_span, m_length, centre, factor);
  // m_span must be set before ShowRange, because SetSeries compares it with m_length to choose the
  // end labels. The range comes from ZoomAround, so it lies within the profile even when the
  // centre is close to an end.
  m_span = w.span;
  ShowRange(w.from, w.to);
  Redraw();
}

void ProfileDialogBase_t::OnZoomIn() {
  if (m_graphBase->CanZoomIn()) ZoomAbout(m_graphBase->GetProfileSelector().GetClickValue().first, 0.75);
}

void ProfileDialogBase_t::OnZoomOut() {
  ZoomAbout(m_graphBase->GetProfileSelector().GetClickValue().first, 4.0 / 3.0);
}

void ProfileDialogBase_t::OnZoomRange() {
  if (m_graphBase->CanZoomIn()) {
    double a = m_windowBase->GetDragStartValue().first, b = m_windowBase->GetDragEndValue().first;
    // The drag may run either way: from 3000 back to 1200 shows 1200 to 3000 with a span of 1800.
    if (b < a) std::swap(a, b);
    m_span = b - a;
    ShowRange(a, b);
  }
  // The redraw also happens when zooming in is not possible and the range stays as it was.
  Redraw();
}

void ProfileDialogBase_t::SetSeries(const std::vector<double>& x, const std::vector<double>& y) {
  const mat::Units_t& units = mat::GetUnitSettings();
  // The first call, made with the whole profile, lets the converters pick the unit kinds, which
  // are then kept. Later calls pass them back in, so an axis does not switch units when a zoom
  // leaves much smaller values.
  if (m_xKind.IsSet() && m_yKind.IsSet()) {
    m_x.Assign(x, &units.GetDistanceConverter(), m_xKind.Get());
    m_y.Assign(y, &units.GetElevationConverter(), m_yKind.Get());
  } else {
    m_x.Assign(x, &units.GetDistanceConverter());
    m_y.Assign(y, &units.GetElevationConverter());
    m_xKind.Set(m_x.GetConverterType());
    m_yKind.Set(m_y.GetConverterType());
  }
  // A zoomed profile may begin and end at odd distances, so its end labels are set to precise; the
  // full view goes without.
  if (m_length - 1 > m_span)
    m_graphBase->SetPreciseEndLabels();
  else
    m_graphBase->ClearPreciseEndLabels();
}

// ---- VerticalProfileDialog_t ----

VerticalProfileDialog_t::VerticalProfileDialog_t(const vdb::Route_t& route, wxWindow* parent)
    : ProfileDialogBase_t(parent), m_profiler(mpl::MapFactory_t()) {
  LoadRoute(route);
  // The graph receives the addresses of the series members. Later updates assign into these same
  // objects, which must not be replaced by others or moved.
  m_graph = std::make_unique<plt::VerticalProfileGraph_t>(MakeProfileGraphSettings(), &m_x, &m_y, &m_symbolX,
                                                          &m_symbolY, this);
  m_window = new plt::VerticalProfileWindow_t(m_graph.get());
  Attach(m_graph.get(), m_window);
}

VerticalProfileDialog_t::~VerticalProfileDialog_t() {
  // The plot window goes with the dialog's children, before the graph.
  if (m_window != nullptr && m_window->GetParent() == nullptr) delete m_window;
  // The window was built on the graph's raw pointer. Destroying the children here removes it while
  // m_graph is still alive; left to the base destructor, that would happen after the members are
  // gone.
  DestroyChildren();
}

void VerticalProfileDialog_t::LoadRoute(const vdb::Route_t& route) {
  m_polyline = geo::Polyline_t();
  m_marks.clear();
  m_length = 0.0;
  const vdb::WaypointImages_t& images = vdb::WaypointImages_t::ForCurrentThread();
  for (const vdb::RoutePoint_t& point : route.points) {
    if (!point.path.polyline.IsEmpty()) m_polyline.AppendAll(point.path.polyline);
    // Automatic route points get no mark and are not looked up, yet their path still counts
    // towards the length. For the others the waypoint must exist in the open document.
    if (!point.key.IsAutoRoutePoint()) {
      const vdb::Waypoint_t* waypoint = ProfileDatabase().FindWaypoint(point.key);
      glo::Assert(waypoint != nullptr, kProfileDialogSource, 508);
      m_marks.push_back({m_length, images.GetImageIndex(waypoint->symbol)});
    }
    // The path leads from this point to the next, so it is added after the mark is placed: paths
    // of 1200, 800 and 0 put marks at 0, 1200 and 2000 and give a length of 2000.
    m_length += point.path.GetLength();
  }
  m_span = m_length;
}

// `start` is the distance of the piece's first point along the route. It keeps the profile's
// distances on the same origin as m_marks, without which PlaceMarks would put the symbols in the
// wrong place after a zoom. If the calculation is skipped, both series and the symbols end up
// empty.
void VerticalProfileDialog_t::UpdateProfile(const geo::Polyline_t& piece, double start) {
  wxBusyCursor busy;
  std::vector<double> distances;
  std::vector<mpl::ElevationSample> elevations;
  // A piece of one place has no profile (the engine refuses it).
  if (HasProfileLength(piece)) m_profiler.Calculate(piece, start, distances, elevations);
  std::vector<double> y;
  y.reserve(elevations.size());
  for (const mpl::ElevationSample& e : elevations) y.push_back(e.elevation);
  // Cuts surplus distances so that no x is left without an elevation.
  distances.resize(std::min(distances.size(), y.size()));
  // Must come before the symbol series below, which read the unit kinds that its first call sets;
  // curve and symbols then share the same units.
  SetSeries(distances, y);
  std::vector<plt::ConverterSymbolType_t> sx, sy;
  for (const SymbolPoint_t& p : PlaceMarks(m_marks, distances, elevations)) {
    sx.emplace_back(p.x, -1);
    sy.emplace_back(p.y, p.symbol);
  }
  const mat::Units_t& units = mat::GetUnitSettings();
  m_symbolX = SymbolSeries_t(sx, &units.GetDistanceConverter(), m_xKind.Get());
  m_symbolY = SymbolSeries_t(sy, &units.GetElevationConverter(), m_yKind.Get());
}

void VerticalProfileDialog_t::ShowRange(double from, double to) {
  geo::Polyline_t piece;
  // Elevations are calculated again for the cut piece, not taken from the profile shown before.
  CutPolyline(m_polyline, from, to, piece);
  UpdateProfile(piece, from);
}

void VerticalProfileDialog_t::OnProfileInit() {
  if (!m_initialised) {
    // Set before RestorePlacement, so that the size events it causes reach the grip and plot. The
    // initial size is saved first, while it is still the one the dialog was built with.
    m_initialised = true;
    SaveInitialSize();
    RestorePlacement();
  }
  try {
    UpdateProfile(m_polyline, 0);
  } catch (const mpl::NoElevationMaps_t&) {
    // Nothing to show, and nothing to tell: the dialog closes itself.
    CallAfter([this] {
      // CallAfter delays this until events are processed again, as a modal loop cannot be ended
      // before it has started; the test therefore belongs inside the call.
      if (IsModal()) EndModal(wxID_CANCEL);
    });
    return;
  }
  Redraw();
}

// ---- VerticalTrackProfileDialog_t ----

VerticalTrackProfileDialog_t::VerticalTrackProfileDialog_t(const vdb::Track_t& track, wxWindow* parent)
    : ProfileDialogBase_t(parent) {
  // A profile needs at least one leg, so a track with fewer than two points is refused before
  // anything is loaded.
  glo::Assert(track.GetPointCount() >= 2, kProfileDialogSource, 417);
  LoadTrack(track);
  m_graph = std::make_unique<plt::VerticalTrackProfileGraph_t>(MakeTrackProfileGraphSettings(), &m_x, &m_y, this);
  m_window = new plt::VerticalTrackProfileWindow_t(m_graph.get());
  Attach(m_graph.get(), m_window);
  afx::GetDlgItem(this, kShowTrackPoints)
      ->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnShowTrackPoints(); });
}

VerticalTrackProfileDialog_t::~VerticalTrackProfileDialog_t() {
  // A window that never got a parent is not among the children and has to be deleted here.
  if (m_window != nullptr && m_window->GetParent() == nullptr) delete m_window;
  DestroyChildren();
}

void VerticalTrackProfileDialog_t::LoadTrack(const vdb::Track_t& track) {
  // The samples stay in the dialog, so later ranges need neither the track nor the elevation maps.
  m_length = LoadTrackSamples(track, m_distances, m_elevations);
  m_span = m_length;
}

void VerticalTrackProfileDialog_t::UpdateProfile(double from, double to) {
  std::vector<double> x, y;
  ProfileBetween(m_distances, m_elevations, from, to, x, y);
  SetSeries(x, y);
}

void VerticalTrackProfileDialog_t::ShowRange(double from, double to) { UpdateProfile(from, to); }

void VerticalTrackProfileDialog_t::OnShowTrackPoints() {
  auto* box = static_cast<wxCheckBox*>(afx::GetDlgItem(this, kShowTrackPoints));
  if (box->GetValue())
    m_graph->ShowTrackPoints();
  else
    m_graph->HideTrackPoints();
  // The curve's data is unchanged, so no refill or graph refresh is made.
  Repaint();
}

void VerticalTrackProfileDialog_t::OnProfileInit() {
  AddControl(static_cast<unsigned>(kShowTrackPoints), 1, 0);
  afx::GetDlgItem(this, kShowTrackPoints)->Show();
  // Brings the graph in line with the check box before the first drawing, as no event has been
  // sent for its initial state.
  OnShowTrackPoints();
  if (!m_initialised) {
    m_initialised = true;
    SaveInitialSize();
    RestorePlacement();
  }
  // The full range from 0 to m_length takes the samples as they are, and this first fill also
  // fixes the unit kinds for later zooms.
  UpdateProfile(0, m_length);
  Redraw();
}

}  // namespace vd
