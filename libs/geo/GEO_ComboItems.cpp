/*
 * Sorts combo box entries by text and finds one by text, both through case-insensitive comparers.
 */
#include "geo/GEO_ComboItems.h"

#include <algorithm>

#include "glo/GLO_NoCase.h"

namespace geo {

void SortComboItems(ComboItems_t& items) {
  const glo::NoCaseLess_t less;
  std::stable_sort(items.begin(), items.end(),
                   [&](const ComboItem_t& a, const ComboItem_t& b) { return less(a.text, b.text); });
}

int FindComboItem(const ComboItems_t& items, const std::wstring& text) {
  const glo::NoCaseEqual_t equal;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (equal(items[i].text, text)) return static_cast<int>(i);
  }
  // A second pass, so that an exact match further down wins over an earlier entry that merely
  // begins with the text.
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].text.size() >= text.size() && equal(items[i].text.substr(0, text.size()), text)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

}  // namespace geo
