#pragma once
// A drop-down combo box as an editor of a list of strings: the edit field
// edits one item in place, a trailing special entry ("<Add New Link>")
// starts a new item, and a "various" mode shows that records with different
// lists are edited together ("<Various Links>", read-only, until
// "<Replace Links>" is chosen). Every change posts EVT_LIST_EDITED (0x801B)
// to the parent, with the combo's id.

#include <wx/event.h>
#include <wx/weakref.h>

#include <functional>
#include <string>
#include <vector>

#include "afx/AFX_Controls.h"
#include "glo/GLO_Optional.h"

class wxComboBox;

namespace afx {

inline constexpr unsigned WM_LIST_EDITED = 0x801B;
wxDECLARE_EVENT(EVT_LIST_EDITED, wxCommandEvent);

// The combo's entries and rules without the window.
class ListEditingComboModel_t {
 public:
  enum : int { kOrdinary = 0, kAddEntry = 1, kReplaceEntry = 2 };
  struct Entry_t {
    std::wstring text;
    int data = kOrdinary;
    friend bool operator==(const Entry_t&, const Entry_t&) = default;
  };

  explicit ListEditingComboModel_t(std::wstring addText) : m_addText(std::move(addText)) {}
  // Called for every change of the list or the mode.
  void SetPost(std::function<void()> post) { m_post = std::move(post); }

  void SetVarious(const std::wstring& replaceText, const std::wstring& variousText);
  void AddSpecialEntry();
  void RemoveSpecialEntries();
  // The user changed the edit field's text.
  void OnEditChange(const std::wstring& text);
  // The user chose an entry of the list (-1: none).
  void OnSelectionMade(int index);
  void SetEditText(const std::wstring& text);
  // Saving: the ordinary items. Loading: the items become the entries.
  std::vector<std::wstring> Save() const;
  void Load(const std::vector<std::wstring>& items);

  const std::vector<Entry_t>& GetEntries() const { return m_entries; }
  int GetEditIndex() const { return m_editIndex; }
  int GetSelection() const { return m_selection; }
  // The edit field's text and whether the user may change it.
  const std::wstring& GetEditFieldText() const { return m_editText; }
  bool IsReadOnly() const { return m_readOnly; }
  bool IsModified() const { return m_modified; }
  bool IsVarious() const { return m_various; }

 private:
  void Post();
  void PutEditedItem(const std::wstring& text);

  std::vector<Entry_t> m_entries;
  std::wstring m_addText;
  glo::Optional_t<std::wstring> m_replaceText;
  glo::Optional_t<std::wstring> m_variousText;
  std::wstring m_editText;
  int m_editIndex = 0;
  int m_selection = -1;
  bool m_modified = false;
  bool m_various = false;
  bool m_readOnly = false;
  std::function<void()> m_post;
};

class ListEditingComboBox_t : public Ctrl_t<wxComboBox> {
 public:
  // The add entry's text is string addTextId.
  explicit ListEditingComboBox_t(unsigned addTextId);
  ~ListEditingComboBox_t();
  ListEditingComboBox_t(const ListEditingComboBox_t&) = delete;
  ListEditingComboBox_t& operator=(const ListEditingComboBox_t&) = delete;

  // Binds the member to the dialog's combo box; the dialog gets the
  // change events.
  void Initialize(wxWindow* dialog, int controlId);
  // Various mode with the texts of the two string ids.
  void SetVarious(unsigned replaceTextId, unsigned variousTextId);
  // The edit field's text.
  std::wstring GetText() const;
  bool HasText() const;
  // Dialog data exchange of the list.
  void Exchange(const DataExchange_t& dx, std::vector<std::wstring>& items);
  void SetEditText(const std::wstring& text);
  bool IsModified() const { return m_model.IsModified(); }
  bool IsVarious() const { return m_model.IsVarious(); }
  const ListEditingComboModel_t& GetModel() const { return m_model; }

 private:
  void Show();
  void OnFocus(wxFocusEvent& event);
  void OnTextEvent(wxCommandEvent& event);
  void OnChosen(wxCommandEvent& event);

  ListEditingComboModel_t m_model;
  wxWeakRef<wxWindow> m_parent;
  wxWeakRef<wxComboBox> m_combo;
  bool m_showing = false;
};

}  // namespace afx
