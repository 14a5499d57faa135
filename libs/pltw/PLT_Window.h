#pragma once
// The plot window: a child window that turns the toolkit's mouse, size,
// scroll and paint events into calls on a graph (libs/plt). Dialog
// templates place it as a custom control of the class "KorvexPlotCtrl"; the
// window takes the place of that control. Painting is double buffered
// through a cairo memory image of the client size, so nothing flickers.
//
// A press reaches the graph only with its button alone down (no Shift, Ctrl
// or other button), a release only when no button is left down.

#include <wx/window.h>

#include <cstdint>
#include <memory>

#include "gdi/GDI_Layer.h"
#include "plt/PLT_VerticalProfileGraph.h"
#include "pltw/PLT_VerticalProfileScaleSettings.h"

namespace plt {

inline constexpr char kPlotWindowClass[] = "KorvexPlotCtrl";
// The cursors over the plot: 9266 while markers are placed, the map's zoom
// cursor 26000 in zoom mode; 0 stands for the arrow.
inline constexpr unsigned kMarkerCursor = 9266;
inline constexpr unsigned kZoomCursor = 26000;
inline constexpr unsigned kArrowCursor = 0;

// Mouse key flags, as the graph receives them.
inline constexpr std::uint32_t kMouseLeft = 0x1;
inline constexpr std::uint32_t kMouseRight = 0x2;
inline constexpr std::uint32_t kMouseShift = 0x4;
inline constexpr std::uint32_t kMouseControl = 0x8;
inline constexpr std::uint32_t kMouseMiddle = 0x10;

// The cursor of the id (the arrow for kArrowCursor, or when the program
// lacks the picture).
wxCursor GetPlotCursor(unsigned id);

class WindowBase_t : public wxWindow {
 public:
  WindowBase_t();
  ~WindowBase_t() override;

  // Takes the place (parent, id, rectangle) of the dialog's item, which is
  // destroyed; glo::Exception_t "Resource Id: <id>" when there is none.
  // style: wxHSCROLL | wxVSCROLL for a window with scroll bars.
  void SubclassDlgItem(int controlId, wxWindow* dialog, long style = 0);
  // A new child window.
  void Create(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size, long style = 0);

  virtual void ZoomIn() = 0;
  virtual void ZoomOut() = 0;
  virtual void ResetView() = 0;
  virtual bool CanZoomIn() const = 0;
  virtual bool CanZoomOut() const = 0;
  virtual void OnUpdate() = 0;
  virtual void OnDraw(const gdi::Rect_t& rect, gdi::RenderIntf_t& renderer) = 0;
  virtual void OnResize(int width, int height) = 0;
  virtual void OnLButtonDown(int x, int y) = 0;
  virtual void OnLButtonUp(int x, int y) = 0;
  virtual void OnMouseMove(int x, int y, std::uint32_t flags) = 0;
  virtual void OnRButtonDown(int x, int y) = 0;
  virtual void OnRButtonUp(int x, int y) = 0;
  // The id of the cursor at the point (kArrowCursor, kMarkerCursor, ...).
  virtual unsigned OnSetCursorAt(int x, int y) = 0;
  virtual void OnVScroll(int code, int position) = 0;
  virtual void OnHScroll(int code, int position) = 0;

  static std::uint32_t MouseFlagsOf(const wxMouseEvent& event);
  // The last picture painted (for tests and printing).
  const gdi::DibSection_t* GetBackBuffer() const;

 protected:
  // Once the window stands in the dialog: the graph's update and size.
  void PreSubclassWindow();

 private:
  void BindEvents();
  void Paint();

  std::unique_ptr<gdi::Layer_t> m_back;
};

class Window_t : public WindowBase_t {
 public:
  // The graph stays the dialog's, which must keep it alive as long as the
  // window.
  explicit Window_t(GraphIntf_t* graph);

  void ZoomIn() override;
  void ZoomOut() override;
  void ResetView() override;
  bool CanZoomIn() const override;
  bool CanZoomOut() const override;
  void OnUpdate() override;
  void OnDraw(const gdi::Rect_t& rect, gdi::RenderIntf_t& renderer) override;
  void OnResize(int width, int height) override;
  void OnLButtonDown(int x, int y) override;
  void OnLButtonUp(int x, int y) override;
  void OnMouseMove(int x, int y, std::uint32_t flags) override;
  void OnRButtonDown(int x, int y) override;
  void OnRButtonUp(int x, int y) override;
  unsigned OnSetCursorAt(int x, int y) override;
  void OnVScroll(int code, int position) override;
  void OnHScroll(int code, int position) override;

  GraphIntf_t& GetGraph() const { return *m_graph; }

 private:
  GraphIntf_t* m_graph;
};

// The profile windows: the mouse is captured while the left button is down,
// the cursor follows the selector's mode, and the dialogs choose the mode
// and read the zoom tool's points.
class ProfileWindow_t : public Window_t {
 public:
  void OnLButtonDown(int x, int y) override;
  void OnLButtonUp(int x, int y) override;
  void OnRButtonUp(int x, int y) override;
  unsigned OnSetCursorAt(int x, int y) override;

  bool IsRedMarkerMode() const { return Mode() == VerticalProfileSelector_t::kMarkerAMode; }
  bool IsBlueMarkerMode() const { return Mode() == VerticalProfileSelector_t::kMarkerBMode; }
  bool IsZoomMode() const { return Mode() == VerticalProfileSelector_t::kZoomMode; }
  void SetRedMarkerMode() { m_profile->GetProfileSelector().SetMode(VerticalProfileSelector_t::kMarkerAMode); }
  void SetBlueMarkerMode() { m_profile->GetProfileSelector().SetMode(VerticalProfileSelector_t::kMarkerBMode); }
  void SetZoomMode() { m_profile->GetProfileSelector().SetMode(VerticalProfileSelector_t::kZoomMode); }
  // In stored units; a point that is not set: glo::Assert_t.
  DataPair_t GetDragStartValue() const { return m_profile->GetProfileSelector().GetDragStartValue(); }
  DataPair_t GetDragEndValue() const { return m_profile->GetProfileSelector().GetDragEndValue(); }

 protected:
  explicit ProfileWindow_t(ProfileGraphBase_t* graph);

 private:
  std::int32_t Mode() const { return m_profile->GetProfileSelector().GetMode(); }

  ProfileGraphBase_t* m_profile;
};

class VerticalProfileWindow_t : public ProfileWindow_t {
 public:
  // A right click on the elevation scale opens the Scale Settings dialog
  // over the window's dialog.
  explicit VerticalProfileWindow_t(VerticalProfileGraph_t* graph);
  ~VerticalProfileWindow_t() override;

 private:
  VerticalProfileGraph_t* m_graph;
  ScaleSettingsEditor_t m_editor;
};

class VerticalTrackProfileWindow_t : public ProfileWindow_t {
 public:
  explicit VerticalTrackProfileWindow_t(VerticalTrackProfileGraph_t* graph);
};

}  // namespace plt
