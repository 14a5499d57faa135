/*
 * Collects once, at construction, the category ids that a family's feature codes select, and
 * answers later calls from that set.
 */
#include "fnd/FND_NameFilter.h"

#include "glo/GLO_Exception.h"
#include "mpl/MPL_MdrSearchParameters.h"

namespace fnd {

NameFilterFunctor_t::NameFilterFunctor_t(std::uint16_t family, const mpl::SearchParameters_t& parameters)
    : m_family(family) {
  try {
    for (const auto& [code, subtypes] : mpl::GetMdrSupportedFeatures(family))
      for (const mpl::Items_t id : parameters.CollectIds(code, subtypes)) m_supported.insert(id);
  } catch (const glo::Exception_t&) {
    // Nothing known: every category stays on offer.
    m_supported.clear();
  }
}

bool NameFilterFunctor_t::operator()(mpl::Items_t id) const {
  if (id == mpl::kWaypointsItem) return true;
  // An empty set means no restriction, so a family whose features select no item offers every
  // category.
  return m_supported.empty() || m_supported.count(id) != 0;
}

}  // namespace fnd
