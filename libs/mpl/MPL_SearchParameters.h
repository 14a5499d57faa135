#pragma once
// The two-level tree of point categories and subcategories that the find
// dialogs and the display settings offer ("Food & Drink", "All
// Subcategories"), and the search parameters that own a tree's root and
// answer lookups on it: lists for both users, feature-type filters, the
// index types of a map search, and the items that feature types fall in.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "glo/GLO_Optional.h"
#include "mpl/MPL_FeatureTypeFilter.h"

namespace mpl {

// Item ids; the subclasses of the parameters define the others.
enum Items_t : std::uint32_t {
  kRootItem = 200,
  kWaypointsItem = 201,
  kAllPointTypesItem = 206,
};

using ItemList_t = std::vector<std::pair<Items_t, std::wstring>>;
// The feature types (their low 8 bits) that a map index search looks for.
using IndexTypes_t = std::set<std::uint16_t>;

class ItemFilterFunctorIntf_t {
 public:
  virtual ~ItemFilterFunctorIntf_t() = default;
  // Whether the item is to be offered.
  virtual bool operator()(Items_t id) const = 0;
};

// One category entry of a leaf: a feature type with one subtype, or with
// every subtype (255).
struct ItemCategory_t {
  static constexpr std::uint8_t kAllSubtypes = 255;
  std::uint16_t type = 0;
  std::uint8_t subtype = kAllSubtypes;
  // The one subtype; asking it of an entry of every subtype is a failed check.
  std::uint8_t GetSubtype() const;
};

class ItemLeaf_t;
class ItemComposite_t;

// Usage: 0 offered by the find dialogs only, 1 by the display settings only,
// 2 by both. Unlisted items are left out of every list; sorted items come
// after the fixed-order ones, by name.
class ItemComponent_t {
 public:
  // The name is the string-table text of `nameId` (none for 0).
  ItemComponent_t(Items_t id, std::uint32_t usage, unsigned nameId, bool listed, bool sorted);
  virtual ~ItemComponent_t() = default;
  ItemComponent_t(const ItemComponent_t&) = delete;
  ItemComponent_t& operator=(const ItemComponent_t&) = delete;

  // Only composites have children: on a leaf a failed check.
  virtual void Add(ItemComponent_t& child);
  // This item into the fixed or the sorted list, when offered there.
  void ListForFind(ItemList_t& fixed, ItemList_t& sorted) const;
  void ListForDisplay(ItemList_t& fixed, ItemList_t& sorted) const;
  virtual void ListChildrenForFind(ItemList_t& fixed, ItemList_t& sorted) const = 0;
  virtual void ListChildrenForDisplay(ItemList_t& fixed, ItemList_t& sorted) const = 0;
  virtual void AddToFindFilter(FeatureTypeFilter_t& filter) const = 0;
  virtual void AddToDisplayFilter(FeatureTypeFilter_t& filter) const = 0;
  virtual void AddToIndexTypes(IndexTypes_t& types) const = 0;
  // The name of the item of that id in this subtree.
  virtual bool GetName(Items_t id, std::wstring& name) const = 0;
  virtual const ItemComposite_t* AsComposite() const { return nullptr; }
  virtual const ItemLeaf_t* AsLeaf() const { return nullptr; }
  // A leaf's id when one of its entries has the type and every subtype or
  // one in the mask.
  virtual glo::Optional_t<Items_t> FindLeaf(std::uint16_t type, std::uint32_t subtypeMask) const = 0;
  // The ids of the leaves below that hold the type, each with its composite
  // (not the root).
  virtual void CollectIds(std::uint16_t type, std::uint32_t subtypeMask, std::set<Items_t>& ids) const = 0;

  Items_t GetId() const { return m_id; }
  std::uint32_t GetUsage() const { return m_usage; }
  const std::wstring& GetName() const { return m_name; }
  bool IsListed() const { return m_listed; }
  bool IsSorted() const { return m_sorted; }
  bool ForFind() const { return m_usage == 0 || m_usage == 2; }
  bool ForDisplay() const { return m_usage == 1 || m_usage == 2; }

 private:
  Items_t m_id;
  std::uint32_t m_usage;
  std::wstring m_name;
  bool m_listed, m_sorted;
};

class ItemLeaf_t : public ItemComponent_t {
 public:
  ItemLeaf_t(Items_t id, std::uint32_t usage, unsigned nameId, bool listed, bool sorted,
             std::vector<ItemCategory_t> categories);

  void ListChildrenForFind(ItemList_t&, ItemList_t&) const override {}
  void ListChildrenForDisplay(ItemList_t&, ItemList_t&) const override {}
  void AddToFindFilter(FeatureTypeFilter_t& filter) const override;
  void AddToDisplayFilter(FeatureTypeFilter_t& filter) const override;
  void AddToIndexTypes(IndexTypes_t& types) const override;
  bool GetName(Items_t id, std::wstring& name) const override;
  const ItemLeaf_t* AsLeaf() const override { return this; }
  glo::Optional_t<Items_t> FindLeaf(std::uint16_t type, std::uint32_t subtypeMask) const override;
  void CollectIds(std::uint16_t, std::uint32_t, std::set<Items_t>&) const override {}
  const std::vector<ItemCategory_t>& GetCategories() const { return m_categories; }

 private:
  void AddTo(FeatureTypeFilter_t& filter) const;
  std::vector<ItemCategory_t> m_categories;
};

// Children are kept by id and not owned.
class ItemComposite_t : public ItemComponent_t {
 public:
  using ItemComponent_t::ItemComponent_t;

