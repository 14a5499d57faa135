#pragma once
// The category tree of the directory's feature searches: the categories and
// subcategories the find dialogs offer, the feature codes each selects, the
// criteria of a search for one of them, and which codes a family's
// directory holds at all.

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "mpl/MPL_MapDirectory.h"
#include "mpl/MPL_SearchParameters.h"

namespace mpl {

class MdrSearchParameters_t : public SearchParameters_t {
 public:
  MdrSearchParameters_t();

  // Categories 201 to 206 can always be chosen; the others as the tree and
  // the functor say.
  bool Contains(Items_t category, Items_t subcategory, const ItemFilterFunctorIntf_t& accept) const override;

  // The criteria of a directory feature search for the item of (category,
  // subcategory); 206 adds every subtype of types 1 to 15 and 64 to 67. An
  // item the tree lacks is a failed check.
  FeatureCriteria_t MakeCriteria(const std::wstring& text, unsigned locale, unsigned codePage, Items_t category,
                                 Items_t subcategory, const std::set<std::uint32_t>& maps, std::uint32_t flags) const;
};

// Feature code (the type) -> the mask of its subtypes the directory holds.
using MdrSupportedFeatures_t = std::map<std::uint16_t, std::uint32_t>;

// The family's table, read from its directory on first use and kept; empty
// for family 0 or a family without an open directory. An engine failure
// raises MdbException_t and keeps nothing, so a later call reads again.
const MdrSupportedFeatures_t& GetMdrSupportedFeatures(std::uint16_t family);
bool IsMdrFeatureSupported(std::uint16_t family, std::uint16_t code);
bool HasMdrSupportedFeatures(std::uint16_t family);

// The table of one open directory, as GetMdrSupportedFeatures reads it.
MdrSupportedFeatures_t ReadMdrSupportedFeatures(MapDirectory_t& directory);

}  // namespace mpl
