#pragma once
// The window in which a map is shown and worked on. It owns one map display
// and the display collection the display draws from, keeps the tools that
// may work in it, and passes every mouse and keyboard event to the one
// current tool. It paints by letting its display draw, scrolls and zooms
// through the scale of its display collection, prints the visible map,
// remembers the view of each map product, and offers its timer to the
// display.
//
// On this toolkit:
// - the display's repaint timer is a wxTimer of id 1 on the window, with
//   the one-shot rule kept here (the timer itself always repeats);
// - the navigation and zoom keys are an accelerator table of commands 4433
//   to 4444 (the table of resource 4407); other keys reach the tool as
//   Windows virtual-key codes;
// - the tool overlays (rubber bands) live in an overlay that the paint
//   draws over the display's picture; RedrawRect asks for a paint of the
//   rectangle, which shows the display's cached picture there;
// - a rubber band holds the mouse (capture); a lost capture ends it;
// - printing draws onto a cairo context, whose clip extents are the page;
// - a redraw that takes long looks at the input waiting on the X
//   connection without taking it (see MAP_InputPeek).

#include <wx/accel.h>
#include <wx/timer.h>
#include <wx/window.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "afx/AFX_IdleListener.h"
#include "afx/AFX_Marquee.h"
#include "fnd/FND_ResultRenderIntf.h"
#include "geo/GEO_Box.h"
#include "glo/GLO_Exception.h"
#include "map/display/MAP_Display.h"
#include "map/display/MAP_DisplayCollection.h"
#include "map/display/MAP_ScreenCanvas.h"
#include "map/features/MAP_NearestFeatureResults.h"
#include "map/features/MAP_PickIntf.h"
#include "map/features/MAP_SelectedFeatureIntf.h"
#include "map/render/MAP_ImageListener.h"
#include "mapw/MAP_FoundResultMarker.h"
#include "mapw/MAP_MenuPresenter.h"
#include "mapw/MAP_PopupWindowList.h"
#include "mpl/MPL_MapFactory.h"
#include "win/WIN_CallbackTimer.h"

typedef struct _cairo cairo_t;

namespace gdi {
class ImageList_t;
class Layer_t;
class RenderIntf_t;
}

namespace tdb {
class Product_t;
struct ProductRecord_t;
}

namespace map {

class Tool_t;
class Window_t;

// Printing could not make or read its picture.
class UnknownPrintException_t : public glo::Exception_t {
 public:
  UnknownPrintException_t(const char* sourceFile, unsigned line) : glo::Exception_t(sourceFile, line) {}
};

// The printer cannot take the map's picture.
class StretchDibNotSupportedException_t : public glo::Exception_t {
 public:
  StretchDibNotSupportedException_t(const char* sourceFile, unsigned line) : glo::Exception_t(sourceFile, line) {}
};

// The printable width and height of the page of a cairo context, in device
// units: its clip extents when nothing was clipped yet.
std::pair<float, float> GetPrintableSize(cairo_t* page);

// The display of a map window: its canvas is the window's screen canvas,
// its timer the window's timer, and its map layers are what the window
// makes for it.
class AfxDisplay_t : public Display_t {
 public:
  AfxDisplay_t(Window_t& window, tdb::ProductSelection_t* selection, mpl::MapFactory_t* factory, MapCache_t* cache);
  ~AfxDisplay_t() override;

  Canvas_t& GetCanvas() override;
  const Canvas_t& GetCanvas() const override;
  void CreateCanvas() override;
  void CreateMapDisplayLayer() override;
  win::CallbackTimerIntf_t* GetTimer() override;
  bool HasFocus() const override;

 protected:
  Window_t& GetWindow() const { return m_window; }
  // Puts the canvas in place of the one held, which goes after the new one
  // exists.
  void SetCanvas(std::unique_ptr<ScreenCanvas_t> canvas);

