#pragma once
// The model of the "Loran TD Properties" dialog (template 5404): the chain,
// the two stations and their offsets as the user edits them, the rules that
// tie them together, and the changed flag the preference page reads. The
// window that shows it comes with the dialog framework; it binds its
// controls to the ids below and forwards selections, edits, OK and Cancel.

#include <cstdint>
#include <string>
#include <vector>

#include "geo/GEO_ComboItems.h"
#include "geo/GEO_LoranTD.h"

namespace geo {

class LoranTDDialog_t {
 public:
  enum Control_t : int {
    kChain = 5405,
    kStation1 = 5406,
    kStation2 = 5407,
    kOffset1 = 5408,
    kOffset2 = 5409,
  };
  enum State_t { kOpen, kClosedOk, kClosedCancel };

  using Item_t = ComboItem_t;

  // Offsets are accepted in this range, both ends included.
  static constexpr double kMaxOffset = 999.9;

  // The grid is copied in; the boxes are filled and selected from it and the
  // dialog is open and unchanged.
  explicit LoranTDDialog_t(const LoranTD_t& grid);

  // The entries of a combo box in the order the sorted box lists them: every
  // chain, or the stations the dialog's chain has.
  const std::vector<Item_t>& GetItems(Control_t combo) const;
  // The item value selected in a combo box.
  std::int32_t GetSelection(Control_t combo) const;
  // The text of an offset edit.
  const std::wstring& GetText(Control_t edit) const;

  // The user picks a chain: both station boxes are refilled, the stations
  // are replaced where the chain lacks them, both offsets become 0.
  void SelectChain(LoranChainType_t chain);
  // The user picks a station: a different one resets that station's offset
  // to 0. The slot must be an entry of the box (glo::Assert_t otherwise).
  void SelectStation(Control_t combo, LoranStationType_t slot);
  // A change notification of an offset edit.
  void SetText(Control_t edit, const std::wstring& text);

  // OK: each offset must read as a number from -999.9 to 999.9 (message
  // 5388), and the stations must differ (message 5414); a refused value
  // shows its message, takes the focus and keeps the dialog open (false).
  bool Ok();
  // Cancel, Escape or the close box: closed, no change reported.
  void Cancel();

  State_t GetState() const { return m_state; }
  // The control that has the focus after a refused OK.
  Control_t GetFocus() const { return m_focus; }
  // Whether the user changed anything and did not cancel.
  bool IsChanged() const { return m_changed; }
  // A copy of the dialog's grid: after OK it holds the accepted values.
  LoranTD_t GetGrid() const { return m_grid; }

 private:
  void FillStations();
  std::wstring& Offset(Control_t edit);

  LoranTD_t m_grid;
  std::vector<Item_t> m_chains;
  std::vector<Item_t> m_stations;
  LoranChainType_t m_chain;
  LoranStationType_t m_first;
  LoranStationType_t m_second;
  std::wstring m_offset1;
  std::wstring m_offset2;
  bool m_changed = false;
  State_t m_state = kOpen;
  Control_t m_focus = kChain;
};

}  // namespace geo
