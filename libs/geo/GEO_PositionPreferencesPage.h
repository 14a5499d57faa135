#pragma once
// The model of the "Position" preference page (template 5383): the grid and
// datum boxes, the two "Properties..." buttons and the page's copies of the
// settings, which reach the position-format settings only when the sheet's
// OK or Apply calls OnOK. The window that shows it comes with the dialog
// framework: it fills its combo boxes from the items here, forwards
// selections and clicks, and runs the parameter dialogs through a
// DialogRunner_t.

#include <cstdint>
#include <string>
#include <vector>

#include "geo/GEO_ComboItems.h"
#include "geo/GEO_Datum.h"
#include "geo/GEO_GridNames.h"
#include "geo/GEO_LoranTD.h"
#include "geo/GEO_LoranTDDialog.h"
#include "geo/GEO_Settings.h"
#include "geo/GEO_UserDatumDialog.h"
#include "geo/GEO_UserGrid.h"
#include "geo/GEO_UserGridDialog.h"

namespace geo {

class PositionPreferencesPage_t {
 public:
  enum Control_t : int {
    kGridBox = 5392,
    kDatumBox = 5393,
    kDatumProperties = 5399,
    kGridProperties = 5401,
  };

  // An entry of a combo box: its text and its item data (the identifier).
  using Item_t = ComboItem_t;

  // Shows a parameter dialog modally: the window layer opens it; the user's
  // actions reach the model, which has closed (OK or Cancel) when the call
  // returns. A dialog still open on return counts as cancelled.
  class DialogRunner_t {
   public:
    virtual ~DialogRunner_t() = default;
    virtual void Run(LoranTDDialog_t& dialog) = 0;
    virtual void Run(UserGridDialog_t& dialog) = 0;
    virtual void Run(UserDatumDialog_t& dialog) = 0;
  };

  // Copies of the settings, taken now; the current grid and datum are those
  // of the program-wide grid heading. A grid that requires its own datum
  // brings it along (without counting as a change).
  explicit PositionPreferencesPage_t(Settings_t& settings);
  PositionPreferencesPage_t();  // the program's settings
  PositionPreferencesPage_t(const PositionPreferencesPage_t&) = delete;
  PositionPreferencesPage_t& operator=(const PositionPreferencesPage_t&) = delete;

  // Fills both boxes ("User Defined ..." first, the rest in the order of
  // their texts), selects the page's grid and datum, sets the buttons and
  // clears the changed flag.
  void OnInitDialog();

  const std::vector<Item_t>& GetItems(Control_t box) const;
  // The index of the selected item of a box; -1 when none is selected.
  int GetSelection(Control_t box) const;

  // The user picks the item at index of a box.
  void SelectGrid(int index);
  void SelectDatum(int index);
  // The buttons.
  void OnGridProperties(DialogRunner_t& runner);
  void OnDatumProperties(DialogRunner_t& runner);
  // The sheet's OK or Apply: hands the page's choices to the settings when
  // something changed, and does nothing otherwise.
  void OnOK();

  bool IsVisible(Control_t button) const;
  bool IsDatumBoxEnabled() const { return m_datumBoxEnabled; }
  // Whether the page told the sheet it is modified (Apply enabled).
  bool IsModified() const { return m_modified; }
  bool IsChanged() const { return m_changed; }

  Grids_t GetPageGrid() const { return m_grid; }
  Datums_t GetPageDatum() const { return m_datum; }
  const LoranTD_t& GetLoranTD() const { return m_loranTD; }
  const UserGrid_t& GetUserGrid() const { return m_userGrid; }
  // The user datum as the dialog shows it: WGS 84 minus the local datum.
  double GetDF() const { return m_df; }
  double GetDA() const { return m_da; }
  double GetDX() const { return m_dx; }
  double GetDY() const { return m_dy; }
  double GetDZ() const { return m_dz; }

 private:
  void UpdateButtons();
  void UpdateDatumButton();
  void Modified();

  Settings_t& m_settings;
  std::vector<Item_t> m_gridItems;
  std::vector<Item_t> m_datumItems;
  int m_gridSelection = -1;
  int m_datumSelection = -1;
  bool m_gridPropertiesVisible = true;
  bool m_datumPropertiesVisible = true;
  bool m_datumBoxEnabled = true;
  Grids_t m_grid;
  Datums_t m_datum;
  bool m_changed = false;
  bool m_modified = false;
  LoranTD_t m_loranTD;
  UserGrid_t m_userGrid;
  double m_df, m_da, m_dx, m_dy, m_dz;
};

}  // namespace geo
