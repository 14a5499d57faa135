#pragma once
// What the image selector does with keys, focus and its drop-down's answers,
// without its windows: the shown value follows the keyboard live, a commit
// (Enter, a click, a click outside, focus loss) tells the parent once per
// change of image, Escape and Backspace go back to the value at focus.

#include "afx/AFX_ImageGrid.h"

namespace afx {

// 0x800E: a selector to its parent, posted, when its image changed.
inline constexpr unsigned WM_IMAGE_CHANGED = 0x800E;

class ImageSelectorLogic_t {
 public:
  explicit ImageSelectorLogic_t(ImageGrid_t& grid) : m_grid(grid) {}
  virtual ~ImageSelectorLogic_t() = default;

  // Shows the value; the open drop-down falls back to the first image only
  // when an image is set. Never tells the parent. Returns that fallback.
  bool SetImageIndex(const gui::ImageIndex_t& value);
  const gui::ImageIndex_t& GetImageIndex() const { return m_value; }
  const gui::ImageIndex_t& GetCommitted() const { return m_committed; }

  void OnFocusGained();
  void OnFocusLost();
  // A key in the selector: true when handled.
  bool HandleKey(int key);
  // The drop-down's 513 or 675 (another code is a failed check).
  void OnDropDownDone(int code);
  // Tells the parent when the image differs from the committed one.
  void NotifyIfChanged();
  bool HasFocus() const { return m_hasFocus; }

 protected:
  virtual bool IsDropDownVisible() const = 0;
  virtual void ShowDropDown(int image) = 0;
  virtual void HideDropDown() = 0;
  // Takes the cell under the mouse as a click; false without one.
  virtual bool CommitDropDownHover() = 0;
  virtual void PostImageChanged() = 0;
  virtual void Repaint() {}

  ImageGrid_t& m_grid;

 private:
  gui::ImageIndex_t m_value;
  gui::ImageIndex_t m_committed;
  bool m_hasFocus = false;
};

}  // namespace afx
