/*
 * Holds the values being edited apart from the grid: the constructor copies them out of m_grid,
 * the Select and SetText calls change these copies, and a successful Ok builds a new grid from
 * them. The station list follows from the chain, so it is refilled when the chain changes. Edits
 * and Ok assert that the dialog is still open.
 */
#include "geo/GEO_LoranTDDialog.h"

#include <algorithm>

#include "geo/impl/GEO_GridSupport.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_ResourceString.h"

namespace geo {
namespace {

void ShowLoranMessage(unsigned resourceId) {
  win::ShowMessageBox(win::ResourceString_t(resourceId, __FILE__, __LINE__).Get(), win::kMbOk);
}

// Serves as the precondition of both Select methods: a value the box does not list trips their
// assert before any member changes.
bool HoldsItem(const std::vector<LoranTDDialog_t::Item_t>& items, std::int32_t value) {
  return std::any_of(items.begin(), items.end(), [&](const LoranTDDialog_t::Item_t& i) { return i.value == value; });
}

}  // namespace

LoranTDDialog_t::LoranTDDialog_t(const LoranTD_t& grid)
    : m_grid(grid),
      m_chain(grid.GetChain()),
      m_first(grid.GetFirstStation()),
      m_second(grid.GetSecondStation()),
      m_offset1(impl::FormatEditNumber(grid.GetFirstOffset())),
      m_offset2(impl::FormatEditNumber(grid.GetSecondOffset())) {
  for (const auto& [chain, name] : GetLoranChainNames()) m_chains.push_back({name, chain});
  SortComboItems(m_chains);
  FillStations();
}

void LoranTDDialog_t::FillStations() {
  m_stations.clear();
  for (const auto& [slot, name] : GetLoranStationNames()) {
    // Slots the chain lacks are left out, so the list depends on m_chain, which must be set before
    // this runs.
    if (LoranTD_t::StationExists(m_chain, slot)) m_stations.push_back({name, slot});
  }
  SortComboItems(m_stations);
}

const std::vector<LoranTDDialog_t::Item_t>& LoranTDDialog_t::GetItems(Control_t combo) const {
  switch (combo) {
    case kChain: return m_chains;
    case kStation1:
    case kStation2: return m_stations;
    default: throw glo::Assert_t(__FILE__, __LINE__);
  }
}

std::int32_t LoranTDDialog_t::GetSelection(Control_t combo) const {
  switch (combo) {
    case kChain: return m_chain;
    case kStation1: return m_first;
    case kStation2: return m_second;
    default: throw glo::Assert_t(__FILE__, __LINE__);
  }
}

std::wstring& LoranTDDialog_t::Offset(Control_t edit) {
  switch (edit) {
    case kOffset1: return m_offset1;
    case kOffset2: return m_offset2;
    default: throw glo::Assert_t(__FILE__, __LINE__);
  }
}

const std::wstring& LoranTDDialog_t::GetText(Control_t edit) const {
  // The cast lets one switch serve both accessors; Offset just picks a member and changes nothing.
  return const_cast<LoranTDDialog_t*>(this)->Offset(edit);
}

void LoranTDDialog_t::SelectChain(LoranChainType_t chain) {
  glo::Assert(m_state == kOpen && HoldsItem(m_chains, chain), __FILE__, __LINE__);
  m_chain = chain;
  FillStations();
  // Runs after m_chain is set, because the choice depends on the new chain; m_first and m_second
  // go in as the old choice and come back fitting.
  LoranTD_t::ChooseStationsForChain(m_chain, m_first, m_second);
  m_offset1 = impl::FormatEditNumber(0.0);
  m_offset2 = impl::FormatEditNumber(0.0);
  m_changed = true;
}

void LoranTDDialog_t::SelectStation(Control_t combo, LoranStationType_t slot) {
  glo::Assert(m_state == kOpen && (combo == kStation1 || combo == kStation2) && HoldsItem(m_stations, slot), __FILE__,
              __LINE__);
  LoranStationType_t& current = combo == kStation1 ? m_first : m_second;
  // Picking the same station again keeps its offset, though the dialog still counts as changed.
  if (slot != current) {
    Offset(combo == kStation1 ? kOffset1 : kOffset2) = impl::FormatEditNumber(0.0);
    current = slot;
  }
  m_changed = true;
}

void LoranTDDialog_t::SetText(Control_t edit, const std::wstring& text) {
  glo::Assert(m_state == kOpen, __FILE__, __LINE__);
  Offset(edit) = text;
  m_changed = true;
}

bool LoranTDDialog_t::Ok() {
  glo::Assert(m_state == kOpen, __FILE__, __LINE__);
  double offsets[2] = {};
  const Control_t edits[2] = {kOffset1, kOffset2};
  for (int i = 0; i < 2; ++i) {
    // The first bad edit ends the check and gets the focus. 999.9 passes, 1000 is refused.
    if (!impl::ReadEditNumber(Offset(edits[i]), offsets[i]) || offsets[i] < -kMaxOffset || offsets[i] > kMaxOffset) {
      ShowLoranMessage(5388);
      m_focus = edits[i];
      return false;
    }
  }
  // Two equal stations would give one time difference twice: no position.
  if (m_first == m_second) {
    ShowLoranMessage(5414);
    m_focus = kStation2;
    return false;
  }
  // Reached after all checks, so a refused OK leaves m_grid as it was.
  m_grid = LoranTD_t(LoranTDSettings_t{m_chain, m_first, m_second, offsets[0], offsets[1]});
  m_state = kClosedOk;
  return true;
}

void LoranTDDialog_t::Cancel() {
  // Clears the flag even after edits; m_grid still holds what it held before them.
  m_changed = false;
  m_state = kClosedCancel;
}

}  // namespace geo