 private:
  Window_t& m_window;
  std::unique_ptr<ScreenCanvas_t> m_canvas;
};

class Window_t : public wxWindow,
                 public ImageListener_t,
                 public afx::IdleListener_t,
                 public win::CallbackTimerIntf_t,
                 public CanvasWindowIntf_t,
                 public afx::MarqueeHost_t,
                 public SelectedFeatureIntf_t,
                 public fnd::ResultRenderIntf_t,
                 public PickIntf_t {
 public:
  // Scroll-bar codes of the scroll handlers (the Windows SB_ values).
  enum ScrollCode_t : int {
    kLineUp = 0,  // also left
    kLineDown = 1,
    kPageUp = 2,
    kPageDown = 3,
    kThumbPosition = 4,
    kThumbTrack = 5,
    kEndScroll = 8,
  };
  // Commands of the accelerator table 4407.
  enum Command_t : int {
    kScrollUp = 4433,
    kScrollRight = 4434,
    kScrollDown = 4435,
    kScrollLeft = 4436,
    kPageDownCommand = 4437,
    kPageLeftCommand = 4438,
    kPageRightCommand = 4439,
    kPageUpCommand = 4440,
    kZoomInMaxCommand = 4441,
    kZoomToProductCommand = 4442,
    kZoomInCommand = 4443,
    kZoomOutCommand = 4444,
  };
  static constexpr int kTimerId = 1;
  // Makes the display layers that draw the map into the new display in
  // place of the library's map and label layers (a window that draws
  // something else, or a test); empty: the library's layers.
  using LayerMaker_t = std::function<void(AfxDisplay_t&)>;
  // Makes the window's display (a window whose display makes a canvas of
  // its own); empty: the library's display. It runs while the window is
  // being built, so it may use only this base of the window.
  using DisplayMaker_t = std::function<std::unique_ptr<AfxDisplay_t>(Window_t&, tdb::ProductSelection_t*,
                                                                     mpl::MapFactory_t*, MapCache_t*)>;

  // The window over a map factory (the display collection is made from
  // it), with or without scroll bars.
  Window_t(wxWindow* parent, const mpl::MapFactory_t& factory, bool scrollBars, wxWindowID id = wxID_ANY,
           LayerMaker_t layers = {}, DisplayMaker_t display = {});
  // A window that shows the maps of another: its collection shares the
  // other's map factory; no scroll bars.
  Window_t(wxWindow* parent, Window_t& other, wxWindowID id = wxID_ANY, LayerMaker_t layers = {});
  ~Window_t() override;
  Window_t(const Window_t&) = delete;
  Window_t& operator=(const Window_t&) = delete;

  // Makes the display's layers (CreateRenderers) unless they are made
  // already. They are never made by the constructor, where a derived
  // window's part does not exist yet: the owner calls this once the window
  // is built, and the first paint or print does when the owner did not.
  void CreateLayers();

  // Tools are not owned; they must outlive the window's use of them.
  void AddTool(Tool_t* tool) { m_tools.push_back(tool); }
  // Nothing when the tool is current; refused while the current tool has
  // a button down; null leaves no tool current.
  void SetTool(Tool_t* tool);
  Tool_t* GetTool() const { return m_tool; }

  AfxDisplay_t& GetDisplay();
  Display_t* GetDisplay() const override { return m_display.get(); }
  ProjectorIntf_t& GetProjector() const;
  ScaleIntf_t& GetScale() { return m_collection->GetScale(); }
  const ScaleIntf_t& GetScale() const { return m_collection->GetScale(); }
  DisplayCollection_t& GetDisplayCollection() { return *m_collection; }
  mpl::MapFactory_t& GetMapFactory() { return m_factory; }
  // tdb::NoProductSelected_t when none is selected.
  const tdb::Product_t& GetProduct() const { return m_collection->GetProduct(); }
  MapCache_t* GetMapCache() const { return m_collection->GetDisplayMapCache(); }
  void AddScaleListener(ScaleListener_t* listener) { m_collection->GetScale().AddListener(listener); }
  void RemoveScaleListener(ScaleListener_t* listener) { m_collection->GetScale().RemoveListener(listener); }

  unsigned GetZoomLevel() const { return GetScale().GetZoomLevel(); }
  void SetZoomLevel(unsigned level);
  void RaiseZoomLevelTo(unsigned level);
  void ZoomToBox(const geo::Box_t& box);
  // A paint of the rectangle, which shows the display's cached picture
  // there with the overlays over it.
  void RedrawRect(const gdi::Rect_t& rect);
  bool IsPanning() const { return TracksPanning() && m_panning; }
  bool IsActive() const { return m_active; }

  // Activation as the owner forwards it.
  void OnActivate(bool active);
  // While a menu of the program is open the pointer is over the menu, also
  // where the menu covers the map; the toolkit's lookup of the window under
  // the pointer does not see menus, so the owner says when one opens and
  // when the last closes. No popups show meanwhile.
  void SetProgramMenuOpen(bool open);
  virtual void ActivateDisplay();
  virtual void DeactivateDisplay();
  virtual void PanBy(float dx, float dy);
  virtual void SetCenter(const geo::Position_t& position);
  virtual void CenterAt(const gdi::Point_t& point);
  virtual bool UsesDetailMaps() const;
  // Nothing for the current product's id; otherwise the current view is
  // saved for the current product and the product applied.
  virtual void SetProduct(const tdb::Product_t& product, const std::wstring& location, const std::wstring& text);
  // The product at its saved view, or at the collection's default view when
  // none was saved (or the saved one cannot be shown); then recorded as the
  // most recently used product.
  virtual void ApplyProduct(const tdb::Product_t& product, const std::wstring& location, const std::wstring& text);
  virtual void ZoomIn();
  virtual void ZoomOut();
  virtual void ZoomInMax();
  virtual void ZoomToProduct();
  // Prints what the window shows, scaled to fit the page and framed. A
  // null page (a printer without a drawing surface) throws
  // StretchDibNotSupportedException_t; a page in error and every other
  // failure UnknownPrintException_t.
  virtual void PrintMap(cairo_t* page);
  virtual int GetLineStepX() const;
  virtual int GetLineStepY() const;
  virtual int GetPageStepX() const;
  virtual int GetPageStepY() const;
  virtual bool Pan(int dx, int dy);
  virtual bool TracksPanning() const { return true; }
  virtual void OnHorzThumbTrack(int /*position*/) {}
  virtual void OnVertThumbTrack(int /*position*/) {}

  // The handlers the toolkit's events end in; tests call them directly.
  void HandleLButtonDown(std::uint32_t flags, const gdi::Point_t& point);
  void HandleLButtonUp(std::uint32_t flags, const gdi::Point_t& point);
  void HandleRButtonDown(std::uint32_t flags, const gdi::Point_t& point);
  void HandleRButtonUp(std::uint32_t flags, const gdi::Point_t& point);
  void HandleMouseMove(std::uint32_t flags, const gdi::Point_t& point);
  void HandleMouseLeave();
  // True when the wheel zoomed (else the event goes to default handling).
  bool HandleMouseWheel(std::uint32_t flags, int delta, bool vertical, const gdi::Point_t& clientPoint);
  void HandleHScroll(int code, int position);
  void HandleVScroll(int code, int position);
  void HandleCommand(int command);
  // The tool hears the key; a derived window adds to it.
  virtual void HandleKeyDown(std::uint32_t virtualKey, std::uint32_t repeatCount, std::uint32_t flags);
  void HandleKeyUp(std::uint32_t virtualKey, std::uint32_t repeatCount, std::uint32_t flags);
  void HandleTimer(int id);
  void OnCancelCommand();
  // The range of a scroll bar over a client extent: -ceil(extent / 2) to
  // floor(extent / 2).
  static std::pair<int, int> GetScrollBarRange(int extent);
  // The keys of accelerator table 4407 with their commands; a derived
  // window that sets a table of its own puts them after its keys.
  static std::vector<wxAcceleratorEntry> GetAcceleratorEntries();

  // The timer offered to the display.
  void SetReceiver(win::TimerEventIntf_t* receiver) override { m_timerReceiver = receiver; }
  void StartTimer(std::uint32_t milliseconds) override;
  void RestartTimer(std::uint32_t milliseconds) override;
  void StopTimer() override;
  bool IsTimerRunning() const { return m_timerId != 0; }
  bool IsTimerOneShot() const { return m_oneShot; }

  // ---- Hover popups ----
  // Labels of the features under a pointer that rested 100 ms, drawn over
  // the map in the paint. They go when the pointer moves away from them,
  // starts a drag or leaves, when the window goes inactive, before the
  // tool changes and when the symbol images change.
  int OnIdle() override;
  void OnImagesChanged() override;
  // Pixels around a point that still hit an item of the kind: 8 for
  // every kind here (GetFeatureHitTolerance gives it for a record).
  int GetHitTolerance(std::int32_t kind) const override;
  geo::Circle_t GetPickArea(const gdi::Point_t& point, std::uint32_t pixels) const override;
  // Whether popups over more than three features add the hint that the
  // context menu lists them all.
  virtual bool OffersMoreHint() const { return false; }
  // After popups were shown, when no input waits.
  virtual void OnHoverShown() {}
  // Takes the popups away, painting the map under them again.
  void HidePopups();
  const PopupWindowList_t& GetPopupList() const { return m_popupList; }
  // Null when no popups are shown.
  const gdi::Point_t* GetPopupAnchor() const;
  const std::wstring& GetPopupText() const { return m_popupList.GetText(); }

 protected:
  // Input with a button goes to the tool at the spot the popups describe,
  // and the popups go.
  void BeforeToolInput(gdi::Point_t& point);
  // The left button no longer drags the map.
  void EndLeftDrag() { m_panning = false; }

 private:
  void BindHoverEvents();
  void DrawPopups(gdi::DibSection_t& picture);
  PopupWindowList_t m_popupList;
  std::unique_ptr<PopupHostIntf_t> m_popupHost;

 public:

  // What the screen canvas asks of its window.
  void InvalidateClientArea() override { Refresh(true); }
  bool ToolAbortsRedrawOnClick() const override;
  glo::Optional_t<std::uint32_t> PeekMouse(RedrawWatchIntf_t::MouseMessage_t message) const override;
  glo::Optional_t<std::uint32_t> PeekKeyDown() const override;
  bool IsKeyHeld(std::uint32_t virtualKey) const override;

  // What the rubber bands ask of their window.
  afx::MarqueeOverlay_t& GetOverlay() override { return m_overlay; }
  wxSize GetMarqueeClientSize() const override { return GetClientSize(); }
  void CaptureMarqueeMouse() override;
  void ReleaseMarqueeMouse() override;

  // The picture the last paint put on the screen (map and overlays).
  const gdi::DibSection_t* GetScreenImage() const;

 protected:
  // The display's layers: the layer maker's, or the library's map and
  // label layers when there is none. A derived window calls the base and
  // adds its own.
  virtual void CreateRenderers();
  void CreateDisplay();
  // The tool's figures come down before the picture is made and go back
  // after it, inside the paint (see OnPaintEvent).
  virtual void PrepareDraw() {
    if (m_active && m_tool != nullptr) EraseToolOverlay();
  }
  // Draws the display into the picture of the client's size (a layer of
  // the anti-aliased kind: the canvas is put on it with blending); a
  // failure of the drawing is reported and the window goes on.
  virtual void Draw(gdi::Layer_t& picture);
  // What the program paints over the map in each paint of the window (not
  // in prints), under the found-item marker.
  virtual void DrawOverMap(gdi::RenderIntf_t& /*renderer*/) {}
  // The picture the paint under way is making, from the tool's figures
  // coming down to their going back; null outside that part of a paint.
  // What a tool draws on it shows with this paint and asks for no other.
  gdi::Layer_t* GetPaintPicture() const { return m_painting ? m_screen.get() : nullptr; }
  void OnResize();
  // A window whose view follows another's keeps no view of its own for
  // the product (saved when the product changes or the window closes).
  void SetRemembersViews(bool remembers) { m_remembersViews = remembers; }

 private:
  friend class AfxDisplay_t;
  Window_t(wxWindow* parent, wxWindowID id, bool scrollBars, std::unique_ptr<DisplayCollection_t> collection,
           const mpl::MapFactory_t& factory, LayerMaker_t layers, DisplayMaker_t display = {});
  void SetUp();
  void BindEvents();
  void EraseToolOverlay();
  void OnPaintEvent();
  void HandleScroll(bool horizontal, int code, int position);
  void SaveCurrentView();
  std::uint32_t MouseFlagsOf(const class wxMouseEvent& event) const;

  std::unique_ptr<DisplayCollection_t> m_collection;
  std::unique_ptr<AfxDisplay_t> m_display;
  mpl::MapFactory_t m_factory;
  LayerMaker_t m_layerMaker;
  DisplayMaker_t m_displayMaker;
  bool m_layersMade = false;
  bool m_remembersViews = true;
  bool m_active = true;
  // A popup menu of the window shows; its deactivation of the frame was
  // let pass, and so is the activation that ends it.
  bool m_menuShowing = false;
  bool m_menuTookActivation = false;
  bool m_programMenuOpen = false;
  Tool_t* m_tool = nullptr;
  std::vector<Tool_t*> m_tools;
  float m_lastHorzThumb = 0;
  float m_lastVertThumb = 0;
  bool m_leaveTrackingArmed = false;
  bool m_panning = false;
  bool m_scrollBars;
  int m_timerId = 0;
  std::uint32_t m_timerInterval = 100;
  win::TimerEventIntf_t* m_timerReceiver = nullptr;
  bool m_oneShot = false;
  wxTimer m_timer;
  afx::MarqueeOverlay_t m_overlay;
  std::unique_ptr<gdi::Layer_t> m_screen;
  bool m_painting = false;

  // ---- Map features under the pointer, menus and found items ----
 public:
  // The map features within 8 pixels of the point, from the maps the window
  // shows there.
  NearestFeatureResults_t FindNearestAt(const gdi::Point_t& point);
  // The maps a nearest search around the area's centre looks in, each with
  // the object classes searched in it; finished with the area and the
  // projector's draw resolution.
  virtual void GetSearchMaps(NearestMapQuery_t& out, const geo::Circle_t& area);
  // The features at the point as the window keeps them; empty when
  // checkInput is set and input waits once the search is done.
  virtual std::vector<NrstFeature_t> FindFeaturesAt(const gdi::Point_t& point, bool checkInput);
  // True when no input waits for the window and, for a time above 0, none
  // came for that many milliseconds. It never waits: while the time has not
  // passed, it answers false and wakes idle processing once it will have.
  bool WaitForStillness(std::uint32_t milliseconds);
  // Whether the nearest search takes areas, lines or points from the map:
  // not from the basemap under detail maps unless the product keeps them.
  bool UsesBasemapAreas(const mpl::Map_t& map) const;
  bool UsesBasemapLines(const mpl::Map_t& map) const;
  bool UsesBasemapPoints(const mpl::Map_t& map) const;
  // Null puts back the query that finds nothing.
  void SetNearestFeatureQuery(std::shared_ptr<NearestFeatureQueryIntf_t> query);
  const FoundResultMarker_t& GetFoundResultMarker() const { return m_foundMarker; }
  FoundResultMarker_t& GetFoundResultMarker() { return m_foundMarker; }

  // Commands of the context menu.
  enum FeatureCommand_t : int {
    kShowOnMapCommand = 4430,
    kFeaturePropertiesCommand = 4431,
    kPredictTidesCommand = 4432,
  };
  // With several features at the point the user chooses one from a menu
  // (false when he cancels it); the chosen one, or the only one, is marked
  // and becomes the current feature. True also when nothing is there.
  virtual bool PickFeatureAt(const gdi::Point_t& point);
  // One entry per result in category order, the n-th entry of the menu
  // with command n.
  void BuildPickMenu(const NearestFeatureResults_t& results, PopupMenu_t& menu) const;
  // Marks the result at the index (counted over all categories) and makes
  // it the current feature; the index is reduced by the sizes of the
  // categories passed. False when the index lies beyond the results.
  bool SelectResult(const NearestFeatureResults_t& results, std::size_t& index, const gdi::Point_t& point);
  // The right button's release: to a tool that takes it itself, else the
  // context menu of the feature there.
  virtual void OnRButtonUp(std::uint32_t flags, const gdi::Point_t& point);
  // Derived windows add their entries first, then call this.
  virtual void BuildContextMenu(PopupMenu_t& menu, const gdi::Point_t& point);
  // The chosen command (0 when the menu was cancelled); true when the
  // found items are to be cleared.
  virtual bool OnContextCommand(std::uint32_t flags, const gdi::Point_t& point, int command);
  virtual glo::Optional_t<std::wstring> GetShowOnMapMenuText() const;
  virtual glo::Optional_t<std::wstring> GetPropertiesMenuText() const;
  // Centres the current feature and zooms to the level its kind is best
  // seen at.
  void ZoomToFeature();
  // The level a feature class is best seen at: 1 to 4 give 15, 5 and 6 give
  // 17, 7 to 9 give 19, any other 23.
  static unsigned GetZoomLevelOfFeatureClass(int featureClass);
  // "<category> - "<label>"" where the type has a search category, else
  // "Map Feature - "<label>"".
  static std::wstring FormatFeatureText(std::uint16_t type, std::uint8_t subtype, const std::wstring& label);
  // Null puts back the toolkit's popup menu.
  void SetMenuPresenter(std::shared_ptr<MenuPresenterIntf_t> presenter);

  const NrstFeature_t& GetCurrentFeature() const { return m_currentFeature; }
  const NrstFeature_t& GetHighlightFeature() const { return m_highlightFeature; }
  const glo::Optional_t<gdi::Point_t>& GetFixedCursorPoint() const { return m_fixedCursorPoint; }
  // Both repaint.
  void SetCurrentFeature(const NrstFeature_t& feature);
  void SetHighlightFeature(const NrstFeature_t& feature);

  // What the selected-feature layer draws.
  const NrstFeature_t& GetHoverFeature() const override { return m_currentFeature; }
  const NrstFeature_t& GetSelectedFeature() const override { return m_highlightFeature; }
  const ResultItemIntf_t& GetResultItem() const override { return m_foundMarker; }
  bool ShowCrosshair() const override { return false; }

  // Found items of the find dialogs.
  void ShowWaypointSymbol(const fnd::ResultIntf_t& item, const geo::Position_t& position,
                          std::int32_t symbol) override;
  void ShowMapArea(const fnd::ResultIntf_t& item, const mpl::Area_t& area) override;
  void ShowMapPoint(const fnd::ResultIntf_t& item, const mpl::Map_t& map, const mpl::Point_t& point) override;
  void ShowSymbol(const fnd::ResultIntf_t& item, const geo::Position_t& position, std::uint32_t symbol,
                  const std::wstring& text) override;
  void ShowRegion(const fnd::ResultIntf_t& item, geo::Region_t& region) override;
  void ShowText(const fnd::ResultIntf_t& item, const geo::Position_t& position, const std::wstring& text) override;
  void ClearFound() override;

 protected:
  // The feature class of a point type: its point category.
  virtual int GetFeatureClass(std::uint16_t type, std::uint8_t subtype) const;
  // The images of the map point symbols and a map point's symbol. The map's
  // symbol table is not read yet: no images, and every point has symbol 0.
  virtual const gdi::ImageList_t* GetMapPointSymbolImages() const { return nullptr; }
  virtual std::uint32_t GetMapPointSymbol(const mpl::Map_t& map, const mpl::Point_t& point) const;
  MenuPresenterIntf_t& GetMenuPresenter() const { return *m_menuPresenter; }
  // Shows a popup menu of the window at the client point and answers the
  // command chosen (0: none). The toolkit takes the frame's activation away
  // while such a menu shows; the window has not become inactive for that,
  // and its tool keeps what it is doing (the menu may be the tool's own).
  int TrackMenu(const PopupMenu_t& menu, const gdi::Point_t& point);
  // Draws the found-item marker over the picture, as the tool overlays are.
  void DrawFoundMarker(gdi::RenderIntf_t& renderer) const { m_foundMarker.Draw(renderer); }

  // The display's feature filter at a draw resolution. The display does not
  // hide types from the search by resolution yet: it lets all through.
  virtual mpl::FeatureTypeFilter_t GetDisplayFeatureFilter(std::uint8_t resolution) const;
  // Milliseconds of a clock that only goes forward, on which input is
  // stamped.
  virtual std::uint64_t GetInputClock() const;
  // Every input event the window handles stamps the time.
  void NoteInput() { m_lastInputTime = GetInputClock(); }

 private:
  bool UsesBasemapClass(const mpl::Map_t& map, bool tdb::ProductRecord_t::*keep) const;

  std::shared_ptr<NearestFeatureQueryIntf_t> m_nearestQuery = std::make_shared<MapNearestFeatureQuery_t>();
  FoundResultMarker_t m_foundMarker;
  std::uint64_t m_lastInputTime = 0;
  std::unique_ptr<wxTimer> m_stillnessWake;
  bool CurrentFeatureHasProperties() const;
  void ShowCurrentFeatureProperties();

  std::shared_ptr<MenuPresenterIntf_t> m_menuPresenter = std::make_shared<WxMenuPresenter_t>();
  NrstFeature_t m_currentFeature;
  // The result the current feature was made from: its map and records.
  glo::Optional_t<NearestFeatureResult_t> m_currentResult;
  NrstFeature_t m_highlightFeature;
  glo::Optional_t<gdi::Point_t> m_fixedCursorPoint;
};

}  // namespace map
