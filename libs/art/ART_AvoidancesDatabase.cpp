/*
 * Keeps named area boxes in an ordered map beside the inherited database and tells listeners about
 * each insertion, erasure and renaming. Names go through a comparator that reads both texts as
 * UTF-16, so the order is the same whether wchar_t has 16 or 32 bits. Insertion and renaming first
 * settle on a free name, then change the map, and only then notify, so a listener that looks at
 * the database finds the new state.
 */
#include "art/ART_AvoidancesDatabase.h"

#include <algorithm>
#include <utility>

#include "glo/GLO_Exception.h"

namespace art {

namespace {

// The UTF-16 code units of a text one by one.
class Utf16Units_t {
 public:
  explicit Utf16Units_t(std::wstring_view text) : m_text(text) {}
  bool AtEnd() const { return m_index == m_text.size() && m_low == 0; }
  // Call only while AtEnd() is false, since the index is not checked. A character above 0xFFFF
  // takes two calls: 0x1F600 gives 0xD83D, then 0xDE00 from m_low.
  char16_t Next() {
    if (m_low != 0) return std::exchange(m_low, char16_t{0});
    const char32_t c = static_cast<char32_t>(m_text[m_index++]);
    if (c < 0x10000 || c > 0x10FFFF) return static_cast<char16_t>(c);
    m_low = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    return static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
  }

 private:
  std::wstring_view m_text;
  std::size_t m_index = 0;
  // The second half of a split character, still to be delivered. Zero can mean none because such a
  // half is at least 0xDC00.
  char16_t m_low = 0;
};

}  // namespace

bool AreaNameLess_t::operator()(std::wstring_view a, std::wstring_view b) const {
  Utf16Units_t x(a), y(b);
  while (!x.AtEnd() && !y.AtEnd()) {
    const char16_t u = x.Next(), v = y.Next();
    if (u != v) return u < v;
  }
  // At least one text has ended with no difference found. Equal names give false both ways, which
  // the map needs to treat them as one key.
  return x.AtEnd() && !y.AtEnd();
}

AvoidancesDatabase_t::AvoidancesDatabase_t(const vdb::WaypointPreferences_t& preferences)
    : AvoidancesDatabase_t(vdb::Name_t(preferences.namePrefix.Get()), preferences.nameLength.Get()) {}

AvoidancesDatabase_t::AvoidancesDatabase_t(const vdb::Name_t& waypointNamePrefix, unsigned maxWaypointNameLength)
    : vdb::Database_t(waypointNamePrefix, maxWaypointNameLength) {}

void AvoidancesDatabase_t::AttachListener(AvoidancesDatabaseListener_t* listener) {
  glo::Assert(listener != nullptr, __FILE__, __LINE__);
  GetBroadcaster().Attach(listener);
  if (std::find(m_areaListeners.begin(), m_areaListeners.end(), listener) == m_areaListeners.end())
    m_areaListeners.push_back(listener);
}

void AvoidancesDatabase_t::DetachListener(AvoidancesDatabaseListener_t* listener) {
  GetBroadcaster().Detach(listener);
  m_areaListeners.erase(std::remove(m_areaListeners.begin(), m_areaListeners.end(), listener),
                        m_areaListeners.end());
}

template <class Call>
void AvoidancesDatabase_t::NotifyAreaListeners(Call&& call) {
  // A copy, so that a listener that attaches another during the delivery
  // does not disturb the walk.
  const std::vector<AvoidancesDatabaseListener_t*> listeners = m_areaListeners;
  for (AvoidancesDatabaseListener_t* listener : listeners) call(*listener);
}

AvoidancesDatabase_t::AreaAvoidances_t::const_iterator AvoidancesDatabase_t::FindAreaAvoidance(
    const std::wstring& name) const {
  // A miss equals GetAreaAvoidances().end().
  return m_areas.find(name);
}

AvoidancesDatabase_t::AreaAvoidances_t::const_iterator AvoidancesDatabase_t::InsertAreaAvoidance(
    std::wstring& name, const geo::Box_t& box) {
  MakeFreeAreaAvoidanceName(name);
  const auto inserted = m_areas.emplace(name, box).first;
  NotifyAreaListeners([&](AvoidancesDatabaseListener_t& l) { l.OnAreaAvoidanceInserted(name, box); });
  return inserted;
}

void AvoidancesDatabase_t::EraseAreaAvoidance(const std::wstring& areaName) {
  // The caller may have passed the stored name itself.
  const std::wstring name = areaName;
  const auto found = m_areas.find(name);
  glo::Assert(found != m_areas.end(), __FILE__, __LINE__);
  m_areas.erase(found);
  NotifyAreaListeners([&](AvoidancesDatabaseListener_t& l) { l.OnAreaAvoidanceErased(name); });
}

void AvoidancesDatabase_t::ChangeAreaAvoidanceName(const std::wstring& currentName, std::wstring& newName) {
  if (currentName == newName) return;
  // The caller may have passed the stored name itself.
  const std::wstring oldName = currentName;
  const auto found = m_areas.find(oldName);
  glo::Assert(found != m_areas.end(), __FILE__, __LINE__);
  // The old name is still in the map here and counts as taken: with "A" and "A 0" stored, renaming
  // "A 0" to "A" gives "A 1".
  MakeFreeAreaAvoidanceName(newName);
  // Copied out because the erase destroys the stored box.
  const geo::Box_t box = found->second;
  m_areas.erase(found);
  m_areas.emplace(newName, box);
  NotifyAreaListeners([&](AvoidancesDatabaseListener_t& l) { l.OnAreaAvoidanceKeyChanged(oldName, newName); });
}

void AvoidancesDatabase_t::MakeFreeAreaAvoidanceName(std::wstring& name) const {
  if (m_areas.count(name) == 0) return;
  // Of the first size + 1 counters one is free.
  for (std::size_t counter = 0; counter <= m_areas.size(); ++counter) {
    // Built from the unchanged name each time, so the counters do not pile up as in "A 0 1".
    std::wstring candidate = name + L" " + std::to_wstring(counter);
    if (m_areas.count(candidate) == 0) {
      name = std::move(candidate);
      return;
    }
  }
  throw glo::Assert_t(__FILE__, __LINE__);
}

AvoidancesDatabase_t::AreaAvoidances_t AvoidancesDatabase_t::FindAreaAvoidancesInBox(const geo::Box_t& box) const {
  AreaAvoidances_t found;
  // Every area is tested. The walk is in key order, so each match belongs at the end of the result
  // and the hint there is right.
  for (const auto& [name, area] : m_areas)
    if (area.Meets(box)) found.emplace_hint(found.end(), name, area);
  return found;
}

void AvoidancesDatabase_t::NotifyAreaAvoidancesChanged() {
  // Carries no names or boxes, so a listener has to read the areas again.
  NotifyAreaListeners([](AvoidancesDatabaseListener_t& l) { l.OnAreaAvoidancesChanged(); });
}

}  // namespace art
