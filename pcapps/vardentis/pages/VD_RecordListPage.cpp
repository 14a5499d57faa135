/*
 * Holds the parts of the record list pages that do not depend on the record type: filling a header
 * from column defaults, telling Enter from a double click, and asking whether the map window has a
 * product.
 */
#include "pages/VD_RecordListPage.h"

#include <wx/dataview.h>

#include <memory>

#include "frame/VD_MainFrame.h"
#include "glo/GLO_Exception.h"
#include "win/WIN_ResourceString.h"

namespace vd {

void AddSpecColumns(afx::Header_t& header, int count, const ListColumnSpec_t& (*spec)(int), const char* place) {
  for (int column = 0; column < count; ++column) {
    const ListColumnSpec_t& defaults = spec(column);
    header.AddColumn(column, defaults.position, win::ResourceString_t(defaults.heading, place, __LINE__).Get(),
                     defaults.format, defaults.width, defaults.minimumWidth);
  }
}

void BindListItemEvents(wxWindow& list, std::function<void()> click, std::function<void()> enter,
                        std::function<void()> doubleClick) {
  // The activation event does not tell key from mouse, so the key handler notes whether the last
  // key was Enter and the activation uses up that note. The handlers share the flag's ownership,
  // as it must outlive this call.
  auto enterPending = std::make_shared<bool>(false);
  list.Bind(wxEVT_LEFT_UP, [click](wxMouseEvent& e) {
    e.Skip();
    click();
  });
  list.Bind(wxEVT_KEY_DOWN, [enterPending](wxKeyEvent& e) {
    *enterPending = e.GetKeyCode() == WXK_RETURN || e.GetKeyCode() == WXK_NUMPAD_ENTER;
    e.Skip();
  });
  list.Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, [enterPending, enter, doubleClick](wxDataViewEvent&) {
    const bool byKey = *enterPending;
    *enterPending = false;
    if (byKey) {
      enter();
    } else {
      doubleClick();
    }
  });
}

bool MapOffersSelectMapsAround(const std::function<bool()>& query) {
  if (query) return query();
  try {
    return GetMainFrame().GetMapWindow().HasProduct();
  } catch (const glo::WindowDoesNotExist_t&) {
    // Without a map window there is no map to select around, so the answer is no.
    return false;
  }
}

}  // namespace vd
