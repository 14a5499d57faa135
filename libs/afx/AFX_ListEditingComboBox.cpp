/*
 * Edits a list of strings through one combo box, split into a model that holds entries and rules
 * and a control that mirrors it. Combo events change the model first, then Show rebuilds the combo
 * from it, so the model and not the window decides what is listed, selected and shown in the
 * field. Edits, choices and loads reach the parent as a queued EVT_LIST_EDITED. Various mode has
 * to be set before loading, because Load reads it to choose between the read-only text and the
 * items.
 */
#include "afx/AFX_ListEditingComboBox.h"

#include <wx/combobox.h>

#include "win/WIN_ResourceString.h"

namespace afx {

wxDEFINE_EVENT(EVT_LIST_EDITED, wxCommandEvent);

namespace {
std::wstring LoadComboText(unsigned id) { return win::ResourceString_t(id, __FILE__, __LINE__).Get(); }
}  // namespace

void ListEditingComboModel_t::Post() {
  if (m_post) m_post();
}

void ListEditingComboModel_t::SetVarious(const std::wstring& replaceText, const std::wstring& variousText) {
  m_various = true;
  m_replaceText = replaceText;
  m_variousText = variousText;
}

// Appends without looking for a special entry already there, so the edit and selection paths call
// RemoveSpecialEntries first.
void ListEditingComboModel_t::AddSpecialEntry() {
  if (m_various) {
    glo::Assert(m_replaceText.IsSet(), __FILE__, __LINE__);
    m_entries.push_back({m_replaceText.Get(), kReplaceEntry});
  } else {
    m_entries.push_back({m_addText, kAddEntry});
  }
}

// Runs from the back so that an erase does not shift the entries still to be visited. Ordinary
// entries with empty text go too. m_editIndex is left alone and may then lie past the end, which
// PutEditedItem takes as a new item.
void ListEditingComboModel_t::RemoveSpecialEntries() {
  for (std::size_t i = m_entries.size(); i > 0; --i) {
    const Entry_t& entry = m_entries[i - 1];
    if (entry.data != kOrdinary || entry.text.empty()) {
      m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(i - 1));
      if (m_selection == static_cast<int>(i - 1)) m_selection = -1;
    }
  }
}

void ListEditingComboModel_t::PutEditedItem(const std::wstring& text) {
  // A new item goes to the end (also where the add entry stood, which is
  // gone by now); an edited one keeps its place.
  if (m_editIndex == -1 || m_editIndex >= static_cast<int>(m_entries.size())) {
    m_entries.push_back({text, kOrdinary});
    m_editIndex = static_cast<int>(m_entries.size()) - 1;
  } else {
    m_entries[static_cast<std::size_t>(m_editIndex)] = {text, kOrdinary};
  }
  m_selection = m_editIndex;
}

void ListEditingComboModel_t::OnEditChange(const std::wstring& text) {
  m_editText = text;
  RemoveSpecialEntries();
  const int count = static_cast<int>(m_entries.size());
  // Emptying the field deletes the item being edited: {a, b} with index 0 becomes {b}. Index -1
  // then makes the next typed text a new item instead of overwriting b.
  if (m_editIndex != -1 && text.empty()) {
    // A new item that has no text yet has its index at or past the count, so there is nothing to
    // erase.
    if (m_editIndex < count) m_entries.erase(m_entries.begin() + m_editIndex);
    m_editIndex = -1;
    m_selection = -1;
  } else {
    PutEditedItem(text);
  }
  m_modified = true;
  AddSpecialEntry();
  Post();
}

void ListEditingComboModel_t::OnSelectionMade(int index) {
  // Stored before the range check on purpose of the -1 case: with no entry chosen, the next edit
  // appends.
  m_editIndex = index;
  if (index < 0 || index >= static_cast<int>(m_entries.size())) return;
  m_selection = index;
  const int data = m_entries[static_cast<std::size_t>(index)].data;
  if (data == kOrdinary) {
    m_editText = m_entries[static_cast<std::size_t>(index)].text;
    RemoveSpecialEntries();
    AddSpecialEntry();
    Post();
    return;
  }
  // Various mode must end before AddSpecialEntry runs below, or the replace entry would be offered
  // again instead of the add entry.
  if (data == kReplaceEntry) {
    m_various = false;
    m_readOnly = false;
  }
  // The special entry's place becomes the new item's: the next edit puts
  // the typed text there. The field starts empty for it.
  m_entries[static_cast<std::size_t>(index)] = {std::wstring(), kOrdinary};
  m_editText.clear();
  // This also drops the entry just blanked, while m_editIndex keeps its place. With {a, b, add
  // entry} and index 2 chosen, the list is {a, b, add entry} again; the next edit removes the add
  // entry, finds index 2 equal to the count and appends the text there.
  RemoveSpecialEntries();
  AddSpecialEntry();
  m_selection = -1;
  Post();
}

void ListEditingComboModel_t::SetEditText(const std::wstring& text) {
  RemoveSpecialEntries();
  PutEditedItem(text);
  m_editText = text;
  m_modified = true;
  Post();
}

// After a Load in various mode this returns nothing until an item is entered, so a caller needs
// IsVarious to tell that from a list the user emptied.
std::vector<std::wstring> ListEditingComboModel_t::Save() const {
  std::vector<std::wstring> items;
  for (const Entry_t& entry : m_entries) {
    if (entry.data == kOrdinary) items.push_back(entry.text);
  }
  return items;
}