  void Add(ItemComponent_t& child) override;
  void ListChildrenForFind(ItemList_t& fixed, ItemList_t& sorted) const override;
  void ListChildrenForDisplay(ItemList_t& fixed, ItemList_t& sorted) const override;
  void AddToFindFilter(FeatureTypeFilter_t& filter) const override;
  void AddToDisplayFilter(FeatureTypeFilter_t& filter) const override;
  void AddToIndexTypes(IndexTypes_t& types) const override;
  bool GetName(Items_t id, std::wstring& name) const override;
  const ItemComposite_t* AsComposite() const override { return this; }
  glo::Optional_t<Items_t> FindLeaf(std::uint16_t, std::uint32_t) const override { return {}; }
  void CollectIds(std::uint16_t type, std::uint32_t subtypeMask, std::set<Items_t>& ids) const override;

  // The child of that id, or null.
  const ItemComponent_t* GetChild(Items_t id) const;
  void Remove(Items_t id) { m_children.erase(id); }
  const std::map<Items_t, ItemComponent_t*>& GetChildren() const { return m_children; }
  // The child's position in the listing order: the offered fixed-order
  // children by id, then the offered sorted children that the functor
  // accepts, by name without regard to case. A child not in that order is a
  // failed check.
  std::size_t GetIndex(Items_t id, const ItemFilterFunctorIntf_t& accept) const;

 private:
  std::map<Items_t, ItemComponent_t*> m_children;
};

// Owns the root (id 200) of a tree whose items the subclasses link under it.
// Ids that must exist and do not are failed checks.
class SearchParameters_t {
 public:
  SearchParameters_t();
  virtual ~SearchParameters_t() = default;
  SearchParameters_t(const SearchParameters_t&) = delete;
  SearchParameters_t& operator=(const SearchParameters_t&) = delete;

  // The category is a child of the root, the subcategory (for a composite
  // category) a child of it, and the functor accepts both ids.
  virtual bool Contains(Items_t category, Items_t subcategory, const ItemFilterFunctorIntf_t& accept) const;
  virtual void ListCategoriesForFind(ItemList_t& fixed, ItemList_t& sorted) const;
  virtual void ListSubcategoriesForFind(Items_t category, ItemList_t& fixed, ItemList_t& sorted) const;
  virtual void ListCategoriesForDisplay(ItemList_t& fixed, ItemList_t& sorted) const;
  virtual void ListSubcategoriesForDisplay(Items_t category, ItemList_t& fixed, ItemList_t& sorted) const;

  // The smallest child id of a composite category, 0 for a leaf.
  Items_t GetFirstSubcategory(Items_t category) const;
  std::size_t GetCategoryIndex(Items_t category, const ItemFilterFunctorIntf_t& accept) const;
  // 0 for a leaf category.
  std::size_t GetSubcategoryIndex(Items_t category, Items_t subcategory, const ItemFilterFunctorIntf_t& accept) const;
  // A leaf category itself, else its child of that id.
  const ItemComponent_t& GetItem(Items_t category, Items_t subcategory) const;
  std::set<Items_t> CollectIds(std::uint16_t type, std::uint32_t subtypeMask) const;

  // The "Waypoints" category (201) of the find dialogs, which the document's
  // own waypoints answer rather than the maps.
  void AddWaypointsCategory();
  void RemoveWaypointsCategory();

 protected:
  ItemComposite_t& GetRoot() { return m_root; }
  const ItemComposite_t& GetRoot() const { return m_root; }

 private:
  const ItemComponent_t& Category(Items_t category, unsigned line) const;
  ItemComposite_t m_root;
};

// The categories of the map engine's point objects, built from the feature
// types of the engine's maps. Category 206 ("All Points of Interest") stands
// for every point type from 1 to 315: its leaf lists none, and its users
// (the display feature settings, the find dialogs) supply that range.
class MdbSearchParameters_t : public SearchParameters_t {
 public:
  // Items_t, not an enum of their own: they are compared with the ids of
  // the base class's items.
  static constexpr Items_t kCitiesItem = static_cast<Items_t>(202);
  static constexpr Items_t kMarineItem = static_cast<Items_t>(226);
  static constexpr Items_t kPublicLandSurveyItem = static_cast<Items_t>(235);
  static constexpr Items_t kMarineFeaturesItem = static_cast<Items_t>(236);
  static constexpr Items_t kDepthItem = static_cast<Items_t>(326);
  static constexpr Items_t kPhotoPointItem = static_cast<Items_t>(379);

  explicit MdbSearchParameters_t(bool withWaypoints = false);

  // Only "Waypoints", "Cities" and the categories above 205 can be chosen.
  bool Contains(Items_t category, Items_t subcategory, const ItemFilterFunctorIntf_t& accept) const override;
  // The names of the first item (root children in id order; within a
  // composite its leaves) with an entry of the type and every subtype or this
  // one: category and subcategory, or the leaf category's name and an empty
  // subcategory. Nothing matching leaves both as they were.
  void GetCategoryNames(std::uint16_t type, std::uint8_t subtype, std::wstring& category,
                        std::wstring& subcategory) const;
};

// The ids of the items that any of the types falls in, and 206 when there is
// at least one.
std::set<Items_t> GetSearchItemsForTypes(const std::vector<FeatureType_t>& types);

}  // namespace mpl
