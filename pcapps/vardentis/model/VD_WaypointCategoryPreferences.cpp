/*
 * Edits a private copy of the category names and writes it to the shared table on OK. Save fills
 * the copy from the page's texts without touching the dirty flag, so OnOK writes only if OnEdit
 * came first. An OK that writes clears the flag, and a second one then does nothing.
 */
#include "VD_WaypointCategoryPreferences.h"

#include <cwctype>

#include "glo/GLO_Exception.h"

namespace vd {

WaypointCategoryPreferences_t::WaypointCategoryPreferences_t(vdb::WaypointCategoryNames_t& names) : m_table(names) {
  names.GetNames(m_names);
  names.GetDefaultNames(m_defaults);
  glo::Assert(m_names.size() == kCount && m_defaults.size() == kCount, "WaypointCategoryPreferences", __LINE__);
}

void WaypointCategoryPreferences_t::Save(const std::vector<std::wstring>& edits) {
  glo::Assert(edits.size() == kCount, "WaypointCategoryPreferences", __LINE__);
  for (std::size_t i = 0; i < kCount; ++i) {
    std::wstring name = edits[i];
    while (!name.empty() && std::iswspace(static_cast<wint_t>(name.back()))) name.pop_back();
    // A text of blanks alone is empty by now, so it takes the default too.
    m_names[i] = name.empty() ? m_defaults[i] : name;
  }
}

void WaypointCategoryPreferences_t::OnOK() {
  if (!m_dirty) return;
  glo::Assert(m_names.size() == kCount, "WaypointCategoryPreferences", __LINE__);
  for (std::size_t i = 0; i < kCount; ++i) m_table.SetName(i, m_names[i]);
  m_dirty = false;
}

}  // namespace vd
