#pragma once
// A contiguous range of selected list items with the item where a shift
// extension starts (anchor) and the focused item (caret), and the states it
// had before each change (the forward stack empties at every change).

#include <vector>

namespace afx {

class Selection_t {
 public:
  struct State_t {
    int first = -1;   // the first selected item
    int end = 0;      // one past the last
    int anchor = -1;
    int caret = -1;
    friend bool operator==(const State_t&, const State_t&) = default;
  };

  // The empty selection.
  Selection_t() = default;
  // For a selection that is not empty, a missing anchor or caret (-1)
  // becomes first, and a one-item selection puts the caret on its item.
  // first < end, and an anchor inside [first, end), are checked
  // (glo::Assert_t).
  Selection_t(int first, int end, int anchor, int caret);
  // Assigns the four values only; the history stays.
  Selection_t& operator=(const Selection_t& other);
  Selection_t(const Selection_t&) = default;

  int GetFirst() const { return m_state.first; }
  int GetEnd() const { return m_state.end; }
  int GetAnchor() const { return m_state.anchor; }
  int GetCaret() const { return m_state.caret; }
  const State_t& GetState() const { return m_state; }
  // Checks first < end; true when the selection is not empty.
  bool IsValidRange() const;

  // The last n items left the selection: end moves back by n, anchor and
  // caret go to first. n must leave at least one item.
  void Shrink(int n);
  // The list of count items was reversed.
  void Mirror(int count);
  // The first item alone stays selected (its items were removed, and the
  // item that follows them now has its place). An empty selection stays.
  void CollapseToFirst();
  // The single item n below the first becomes the selection (n items were
  // inserted before it); an empty selection counts as beginning at 0.
  void MoveDown(int n);
  // Keeps an empty entry as the earlier state (a change that has no
  // selection of its own, such as a rename, needs its place in the
  // history); the selection itself stays.
  void PushEmptyEntry();
  // An undo and a redo of the change the latest entry stands for: the
  // current state goes onto the other history and the entry, unless it is
  // empty, becomes current. Nothing without an entry.
  void StepBack();
  void StepForward();

  const std::vector<State_t>& GetEarlierStates() const { return m_earlier; }
  const std::vector<State_t>& GetForwardStates() const { return m_forward; }

 private:
  // Keeps the current state before a change; an empty selection then
  // stays as it is (false).
  bool BeginChange();

  State_t m_state;
  std::vector<State_t> m_earlier;
  std::vector<State_t> m_forward;
};

}  // namespace afx
