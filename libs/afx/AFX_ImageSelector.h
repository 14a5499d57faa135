#pragma once
// Showing and picking one image of an image list: ImageViewer_t shows it in
// a sunken box (read-only); ImageSelector_t adds a drop button and a pop-up
// grid of titled groups (ImageSelectorDropDown_t) opened by a click, an
// arrow key or the wheel. The selector posts EVT_IMAGE_CHANGED (0x800E) to
// its parent once per committed change of image.
//
// Both are windows made in place of a dialog item by Initialize (as the
// report lists are); the drop-down lives in a pop-up that never takes the
// keyboard focus, sees the program's clicks first while open (so a click
// outside closes it) and does no drag auto-scrolling: the wheel, the keys
// and its bar scroll. It opens below the selector, or above it where the
// screen has no room below, on top of every window of the program.

#include <wx/event.h>
#include <wx/timer.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <memory>
#include <vector>

#include "afx/AFX_ImageGrid.h"
#include "afx/AFX_ImageSelectorLogic.h"
#include "afx/AFX_Wheel.h"

class wxPopupWindow;
class wxScrollBar;

namespace gdi {
class ImageList_t;
}

namespace afx {

wxDECLARE_EVENT(EVT_IMAGE_CHANGED, wxCommandEvent);

class ImageViewer_t : public wxWindow {
 public:
  ImageViewer_t() = default;
  ~ImageViewer_t() override = default;

  // Made in place of the dialog's item with the id (which goes).
  virtual void Initialize(wxWindow* parent, int controlId, const gdi::ImageList_t* list);
  virtual void SetImageList(const gdi::ImageList_t* list);
  virtual void SetImage(int image) { SetImageIndex({image, 0}); }
  virtual int GetImage() const { return m_value.image; }
  virtual wxRect GetImageRect() const;
  virtual bool SetImageIndex(const gui::ImageIndex_t& value);
  virtual const gui::ImageIndex_t& GetImageIndex() const { return m_value; }
  virtual void DrawBackground(wxDC& dc, const wxRect& imageRect);
  // The viewer: (w + 4) x (h + 4) for images w x h.
  virtual void FitToImage();

 protected:
  void CreateInPlaceOf(wxWindow* parent, int controlId, long style);
  void OnPaint(wxPaintEvent& event);

  const gdi::ImageList_t* m_list = nullptr;
  gui::ImageIndex_t m_value;
  int m_imageWidth = 0;
  int m_imageHeight = 0;
};

class ImageSelector_t;

class ImageSelectorDropDown_t : public WheelSupportWindow_t {
 public:
  // Made on the heap for its selector (wx owns it with its pop-up).
  static ImageSelectorDropDown_t* Create(ImageSelector_t* owner, ImageGrid_t& grid);
  ~ImageSelectorDropDown_t() override;

  // Opens on the screen of the selector, below it or, without room there,
  // above it.
  void ShowAt(int image);
  void Hide();
  bool IsOpen() const;
  // Takes the cell under the mouse: 513 to the selector, hidden shortly
  // after; false without one.
  bool CommitHover();
  wxPopupWindow* GetPopup() const { return m_popup; }
  void SetImageList(const gdi::ImageList_t* list) { m_list = list; }

  int GetVertLineSize() const override { return 1; }
  int GetVertPageSize() const override { return m_grid.GetPageRows(); }
  bool ScrollBy(int dx, int dy, const wxPoint& cursor) override;

 protected:
  Bars_t GetWheelBars() const override;

 private:
  class OutsideClicks_t;
  ImageSelectorDropDown_t(wxPopupWindow* popup, ImageSelector_t* owner, ImageGrid_t& grid);
  // A mouse button anywhere in the program while open: true when the
  // drop-down took it (a click outside closes it).
  bool OnProgramMouse(wxMouseEvent& event);
  void OnClickUnderGrab();
  void ReleaseGrab();
  void Send(int code);
  void UpdateScrollBar();
  void OnPaint(wxPaintEvent& event);
  void OnMotion(wxMouseEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnLeftUp(wxMouseEvent& event);
  void OnScroll(wxScrollEvent& event);
  void OnKey(wxKeyEvent& event);

  wxPopupWindow* m_popup;
  ImageSelector_t* m_owner;
  ImageGrid_t& m_grid;
  const gdi::ImageList_t* m_list = nullptr;
  wxScrollBar* m_bar = nullptr;
  wxTimer m_hideTimer;
  std::unique_ptr<OutsideClicks_t> m_outside;
  bool m_grabbed = false;  // the pop-up holds the toolkit's grab
};

class ImageSelector_t : public ImageViewer_t, public ImageSelectorLogic_t {
 public:
  ImageSelector_t();
  ~ImageSelector_t() override;

  void Initialize(wxWindow* parent, int controlId, const gdi::ImageList_t* list) override;
  void InitializeWithGroups(wxWindow* parent, int controlId, const gdi::ImageList_t* list,
                            const std::vector<ImageSelectorGroupDesc_t>& groups);
  void SetImageList(const gdi::ImageList_t* list) override;
  bool SetImageIndex(const gui::ImageIndex_t& value) override;
  const gui::ImageIndex_t& GetImageIndex() const override { return ImageSelectorLogic_t::GetImageIndex(); }
  int GetImage() const override { return GetImageIndex().image; }
  wxRect GetImageRect() const override;
  void DrawBackground(wxDC& dc, const wxRect& imageRect) override;
  // (w + 9 + scroll-bar width) x (h + 5).
  void FitToImage() override;

  ImageSelectorDropDown_t* GetDropDown() const { return m_dropDown; }
  ImageGrid_t& GetGrid() { return m_grid; }

 protected:
  bool IsDropDownVisible() const override;
  void ShowDropDown(int image) override;
  void HideDropDown() override;
  bool CommitDropDownHover() override;
  void PostImageChanged() override;
  void Repaint() override { Refresh(); }

 private:
  void Bind();
  void OnLeftDown(wxMouseEvent& event);
  void OnLeftUp(wxMouseEvent& event);
  void OnKeyDown(wxKeyEvent& event);
  void OnCharHook(wxKeyEvent& event);
  void OnWheel(wxMouseEvent& event);

  ImageGrid_t m_grid;
  ImageSelectorDropDown_t* m_dropDown = nullptr;
  wxWeakRef<wxWindow> m_popup;
  bool m_pressed = false;
};

}  // namespace afx
