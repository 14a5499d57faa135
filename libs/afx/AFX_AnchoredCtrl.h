#pragma once
// One control that keeps its distances to the edges of its parent, for
// windows that do not carry ResizableWndBase_t. The owner calls Reposition
// from its size handling with the parent's new client size.

#include "afx/AFX_Controls.h"
#include "afx/AFX_Dialog.h"
#include "afx/AFX_ResizableWndBase.h"
#include "glo/GLO_Exception.h"

namespace afx {

template <class Base>
class AnchoredCtrl_t : public Ctrl_t<Base> {
 public:
  // Binds the dialog item and records its anchors against the parent's
  // client rectangle: per axis 0 keeps the left (top) distance, 1 the right
  // (bottom) one, 2 both (stretches); any other mode records nothing and the
  // control stays centred on that axis.
  void Initialize(wxWindow* parent, int controlId, int hmode, int vmode, const Rect_t& parentClientRect) {
    Ctrl_t<Base>::Initialize(parent, controlId);
    m_parent = parent;
    m_anchors.Initialize(GetWindowRect(*this->Get()),
                         Size_t{parentClientRect.right - parentClientRect.left,
                                parentClientRect.bottom - parentClientRect.top},
                         hmode, vmode);
  }

  // Moves the control at once, and only when its rectangle changes.
  void Reposition(const Size_t& newClientSize) {
    glo::Assert(this->IsBound(), __FILE__, __LINE__);
    const Rect_t old = GetWindowRect(*this->Get());
    const Rect_t placed = m_anchors.Place(old, newClientSize);
    if (placed == old) return;
    this->Get()->SetSize(placed.left, placed.top, placed.right - placed.left, placed.bottom - placed.top,
                         wxSIZE_ALLOW_MINUS_ONE);
    this->Get()->Refresh();
  }

  wxWindow* GetParentWindow() const { return m_parent; }

 private:
  wxWindow* m_parent = nullptr;
  ControlAnchors_t m_anchors;
};

}  // namespace afx