void ListEditingComboModel_t::Load(const std::vector<std::wstring>& items) {
  m_entries.clear();
  m_selection = -1;
  if (m_various) {
    glo::Assert(m_variousText.IsSet(), __FILE__, __LINE__);
    m_readOnly = true;
    m_editText = m_variousText.Get();
  } else {
    m_readOnly = false;
    for (const std::wstring& item : items) m_entries.push_back({item, kOrdinary});
    m_editIndex = -1;
    m_editText.clear();
    // The first item becomes the one being edited. Without items the index stays -1, so the first
    // typed text starts a new item.
    if (!m_entries.empty()) {
      m_selection = m_editIndex = 0;
      m_editText = m_entries[0].text;
    }
  }
  Post();
}

ListEditingComboBox_t::ListEditingComboBox_t(unsigned addTextId) : m_model(LoadComboText(addTextId)) {}

// The weak reference is null when the combo went first; otherwise the handlers must be unbound, as
// they would call into a destroyed object.
ListEditingComboBox_t::~ListEditingComboBox_t() {
  if (wxComboBox* combo = m_combo.get()) {
    combo->Unbind(wxEVT_SET_FOCUS, &ListEditingComboBox_t::OnFocus, this);
    combo->Unbind(wxEVT_KILL_FOCUS, &ListEditingComboBox_t::OnFocus, this);
    combo->Unbind(wxEVT_TEXT, &ListEditingComboBox_t::OnTextEvent, this);
    combo->Unbind(wxEVT_COMBOBOX, &ListEditingComboBox_t::OnChosen, this);
  }
}

void ListEditingComboBox_t::Initialize(wxWindow* dialog, int controlId) {
  Ctrl_t<wxComboBox>::Initialize(dialog, controlId);
  m_combo = Get();
  m_parent = dialog;
  // The model posts before the combo is rebuilt by Show. Queuing the event instead of processing
  // it lets the parent's handler run after both agree. The queue takes ownership of the event.
  m_model.SetPost([this] {
    wxWindow* parent = m_parent.get();
    if (parent == nullptr || !m_combo) return;
    auto* edited = new wxCommandEvent(EVT_LIST_EDITED, m_combo->GetId());
    edited->SetInt(m_combo->GetId());
    edited->SetEventObject(m_combo.get());
    wxQueueEvent(parent->GetEventHandler(), edited);
  });
  m_combo->Bind(wxEVT_SET_FOCUS, &ListEditingComboBox_t::OnFocus, this);
  m_combo->Bind(wxEVT_KILL_FOCUS, &ListEditingComboBox_t::OnFocus, this);
  m_combo->Bind(wxEVT_TEXT, &ListEditingComboBox_t::OnTextEvent, this);
  m_combo->Bind(wxEVT_COMBOBOX, &ListEditingComboBox_t::OnChosen, this);
}

void ListEditingComboBox_t::SetVarious(unsigned replaceTextId, unsigned variousTextId) {
  m_model.SetVarious(LoadComboText(replaceTextId), LoadComboText(variousTextId));
}

std::wstring ListEditingComboBox_t::GetText() const { return Get()->GetValue().ToStdWstring(); }

// The text shown in various mode stands for no item, so it does not count.
bool ListEditingComboBox_t::HasText() const { return !m_model.IsVarious() && !GetText().empty(); }

void ListEditingComboBox_t::Show() {
  wxComboBox* combo = m_combo.get();
  if (combo == nullptr) return;
  // Rebuilding the combo can raise text and selection events of its own; the flag keeps the
  // handlers from feeding them back into the model.
  m_showing = true;
  const long caret = combo->GetInsertionPoint();
  combo->Clear();
  for (const auto& entry : m_model.GetEntries()) combo->Append(wxString(entry.text));
  if (m_model.GetSelection() >= 0) combo->SetSelection(m_model.GetSelection());
  // Set after the selection, which puts the entry's own text in the field; the model's edit text
  // has to win. ChangeValue sends no text event.
  combo->ChangeValue(wxString(m_model.GetEditFieldText()));
  combo->SetEditable(!m_model.IsReadOnly());
  // Refilling moves the caret, so it is put back, limited to the new text: a caret at 5 goes to 3
  // when the text has 3 characters.
  combo->SetInsertionPoint(std::min<long>(caret, combo->GetLastPosition()));
  m_showing = false;
}

void ListEditingComboBox_t::OnFocus(wxFocusEvent& event) {
  event.Skip();
  if (event.GetEventType() == wxEVT_SET_FOCUS) {
    m_model.AddSpecialEntry();
  } else {
    m_model.RemoveSpecialEntries();
  }
  Show();
}

void ListEditingComboBox_t::OnTextEvent(wxCommandEvent& event) {
  event.Skip();
  // A read-only field shows the various text, which must not become an item.
  if (m_showing || m_model.IsReadOnly()) return;
  m_model.OnEditChange(GetText());
  Show();
}

void ListEditingComboBox_t::OnChosen(wxCommandEvent& event) {
  event.Skip();
  if (m_showing) return;
  m_model.OnSelectionMade(Get()->GetSelection());
  Show();
}

void ListEditingComboBox_t::Exchange(const DataExchange_t& dx, std::vector<std::wstring>& items) {
  if (dx.IsSaving()) {
    // Reads the model and not the control, as the text and selection handlers have already brought
    // each change into it.
    items = m_model.Save();
  } else {
    m_model.Load(items);
    Show();
  }
}

void ListEditingComboBox_t::SetEditText(const std::wstring& text) {
  m_model.SetEditText(text);
  Show();
}

}  // namespace afx
