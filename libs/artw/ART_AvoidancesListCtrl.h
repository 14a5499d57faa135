#pragma once
// The list "Try to avoid these places when calculating routes:" (control
// 11123) of the avoidances dialog: the road avoidances of the product the
// dialog's map shows and every area avoidance. Its row selection and the
// avoidance selection follow each other (a selection the list made does not
// come back to it); a heading click sorts, and any change of the database
// puts the rows back in the database's order. Its context menu offers
// "Delete" and "Properties...", which the dialog runs.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "afx/AFX_Header.h"
#include "afx/AFX_ListCtrl.h"
#include "art/ART_AvoidancesDatabase.h"
#include "art/ART_AvoidancesSelection.h"
#include "art/ART_RoadProductMap.h"
#include "win/WIN_RegKey.h"

class wxMenu;

namespace map {
class Window_t;
}

namespace art {

// The record of a row.
struct AvoidanceDisplayItem_t {
  enum Kind_t : std::int32_t { kRoad = 0, kArea = 1 };
  std::wstring name;
  std::int32_t kind = kArea;
  std::uint32_t productId = 0;  // 0 for areas and the placeholder row
};

// The list's three columns, their layout kept in "ListHeader" below the key.
class AvoidancesListHeader_t : public afx::Header_t {
 public:
  explicit AvoidancesListHeader_t(const win::RegKey_t& avoidancesKey);
};

class AvoidancesListCtrl_t : public afx::ListCtrl_t<AvoidanceDisplayItem_t>,
                             public AvoidancesDatabaseListener_t,
                             public AvoidancesSelectionListener_t {
 public:
  static constexpr int kControlId = 11123;
  enum Command_t : int { kPropertiesCommand = 11109, kDeleteCommand = 11110 };
  // The dialog runs a command chosen in the context menu.
  using CommandSink_t = std::function<void(int command)>;
  // Shows the menu at the screen point and answers the chosen command,
  // wxID_NONE for none.
  using MenuTracker_t = std::function<int(wxMenu& menu, const wxPoint& screenPoint)>;

  // All borrowed; they must outlive the list.
  AvoidancesListCtrl_t(AvoidancesDatabase_t& database, const RoadProductMap_t& roadProducts,
                       AvoidancesSelection_t& selection, map::Window_t& mapWindow);
  ~AvoidancesListCtrl_t() override;

  // Takes the dialog's control 11123 with the layout kept below the key,
  // listens to the database and the selection and fills the list; no row is
  // selected.
  void Initialize(wxWindow* dialog, CommandSink_t commands, const win::RegKey_t& avoidancesKey);

  void Refill();
  static int CompareItems(const AvoidanceDisplayItem_t& a, const AvoidanceDisplayItem_t& b, int column);
  // The rows' selection changed (the user's, or the control's own).
  void OnItemChanged();
  void OnContextMenu(const wxPoint& screenPoint);
  void SetMenuTracker(MenuTracker_t tracker) { m_tracker = std::move(tracker); }
  // Both need a selected avoidance (glo::Assert_t otherwise).
  void DeleteSelected();
  void ShowProperties();
  // The placeholder row "No route avoidances found." is shown.
  bool IsEmpty() const { return m_empty; }

  // The database and the selection.
  void OnTransactionComplete(unsigned changeFlags) override;
  void OnAreaAvoidancesChanged() override;
  void OnSelectionCleared() override;
  void OnAreaAvoidanceSelected(const std::wstring& name, SelectionOrigin origin) override;
  void OnRoadAvoidanceSelected(const vdb::RouteId_t& key, SelectionOrigin origin) override;

 protected:
  void OnDestroying() override;

 private:
  bool HasSelection() const;
  // The row of that text and kind, -1 when none.
  int FindRow(const std::wstring& name, std::int32_t kind) const;
  void ShowRow(int row);
  void Listen(bool on);

  AvoidancesDatabase_t& m_database;
  const RoadProductMap_t& m_roadProducts;
  AvoidancesSelection_t& m_selection;
  map::Window_t& m_mapWindow;
  std::unique_ptr<AvoidancesListHeader_t> m_header;
  CommandSink_t m_commands;
  MenuTracker_t m_tracker;
  std::vector<int> m_selectedRows;
  bool m_listening = false;
  bool m_updating = false;
  bool m_empty = true;
};

}  // namespace art
