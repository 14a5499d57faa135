#include "mpl/MPL_FeatureTypeFilter.h"

namespace mpl {

bool FeatureTypeFilter_t::Accepts(std::uint16_t type, std::uint32_t subtype) const {
  if (m_entries.empty()) return true;
  auto it = m_entries.find(type);
  const bool listed = it != m_entries.end() && (it->second & SubtypeBit(subtype)) != 0;
  return m_mode == kInclude ? listed : !listed;
}

void FeatureTypeFilter_t::Add(std::uint16_t type, std::uint32_t subtypeMask) {
  m_entries[type] |= subtypeMask;
}

}  // namespace mpl
