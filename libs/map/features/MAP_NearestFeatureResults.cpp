#include "map/features/MAP_NearestFeatureResults.h"

#include "glo/GLO_Exception.h"

namespace map {

namespace {

constexpr const char* kResultsSource = "libs/map/MAP_NearestFeatureResults";

const std::vector<NearestFeatureResult_t>& CheckedCategory(const std::vector<NearestFeatureResult_t>* categories,
                                                           NearestFeatureResults_t::Category_t category) {
  glo::Assert(category >= 0 && category < NearestFeatureResults_t::kCategoryCount, kResultsSource, __LINE__);
  return categories[category];
}

}  // namespace

void NearestFeatureResults_t::Add(Category_t category, const NearestFeatureResult_t& result) {
  glo::Assert(category >= 0 && category < kCategoryCount, kResultsSource, __LINE__);
  std::vector<NearestFeatureResult_t>& list = m_categories[category];
  if (category == kIntersection) list.clear();
  list.push_back(result);
}

std::size_t NearestFeatureResults_t::GetSize(Category_t category) const {
  return CheckedCategory(m_categories, category).size();
}

const NearestFeatureResult_t& NearestFeatureResults_t::Get(Category_t category, std::size_t index) const {
  const std::vector<NearestFeatureResult_t>& list = CheckedCategory(m_categories, category);
  glo::Assert(index < list.size(), kResultsSource, __LINE__);
  return list[index];
}

std::size_t NearestFeatureResults_t::GetCount() const {
  std::size_t count = 0;
  for (const std::vector<NearestFeatureResult_t>& list : m_categories) count += list.size();
  return count;
}

NrstFeature_t ToNrstFeature(NearestFeatureResults_t::Category_t category, const NearestFeatureResult_t& result) {
  NrstFeature_t feature;
  switch (category) {
    case NearestFeatureResults_t::kMapPoints:
    case NearestFeatureResults_t::kTideStations: feature.kind = NrstFeature_t::kPoint; break;
    case NearestFeatureResults_t::kIntersection: feature.kind = NrstFeature_t::kIntersection; break;
    case NearestFeatureResults_t::kLines:
      feature.kind = result.hasAddress ? NrstFeature_t::kAddressLine : NrstFeature_t::kLine;
      break;
    case NearestFeatureResults_t::kAreas:
      feature.kind = NrstFeature_t::kArea;
      feature.outline = result.outline;
      break;
    default: glo::Assert(false, kResultsSource, __LINE__);
  }
  feature.type = result.type;
  feature.subtype = result.subtype;
  feature.position = result.position;
  feature.label = result.label;
  return feature;
}

std::vector<NrstFeature_t> ToNrstFeatures(const NearestFeatureResults_t& results) {
  std::vector<NrstFeature_t> features;
  features.reserve(results.GetCount());
  for (int c = 0; c < NearestFeatureResults_t::kCategoryCount; ++c) {
    const auto category = static_cast<NearestFeatureResults_t::Category_t>(c);
    for (std::size_t i = 0; i < results.GetSize(category); ++i) {
      features.push_back(ToNrstFeature(category, results.Get(category, i)));
    }
  }
  return features;
}

const mpl::FeatureTypeFilter_t& GetNearestBaseFilter() {
  static const mpl::FeatureTypeFilter_t filter;
  return filter;
}

const mpl::FeatureTypeFilter_t& GetNearestSecondFilter() {
  static const mpl::FeatureTypeFilter_t filter;
  return filter;
}

}  // namespace map
