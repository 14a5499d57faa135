#pragma once
// The "Public Land Survey" page of Find Places (template 6219): a section
// of the United States public land survey picked level by level (state,
// township, range, section), each list filled from the choice above it;
// Find lists the section's areas as their maps hold them.

#include <cstdint>

#include "fndw/FND_NameDialog.h"
#include "fndw/FND_NameTasks.h"
#include "mpl/MPL_MapDirectory.h"

class wxChoice;

namespace fnd {

inline constexpr unsigned kTextFindingPlsAreas = 7317;

// The areas of one land-survey section, in directory order.
class NamePlsTask_t : public NameTaskBase_t {
 public:
  NamePlsTask_t(mpl::MapDirectory_t& directory, const mpl::PlsAreaCriteria_t& criteria, std::uint16_t maximum,
                Results_t& results);
  void Run() override;

 private:
  mpl::MapDirectory_t& m_directory;
  mpl::PlsAreaCriteria_t m_criteria;
  std::uint16_t m_maximum;
  Results_t& m_results;
};

class NamePlsPage_t : public NamePageIntf_t {
 public:
  static constexpr unsigned kTemplateId = 6219;
  static constexpr int kPageType = 235;
  static constexpr int kIdState = 7323, kIdTownship = 7324, kIdRange = 7325, kIdSection = 7326, kIdReset = 6276;

  NamePlsPage_t(NameDialog_t& owner, mpl::MapDirectory_t& directory, wxWindow* sheet);
  int GetPageType() const override { return kPageType; }
  int GetPageSubtype() const override { return 0; }
  std::wstring GetNameText() const override { return std::wstring(); }

  // A row chosen in a level's list (-1: none).
  void ChooseState(int row);
  void ChooseTownship(int row);
  void ChooseRange(int row);
  void ChooseSection(int row);
  void Find();
  void Reset();
  // The areas of the chosen section.
  mpl::PlsAreaCriteria_t MakeCriteria() const;
  std::uint32_t GetChosenSection() const { return m_section.index == kNone ? 0 : m_section.index; }

 private:
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
  // Each empties the level and those below it and fills it with the
  // children of the parent (the states for the first); 0 leaves it empty.
  void FillStates();
  void FillTownships(std::uint32_t state);
  void FillRanges(std::uint32_t township);
  void FillSections(std::uint32_t range);

  NameDialog_t& m_owner;
  mpl::MapDirectory_t& m_directory;
  wxChoice* m_states = nullptr;
  wxChoice* m_townships = nullptr;
  wxChoice* m_ranges = nullptr;
  wxChoice* m_sections = nullptr;
  mpl::FoundPlsState_t m_state;
  mpl::FoundPlsTownship_t m_township;
  mpl::FoundPlsRange_t m_range;
  mpl::FoundPlsSection_t m_section;
};

}  // namespace fnd
