// The directory's category tree, its criteria and the per-family table of
// the feature codes a directory holds.

#include "mpl/MDB_pub_mdr.h"
#include "mpl/MPL_MdrSearchParameters.h"

#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "mpl/MPL_Exception.h"
#include "mpl/MPL_FeatureTypeFilter.h"
#include "mpl/impl/MPL_ItemStore.h"

// The directory's feature codes are its own small type numbers (2 food, 3
// lodging, ... 14 marine; 1 cities; 147 land-survey units), not the map
// engine's point types.

namespace mpl {

namespace {

using impl::CodesOf;
using impl::operator+;
using impl::ItemRow_t;

// Stands for all subtypes of a type: CodesOf(13, {kAny}) takes the whole of type 13, where
// CodesOf(4, {9}) takes a single subtype.
constexpr std::uint8_t kAny = ItemCategory_t::kAllSubtypes;

// m_store makes the items and m_root lists those that hang directly under the root, so the
// pointers in m_root are good just as long as this object lives. The constructor is the whole
// definition of the tree.
class MdrItems_t {
 public:
  MdrItems_t() {
    impl::ItemStore_t& s = m_store;
    // Appends to m_root, so the order of the statements below is the order in which the root later
    // receives its children.
    const auto add = [&](ItemComponent_t& item) { m_root.push_back(&item); };
    const auto leaf = [&](std::uint32_t id, unsigned name, bool listed, bool sorted, impl::ItemCodes_t codes) {
      add(s.Leaf(id, 2, name, listed, sorted, std::move(codes)));
    };
    // Makes the single type given for a whole category: all(4) yields {4, kAny}. It doesn't limit
    // the rows of the group, which may also name codes of other types.
    const auto all = [](std::uint16_t type) { return std::optional<ItemCategory_t>(ItemCategory_t{type, kAny}); };
    // The empty optional, passed by categories for which no single whole type can stand, because
    // their rows mix types or take just part of one.
    const std::optional<ItemCategory_t> composite;

    leaf(202, 6754, false, false, CodesOf(1, {kAny}));
    // Type 0 is only a placeholder here; the type ranges that this item searches are put in by
    // MakeCriteria.
    leaf(kAllPointTypesItem, 6755, true, false, CodesOf(0, {kAny}));
    // Each row holds a subcategory number, a name number and the codes it covers. The number after
    // the group belongs to the category's "All Subcategories" entry, 250 here.
    add(s.Category(221, 6767,
                   s.Group({{333, 6732, CodesOf(7, {13})},
                            {335, 6743, CodesOf(7, {2})},
                            {336, 6724, CodesOf(7, {3})},
                            {338, 6733, CodesOf(7, {14})},
                            {340, 6727, CodesOf(7, {7})},
                            {345, 6730, CodesOf(7, {11})},
                            {349, 6731, CodesOf(7, {12})},
                            {352, 6741, CodesOf(7, {22})},
                            {354, 6729, CodesOf(7, {10})}}),
                   250, composite));
    // Rows can reach outside the category's main type: 280 joins type 5 subtype 8 to type 4
    // subtype 1, and 286 adds type 11 subtype 14.
    add(s.Category(220, 6669,
                   s.Group({{280, 6694, CodesOf(4, {1}) + CodesOf(5, {8})},
                            {281, 6700, CodesOf(4, {8, 19, 22})},
                            {282, 6701, CodesOf(4, {9})},
                            {283, 6697, CodesOf(4, {4, 7, 18})},
                            {285, 6695, CodesOf(4, {2, 17})},
                            {286, 6699, CodesOf(4, {6, 0}) + CodesOf(11, {14})},
                            {289, 6702, CodesOf(4, {10})}}),
                   256, all(4)));
    leaf(227, 6726, true, true, CodesOf(7, {6}));
    // Community's "All Subcategories" has the category's own number.
    add(s.Category(229, 6768,
                   s.Group({{368, 6772, CodesOf(8, {6})},
                            {290, 6749, CodesOf(8, {3})},
                            {291, 6751, CodesOf(8, {5})},
                            {292, 6750, CodesOf(8, {4})},
                            {293, 6753, CodesOf(8, {8})},
                            {294, 6752, CodesOf(8, {7, 0})},
                            {284, 6696, CodesOf(4, {3})},
                            {287, 6703, CodesOf(4, {11, 14, 13, 16, 15, 23}) + CodesOf(11, {4})},
                            {347, 6725, CodesOf(7, {5}) + CodesOf(11, {15})},
                            {295, 6747, CodesOf(8, {1})},
                            {288, 6698, CodesOf(4, {5, 20, 21}) + CodesOf(11, {16})},
                            {353, 6740, CodesOf(7, {21})}}),
                   229, composite));
    // The rows name part of type 5, while all(5) takes in the whole type. Its other subtypes, such
    // as 7 and 11, have their rows in category 232. Subcategory 282 is the same as in category
    // 220.
    add(s.Category(222, 6670,
                   s.Group({{296, 6705, CodesOf(5, {2, 12, 13, 14, 15})},
                            {298, 6707, CodesOf(5, {4})},
                            {282, 6701, CodesOf(4, {9})},
                            {300, 6704, CodesOf(5, {1, 17, 0})},
                            {301, 6706, CodesOf(5, {3, 16})}}),
                   258, all(5)));
    // One subtype to a row, with subtype 0 under 316. Subtype 12 has no row, so of this category's
    // codes just all(2) takes it in.
    add(s.Category(223, 6667,
                   s.Group({{304, 6676, CodesOf(2, {1})},   {305, 6677, CodesOf(2, {2})},
                            {306, 6678, CodesOf(2, {3})},   {307, 6689, CodesOf(2, {17})},
                            {308, 6679, CodesOf(2, {4})},   {309, 6680, CodesOf(2, {5})},
                            {310, 6682, CodesOf(2, {7})},   {311, 6687, CodesOf(2, {15})},
                            {312, 6688, CodesOf(2, {16})},  {313, 6681, CodesOf(2, {6})},
                            {314, 6683, CodesOf(2, {8})},   {315, 6684, CodesOf(2, {9})},
                            {316, 6691, CodesOf(2, {0})},   {317, 6685, CodesOf(2, {11})},
                            {318, 6690, CodesOf(2, {18})},  {319, 6686, CodesOf(2, {27})},
                            {370, 12048, CodesOf(2, {13})}, {369, 12049, CodesOf(2, {14})},
                            {367, 12050, CodesOf(2, {10})}}),
                   259, all(2)));
    add(s.Category(230, 6769,
                   s.Group({{334, 6723, CodesOf(7, {1})}, {357, 6717, CodesOf(6, {6})}, {352, 6741, CodesOf(7, {22})}}),
                   252, composite));
    // Three whole types, hence no single one to pass at the end. Several subtypes of type 11 are
    // also listed elsewhere, such as 8 in item 231 and 14 in subcategory 286, so one code can be
    // reached through more than one category.
    add(s.Category(224, 6756,
                   s.Group({{320, 6758, CodesOf(13, {kAny})}, {321, 6759, CodesOf(11, {kAny})},
                            {322, 6760, CodesOf(12, {kAny})}}),
                   260, composite));
    leaf(231, 6748, true, true, CodesOf(8, {2}) + CodesOf(11, {8}));
    // Rows may overlap: subtype 2 belongs to both 324 and 371. Code that maps a feature back to a
    // subcategory can't expect a single answer.
    add(s.Category(225, 6668,
                   s.Group({{323, 6693, CodesOf(3, {3, 5})},
                            {324, 6692, CodesOf(3, {1, 2, 4, 0})},
                            {383, 12051, CodesOf(3, {6})},
                            {371, 12052, CodesOf(3, {2})},
                            {382, 12053, CodesOf(3, {7})}}),
                   261, all(3)));
    leaf(226, 6757, true, true, CodesOf(14, {kAny}));
    // Numbers 280, 281 and 286 repeat those of category 220 with fewer codes: 281 covers subtypes
    // 8, 19 and 22 there but just 8 here. A subcategory number therefore has to be looked up
    // together with its category.
    add(s.Category(232, 6770,
                   s.Group({{280, 6694, CodesOf(4, {1})},
                            {281, 6700, CodesOf(4, {8})},
                            {297, 6710, CodesOf(5, {7})},
                            {299, 6708, CodesOf(5, {5, 18})},
                            {286, 6699, CodesOf(4, {6}) + CodesOf(11, {14})},
                            {366, 6771, CodesOf(5, {11})},
                            {302, 6709, CodesOf(5, {6})},
                            {303, 6711, CodesOf(5, {10, 9, 19, 8})}}),
                   253, composite));
    add(s.Category(228, 6671,
                   s.Group({{355, 6718, CodesOf(6, {7})},
                            {356, 6722, CodesOf(6, {11})},
                            {357, 6717, CodesOf(6, {6})},
                            {358, 6712, CodesOf(6, {1})},
                            {359, 6714, CodesOf(6, {3, 0})},
                            {360, 6713, CodesOf(6, {2})},
                            {361, 6720, CodesOf(6, {9})},
                            {362, 6719, CodesOf(6, {8})},
                            {363, 6716, CodesOf(6, {5})},
                            {364, 6715, CodesOf(6, {4, 13})},
                            {365, 6721, CodesOf(6, {10, 12})}}),
                   264, all(6)));
    // Subcategory 335 is also in category 221 with the same code. Row 332 joins one subtype of
    // type 7 to the whole of type 10.
    add(s.Category(233, 6673,
                   s.Group({{335, 6743, CodesOf(7, {2})},
                            {332, 6744, CodesOf(7, {4}) + CodesOf(10, {kAny})},
                            {342, 6745, CodesOf(7, {8})},
                            {351, 6746, CodesOf(7, {23})}}),
                   254, composite));
    add(s.Category(234, 6691,
                   s.Group({{337, 6736, CodesOf(7, {17})},
                            {339, 6737, CodesOf(7, {18})},
                            {341, 6734, CodesOf(7, {15})},
                            {343, 6728, CodesOf(7, {9})},
                            {346, 6735, CodesOf(7, {16})},
                            {348, 6738, CodesOf(7, {19})},
                            {350, 6739, CodesOf(7, {20})},
                            {344, 6742, CodesOf(7, {0})}}),
                   255, composite));
    // Type 147 lies outside the ranges that MakeCriteria adds for kAllPointTypesItem, so a search
    // over all point types doesn't ask for these units.
    add(s.Category(235, 6785,
                   s.Group({{375, 6782, CodesOf(147, {7})}, {376, 6783, CodesOf(147, {9})},
                            {377, 6784, CodesOf(147, {8})}}),
                   265, composite));
  }

