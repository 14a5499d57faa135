/*
 * Turns typing, focus changes, keys and the list's answers into one current item. Typing only
 * restarts a timer; the search runs when it fires, or earlier when a key or the loss of focus
 * needs its result. Attach comes first, because searching and key handling go through the list.
 */
#include "afx/AFX_DropDownEditCore.h"

#include "glo/GLO_Exception.h"

namespace afx {

void DropDownEditCore_t::Attach(DropDownListIntf_t* list, int controlId, DropDownEditCtrlListener_t* listener) {
  glo::Assert(list != nullptr, __FILE__, __LINE__);
  m_list = list;
  m_controlId = controlId;
  m_listener = listener;
}

void DropDownEditCore_t::StopTimer() {
  if (m_searchPending) KillSearchTimer();
  m_searchPending = false;
}

// Restarting the timer merges quick typing into one search: changes at 0, 100 and 200 ms give a
// single search at 450 ms.
void DropDownEditCore_t::OnTextChanged() {
  glo::Assert(IsInitialised(), __FILE__, __LINE__);
  StopTimer();
  StartSearchTimer(kSearchDelayMs);
  m_searchPending = true;
}

void DropDownEditCore_t::OnSearchTimer() {
  StopTimer();
  RunSearch();
}

// Brings a waiting search forward, so that a choice comes from matches for the text now in the box
// and not for an earlier one.
void DropDownEditCore_t::RunPendingSearch() {
  if (!m_searchPending) return;
  StopTimer();
  RunSearch();
}

void DropDownEditCore_t::RunSearch() {
  const std::wstring text = GetBoxText();
  if (!text.empty()) {
    Search(text);
    m_list->ShowList();
  } else {
    m_list->HideList(true);
    ClearCurrent();
    OnTextCleared();
  }
  Notify();
}

void DropDownEditCore_t::SetCurrentText() { SetBoxText(m_current.text); }

void DropDownEditCore_t::ClearCurrent() {
  m_current = Item_t();
  SetBoxText(std::wstring());
}

int DropDownEditCore_t::Notify() { return m_listener != nullptr ? m_listener->OnDropDownEditChanged(m_controlId) : 0; }

void DropDownEditCore_t::OnBoxFocusGained() {
  m_saved = m_current;
  SetCurrentText();
}

void DropDownEditCore_t::OnBoxFocusLost() {
  RunPendingSearch();
  // The list holds no grab (a grab would swallow the click that takes the
  // focus elsewhere, on Find say): the focus leaving the box is the click
  // outside the list, and the list closes with its choice.
  if (m_list->IsListVisible()) {
    // The choice has to be read before HideList(true) empties the model.
    OnListDone(kDropDownClosedOutside);
    m_list->HideList(true);
  }
  // Without the focus the box shows the display text, padded to the typed
  // text's length.
  std::wstring shown = m_current.display;
  // A text of 5 characters with a display of 3 gets two spaces appended.
  if (shown.size() < m_current.text.size()) shown.resize(m_current.text.size(), L' ');
  SetBoxText(shown);
}

void DropDownEditCore_t::TakeChoice() {
  const glo::Optional_t<Item_t> choice = m_list->GetModel().GetChoice();
  if (!choice.IsSet()) {
    glo::Assert(m_allowFreeText, __FILE__, __LINE__);
    const std::wstring typed = GetBoxText();
    m_current = Item_t{typed, typed, -1};
    return;
  }
  m_current = choice.Get();
}

bool DropDownEditCore_t::HandleKey(int key) {
  switch (key) {
    case kVkEscape:
      // A search still waiting would open the list again after the cancel.
      StopTimer();
      m_current = m_saved;
      SetCurrentText();
      m_list->HideList(false);
      Notify();
      return true;
    case kVkTab:
      RunPendingSearch();
      if (m_list->IsListVisible()) {
        TakeChoice();
        m_list->HideList(true);
        Notify();
      }
      // Tab stays unhandled even after taking a choice, so the toolkit still moves the focus.
      return false;
    case kVkReturn:
      if (!m_list->IsListVisible()) return false;
      RunPendingSearch();
      // A committed hover has already come back through OnListDone, which set the text and told
      // the listener.
      if (m_list->CommitHover()) return true;
      TakeChoice();
      SetCurrentText();
      m_list->HideList(true);
      Notify();
      return true;
    case kVkBack:
      // Backspace in an empty box changes no text and so starts no search; the current item is
      // dropped here instead.
      if (GetBoxText().empty()) {
        StopTimer();
        m_current = Item_t();
        m_list->HideList(true);
        Notify();
      }
      return false;
    case kVkDown:
    case kVkUp:
    case kVkPrior:
    case kVkNext: {
      RunPendingSearch();
      if (m_list->IsListVisible()) {
        const glo::Optional_t<Item_t> item = m_list->MoveSelection(key);
        if (item.IsSet()) {
          m_current = item.Get();
          SetCurrentText();
          return true;
        }
      }
      // Up and Down count as handled even with the list closed; the page keys go on to the
      // toolkit.
      return key == kVkDown || key == kVkUp;
    }
    default:
      return false;
  }
}

void DropDownEditCore_t::OnListDone(int code) {
  StopTimer();
  const glo::Optional_t<Item_t> choice = m_list->GetModel().GetChoice();
  if (code == kDropDownItemClicked) {
    if (choice.IsSet()) m_current = choice.Get();
  } else if (code == kDropDownClosedOutside) {
    TakeChoice();
  } else {
    throw glo::Assert_t(__FILE__, __LINE__);
  }
  SetCurrentText();
  Notify();
}

}  // namespace afx
