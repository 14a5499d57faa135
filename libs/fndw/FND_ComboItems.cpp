/*
 * Keeps a number in the client data pointer of a drop-down's row and reads it back; the pointer
 * addresses no object, so nothing is there to free or dereference.
 */
#include "fndw/FND_ComboItems.h"

#include <cstdint>

#include <wx/ctrlsub.h>

#include "glo/GLO_Exception.h"

namespace fnd {

int AddComboItem(wxItemContainer& box, const std::wstring& text, long code) {
  const int row = box.Append(wxString(text), reinterpret_cast<void*>(static_cast<std::intptr_t>(code)));
  glo::Assert(row >= 0, __FILE__, __LINE__);
  // Read back at once, so a list that loses the data fails here.
  glo::Assert(GetComboItemCode(box, row) == code, __FILE__, __LINE__);
  return row;
}

long GetComboItemCode(const wxItemContainer& box, int row) {
  glo::Assert(row >= 0 && static_cast<unsigned>(row) < box.GetCount(), __FILE__, __LINE__);
  return static_cast<long>(reinterpret_cast<std::intptr_t>(box.GetClientData(static_cast<unsigned>(row))));
}

}  // namespace fnd
