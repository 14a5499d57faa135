#pragma once
// "Select Street" (template 6212): the user spells a name and picks it
// from the matching names of the map directory. The list is filled again
// 350 ms after the last change of the text (at once when the down arrow
// takes the user into the list) and shows at most the chosen count of
// names, which the find settings remember.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <wx/timer.h>

#include "afx/AFX_Dialog.h"
#include "glo/GLO_Optional.h"
#include "mpl/MPL_MapDirectory.h"

class wxListBox;
class wxTextCtrl;

namespace fnd {

class SpellNFindBase_t : public afx::NoRegDialog_t {
 public:
  static constexpr int kIdText = 6240, kIdList = 6241, kIdCount = 6242;
  static constexpr int kTimerId = 1;
  static constexpr int kRefreshDelayMs = 350;
  static constexpr unsigned kMaxCount = 5000;
  static constexpr unsigned kTextSelectItem = 7212;

  SpellNFindBase_t(wxWindow* parent, const std::wstring& text, unsigned templateId);
  ~SpellNFindBase_t() override;
  void OnInitDialog() override;

  // The text: the initial one, and the chosen name after OK.
  const std::wstring& GetText() const { return m_text; }
  unsigned GetMaxMatches() const { return m_maxMatches; }
  bool IsRefreshPending() const { return m_pending; }

  // Fills the list for the typed text (trailing blanks removed); the first
  // name is selected.
  void RefreshList();
  // The count field lost the focus: 0 counts as 1 and more than 5000 as
  // 5000; stored, and the list filled again when it changed.
  void OnCountLeft();
  // The down arrow in the text field: a pending refresh runs at once, and
  // with names in the list the focus moves there. False when the key is
  // left to the field.
  bool OnDownArrow();
  // OK or a double click: without a selected name the user is asked for
  // one; otherwise the dialog ends with OK.
  void OnOk();

 protected:
  virtual void FillList(const std::wstring& text) = 0;
  virtual glo::Optional_t<unsigned> GetTitleId() const = 0;
  virtual glo::Optional_t<unsigned> GetOkTextId() const = 0;
  virtual unsigned GetInvalidInputMessageId() const = 0;
  virtual void SaveMaxMatches(unsigned count);
  // The selected row's name taken; the derived dialog may do more.
  virtual void TakeSelection(int row);

  // Appends a name with its value.
  void AddItem(const std::wstring& name, std::int32_t value);
  std::int32_t GetItemValue(int row) const;
  wxListBox& GetList() const { return *m_list; }
  void SetText(const std::wstring& text) { m_text = text; }
  // Asks for a selection: message 7212 and the focus to the list.
  void AskForSelection();
  void SetMaxMatches(unsigned count) { m_maxMatches = count; }

 private:
  void BuildControls();
  void OnTextChanged();
  void OnTimer(wxTimerEvent& event);
  void StopTimer();
  void UpdateOkButton();

  std::wstring m_text;
  wxTextCtrl* m_countBox = nullptr;
  wxTextCtrl* m_textBox = nullptr;
  wxListBox* m_list = nullptr;
  std::vector<std::int32_t> m_values;
  unsigned m_maxMatches = 0;
  wxTimer m_timer;
  bool m_pending = false;
};

// The street dialog of the address and intersection pages: the names of
// the directory's streets in the installed maps; OK gives the street's
// full name and its directory index.
class SpellNFindStreetDialog_t : public SpellNFindBase_t {
 public:
  static constexpr unsigned kTemplateId = 6212;
  static constexpr unsigned kTextInvalidStreet = 7215;

  // The directory must be open.
  SpellNFindStreetDialog_t(wxWindow* parent, mpl::MapDirectory_t& directory, const std::set<std::uint32_t>& maps,
                           const std::wstring& text);
  std::int32_t GetStreetIndex() const { return m_street; }

 protected:
  void FillList(const std::wstring& text) override;
  glo::Optional_t<unsigned> GetTitleId() const override { return {}; }
  glo::Optional_t<unsigned> GetOkTextId() const override { return {}; }
  unsigned GetInvalidInputMessageId() const override { return kTextInvalidStreet; }
  void SaveMaxMatches(unsigned count) override;
  void TakeSelection(int row) override;

 private:
  mpl::MapDirectory_t& m_directory;
  const std::set<std::uint32_t>& m_maps;
  std::int32_t m_street = -1;
};

// The full name (`nameForm` kStreetFullName or kStreetBaseName) of the
// street of that directory index.
std::wstring GetStreetName(const mpl::MapDirectory_t& directory, std::uint32_t street, std::uint32_t nameForm);

}  // namespace fnd
