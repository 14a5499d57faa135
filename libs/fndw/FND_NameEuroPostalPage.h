#pragma once
// The European "Postal Code" page of Find Places (template 6218): a
// postal code the directory holds, chosen in a completing field, and an
// optional house number; Find locates the code. The house number and the
// code are written to the registry only by a successful Find.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "fndw/FND_MdrFunctors.h"
#include "fndw/FND_NameDialog.h"

namespace fnd {

inline constexpr unsigned kTextInvalidPostalCode = 7213;

// European postal codes of the directory from the text on (exact: the
// codes the text begins); the entry's value is the code's record.
class EuroPostalCodeSearchFunctor_t : public MdrSearchFunctor_t {
 public:
  EuroPostalCodeSearchFunctor_t(mpl::MapDirectory_t& directory, const std::set<std::uint32_t>& maps)
      : MdrSearchFunctor_t(directory), m_maps(maps) {}
  std::vector<NameMatch_t> Find(const std::wstring& text, bool exact) const;
  const std::set<std::uint32_t>& GetMaps() const { return m_maps; }

 private:
  std::set<std::uint32_t> m_maps;
};

class NameEuroPostalCodePage_t : public NamePageIntf_t, public afx::DropDownEditCtrlListener_t {
 public:
  static constexpr unsigned kTemplateId = 6218;
  static constexpr int kPageType = 208;
  static constexpr int kIdNumber = 6281, kIdPostalCode = 6294, kIdReset = 6276;

  // The scope is the set of installed maps the dialog found.
  NameEuroPostalCodePage_t(NameDialog_t& owner, mpl::MapDirectory_t& directory,
                           const std::set<std::uint32_t>& scope, wxWindow* sheet);
  int GetPageType() const override { return kPageType; }
  int GetPageSubtype() const override { return 0; }
  // The house number (the "StreetNumber" setting).
  std::wstring GetNameText() const override;
  void OnSetActive() override;
  int OnDropDownEditChanged(int controlId) override;

  // The field lost the focus: its text is remembered in memory, and its
  // choice is the chosen code while the field still shows it.
  void OnPostalCodeLeft();
  void Find();
  void Reset();
  // The chosen code's record (1-based), -1 without one.
  std::int32_t GetChosenPostalCode() const { return m_chosen; }
  DropDownEditCtrl_t<EuroPostalCodeSearchFunctor_t>& GetPostalCodeField() { return m_postalCode; }
  // The criteria the chosen code is searched with.
  mpl::EuroPostalCodeCriteria_t MakeCriteria() const;

 private:
  NameDialog_t& m_owner;
  mpl::MapDirectory_t& m_directory;
  const std::set<std::uint32_t>& m_scope;
  wxTextCtrl* m_number = nullptr;
  DropDownEditCtrl_t<EuroPostalCodeSearchFunctor_t> m_postalCode{false};
  std::int32_t m_chosen = -1;
};

}  // namespace fnd
