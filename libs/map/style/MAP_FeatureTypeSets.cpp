/*
 * Defines the shared feature-type sets as constants that are built on first call and returned by
 * reference. All but one of the getters come from a macro that wraps a filter expression in a
 * function; the entry for type 29 is written out because two sets, one per mode, are made from it.
 * A getter may call another while it constructs its static, and the inner object is then finished
 * first. Type numbers are 16 bits wide and reach 315 here, while subtypes are single bytes.
 */
#include "map/style/MAP_FeatureTypeSets.h"

#include "map/style/impl/MAP_FilterBuilder.h"

namespace map {

using impl::FilterBuilder_t;
using impl::kExcludeMode;
using impl::kIncludeMode;

// Function-local statics: built once, by the first caller on any thread.
#define VD_FIXED_SET(name, ...)                                 \
  const mpl::FeatureTypeFilter_t& name() {                      \
    static const mpl::FeatureTypeFilter_t set = __VA_ARGS__;    \
    return set;                                                 \
  }

// GetType29Set and GetExcludedType29Set are both made from this entry, so they list the same
// subtypes and differ only in mode. It is one type with its subtypes and not yet a filter, which
// is why the macro below does not define it.
const mpl::FeatureType_t& GetFeatureType29() {
  // Static, so the pointer handed to the entry stays valid for the rest of the program, whether
  // the entry keeps it or copies the bytes.
  static const std::uint8_t subtypes[] = {0, 1, 2, 3, 6};
  // sizeof gives the element count, 5, only because each element is one byte; with 16-bit elements
  // it would give 10 and claim five subtypes that are not there.
  static const mpl::FeatureType_t entry(29, subtypes, sizeof subtypes);
  return entry;
}

// The macro takes variable arguments because the preprocessor splits at commas inside braces: the
// list 1, 10, 18 would otherwise break one chain into several arguments. The mode is set in each
// definition and does not always show in the name: GetFeatureTypeSet41, GetFeatureTypeSet100 and
// GetFeatureTypeSet9 are in exclude mode. The number in a name is not the whole content either:
// GetFeatureTypeSet80 also holds subtype 3 of type 140. Contour sets 32, 33 and 34 add subtypes 0,
// 1 and 2 of type 73. The filter lists copy several of these sets, so an edit here changes those
// lists too.
VD_FIXED_SET(GetFeatureTypeSet131, FilterBuilder_t(kIncludeMode).SubtypesFrom(131, 0, 7))
VD_FIXED_SET(GetFeatureTypeSet129, FilterBuilder_t(kIncludeMode).SubtypesFrom(129, 0, 3))
VD_FIXED_SET(GetFeatureTypeSet4, FilterBuilder_t(kIncludeMode).AllFrom(4, 13).All({19}).SubtypesFrom(137, 0, 10))
VD_FIXED_SET(GetFeatureTypeSet134, FilterBuilder_t(kIncludeMode).Subtypes(134, {1, 10, 18}))
VD_FIXED_SET(GetFeatureTypeSet20,
             FilterBuilder_t(kIncludeMode).AllFrom(20, 26).All({30, 31, 32, 138}).Subtypes(137, {12, 13, 14}))
VD_FIXED_SET(GetFeatureTypeSet14, FilterBuilder_t(kIncludeMode).All({14}).Subtypes(137, {11}))
VD_FIXED_SET(GetFeatureTypeSet40,
             FilterBuilder_t(kIncludeMode).All({40, 50}).AllFrom(60, 68).AllFrom(70, 73).All({76, 139}))
VD_FIXED_SET(GetFeatureTypeSet80, FilterBuilder_t(kIncludeMode).All({80}).Subtypes(140, {3}))
VD_FIXED_SET(GetContourSet32, FilterBuilder_t(kIncludeMode).All({32}).Subtypes(73, {0}))
VD_FIXED_SET(GetContourSet33, FilterBuilder_t(kIncludeMode).All({33}).Subtypes(73, {1}))
VD_FIXED_SET(GetContourSet34, FilterBuilder_t(kIncludeMode).All({34}).Subtypes(73, {2}))
VD_FIXED_SET(GetLineFeatureCriteria, FilterBuilder_t(kIncludeMode)
                                         .AllFrom(0, 43)
                                         .All({64})
                                         .Subtypes(65, {0, 2, 3, 4, 5, 6, 7, 8, 9})
                                         .AllFrom(67, 70)
                                         .Subtypes(71, {1, 2, 6, 7})
                                         .AllFrom(72, 76)
                                         .AllFrom(78, 109))
VD_FIXED_SET(GetFeatureTypeSet1, FilterBuilder_t(kIncludeMode).AllFrom(1, 19).SubtypesFrom(72, 0, 11))
VD_FIXED_SET(GetExcludedTypeSet20, FilterBuilder_t(kExcludeMode)
                                       .All({20, 21, 30, 31, 261, 262})
                                       .Subtypes(259, {2})
                                       .Subtypes(264, {1}))
VD_FIXED_SET(GetFeatureTypeSet41, FilterBuilder_t(kExcludeMode)
                                      .AllFrom(41, 46)
                                      .AllBut(47, {4})
                                      .All({48, 49, 64, 69, 70, 77})
                                      .AllFrom(267, 271)
                                      .AllBut(272, {4})
                                      .All({273})
                                      .AllFrom(309, 311))
VD_FIXED_SET(GetFeatureTypeSet100, FilterBuilder_t(kExcludeMode).All({100, 101}).SubtypesFrom(102, 0, 24))
VD_FIXED_SET(GetFeatureTypeSet9, FilterBuilder_t(kExcludeMode).AllFrom(9, 13).Subtypes(276, {0, 10, 11, 12}))
VD_FIXED_SET(GetExcludedTypeSet259, FilterBuilder_t(kExcludeMode).Subtypes(259, {1, 2}).All({98}))
VD_FIXED_SET(GetExcludedType29Set, mpl::FeatureTypeFilter_t(GetFeatureType29(), kExcludeMode))
VD_FIXED_SET(GetType29Set, mpl::FeatureTypeFilter_t(GetFeatureType29(), kIncludeMode))
VD_FIXED_SET(GetFeatureTypeSet0, FilterBuilder_t(kIncludeMode)
                                     .AllFrom(0, 40)
                                     .All({42, 43, 64})
                                     .SubtypesFrom(65, 0, 10)
                                     .SubtypesFrom(67, 0, 7)
                                     .SubtypesFrom(68, 0, 12)
                                     .SubtypesFrom(69, 0, 8)
                                     .SubtypesFrom(70, 0, 18)
                                     .SubtypesFrom(71, 0, 7)
                                     .SubtypesFrom(72, 0, 13)
                                     .SubtypesFrom(73, 0, 5)
                                     .SubtypesFrom(74, 0, 5)
                                     .Subtypes(76, {0, 1, 2, 3, 5})
                                     .All({77, 78, 79}))
VD_FIXED_SET(GetFeatureTypeSet13, FilterBuilder_t(kIncludeMode)
                                      .AllFrom(13, 19)
                                      .All({21, 23, 24, 25, 28, 30, 31, 38, 39, 40, 42, 43})
                                      .Subtypes(65, {1})
                                      .Subtypes(67, {8})
                                      .Subtypes(68, {4, 9})
                                      .SubtypesFrom(69, 1, 8)
                                      .Subtypes(70, {4, 7, 8, 10})
                                      .SubtypesFrom(71, 0, 7)
                                      .SubtypesFrom(74, 0, 3)
                                      .All({77, 78, 79}))
VD_FIXED_SET(GetAllTypesExcludedSet, mpl::FeatureTypeFilter_t(std::uint16_t{0}, std::uint16_t{315}, kExcludeMode))
VD_FIXED_SET(GetExcludedType315Set, FilterBuilder_t(kExcludeMode).Subtypes(315, {0, 1}))
VD_FIXED_SET(GetType315Set, FilterBuilder_t(kIncludeMode).Subtypes(315, {0, 1}))
VD_FIXED_SET(GetFeatureTypeSet1to3, FilterBuilder_t(kIncludeMode).All({1, 2, 3, 136}))

#undef VD_FIXED_SET

}  // namespace map
