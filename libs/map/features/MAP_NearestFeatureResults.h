#pragma once
// What the nearest query over map features finds at a point, in the five
// categories every user of it walks in the same order (map points, tide
// stations, the intersection, lines, areas), and the query itself as the
// map window calls it.
//
// The window's query runs the nearest-feature search (map::Nearest_t) over
// the maps of its search list; callers (and tests) may install a query of
// their own.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "geo/GEO_Position.h"
#include "glo/GLO_Optional.h"
#include "map/features/MAP_NearestFeatures.h"
#include "map/features/MAP_NearestMap.h"
#include "map/features/MAP_NearestMapSearch.h"
#include "map/features/MAP_NearestSearchIntf.h"
#include "map/features/MAP_PropertyRecords.h"
#include "mpl/MPL_FeatureTypeFilter.h"
#include "mpl/MPL_Map.h"

namespace map {

// One map feature near the point.
struct NearestFeatureResult_t {
  std::uint16_t type = 0;
  std::uint8_t subtype = 0;
  std::wstring label;
  glo::Optional_t<geo::Position_t> position;
  // The map that holds the feature; its properties are read from it.
  glo::Optional_t<mpl::Map_t> map;
  // The way back to the feature in its map (none for results made
  // elsewhere).
  NearestFeatureRef_t ref;
  // The map point symbol of a point (0: none).
  std::uint32_t symbol = 0;
  // Lines: the line carries a street address.
  bool hasAddress = false;
  // Areas: the outline, when the query read it.
  glo::Optional_t<NrstFeature_t::Outline_t> outline;
  // What the feature's properties are shown from: the record of a point,
  // of a line or area, and the street addresses of an addressed line or
  // the two streets of an intersection.
  PropertyPoint_t point;
  PropertyFeature_t feature;
  AddressRecord_t address;
  AddressRecord_t secondAddress;
};

class NearestFeatureResults_t : public NearestResults_t {
 public:
  // In the order results are listed, offered and converted.
  enum Category_t : int { kMapPoints = 0, kTideStations, kIntersection, kLines, kAreas, kCategoryCount };

  // The intersection category holds at most one result: a second one
  // replaces the first.
  void Add(Category_t category, const NearestFeatureResult_t& result);
  std::size_t GetSize(Category_t category) const;
  const NearestFeatureResult_t& Get(Category_t category, std::size_t index) const;
  // Over all categories.
  std::size_t GetCount() const;
  bool IsEmpty() const { return GetCount() == 0; }

 private:
  std::vector<NearestFeatureResult_t> m_categories[kCategoryCount];
};

// The window's record of a result: map points and tide stations kind 3,
// the intersection 4, lines 5 with an address and 6 without, areas 7.
NrstFeature_t ToNrstFeature(NearestFeatureResults_t::Category_t category, const NearestFeatureResult_t& result);
// Every result, category by category.
std::vector<NrstFeature_t> ToNrstFeatures(const NearestFeatureResults_t& results);

// The nearest query over the maps of a search list with one feature filter.
class NearestFeatureQueryIntf_t {
 public:
  virtual ~NearestFeatureQueryIntf_t() = default;
  virtual void FindNearest(const NearestMapQuery_t& maps, const mpl::FeatureTypeFilter_t& filter,
                           NearestFeatureResults_t& results) = 0;
};

// The five parts of the nearest-feature search, one category each: the
// points of the filter (less the tide stations, which have a category of
// their own), the tide stations, the intersection, the lines and the areas.
class MapNearestFeatureQuery_t : public NearestFeatureQueryIntf_t {
 public:
  void FindNearest(const NearestMapQuery_t& maps, const mpl::FeatureTypeFilter_t& filter,
                   NearestFeatureResults_t& results) override;
};

// The records of the search as the window's results.
NearestFeatureResult_t ToNearestFeatureResult(const Nearest_t::NearestPoint_t& point);
NearestFeatureResult_t ToNearestFeatureResult(const Nearest_t::NearestIntersection_t& intersection);
NearestFeatureResult_t ToNearestFeatureResult(const Nearest_t::NearestLine_t& line);
NearestFeatureResult_t ToNearestFeatureResult(const Nearest_t::NearestArea_t& area);
// The outline of an area as the window draws it (none without points).
glo::Optional_t<NrstFeature_t::Outline_t> OutlineOf(const mpl::Area_t& area);
// The query of a search list.
Nearest_t MakeNearestQuery(const NearestMapQuery_t& maps);

// The two fixed filters every nearest search starts from. The types they
// hold back come with the nearest-feature library; until then both let
// everything through.
const mpl::FeatureTypeFilter_t& GetNearestBaseFilter();
const mpl::FeatureTypeFilter_t& GetNearestSecondFilter();

}  // namespace map
