#include <memory>
#include <optional>
#include <vector>

#include "mpl/MPL_SearchParameters.h"
#include "mpl/impl/MPL_ItemStore.h"

// The engine's point types of each item follow the names the engine's maps
// give their types (the built-in feature-type names): the point-of-interest
// types 0x2A to 0x30 with their subtypes, and the man-made, water and land
// features 0x64 to 0x66. Where a name covers more subtypes than one (parking,
// bank, hospital, police) the item takes all of them. Categories and ids are
// those of the directory's category tree, so a category chosen in one search
// is the same category in the other; what the engine's maps cannot hold (the
// air-transportation code of the directory) is left out.

namespace mpl {

namespace {

using impl::CodesOf;
using impl::operator+;
using impl::ItemCodes_t;
using impl::ItemRow_t;

constexpr std::uint8_t kEvery = ItemCategory_t::kAllSubtypes;

// Every item of the tree, made once for the process; the trees link them.
class MdbItems_t {
 public:
  MdbItems_t() {
    const auto group = [&](std::vector<ItemRow_t> rows) { return m_store.Group(std::move(rows)); };
    // An "All Subcategories" code of type 0 stands for a composite over the
    // group.
    const auto category = [&](std::uint32_t id, unsigned name, const std::vector<ItemComponent_t*>& leaves,
                              std::uint32_t allId, ItemCategory_t allCode) {
      m_root.push_back(&m_store.Category(id, name, leaves, allId,
                                         allCode.type == 0 ? std::nullopt : std::optional<ItemCategory_t>(allCode)));
    };
    const ItemCategory_t composite{0, 0};

    category(221, 6767,
             group({{333, 6732, CodesOf(0x2F, {13})},
                    {335, 6743, CodesOf(0x2F, {2})},
                    {336, 6724, CodesOf(0x2F, {3})},
                    {338, 6733, CodesOf(0x2F, {14})},
                    {340, 6727, CodesOf(0x2F, {7})},
                    {345, 6730, CodesOf(0x2F, {11, 0x18}) + CodesOf(0x110, {0x0B})},
                    {349, 6731, CodesOf(0x2F, {12}) + CodesOf(0x110, {0x0C})},
                    {352, 6741, CodesOf(0x2F, {22})},
                    {354, 6729, CodesOf(0x2F, {10})}}),
             250, composite);
    category(220, 6669,
             group({{280, 6694, CodesOf(0x2C, {1}) + CodesOf(0x2D, {8})},
                    {281, 6700, CodesOf(0x2C, {8, 19, 22})},
                    {282, 6701, CodesOf(0x2C, {9})},
                    {283, 6697, CodesOf(0x2C, {4, 7, 18})},
                    {285, 6695, CodesOf(0x2C, {2, 17}) + CodesOf(0x64, {0x15})},
                    {286, 6699, CodesOf(0x2C, {6, 0}) + CodesOf(0x64, {14})},
                    {289, 6702, CodesOf(0x2C, {10})}}),
             256, {0x2C, kEvery});
    // Community's "All Subcategories" has the category's own id.
    category(229, 6768,
             group({{368, 6772, CodesOf(0x30, {6})},
                    {290, 6749, CodesOf(0x30, {3})},
                    {291, 6751, CodesOf(0x30, {5})},
                    {292, 6750, CodesOf(0x30, {4})},
                    {293, 6753, CodesOf(0x30, {8})},
                    {294, 6752, CodesOf(0x30, {7, 0})},
                    {284, 6696, CodesOf(0x2C, {3})},
                    {287, 6703, CodesOf(0x2C, {11, 14, 13, 16, 15, 23}) + CodesOf(0x64, {4})},
                    {347, 6725, CodesOf(0x2F, {5}) + CodesOf(0x64, {15})},
                    {295, 6747, CodesOf(0x30, {1, 9})},
                    {288, 6698, CodesOf(0x2C, {5, 20, 21}) + CodesOf(0x64, {16})},
                    {353, 6740, CodesOf(0x2F, {21})}}),
             229, composite);
    category(222, 6670,
             group({{296, 6705, CodesOf(0x2D, {2, 12, 13, 14, 15})},
                    {298, 6707, CodesOf(0x2D, {4})},
                    {282, 6701, CodesOf(0x2C, {9})},
                    {300, 6704, CodesOf(0x2D, {1, 17, 0})},
                    {301, 6706, CodesOf(0x2D, {3, 16})}}),
             258, {0x2D, kEvery});
    category(223, 6667,
             group({{304, 6676, CodesOf(0x2A, {1})},   {305, 6677, CodesOf(0x2A, {2})},
                    {306, 6678, CodesOf(0x2A, {3})},   {307, 6689, CodesOf(0x2A, {17})},
                    {308, 6679, CodesOf(0x2A, {4})},   {309, 6680, CodesOf(0x2A, {5})},
                    {310, 6682, CodesOf(0x2A, {7})},   {311, 6687, CodesOf(0x2A, {15})},
                    {312, 6688, CodesOf(0x2A, {16})},  {313, 6681, CodesOf(0x2A, {6})},
                    {314, 6683, CodesOf(0x2A, {8})},   {315, 6684, CodesOf(0x2A, {9})},
                    {316, 6691, CodesOf(0x2A, {0})},   {317, 6685, CodesOf(0x2A, {11})},
                    {318, 6690, CodesOf(0x2A, {18})},  {319, 6686, CodesOf(0x2A, {27})},
                    {370, 12048, CodesOf(0x2A, {13})}, {369, 12049, CodesOf(0x2A, {14})},
                    {367, 12050, CodesOf(0x2A, {10})}}),
             259, {0x2A, kEvery});
    category(230, 6769,
             group({{334, 6723, CodesOf(0x2F, {1})}, {357, 6717, CodesOf(0x2E, {6})}, {352, 6741, CodesOf(0x2F, {22})}}),
             252, composite);
    category(224, 6756,
             group({{320, 6758, CodesOf(0x66, {kEvery})},
                    {321, 6759, CodesOf(0x64, {kEvery})},
                    {322, 6760, CodesOf(0x65, {kEvery})}}),
             260, composite);
    category(225, 6668,
             group({{323, 6693, CodesOf(0x2B, {3, 5})},
                    {324, 6692, CodesOf(0x2B, {1, 2, 4, 0})},
                    {383, 12051, CodesOf(0x2B, {6})},
                    {371, 12052, CodesOf(0x2B, {2})},
                    {382, 12053, CodesOf(0x2B, {7})}}),
             261, {0x2B, kEvery});
    category(232, 6770,
             group({{280, 6694, CodesOf(0x2C, {1})},
                    {281, 6700, CodesOf(0x2C, {8})},
                    {297, 6710, CodesOf(0x2D, {7})},
                    {299, 6708, CodesOf(0x2D, {5, 18})},
                    {286, 6699, CodesOf(0x2C, {6}) + CodesOf(0x64, {14})},
                    {366, 6771, CodesOf(0x2D, {11})},
                    {302, 6709, CodesOf(0x2D, {6})},
                    {303, 6711, CodesOf(0x2D, {10, 9, 19, 8})}}),
             253, composite);
    category(228, 6671,
             group({{355, 6718, CodesOf(0x2E, {7})},
                    {356, 6722, CodesOf(0x2E, {11})},
                    {357, 6717, CodesOf(0x2E, {6})},
                    {358, 6712, CodesOf(0x2E, {1})},
                    {359, 6714, CodesOf(0x2E, {3, 0})},
                    {360, 6713, CodesOf(0x2E, {2})},
                    {361, 6720, CodesOf(0x2E, {9})},
                    {362, 6719, CodesOf(0x2E, {8})},
                    {363, 6716, CodesOf(0x2E, {5})},
                    {364, 6715, CodesOf(0x2E, {4, 13})},
                    {365, 6721, CodesOf(0x2E, {10, 12})}}),
             264, {0x2E, kEvery});
    category(233, 6673,
             group({{335, 6743, CodesOf(0x2F, {2})},
                    {332, 6744, CodesOf(0x2F, {4})},
                    {342, 6745, CodesOf(0x2F, {8, 0x1F})},
                    {351, 6746, CodesOf(0x2F, {23})}}),
             254, composite);
    category(234, 6691,
             group({{337, 6736, CodesOf(0x2F, {17, 0x1B})},
                    {339, 6737, CodesOf(0x2F, {18})},
                    {341, 6734, CodesOf(0x2F, {15})},
                    {343, 6728, CodesOf(0x2F, {9})},
                    {346, 6735, CodesOf(0x2F, {16})},
                    {348, 6738, CodesOf(0x2F, {19})},
                    {350, 6739, CodesOf(0x2F, {20})},
                    {344, 6742, CodesOf(0x2F, {0})}}),
             255, composite);
    // Survey areas: the find dialogs search them as areas.
    category(MdbSearchParameters_t::kPublicLandSurveyItem, 6785,
             group({{375, 6782, CodesOf(147, {7})}, {376, 6783, CodesOf(147, {9})}, {377, 6784, CodesOf(147, {8})}}),
             265, composite);

    // The classic city points.
    ItemCodes_t cities;
    for (std::uint16_t t = 0x01; t <= 0x11; ++t) cities.push_back({t, kEvery});
    m_root.push_back(&m_store.Leaf(MdbSearchParameters_t::kCitiesItem, 2, 6754, false, false, std::move(cities)));
    m_root.push_back(&m_store.Leaf(kAllPointTypesItem, 2, 6755, true, false, {}));
    m_root.push_back(&m_store.Leaf(227, 2, 6726, true, true, CodesOf(0x2F, {6, 0x1D, 0x1E})));
    m_root.push_back(&m_store.Leaf(231, 2, 6748, true, true, CodesOf(0x30, {2}) + CodesOf(0x64, {8}) + CodesOf(0x2F, {0x19})));

    // Marine points. "Depth" holds the spot soundings that the display
    // settings switch together; "Photo Point" is a switch that the marine
    // renderer reads by itself and selects no types.
    ItemComposite_t& marine = m_store.Composite(MdbSearchParameters_t::kMarineItem, 2, 6757, true, true);
    marine.Add(m_store.Leaf(MdbSearchParameters_t::kDepthItem, 2, 38900, true, true,
                    CodesOf(0x103, {1, 2}) + CodesOf(0x62, {kEvery})));
    marine.Add(m_store.Leaf(MdbSearchParameters_t::kPhotoPointItem, 1, 38901, true, true, {}));
    m_root.push_back(&marine);

    // Marine lines and areas, switched in the display settings only.
    ItemComposite_t& charts = m_store.Composite(MdbSearchParameters_t::kMarineFeaturesItem, 1, 6757, true, true);
    for (const ItemRow_t& row :
         std::vector<ItemRow_t>{{390, 6513, {{0x43, kEvery}, {0x83, kEvery}}},
                                   {391, 6345, {{0x44, kEvery}, {0x84, kEvery}}},
                                   {392, 6331, {{0x45, kEvery}, {0x85, kEvery}}},
                                   {393, 6367, {{0x46, kEvery}, {0x86, kEvery}}}})
      charts.Add(m_store.Leaf(row.id, 1, row.name, true, true, row.codes));
    m_root.push_back(&charts);
  }

