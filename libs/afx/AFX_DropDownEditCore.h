#pragma once
// The search-as-you-type box without its windows: what typing, the focus,
// keys and the list's answers do to the box's current item. The window
// implements the few hooks (the box's text, the search timer, the list);
// tests implement them in memory with a timer they fire themselves.

#include <string>

#include "afx/AFX_DropDownListModel.h"
#include "glo/GLO_Optional.h"

namespace afx {

// Told after each change of a box's current item.
class DropDownEditCtrlListener_t {
 public:
  virtual ~DropDownEditCtrlListener_t() = default;
  virtual int OnDropDownEditChanged(int controlId) = 0;
};

// What the box needs of its list.
class DropDownListIntf_t {
 public:
  virtual ~DropDownListIntf_t() = default;
  virtual DropDownListModel_t& GetModel() = 0;
  virtual bool IsListVisible() const = 0;
  // Opens the list below the box with the model's items (closes it when
  // there are none).
  virtual void ShowList() = 0;
  // Closes the list; with clear, its items go too.
  virtual void HideList(bool clear) = 0;
  // Takes the row under the mouse as a click on it; false when there is
  // none.
  virtual bool CommitHover() = 0;
  // Moves the selection by the key and scrolls it into view.
  virtual glo::Optional_t<DropDownItem_t> MoveSelection(int key) = 0;
};

// 0x800D: the list to its box, handled when the call returns; 513 an item
// was clicked, 675 the list was closed by a click outside.
inline constexpr unsigned WM_DROPDOWN_LIST_DONE = 0x800D;
enum : int { kDropDownItemClicked = 513, kDropDownClosedOutside = 675 };
// A chosen row or cell stays in sight this long before its drop-down goes.
inline constexpr int kDropDownHideDelayMs = 200;

class DropDownEditCore_t {
 public:
  using Item_t = DropDownItem_t;
  static constexpr unsigned kSearchDelayMs = 250;

  explicit DropDownEditCore_t(bool allowFreeText) : m_allowFreeText(allowFreeText) {}
  virtual ~DropDownEditCore_t() = default;

  // The list and the listener (null: none) once the window exists.
  void Attach(DropDownListIntf_t* list, int controlId, DropDownEditCtrlListener_t* listener);
  bool IsInitialised() const { return m_list != nullptr; }

  // The box's text changed by typing: the search runs 250 ms after the
  // last change. A change before Attach is a failed check.
  void OnTextChanged();
  // The search timer fired.
  void OnSearchTimer();
  void OnBoxFocusGained();
  void OnBoxFocusLost();
  // A key in the box: true when it was handled here (the rest is the
  // toolkit's).
  bool HandleKey(int key);
  // The list's 513 or 675 (another code is a failed check).
  void OnListDone(int code);
  void RunSearch();

  const Item_t& GetCurrent() const { return m_current; }
  void SetCurrent(const Item_t& item) { m_current = item; }
  // The box shows the current item's text (caret at the end); no search.
  void SetCurrentText();
  // No current item and an empty box; no search.
  void ClearCurrent();
  // Tells the listener; its answer, 0 without one.
  int Notify();
  bool IsSearchPending() const { return m_searchPending; }
  bool AllowsFreeText() const { return m_allowFreeText; }

 protected:
  // The derived box puts its matches for the text into the list's items.
  virtual void Search(const std::wstring& text) = 0;
  // The box became empty.
  virtual void OnTextCleared() {}
  // The window's side.
  virtual std::wstring GetBoxText() const = 0;
  // Sets the text without it counting as typing; the caret at the end.
  virtual void SetBoxText(const std::wstring& text) = 0;
  virtual void StartSearchTimer(unsigned milliseconds) = 0;
  virtual void KillSearchTimer() = 0;

 private:
  void StopTimer();
  void RunPendingSearch();
  // The list's choice becomes current: the typed text with value -1 where
  // free text is allowed and there is no choice.
  void TakeChoice();

  bool m_allowFreeText;
  DropDownListIntf_t* m_list = nullptr;
  DropDownEditCtrlListener_t* m_listener = nullptr;
  int m_controlId = 0;
  bool m_searchPending = false;
  Item_t m_saved;
  Item_t m_current;
};

}  // namespace afx
