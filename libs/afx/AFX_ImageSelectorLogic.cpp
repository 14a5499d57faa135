/*
 * Two values carry the state: the shown one, which SetImageIndex replaces at once, and the
 * committed one, which is the baseline for telling the parent and for going back. Gaining focus
 * sets the baseline. Keys, focus loss and the drop-down's answers change the shown value first and
 * then call NotifyIfChanged, which compares the two and moves the baseline up.
 */
#include "afx/AFX_ImageSelectorLogic.h"

#include "afx/AFX_DropDownEditCore.h"
#include "glo/GLO_Exception.h"

namespace afx {

bool ImageSelectorLogic_t::SetImageIndex(const gui::ImageIndex_t& value) {
  m_value = value;
  Repaint();
  const bool fallback = value.image >= 0;
  // A negative image means none is set, so the grid gets no fallback: -1 gives false, 0 gives
  // true.
  m_grid.SetFallbackToFirst(fallback);
  return fallback;
}

void ImageSelectorLogic_t::OnFocusGained() {
  m_committed = m_value;
  m_hasFocus = true;
  Repaint();
}

void ImageSelectorLogic_t::OnFocusLost() {
  m_hasFocus = false;
  if (IsDropDownVisible()) {
    const glo::Optional_t<gui::ImageIndex_t> current = m_grid.GetCurrentImage();
    // The grid's current image is taken before the drop-down is hidden, so losing focus commits
    // rather than cancels.
    if (current.IsSet()) SetImageIndex(current.Get());
    HideDropDown();
  }
  NotifyIfChanged();
  Repaint();
}

void ImageSelectorLogic_t::NotifyIfChanged() {
  // Only the image number counts; a value differing elsewhere posts nothing and leaves the
  // baseline as it was.
  if (m_value.image == m_committed.image) return;
  PostImageChanged();
  m_committed = m_value;
}

bool ImageSelectorLogic_t::HandleKey(int key) {
  switch (key) {
    case kVkEscape:
    case kVkBack:
      SetImageIndex(m_committed);
      HideDropDown();
      return true;
    case kVkReturn: {
      if (!IsDropDownVisible()) return false;
      if (CommitDropDownHover()) return true;
      const glo::Optional_t<gui::ImageIndex_t> current = m_grid.GetCurrentImage();
      if (!current.IsSet()) return false;
      SetImageIndex(current.Get());
      NotifyIfChanged();
      HideDropDown();
      return true;
    }
    case kVkGridEnd:
    case kVkGridHome:
    case kVkLeft:
    case kVkGridUp:
    case kVkRight:
    case kVkGridDown: {
      if (!IsDropDownVisible()) {
        ShowDropDown(m_value.image);
        Repaint();
        // The key that opens the drop-down moves nothing and is reported as not handled.
        return false;
      }
      bool animate = false;
      const glo::Optional_t<gui::ImageIndex_t> moved = m_grid.Move(key, animate);
      if (!moved.IsSet()) return false;
      // The shown value follows the keyboard; the parent hears of it on commit.
      SetImageIndex(moved.Get());
      return true;
    }
    default:
      return false;
  }
}

void ImageSelectorLogic_t::OnDropDownDone(int code) {
  glo::Assert(code == kDropDownItemClicked || code == kDropDownClosedOutside, __FILE__, __LINE__);
  const glo::Optional_t<gui::ImageIndex_t> current = m_grid.GetCurrentImage();
  if (current.IsSet()) {
    SetImageIndex(current.Get());
    NotifyIfChanged();
  }
  Repaint();
}

}  // namespace afx