  const std::vector<ItemComponent_t*>& RootChildren() const { return m_root; }

 private:
  impl::ItemStore_t m_store;
  std::vector<ItemComponent_t*> m_root;
};

// The first leaf of the list with an entry of the type and every subtype or
// this one.
const ItemLeaf_t* MdbFirstLeafOf(const ItemComponent_t& item, std::uint16_t type, std::uint8_t subtype) {
  const ItemLeaf_t* leaf = item.AsLeaf();
  if (!leaf) return nullptr;
  for (const ItemCategory_t& c : leaf->GetCategories())
    if (c.type == type && (c.subtype == ItemCategory_t::kAllSubtypes || c.subtype == subtype)) return leaf;
  return nullptr;
}

}  // namespace

MdbSearchParameters_t::MdbSearchParameters_t(bool withWaypoints) {
  // Built on first use under the compiler's guard for function-local statics.
  static const MdbItems_t items;
  for (ItemComponent_t* child : items.RootChildren()) GetRoot().Add(*child);
  if (withWaypoints) AddWaypointsCategory();
}

bool MdbSearchParameters_t::Contains(Items_t category, Items_t subcategory,
                                     const ItemFilterFunctorIntf_t& accept) const {
  if (category != kWaypointsItem && category != kCitiesItem && category <= 205) return false;
  return SearchParameters_t::Contains(category, subcategory, accept);
}

void MdbSearchParameters_t::GetCategoryNames(std::uint16_t type, std::uint8_t subtype, std::wstring& category,
                                             std::wstring& subcategory) const {
  for (const auto& [id, child] : GetRoot().GetChildren()) {
    if (const ItemComposite_t* composite = child->AsComposite()) {
      for (const auto& [childId, grandchild] : composite->GetChildren()) {
        if (const ItemLeaf_t* leaf = MdbFirstLeafOf(*grandchild, type, subtype)) {
          category = static_cast<const ItemComponent_t&>(*composite).GetName();
          subcategory = static_cast<const ItemComponent_t&>(*leaf).GetName();
          return;
        }
      }
    } else if (const ItemLeaf_t* leaf = MdbFirstLeafOf(*child, type, subtype)) {
      category = static_cast<const ItemComponent_t&>(*leaf).GetName();
      subcategory.clear();
      return;
    }
  }
}

std::set<Items_t> GetSearchItemsForTypes(const std::vector<FeatureType_t>& types) {
  const MdbSearchParameters_t parameters;
  std::set<Items_t> ids;
  for (const FeatureType_t& t : types) ids.merge(parameters.CollectIds(t.type, t.subtypes));
  if (!ids.empty()) ids.insert(kAllPointTypesItem);
  return ids;
}

}  // namespace mpl
