#pragma once
// The "Housing Area" page over the directory's address hierarchy
// (template 6220): the entries of one level in a list, Next into the
// selected entry, Back out of it, a row of level buttons for the path
// (a click walks back or forward through the remembered entries), a
// search edit that selects the entry its text finds a second after
// typing, and an entry with a position shown on the map and made into a
// waypoint.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <wx/listctrl.h>
#include <wx/timer.h>

#include "fndw/FND_NameDialog.h"
#include "geo/GEO_Position.h"
#include "glo/GLO_Optional.h"
#include "mpl/MPL_DirectorySubIndex.h"
#include "mpl/MPL_Map.h"

class wxButton;
class wxTextCtrl;
class wxToggleButton;

namespace fnd {

class LevelAddressResult_t;

// The row to select for an entry the search found among a level's ids in
// directory order: its own, else the one before the first greater id (the
// first row when that is the first); -1 when every id is smaller.
int RowOfFoundEntry(const std::vector<std::uint32_t>& ids, std::uint32_t found);

class NameMdbJpnAddressWizardPage_t : public NamePageIntf_t, public afx::DropDownEditCtrlListener_t {
 public:
  static constexpr unsigned kTemplateId = 6220;
  static constexpr int kPageType = 209;
  static constexpr int kIdSearch = 7329, kIdList = 7330, kIdBack = 7331, kIdTopLevel = 7332, kIdMakeWaypoint = 7338,
                       kIdOk = 7339, kIdCancel = 7340;
  static constexpr int kLevels = 6;
  static constexpr int kSearchDelayMs = 1000;

  NameMdbJpnAddressWizardPage_t(NameDialog_t& owner, mpl::Map_t& map, wxWindow* sheet,
                                mpl::MapDirectory_t& directory);
  ~NameMdbJpnAddressWizardPage_t() override;
  int GetPageType() const override { return kPageType; }
  int GetPageSubtype() const override { return 0; }
  std::wstring GetNameText() const override { return std::wstring(); }
  int OnDropDownEditChanged(int) override { return 0; }

  void Next();
  void Back();
  void PressLevel(int level);
  void MakeWaypoint();
  // The search edit's pause ended: the row of the entry its text finds.
  void OnSearchTimer();
  bool IsSearchPending() const { return m_timer.IsRunning(); }

  // The depth shown (1 the top level) and the rows' entry ids.
  int GetDepth() const { return static_cast<int>(m_pathLevels.size()) + 1; }
  const std::vector<std::uint32_t>& GetIds() const { return m_ids; }
  int GetSelectedRow() const;
  std::wstring GetRowText(long row, long column);
  wxListCtrl& GetList() const { return *m_list; }
  wxToggleButton& GetLevelButton(int level) const { return *m_levelButtons[static_cast<std::size_t>(level - 1)]; }

 private:
  struct Entry_t {
    std::wstring name, second;
    std::uint32_t firstChild = 0, childCount = 0, childLevel = 0;
    glo::Optional_t<geo::Position_t> position;
  };
  class List_t;

  bool ReadEntry(std::uint32_t level, std::uint32_t id, Entry_t& entry);
  void ReadLevel();
  void ShowLevel();
  void SelectRow(int row);
  void OnRowSelected(int row);
  void ForgetSelection();
  void UpdateLevelButtons(const std::wstring& name);
  std::wstring PathText() const;
  std::unique_ptr<LevelAddressResult_t> MakeResult() const;

  NameDialog_t& m_owner;
  mpl::Map_t& m_map;
  wxListCtrl* m_list = nullptr;  // a List_t
  wxTextCtrl* m_search = nullptr;
  wxButton* m_next = nullptr;
  wxButton* m_back = nullptr;
  wxButton* m_makeWaypoint = nullptr;
  std::vector<wxToggleButton*> m_levelButtons;
  [[maybe_unused]] mpl::MapDirectory_t& m_directory;
  std::uint32_t m_level = 1;
  std::uint32_t m_first = 1, m_count = 0;
  wxTimer m_timer;
  mpl::DirectorySubIndex_t m_index;
  std::vector<std::uint32_t> m_ids;
  std::vector<std::uint32_t> m_pathLevels, m_pathIds;
  std::vector<int> m_pathRows;
  std::vector<std::uint32_t> m_forwardIds;
  std::vector<int> m_forwardRows;
  std::wstring m_name, m_second;
  glo::Optional_t<geo::Position_t> m_position;
  bool m_navigating = false;
  bool m_selecting = false;
};

}  // namespace fnd
