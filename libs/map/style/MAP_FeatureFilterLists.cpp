/*
 * Builds six constant lists of include-mode filters, each behind a getter that returns a reference
 * to its own function-local static. Groups come from builder chains or as copies of the shared
 * sets, whose getters construct them on demand, so no list depends on the initialization order of
 * other source files. The getters share no mutable state and can be called in any order.
 */
#include "map/style/MAP_FeatureFilterLists.h"

#include "map/style/MAP_FeatureTypeSets.h"
#include "map/style/impl/MAP_FilterBuilder.h"

namespace map {

namespace {

using impl::FilterBuilder_t;

FilterBuilder_t Include() { return FilterBuilder_t(impl::kIncludeMode); }

// Groups that lists A, C and E share.
mpl::FeatureTypeFilter_t LandUseGroup() {
  // Lists A and C take this group; list E takes GetFeatureTypeSet40, whose chain names the same
  // types. An edit here reaches A and C only.
  return Include().All({40, 50}).AllFrom(60, 68).AllFrom(70, 73).All({76, 139});
}
// Type 80 is left out here because A and E carry it in a group of its own, GetFeatureTypeSet80.
// The caller chooses the subtypes of 140 since E differs from A and C there.
mpl::FeatureTypeFilter_t LateAreasGroup(std::initializer_list<std::uint8_t> subtypes140) {
  return Include().All({77, 78, 79, 81, 82, 83}).Subtypes(140, subtypes140).Subtypes(135, {1, 2, 3});
}

}  // namespace

const FeatureFilterList_t& GetFeatureFilterListA() {
  static const FeatureFilterList_t list = [] {
    FeatureFilterList_t l{Include().Subtypes(135, {0}), Include().Subtypes(135, {4})};
    // One filter per subtype, highest first: 16, 15, down to 8, nine in all; subtypes 0 to 7
    // follow as one group. The counter is unsigned, so with a bound of 0 this test would hold for
    // every value and the loop would not end.
    for (std::uint8_t s = 16; s >= 8; --s) l.push_back(Include().Subtypes(131, {s}));
    l.push_back(GetFeatureTypeSet131());
    l.push_back(GetFeatureTypeSet129());
    l.push_back(GetFeatureTypeSet1to3());
    l.push_back(Include().Subtypes(134, {1, 18}));
    l.push_back(Include().SubtypesFrom(138, 1, 7));
    l.push_back(GetFeatureTypeSet80());
    l.push_back(GetFeatureTypeSet4());
    l.push_back(LandUseGroup());
    l.push_back(Include().SubtypesFrom(139, 0, 16));
    l.push_back(GetFeatureTypeSet14());
    l.push_back(Include().Subtypes(137, {15}));
    l.push_back(Include().Subtypes(132, {8, 9}));
    l.push_back(Include().Subtypes(133, {3, 8}));
    l.push_back(Include().Subtypes(138, {0}));
    l.push_back(Include().Subtypes(134, {2, 10, 17}));
    l.push_back(LateAreasGroup({0, 1, 2, 3, 4, 5, 6, 7}));
    l.push_back(Include().Subtypes(129, {5}));
    return l;
  }();
  return list;
}

const FeatureFilterList_t& GetFeatureFilterListB() {
  static const FeatureFilterList_t list{GetFeatureTypeSet0()};
  return list;
}

const FeatureFilterList_t& GetFeatureFilterListC() {
  static const FeatureFilterList_t list{Include().Subtypes(135, {0}),
                                        Include().Subtypes(135, {4}),
                                        Include().Subtypes(131, {1}),
                                        GetFeatureTypeSet129(),
                                        LandUseGroup(),
                                        Include().SubtypesFrom(139, 0, 16),
                                        Include().Subtypes(132, {8, 9}),
                                        Include().Subtypes(133, {3, 8}),
                                        Include().Subtypes(134, {2, 10, 17}),
                                        LateAreasGroup({0, 1, 2, 3, 4, 5, 6, 7}),
                                        Include().Subtypes(129, {5})};
  return list;
}

const FeatureFilterList_t& GetFeatureFilterListD() {
  static const FeatureFilterList_t list{GetFeatureTypeSet13()};
  return list;
}

const FeatureFilterList_t& GetFeatureFilterListE() {
  // Subtype 3 of type 140 comes with GetFeatureTypeSet80, so the late group leaves it out; subtype
  // 7, which A and C take, is in no group here.
  static const FeatureFilterList_t list{Include().Subtypes(129, {4}),
                                        GetFeatureTypeSet131(),
                                        GetFeatureTypeSet129(),
                                        GetFeatureTypeSet1to3(),
                                        GetFeatureTypeSet20(),
                                        GetFeatureTypeSet80(),
                                        GetFeatureTypeSet4(),
                                        GetFeatureTypeSet40(),
                                        GetFeatureTypeSet14(),
                                        Include().Subtypes(137, {15}),
                                        GetFeatureTypeSet134(),
                                        LateAreasGroup({0, 1, 2, 4, 5, 6}),
                                        Include().Subtypes(129, {5})};
  return list;
}

const FeatureFilterList_t& GetFeatureFilterListF() {
  // Type 72 is split over four groups: subtype 0 goes with type 1, 1 with type 2, 2 with type 3,
  // and those from 3 up with the large second group. A subtype that moves must also leave its old
  // group, or two filters will hold it.
  static const FeatureFilterList_t list{
      Include().All({28, 29, 30}).Subtypes(75, {2, 3, 4}),
      Include()
          .All({0})
          .AllFrom(4, 22)
          .All({24, 25, 26, 27, 31, 32})
          .AllFrom(33, 43)
          .All({64, 65, 67, 68, 69, 70, 73, 74, 76})
          .AllFrom(78, 109)
          .SubtypesFrom(72, 3, 13)
          .Subtypes(75, {1}),
      Include().All({71}),
      Include().All({3}).Subtypes(72, {2}),
      Include().All({2}).Subtypes(72, {1}),
      Include().All({1}).Subtypes(72, {0}),
  };
  return list;
}

}  // namespace map
