/*
 * Joins a wx text box, a timer and the pop-up list to the search box logic. Box events are
 * translated into calls of the core, which answers through the text and timer hooks. wx owns the
 * box and the pop-up, and either may go before this object, so both are held by weak references as
 * well.
 */
#include "afx/AFX_DropDownEditCtrl.h"

#include <wx/popupwin.h>

#include "afx/AFX_DropDownList.h"

namespace afx {

namespace {

// Keypad keys share the code of their main-block twins. 0 means the key is of no interest here and
// goes on to the box.
int VirtualKeyOf(int wxKey) {
  switch (wxKey) {
    case WXK_ESCAPE: return kVkEscape;
    case WXK_TAB: return kVkTab;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER: return kVkReturn;
    case WXK_BACK: return kVkBack;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN: return kVkDown;
    case WXK_UP:
    case WXK_NUMPAD_UP: return kVkUp;
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP: return kVkPrior;
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN: return kVkNext;
    default: return 0;
  }
}

}  // namespace

DropDownEditCtrl_t::DropDownEditCtrl_t(bool allowFreeText)
    : EditCtrl_t(false, 1, {}, {}, false), DropDownEditCore_t(allowFreeText) {
  m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnSearchTimer(); });
}

DropDownEditCtrl_t::~DropDownEditCtrl_t() {
  m_timer.Stop();
  // The box can outlive this object, and a handler left bound would then be called on a destroyed
  // one. If the box went first, its bindings went with it.
  if (wxTextCtrl* box = m_box.get()) {
    box->Unbind(wxEVT_TEXT, &DropDownEditCtrl_t::OnText, this);
    box->Unbind(wxEVT_KILL_FOCUS, &DropDownEditCtrl_t::OnLostFocus, this);
    box->Unbind(wxEVT_KEY_DOWN, &DropDownEditCtrl_t::OnKeyDown, this);
    box->Unbind(wxEVT_CHAR_HOOK, &DropDownEditCtrl_t::OnCharHook, this);
    box->Unbind(wxEVT_MOUSEWHEEL, &DropDownEditCtrl_t::OnWheel, this);
    box->Unbind(EVT_DROPDOWN_LIST_DONE, &DropDownEditCtrl_t::OnDone, this);
  }
  // The list is a child of the pop-up and is destroyed with it, so it is not deleted separately.
  if (wxWindow* popup = m_popup.get()) popup->Destroy();
}

void DropDownEditCtrl_t::Initialize(wxWindow* dialog, int controlId, DropDownEditCtrlListener_t* listener) {
  EditCtrl_t::Initialize(dialog, controlId);
  SetControlId(static_cast<unsigned>(controlId));
  m_box = Get();
  // The free-text flag also decides whether the list starts without a selection. The two belong
  // together: TakeChoice accepts a missing choice only where free text is allowed.
  m_list = DropDownList_t::Create(Get(), AllowsFreeText());
  m_popup = m_list->GetPopup();
  Attach(m_list, controlId, listener);
  m_box->Bind(wxEVT_TEXT, &DropDownEditCtrl_t::OnText, this);
  m_box->Bind(wxEVT_KILL_FOCUS, &DropDownEditCtrl_t::OnLostFocus, this);
  m_box->Bind(wxEVT_KEY_DOWN, &DropDownEditCtrl_t::OnKeyDown, this);
  m_box->Bind(wxEVT_CHAR_HOOK, &DropDownEditCtrl_t::OnCharHook, this);
  m_box->Bind(wxEVT_MOUSEWHEEL, &DropDownEditCtrl_t::OnWheel, this);
  m_box->Bind(EVT_DROPDOWN_LIST_DONE, &DropDownEditCtrl_t::OnDone, this);
}

void DropDownEditCtrl_t::OnFocusGained() { OnBoxFocusGained(); }

std::wstring DropDownEditCtrl_t::GetBoxText() const { return Get()->GetValue().ToStdWstring(); }

void DropDownEditCtrl_t::SetBoxText(const std::wstring& text) {
  // ChangeValue sends no text event of its own; the flag also keeps OnText from taking any that
  // arrives meanwhile for typing, which would start a search.
  m_settingText = true;
  Get()->ChangeValue(wxString(text));
  Get()->SetInsertionPointEnd();
  m_settingText = false;
}

void DropDownEditCtrl_t::StartSearchTimer(unsigned milliseconds) { m_timer.StartOnce(static_cast<int>(milliseconds)); }

void DropDownEditCtrl_t::KillSearchTimer() { m_timer.Stop(); }

void DropDownEditCtrl_t::OnText(wxCommandEvent& event) {
  event.Skip();
  if (!m_settingText) OnTextChanged();
}

void DropDownEditCtrl_t::OnLostFocus(wxFocusEvent& event) {
  event.Skip();
  OnBoxFocusLost();
}

void DropDownEditCtrl_t::OnKeyDown(wxKeyEvent& event) {
  const int key = VirtualKeyOf(event.GetKeyCode());
  // Tab, and Backspace with text in the box, are skipped even after HandleKey has acted on them,
  // so the box still does its own part.
  if (key == 0 || !HandleKey(key)) event.Skip();
}

void DropDownEditCtrl_t::OnCharHook(wxKeyEvent& event) {
  // Escape, Enter and Tab reach the dialog before the box: while the list
  // is open they are the box's, so the dialog neither closes nor moves on.
  const int key = VirtualKeyOf(event.GetKeyCode());
  const bool listKey = key == kVkEscape || key == kVkReturn || key == kVkTab;
  // For Tab, HandleKey takes the choice, closes the list and returns false, so the event is
  // skipped. If it then reaches OnKeyDown, the list is already hidden and no second choice is
  // taken.
  if (listKey && m_list != nullptr && m_list->IsListVisible() && HandleKey(key)) return;
  event.Skip();
}

void DropDownEditCtrl_t::OnWheel(wxMouseEvent& event) {
  if (m_list == nullptr || !m_list->IsListVisible()) {
    event.Skip();
    return;
  }
  // The wheel event arrives at the box; it is passed to the open list as if it had been sent
  // there.
  event.SetEventObject(m_list);
  m_list->GetEventHandler()->ProcessEvent(event);
}

void DropDownEditCtrl_t::OnDone(wxCommandEvent& event) { OnListDone(event.GetInt()); }

}  // namespace afx
