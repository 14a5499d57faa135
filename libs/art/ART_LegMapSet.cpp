/*
 * Keeps opened maps by id and drops the oldest additions beyond the capacity. Adding trims at once
 * unless a calculation is running; then the set may grow past 40, and ending the calculation trims
 * it.
 */
#include "art/ART_LegMapSet.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace art {

LegMapSet_t::LegMapSet_t(const mpl::MapFactory_t& factory, RoadDataMaker_t roadData)
    // The owner only opens the references the set makes; the set decides
    // when they close, so the owner's own limit never applies.
    : m_owner(factory, std::numeric_limits<std::uint32_t>::max()), m_roadData(std::move(roadData)) {}

LegMapSet_t::~LegMapSet_t() { Clear(); }

mpl::MapReference_t* LegMapSet_t::Add(std::uint32_t mapId, std::unique_ptr<mpl::MapReference_t> reference) {
  auto held = m_elements.find(mapId);
  if (held != m_elements.end()) return held->second.reference.get();
  Entry_t entry;
  entry.reference = std::move(reference);
  if (m_roadData && entry.reference) entry.roads = m_roadData(*entry.reference);
  // These plain pointers stay valid when the entry moves into the map, because the objects they
  // point to do not move.
  entry.element.map = entry.reference.get();
  entry.element.roads = entry.roads.get();
  mpl::MapReference_t* added = entry.reference.get();
  m_elements.emplace(mapId, std::move(entry));
  m_order.push_back(mapId);
  // The new id is last in the order, so trimming cannot close the map being returned.
  if (!m_calculating) Trim();
  return added;
}

mpl::MapReference_t* LegMapSet_t::FindReference(std::uint32_t mapId) const {
  const auto found = m_elements.find(mapId);
  return found == m_elements.end() ? nullptr : found->second.reference.get();
}

void LegMapSet_t::Clear() {
  m_elements.clear();
  m_order.clear();
}

void LegMapSet_t::EndCalculation() {
  m_calculating = false;
  Trim();
}

void LegMapSet_t::Trim() {
  while (m_elements.size() > kCapacity && !m_order.empty()) {
    // By Entry_t's member order the road reader is destroyed before the reference it was made
    // from.
    m_elements.erase(m_order.front());
    m_order.pop_front();
  }
}

mpl::RouteMapSet_t::Iterator_t LegMapSet_t::Find(std::uint32_t mapId) const {
  const auto found = m_elements.find(mapId);
  return found == m_elements.end() ? End() : Iterator_t(&found->second.element);
}

}  // namespace art