  const std::vector<ItemComponent_t*>& RootChildren() const { return m_root; }

 private:
  impl::ItemStore_t m_store;
  std::vector<ItemComponent_t*> m_root;
};

}  // namespace

MdrSearchParameters_t::MdrSearchParameters_t() {
  // Built on first use under the compiler's guard for function-local statics.
  static const MdrItems_t items;
  // Each MdrSearchParameters_t hands the same shared items to its own root; the static keeps them
  // alive until the program ends.
  for (ItemComponent_t* child : items.RootChildren()) GetRoot().Add(*child);
}

bool MdrSearchParameters_t::Contains(Items_t category, Items_t subcategory,
                                     const ItemFilterFunctorIntf_t& accept) const {
  // Categories 201 to 206 count as contained without a look at the subcategory or the filter.
  // Category 202 passes even if accept would refuse its codes, while 207 goes to the base class.
  if (category >= 201 && category <= 206) return true;
  return SearchParameters_t::Contains(category, subcategory, accept);
}

// Turns the chosen item into a list of types and subtypes. For category 220 with subcategory 285,
// the item's codes are type 4, subtypes 2 and 17, and these reach the criteria through an
// including filter.
FeatureCriteria_t MdrSearchParameters_t::MakeCriteria(const std::wstring& text, unsigned locale, unsigned codePage,
                                                      Items_t category, Items_t subcategory,
                                                      const std::set<std::uint32_t>& maps,
                                                      std::uint32_t flags) const {
  CategorySelectionList_t list;
  if (category == kAllPointTypesItem)
    list = CategorySelectionList_t::Union(CategorySelectionList_t::Range(1, 15), CategorySelectionList_t::Range(64, 67));
  FeatureTypeFilter_t codes(FeatureTypeFilter_t::kInclude);
  GetItem(category, subcategory).AddToFindFilter(codes);
  // The cast keeps 8 bits. The largest type in the tree is 147, so nothing is lost; a type of 256
  // would turn into 0.
  for (const FeatureType_t& code : codes) list.Insert(static_cast<std::uint8_t>(code.type), code.subtypes);
  return FeatureCriteria_t(text, locale, codePage, list, flags, maps, PlaceRestriction_t{});
}

// --- which codes a directory holds ------------------------------------------------------

namespace {

// Merges the engine's list into the table: a code met again adds its mask.
void MergeFeatureList(MapDirectory_t& directory, std::uint16_t lastType, std::size_t capacity, bool second,
                      MdrSupportedFeatures_t& table) {
  std::vector<std::uint16_t> codes(capacity, 0);
  // Masks start with all bits set, so an entry whose mask the engine leaves unwritten counts as
  // having every subtype bit.
  std::vector<std::uint32_t> masks(capacity, 0xFFFFFFFFu);
  const FeatureTypeFilter_t types(1, lastType, FeatureTypeFilter_t::kInclude);
  std::int16_t count = 0;
  // The two engine functions take the same arguments, so the flag merely picks which one is
  // called.
  const int status = (second ? MDB_mdr_list_feature_codes2 : MDB_mdr_list_feature_codes)(
      directory.GetContext(), codes.data(), static_cast<std::uint32_t>(capacity), &count, masks.data(), &types, 0);
  // A directory without this list isn't an error: the table stays as it was.
  if (status == MDB_ABSENT) return;
  if (status != MDB_OK) throw MdbException_t(__FILE__, __LINE__, status, L"");
  // The count is signed and comes from the engine. A negative one runs no pass, and one above
  // capacity stops at the end of the vectors.
  for (std::int16_t i = 0; i < count && static_cast<std::size_t>(i) < capacity; ++i) {
    const auto [at, inserted] = table.emplace(codes[i], masks[i]);
    // Masks 0x1 and 0x4 for the same code end up as 0x5.
    if (!inserted) at->second |= masks[i];
  }
}

// The lock guards families. Entries are added but not erased or changed, and a std::map doesn't
// move its elements, so a reference to a table stays good after the lock is released.
struct SupportedFeaturesCache_t {
  std::mutex lock;
  std::map<std::uint16_t, MdrSupportedFeatures_t> families;
};

SupportedFeaturesCache_t& SupportedFeaturesCache() {
  static SupportedFeaturesCache_t cache;
  return cache;
}

}  // namespace

// Reads both lists into separate tables and joins them afterwards, because masks are combined
// within a list but not between the two. A directory that isn't open gives an empty table.
MdrSupportedFeatures_t ReadMdrSupportedFeatures(MapDirectory_t& directory) {
  MdrSupportedFeatures_t first, second;
  if (!directory.IsOpen()) return first;
  MergeFeatureList(directory, 315, 512, false, first);
  MergeFeatureList(directory, 178, 384, true, second);
  // A code both lists hold keeps the first list's mask.
  first.merge(second);
  return first;
}

// Looks in the cache, reads the directory on a miss and then locks again to store the table. If
// the read throws, nothing is stored and the next call tries again; an empty table is stored like
// any other.
const MdrSupportedFeatures_t& GetMdrSupportedFeatures(std::uint16_t family) {
  SupportedFeaturesCache_t& cache = SupportedFeaturesCache();
  {
    const std::lock_guard<std::mutex> hold(cache.lock);
    const auto found = cache.families.find(family);
    if (found != cache.families.end()) return found->second;
  }
  // Read outside the lock: the directory is the calling thread's own.
  MdrSupportedFeatures_t table;
  // Family 0 has no directory to open and gets an empty table.
  if (family != 0) table = ReadMdrSupportedFeatures(MapDirectory_t::ForFamily(family));
  const std::lock_guard<std::mutex> hold(cache.lock);
  // Another thread may have read the family meanwhile: the first table stays.
  return cache.families.emplace(family, std::move(table)).first->second;
}

// Goes by the presence of the code alone; its subtype mask plays no part.
bool IsMdrFeatureSupported(std::uint16_t family, std::uint16_t code) {
  return GetMdrSupportedFeatures(family).count(code) != 0;
}

bool HasMdrSupportedFeatures(std::uint16_t family) { return !GetMdrSupportedFeatures(family).empty(); }

}  // namespace mpl
