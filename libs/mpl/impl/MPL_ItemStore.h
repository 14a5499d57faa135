#pragma once
// The items of a process-wide category tree, made once and owned here; the
// trees of the search parameters link them.

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "mpl/MPL_SearchParameters.h"

namespace mpl::impl {

using ItemCodes_t = std::vector<ItemCategory_t>;

inline constexpr unsigned kAllSubcategoriesName = 6675;

struct ItemRow_t {
  std::uint32_t id;
  unsigned name;
  ItemCodes_t codes;
};

class ItemStore_t {
 public:
  ItemLeaf_t& Leaf(std::uint32_t id, std::uint32_t usage, unsigned name, bool listed, bool sorted, ItemCodes_t codes) {
    auto leaf = std::make_unique<ItemLeaf_t>(static_cast<Items_t>(id), usage, name, listed, sorted, std::move(codes));
    ItemLeaf_t& result = *leaf;
    m_items.push_back(std::move(leaf));
    return result;
  }
  ItemComposite_t& Composite(std::uint32_t id, std::uint32_t usage, unsigned name, bool listed, bool sorted) {
    auto composite = std::make_unique<ItemComposite_t>(static_cast<Items_t>(id), usage, name, listed, sorted);
    ItemComposite_t& result = *composite;
    m_items.push_back(std::move(composite));
    return result;
  }
  // The subcategories of a group, for both lists, in fixed order after the
  // sorted ones by name.
  std::vector<ItemComponent_t*> Group(std::vector<ItemRow_t> rows) {
    std::vector<ItemComponent_t*> leaves;
    for (ItemRow_t& row : rows) leaves.push_back(&Leaf(row.id, 2, row.name, true, true, std::move(row.codes)));
    return leaves;
  }
  // A category over its group with its "All Subcategories" item: one code
  // of every subtype when given, else a composite over the same group.
  ItemComposite_t& Category(std::uint32_t id, unsigned name, const std::vector<ItemComponent_t*>& leaves,
                            std::uint32_t allId, std::optional<ItemCategory_t> allCode) {
    ItemComposite_t& category = Composite(id, 2, name, true, true);
    for (ItemComponent_t* leaf : leaves) category.Add(*leaf);
    if (allCode) {
      category.Add(Leaf(allId, 2, kAllSubcategoriesName, true, false, {*allCode}));
    } else {
      ItemComposite_t& all = Composite(allId, 2, kAllSubcategoriesName, true, false);
      for (ItemComponent_t* leaf : leaves) all.Add(*leaf);
      category.Add(all);
    }
    return category;
  }

 private:
  std::vector<std::unique_ptr<ItemComponent_t>> m_items;
};

// Codes of one type with the listed subtypes.
inline ItemCodes_t CodesOf(std::uint16_t type, std::initializer_list<std::uint8_t> subtypes) {
  ItemCodes_t codes;
  for (std::uint8_t s : subtypes) codes.push_back({type, s});
  return codes;
}

inline ItemCodes_t operator+(ItemCodes_t a, const ItemCodes_t& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace mpl::impl
