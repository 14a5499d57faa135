#pragma once
// The "Address" (template 6210) and "Intersection" (6211) pages: a house
// number on a street, or where two streets meet, within the place of the
// page location and a postal code. Streets are chosen in "Select Street"
// and remembered by two names, the full name it lists and the base name
// the directory searches by; Find looks the street up again by them. The
// two pages share the first street and the location through the find
// settings.

#include <cstdint>
#include <set>
#include <string>

#include "fndw/FND_NamePageLocation.h"
#include "glo/GLO_Optional.h"
#include "mpl/MPL_MapDirectory.h"
#include "win/WIN_RegValue.h"

class wxStaticText;
class wxTextCtrl;

namespace fnd {

// The street of those names: the first the base name finds whose full
// name is the full name (under the directory's sort order); -1 when the
// names are empty or none is found. The directory must be open.
std::int32_t LookUpStreetIndex(mpl::MapDirectory_t& directory, const std::set<std::uint32_t>& maps,
                               const std::wstring& fullName, const std::wstring& baseName);
glo::Optional_t<mpl::FoundStreet_t> FindStreet(mpl::MapDirectory_t& directory, const std::set<std::uint32_t>& maps,
                                               const std::wstring& fullName, const std::wstring& baseName);
// The street in one of the cities the texts name (the city must not be
// empty): in each city in turn the one of that full name, else the first
// whose name holds the base name.
glo::Optional_t<mpl::FoundStreet_t> FindStreetInLocation(mpl::MapDirectory_t& directory,
                                                         const std::set<std::uint32_t>& maps,
                                                         const std::wstring& fullName, const std::wstring& baseName,
                                                         const std::wstring& city, const std::wstring& state,
                                                         const std::wstring& country);

// What the two pages share: the street labels with their "Select...", the
// postal code, Find and Reset.
class NameStreetPage_t : public NamePageLocation_t {
 public:
  static constexpr int kIdFirstStreet = 6279, kIdSecondStreet = 6283, kIdFirstSelect = 6280, kIdSecondSelect = 6282,
                       kIdPostalCode = 6294, kIdReset = 6276;
  static constexpr unsigned kTextSelectStreet = 7304, kTextInvalidStreet = 7305, kTextNoStreet = 7306;

  int GetPageSubtype() const override { return 0; }
  void OnSetActive() override;
  int OnDropDownEditChanged(int controlId) override;
  std::int32_t GetPostalCodeIndex() const { return m_postalCode; }
  // "Select..." of the first (0) or second (1) street.
  void SelectStreet(int which);
  virtual void Find() = 0;
  virtual void Reset();
  DropDownEditCtrl_t<PostalCodeSearchFunctor_t>& GetPostalCodeField() { return m_postal; }

 protected:
  struct Street_t {
    int label;
    win::RegValue_t<std::wstring>* full;
    win::RegValue_t<std::wstring>* base;
  };
  NameStreetPage_t(NameDialog_t& owner, wxWindow* sheet, unsigned templateId, int streets);
  // After the page made its controls.
  void InitializeStreetPage();
  const Street_t& GetStreet(int which) const { return m_streets[which]; }
  // The activation steps of the page itself.
  virtual void ForgetResolvedStreets() = 0;
  static void Warn(unsigned textId);
  // Writes the location and the postal code.
  void SaveEntries();

 private:
  void ShowStreet(const Street_t& street);
  void LoadPostalCode();

  Street_t m_streets[2];
  int m_streetCount;
  DropDownEditCtrl_t<PostalCodeSearchFunctor_t> m_postal{false};
  std::int32_t m_postalCode = -1;
};

class NameAddressPage_t : public NameStreetPage_t {
 public:
  static constexpr unsigned kTemplateId = 6210;
  static constexpr int kIdNumber = 6281;
  static constexpr int kPageType = 203;

  NameAddressPage_t(NameDialog_t& owner, wxWindow* sheet);
  int GetPageType() const override { return kPageType; }
  std::wstring GetNameText() const override;
  glo::Optional_t<mpl::FoundStreet_t> GetFoundStreet() const { return m_found; }
  void Find() override;
  void Reset() override;

 protected:
  void ForgetResolvedStreets() override { m_found.Reset(); }

 private:
  wxTextCtrl* m_number = nullptr;
  glo::Optional_t<mpl::FoundStreet_t> m_found;
};

class NameIntersectionPage_t : public NameStreetPage_t {
 public:
  static constexpr unsigned kTemplateId = 6211;
  static constexpr int kPageType = 204;

  NameIntersectionPage_t(NameDialog_t& owner, wxWindow* sheet);
  int GetPageType() const override { return kPageType; }
  std::wstring GetNameText() const override { return std::wstring(); }
  std::int32_t GetFirstStreetIndex() const { return m_first; }
  std::int32_t GetSecondStreetIndex() const { return m_second; }
  void Find() override;

 protected:
  void ForgetResolvedStreets() override { m_first = m_second = -1; }

 private:
  // The street's index from its names; false (after the warning) when it
  // has none.
  bool Resolve(int which, std::int32_t& index);

  std::int32_t m_first = -1, m_second = -1;
};

}  // namespace fnd
