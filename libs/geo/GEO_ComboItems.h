#pragma once
// The entries of the sorted combo boxes of the geodesy dialogs and pages:
// each a text and the identifier it stands for.

#include <cstdint>
#include <string>
#include <vector>

namespace geo {

struct ComboItem_t {
  std::wstring text;
  std::int32_t value;
};
using ComboItems_t = std::vector<ComboItem_t>;

// The order of a sorted combo box: by text, without regard to case (in the
// user's locale); entries of equal text keep their order.
void SortComboItems(ComboItems_t& items);

// The item a combo box selects for a text: the first whose text equals it,
// else the first that begins with it, case ignored both times; -1 when none.
int FindComboItem(const ComboItems_t& items, const std::wstring& text);

}  // namespace geo
