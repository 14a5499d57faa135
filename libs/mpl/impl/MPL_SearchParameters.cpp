/*
 * Keeps a tree of search items under one root and answers which items are listed, what they are
 * called and which feature types they cover. Composites pass requests down to their children, and
 * leaves hold the type and subtype pairs that end up in filters. SearchParameters_t finds a
 * category among the root's children and a subcategory among the category's children; a category
 * may itself be a leaf. The tree holds plain pointers to its items, so these must outlive it.
 * Listings fill separate fixed and sorted lists, while the index methods work on one combined
 * order.
 */
#include "mpl/MPL_SearchParameters.h"

#include <algorithm>

#include "glo/GLO_Exception.h"
#include "glo/GLO_NoCase.h"
#include "win/WIN_ResourceString.h"

namespace mpl {

namespace {

std::wstring ItemName(unsigned nameId) {
  // Id 0 stands for an item without a name and loads no resource.
  if (nameId == 0) return {};
  return win::ResourceString_t(nameId, __FILE__, __LINE__).Get();
}

// The offered children of a composite in listing order: fixed ones by id,
// then the sorted ones the functor accepts (all of them without a functor),
// by name without regard to case.
std::vector<const ItemComponent_t*> ListingOrder(const ItemComposite_t& composite,
                                                 const ItemFilterFunctorIntf_t* accept) {
  // With fixed items 3 and 9 and sorted items 4 "Zoo" and 7 "airport", the order is 3, 9, 7, 4.
  // The functor is not asked about fixed items, so they count towards an index even if it would
  // reject them.
  std::vector<const ItemComponent_t*> fixed, sorted;
  for (const auto& [id, child] : composite.GetChildren()) {
    if (!child->IsListed() || !child->ForFind()) continue;
    if (!child->IsSorted())
      fixed.push_back(child);
    else if (!accept || (*accept)(id))
      sorted.push_back(child);
  }
  const glo::NoCaseLess_t less;
  // Stable, so names that differ only in case keep the order of their ids.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [&](const ItemComponent_t* a, const ItemComponent_t* b) { return less(a->GetName(), b->GetName()); });
  fixed.insert(fixed.end(), sorted.begin(), sorted.end());
  return fixed;
}

}  // namespace

// --- items ------------------------------------------------------------------------

std::uint8_t ItemCategory_t::GetSubtype() const {
  // The wildcard is no subtype, so callers have to handle kAllSubtypes first, as AddTo does.
  glo::Assert(subtype != kAllSubtypes, __FILE__, __LINE__);
  return subtype;
}

ItemComponent_t::ItemComponent_t(Items_t id, std::uint32_t usage, unsigned nameId, bool listed, bool sorted)
    : m_id(id), m_usage(usage), m_name(ItemName(nameId)), m_listed(listed), m_sorted(sorted) {}

// The default for items that take no children; composites override it.
void ItemComponent_t::Add(ItemComponent_t&) { throw glo::Assert_t(__FILE__, __LINE__); }

void ItemComponent_t::ListForFind(ItemList_t& fixed, ItemList_t& sorted) const {
  // Entries are appended in the order of the calls. Those for the sorted list are just set apart;
  // nothing here puts them in name order.
  if (m_listed && ForFind()) (m_sorted ? sorted : fixed).emplace_back(m_id, m_name);
}

void ItemComponent_t::ListForDisplay(ItemList_t& fixed, ItemList_t& sorted) const {
  if (m_listed && ForDisplay()) (m_sorted ? sorted : fixed).emplace_back(m_id, m_name);
}

ItemLeaf_t::ItemLeaf_t(Items_t id, std::uint32_t usage, unsigned nameId, bool listed, bool sorted,
                       std::vector<ItemCategory_t> categories)
    : ItemComponent_t(id, usage, nameId, listed, sorted), m_categories(std::move(categories)) {}

void ItemLeaf_t::AddTo(FeatureTypeFilter_t& filter) const {
  // A wildcard category adds its whole type, the others a single subtype.
  for (const ItemCategory_t& c : m_categories)
    filter.Add(c.subtype == ItemCategory_t::kAllSubtypes ? FeatureType_t(c.type)
                                                           : FeatureType_t(c.type, c.GetSubtype()));
}

void ItemLeaf_t::AddToFindFilter(FeatureTypeFilter_t& filter) const {
  if (ForFind()) AddTo(filter);
}

void ItemLeaf_t::AddToDisplayFilter(FeatureTypeFilter_t& filter) const {
  if (ForDisplay()) AddTo(filter);
}

void ItemLeaf_t::AddToIndexTypes(IndexTypes_t& types) const {
  if (!ForFind()) return;
  // An index type is the low byte of the feature type: 0x012A becomes 0x2A, so types that differ
  // only above that byte coincide.
  for (const ItemCategory_t& c : m_categories) types.insert(static_cast<std::uint16_t>(c.type & 0xFF));
}

// The name is written only on a match, and the result lets a composite stop its search at the
// first hit.
bool ItemLeaf_t::GetName(Items_t id, std::wstring& name) const {
  if (id != GetId()) return false;
  name = ItemComponent_t::GetName();
  return true;
}

// The mask holds a bit for each subtype wanted, and one match is enough. A wildcard category
// matches by type alone, even with a mask of 0.
glo::Optional_t<Items_t> ItemLeaf_t::FindLeaf(std::uint16_t type, std::uint32_t subtypeMask) const {
  for (const ItemCategory_t& c : m_categories) {
    if (c.type != type) continue;
    if (c.subtype == ItemCategory_t::kAllSubtypes || (FeatureType_t::SubtypeBit(c.subtype) & subtypeMask))
      return GetId();
  }
  return {};
}

// An item already held under the same id is replaced.
void ItemComposite_t::Add(ItemComponent_t& child) { m_children[child.GetId()] = &child; }

void ItemComposite_t::ListChildrenForFind(ItemList_t& fixed, ItemList_t& sorted) const {
  // An unlisted composite hides its children from listings, yet the filter methods below still
  // reach them.
  if (!IsListed()) return;
  for (const auto& [id, child] : m_children) child->ListForFind(fixed, sorted);
}

void ItemComposite_t::ListChildrenForDisplay(ItemList_t& fixed, ItemList_t& sorted) const {
  if (!IsListed()) return;
  for (const auto& [id, child] : m_children) child->ListForDisplay(fixed, sorted);
}

void ItemComposite_t::AddToFindFilter(FeatureTypeFilter_t& filter) const {
  // The composite's own usage is not checked; the leaves decide by theirs.
  for (const auto& [id, child] : m_children) child->AddToFindFilter(filter);
}

void ItemComposite_t::AddToDisplayFilter(FeatureTypeFilter_t& filter) const {
  for (const auto& [id, child] : m_children) child->AddToDisplayFilter(filter);
}

void ItemComposite_t::AddToIndexTypes(IndexTypes_t& types) const {
  for (const auto& [id, child] : m_children) child->AddToIndexTypes(types);
}

bool ItemComposite_t::GetName(Items_t id, std::wstring& name) const {
  if (id == GetId()) {
    name = ItemComponent_t::GetName();
    return true;
  }
  // Searches depth first and stops at the first match, after the composite's own id has been
  // tried.
  for (const auto& [childId, child] : m_children)
    if (child->GetName(id, name)) return true;
  return false;
}

void ItemComposite_t::CollectIds(std::uint16_t type, std::uint32_t subtypeMask, std::set<Items_t>& ids) const {
  for (const auto& [id, child] : m_children) {
    if (const ItemComposite_t* composite = child->AsComposite()) {
      composite->CollectIds(type, subtypeMask, ids);
      continue;
    }
    const ItemLeaf_t* leaf = child->AsLeaf();
    glo::Assert(leaf != nullptr, __FILE__, __LINE__);
    if (const glo::Optional_t<Items_t> found = leaf->FindLeaf(type, subtypeMask); found.IsSet()) {
      // A composite adds its id only for a matching leaf directly below it. Leaf 12 in composite 5
      // gives {5, 12}; if 5 lies inside composite 2, 2 is not added. The root is left out.
      if (GetId() != kRootItem) ids.insert(GetId());
      ids.insert(found.Get());
    }
  }
}

const ItemComponent_t* ItemComposite_t::GetChild(Items_t id) const {
  const auto it = m_children.find(id);
  return it == m_children.end() ? nullptr : it->second;
}

std::size_t ItemComposite_t::GetIndex(Items_t id, const ItemFilterFunctorIntf_t& accept) const {
  const std::vector<const ItemComponent_t*> order = ListingOrder(*this, &accept);
  const auto it = std::find_if(order.begin(), order.end(), [&](const ItemComponent_t* c) { return c->GetId() == id; });
  // The id must be in the combined order. An item that is unlisted, not meant for finding, or
  // sorted and rejected by the functor fails here.
  glo::Assert(it != order.end(), __FILE__, __LINE__);
  return static_cast<std::size_t>(it - order.begin());
}

// --- the parameters ---------------------------------------------------------------------

SearchParameters_t::SearchParameters_t() : m_root(kRootItem, 2, 0, true, true) {}

// The line is the caller's, so a failed assertion points to the method that was given the unknown
// category.
const ItemComponent_t& SearchParameters_t::Category(Items_t category, unsigned line) const {
  const ItemComponent_t* item = m_root.GetChild(category);
  glo::Assert(item != nullptr, __FILE__, line);
  return *item;
}

// An unknown category gives false instead of an assertion. A leaf category has no children to look
// in, so the answer then rests on the functor alone, which must accept both ids.
bool SearchParameters_t::Contains(Items_t category, Items_t subcategory, const ItemFilterFunctorIntf_t& accept) const {
  const ItemComponent_t* item = m_root.GetChild(category);
  if (!item) return false;
  if (const ItemComposite_t* composite = item->AsComposite(); composite && !composite->GetChild(subcategory))
    return false;
  return accept(category) && accept(subcategory);
}

void SearchParameters_t::ListCategoriesForFind(ItemList_t& fixed, ItemList_t& sorted) const {
  m_root.ListChildrenForFind(fixed, sorted);
}

void SearchParameters_t::ListSubcategoriesForFind(Items_t category, ItemList_t& fixed, ItemList_t& sorted) const {
  Category(category, __LINE__).ListChildrenForFind(fixed, sorted);
}

void SearchParameters_t::ListCategoriesForDisplay(ItemList_t& fixed, ItemList_t& sorted) const {
  m_root.ListChildrenForDisplay(fixed, sorted);
}

void SearchParameters_t::ListSubcategoriesForDisplay(Items_t category, ItemList_t& fixed, ItemList_t& sorted) const {
  Category(category, __LINE__).ListChildrenForDisplay(fixed, sorted);
}

Items_t SearchParameters_t::GetFirstSubcategory(Items_t category) const {
  const ItemComposite_t* composite = Category(category, __LINE__).AsComposite();
  // The value 0 covers both a leaf category and an empty composite. Otherwise the first child in
  // the map's order is taken, whether or not it is listed.
  if (!composite || composite->GetChildren().empty()) return static_cast<Items_t>(0);
  return composite->GetChildren().begin()->first;
}

std::size_t SearchParameters_t::GetCategoryIndex(Items_t category, const ItemFilterFunctorIntf_t& accept) const {
  // Called just for its assertion that the category exists.
  Category(category, __LINE__);
  return m_root.GetIndex(category, accept);
}

std::size_t SearchParameters_t::GetSubcategoryIndex(Items_t category, Items_t subcategory,
                                                    const ItemFilterFunctorIntf_t& accept) const {
  const ItemComposite_t* composite = Category(category, __LINE__).AsComposite();
  // A leaf category has no list of its own, so its index is 0 and the functor is not asked.
  if (!composite) return 0;
  return composite->GetIndex(subcategory, accept);
}

const ItemComponent_t& SearchParameters_t::GetItem(Items_t category, Items_t subcategory) const {
  const ItemComponent_t& item = Category(category, __LINE__);
  const ItemComposite_t* composite = item.AsComposite();
  // A leaf category stands for itself, and the subcategory is ignored.
  if (!composite) return item;
  const ItemComponent_t* child = composite->GetChild(subcategory);
  glo::Assert(child != nullptr, __FILE__, __LINE__);
  return *child;
}

namespace {
// Shared by every tree that offers it; never changed after it is built.
ItemLeaf_t& WaypointsCategoryItem() {
  // Static, so the pointers that trees keep to it stay valid. Its list of categories is empty, so
  // it adds no types to a filter and CollectIds never finds it.
  static ItemLeaf_t item(kWaypointsItem, 0, 6666, true, false, {});
  return item;
}
}  // namespace

void SearchParameters_t::AddWaypointsCategory() {
  // The test keeps an item already held under this id from being replaced by Add.
  if (!m_root.GetChild(kWaypointsItem)) m_root.Add(WaypointsCategoryItem());
}

void SearchParameters_t::RemoveWaypointsCategory() { m_root.Remove(kWaypointsItem); }

std::set<Items_t> SearchParameters_t::CollectIds(std::uint16_t type, std::uint32_t subtypeMask) const {
  std::set<Items_t> ids;
  m_root.CollectIds(type, subtypeMask, ids);
  return ids;
}

}  // namespace mpl
