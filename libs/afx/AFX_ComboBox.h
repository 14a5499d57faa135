#pragma once
// A choice or combo box whose items each carry a value of type T. The values
// live in the control's own item data, so the control frees them whenever
// items go (Clear, Delete, or the control's destruction) and no copy outlives
// the window or is freed twice.

#include <wx/ctrlsub.h>

#include <utility>

#include "afx/AFX_Controls.h"
#include "glo/GLO_Exception.h"

namespace afx {

template <class T>
class ComboBox_t : public Ctrl_t<wxControlWithItems> {
 public:
  // Adds an item at the end; returns its index.
  int Add(const wxString& text, T value) {
    glo::Assert(IsBound(), __FILE__, __LINE__);
    return Get()->Append(text, new Item_t(std::move(value)));
  }

  int GetCount() const { return IsBound() ? static_cast<int>(Get()->GetCount()) : 0; }

  // The value of the item; an index out of range, or an item added without a
  // value, is an internal error.
  const T& GetItemValue(int index) const {
    glo::Assert(index >= 0 && index < GetCount(), __FILE__, __LINE__);
    const auto* item = dynamic_cast<const Item_t*>(Get()->GetClientObject(static_cast<unsigned>(index)));
    glo::Assert(item != nullptr, __FILE__, __LINE__);
    return item->value;
  }

  // The selected item's value; null when nothing is selected.
  const T* GetSelectedValue() const {
    if (!IsBound()) return nullptr;
    const int selection = Get()->GetSelection();
    return selection == wxNOT_FOUND ? nullptr : &GetItemValue(selection);
  }

  // Selects the first item whose value equals the given one; false (and the
  // selection unchanged) when there is none.
  bool SelectValue(const T& value) {
    for (int i = 0; i < GetCount(); ++i) {
      if (GetItemValue(i) == value) {
        Get()->SetSelection(i);
        return true;
      }
    }
    return false;
  }

  void Clear() {
    if (IsBound()) Get()->Clear();
  }

 private:
  struct Item_t : wxClientData {
    explicit Item_t(T v) : value(std::move(v)) {}
    T value;
  };
};

}  // namespace afx
