/*
 * Holds the page's working copies of grid, datum and their parameters, and writes them to the
 * settings in OnOK. The constructor takes the copies, OnInitDialog builds the item lists, and the
 * selection and button handlers then edit the copies. The handlers call Modified when a choice
 * really changes, and OnOK stores nothing without that mark. OnInitDialog has to run before
 * SelectGrid or SelectDatum, because both index into the lists it fills.
 */
#include "geo/GEO_PositionPreferencesPage.h"

#include "geo/GEO_DatumNames.h"
#include "geo/GEO_GridHeading.h"
#include "glo/GLO_Exception.h"

namespace geo {

PositionPreferencesPage_t::PositionPreferencesPage_t() : PositionPreferencesPage_t(GetSettings()) {}

PositionPreferencesPage_t::PositionPreferencesPage_t(Settings_t& settings)
    : m_settings(settings),
      m_grid(GetDefaultGrid().GetId()),
      m_datum(GetDefaultDatum().GetId()),
      m_loranTD(settings.GetLoranTD()),
      m_userGrid(settings.GetUserGrid()) {
  const Datum_t& wgs84 = GetWgs84Datum();
  const Datum_t& user = settings.GetUserDatum();
  // The page keeps the user datum as differences, with the flattening difference scaled by 10000:
  // a difference of 0.00002 is held as 0.2. OnOK reverses the scaling, the subtractions and the
  // signs, so the two places must change together.
  m_df = (wgs84.GetFlattening() - user.GetFlattening()) * 10000.0;
  m_da = wgs84.GetSemiMajorAxis() - user.GetSemiMajorAxis();
  m_dx = -user.GetDx();
  m_dy = -user.GetDy();
  m_dz = -user.GetDz();
  const GridDatumBinding_t& binding = GetGridDatumBinding(m_grid);
  // Modified is not called here, so a datum replaced at this point reaches the settings only if
  // the user changes something else.
  if (binding.datum != m_datum && !binding.selectable) m_datum = binding.datum;
}

void PositionPreferencesPage_t::OnInitDialog() {
  m_gridItems.clear();
  m_gridItems.push_back({GetGridName(m_loranTD.GetId()), m_loranTD.GetId()});
  for (const auto& [id, grid] : GetGridRegistry()) m_gridItems.push_back({GetGridName(id), id});
  SortComboItems(m_gridItems);
  // Inserted after the sort so that the user grid stays first whatever its name; the user datum
  // below is handled the same way.
  m_gridItems.insert(m_gridItems.begin(), {GetGridName(m_userGrid.GetId()), m_userGrid.GetId()});

  m_datumItems.clear();
  for (const Datum_t& datum : GetDatumTable()) m_datumItems.push_back({GetDatumName(datum.GetId()), datum.GetId()});
  SortComboItems(m_datumItems);
  const Datums_t userDatum = m_settings.GetUserDatum().GetId();
  m_datumItems.insert(m_datumItems.begin(), {GetDatumName(userDatum), userDatum});

  UpdateButtons();
  // Items are looked up by their text, so the names must come from the same functions that filled
  // the lists. A grid or datum without an entry trips the assertion below.
  m_gridSelection = FindComboItem(m_gridItems, GetGridName(m_grid));
  m_datumSelection = FindComboItem(m_datumItems, GetDatumName(m_datum));
  glo::Assert(m_gridSelection >= 0 && m_datumSelection >= 0, __FILE__, __LINE__);
  m_changed = false;
}

const std::vector<PositionPreferencesPage_t::Item_t>& PositionPreferencesPage_t::GetItems(Control_t box) const {
  switch (box) {
    case kGridBox: return m_gridItems;
    case kDatumBox: return m_datumItems;
    default: throw glo::Assert_t(__FILE__, __LINE__);
  }
}

int PositionPreferencesPage_t::GetSelection(Control_t box) const {
  switch (box) {
    case kGridBox: return m_gridSelection;
    case kDatumBox: return m_datumSelection;
    default: throw glo::Assert_t(__FILE__, __LINE__);
  }
}

bool PositionPreferencesPage_t::IsVisible(Control_t button) const {
  switch (button) {
    case kGridProperties: return m_gridPropertiesVisible;
    case kDatumProperties: return m_datumPropertiesVisible;
    default: throw glo::Assert_t(__FILE__, __LINE__);
  }
}

// Two flags are raised: m_modified is what the page reports to the sheet, and m_changed decides
// whether OnOK stores anything.
void PositionPreferencesPage_t::Modified() {
  m_modified = true;
  m_changed = true;
}

void PositionPreferencesPage_t::SelectGrid(int index) {
  glo::Assert(index >= 0 && index < static_cast<int>(m_gridItems.size()), __FILE__, __LINE__);
  m_gridSelection = index;
  const auto grid = static_cast<Grids_t>(m_gridItems[index].value);
  if (grid != m_grid) {
    const GridDatumBinding_t& now = GetGridDatumBinding(grid);
    const GridDatumBinding_t& before = GetGridDatumBinding(m_grid);
    // A datum tied to a grid is enforced both on entering and on leaving that grid, in each case
    // by taking the datum bound to the new grid. Moving between two grids with a free choice keeps
    // the user's datum.
    if ((!now.selectable || !before.selectable) && now.datum != m_datum) {
      m_datumSelection = FindComboItem(m_datumItems, GetDatumName(now.datum));
      glo::Assert(m_datumSelection >= 0, __FILE__, __LINE__);
      m_datum = now.datum;
    }
    Modified();
  }
  // Assigned only after the old grid has been compared and its binding read, but before
  // UpdateButtons, which works from m_grid.
  m_grid = grid;
  UpdateButtons();
}

void PositionPreferencesPage_t::SelectDatum(int index) {
  glo::Assert(index >= 0 && index < static_cast<int>(m_datumItems.size()), __FILE__, __LINE__);
  m_datumSelection = index;
  const auto datum = static_cast<Datums_t>(m_datumItems[index].value);
  // Compared before m_datum is overwritten; picking the current datum again does not mark the
  // page.
  if (datum != m_datum) Modified();
  m_datum = datum;
  UpdateDatumButton();
}

void PositionPreferencesPage_t::OnGridProperties(DialogRunner_t& runner) {
  if (m_grid == m_loranTD.GetId()) {
    LoranTDDialog_t dialog(m_loranTD);
    runner.Run(dialog);
    // Results are taken over only from a dialog closed with OK and actually changed; one cancelled
    // or still open leaves the page's copy alone.
    if (dialog.GetState() == LoranTDDialog_t::kClosedOk && dialog.IsChanged()) {
      m_loranTD = dialog.GetGrid();
      Modified();
    }
    return;
  }
  // Any grid other than the Loran one ends up here, which fits because UpdateButtons shows the
  // button for just these two grids.
  UserGridDialog_t dialog(m_userGrid);
  runner.Run(dialog);
  if (dialog.GetState() == UserGridDialog_t::kClosedOk && dialog.IsChanged()) {
    m_userGrid = dialog.GetGrid();
    Modified();
  }
}

void PositionPreferencesPage_t::OnDatumProperties(DialogRunner_t& runner) {
  UserDatumDialog_t dialog(m_df, m_da, m_dx, m_dy, m_dz);
  runner.Run(dialog);
  if (dialog.GetState() == UserDatumDialog_t::kClosedOk && dialog.IsModified()) {
    m_df = dialog.GetDF();
    m_da = dialog.GetDA();
    m_dx = dialog.GetDX();
    m_dy = dialog.GetDY();
    m_dz = dialog.GetDZ();
    Modified();
  }
}

void PositionPreferencesPage_t::OnOK() {
  if (!m_changed) return;
  const Datum_t& wgs84 = GetWgs84Datum();
  // Rebuilds the local datum from the differences: a held 0.2 lowers the WGS 84 flattening by
  // 0.00002. The identifier and the height-shift flag are not edited on the page and carry over
  // from the current user datum.
  const Datum_t userDatum(m_settings.GetUserDatum().GetId(), wgs84.GetSemiMajorAxis() - m_da,
                          wgs84.GetFlattening() - m_df / 10000.0, -m_dx, -m_dy, -m_dz,
                          m_settings.GetUserDatum().ShiftsHeight());
  // Checked before anything is stored, so a refused datum leaves the
  // settings as they were.
  if (!IsValidUserDatum(userDatum)) throw glo::OutOfRange_t(__FILE__, __LINE__);
  m_settings.SetGrid(m_grid);
  m_settings.SetDatum(m_datum);
  m_settings.SetLoranTD(m_loranTD);
  m_settings.SetUserGrid(m_userGrid);
  // After the datum, so that choosing the user datum and new parameters in
  // one visit leaves the new parameters in effect.
  m_settings.SetUserDatum(userDatum);
  // Cleared last, so after a refused datum the page still counts as changed and a later OK tries
  // again.
  m_changed = false;
  m_modified = false;
}

void PositionPreferencesPage_t::UpdateButtons() {
  m_gridPropertiesVisible = m_grid == m_loranTD.GetId() || m_grid == m_userGrid.GetId();
  UpdateDatumButton();
}

void PositionPreferencesPage_t::UpdateDatumButton() {
  // The button belongs to the user datum alone, since the other datums have no parameters to edit
  // here.
  m_datumPropertiesVisible = m_datum == m_settings.GetUserDatum().GetId();
  if (!m_datumPropertiesVisible) m_datumBoxEnabled = GetGridDatumBinding(m_grid).selectable;
}

}  // namespace geo
