#pragma once
// The map window's popup menus as plain lists of entries, and who shows
// them: in the program a toolkit popup menu at the click, in tests a
// chooser that answers as the test says. The window's menu logic never
// touches the toolkit's menu itself, so it runs the same either way.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "gdi/GDI_Types.h"

class wxWindow;

namespace map {

class PopupMenu_t {
 public:
  struct Item_t {
    int command = 0;  // 0 for a separator
    std::wstring text;
    bool separator = false;
    // The item shows a check mark while its update handler checks it.
    bool checkable = false;
  };

  // The text shows as given: callers escape user text for menus.
  void Append(int command, const std::wstring& text) { m_items.push_back({command, text, false, false}); }
  void AppendCheckItem(int command, const std::wstring& text) { m_items.push_back({command, text, false, true}); }
  void AppendSeparator() { m_items.push_back({0, std::wstring(), true, false}); }
  // Separators count as items.
  std::size_t GetItemCount() const { return m_items.size(); }
  const std::vector<Item_t>& GetItems() const { return m_items; }

 private:
  std::vector<Item_t> m_items;
};

class MenuPresenterIntf_t {
 public:
  virtual ~MenuPresenterIntf_t() = default;
  // Shows the menu at a client point of the window until the user chooses
  // or cancels; the chosen command, 0 when cancelled.
  virtual int Track(const PopupMenu_t& menu, wxWindow& window, const gdi::Point_t& clientPoint) = 0;
};

// The toolkit's popup menu, modal at the point.
class WxMenuPresenter_t : public MenuPresenterIntf_t {
 public:
  int Track(const PopupMenu_t& menu, wxWindow& window, const gdi::Point_t& clientPoint) override;
};

}  // namespace map
