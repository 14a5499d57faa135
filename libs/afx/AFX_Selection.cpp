/*
 * Keeps a range of list items together with a stack of earlier states and a stack of forward ones.
 * An edit calls BeginChange to save the whole state, then rewrites m_state; StepBack and
 * StepForward move states between the stacks through Step. Because an empty selection is also
 * saved, the history has an entry even for an edit that altered nothing.
 */
#include "afx/AFX_Selection.h"

#include "glo/GLO_Exception.h"

namespace afx {

namespace {
// The default state {-1, 0, -1, -1} fails both tests yet still has first < end (-1 < 0), so the
// range checks accept an empty selection.
bool IsNonEmpty(const Selection_t::State_t& s) { return s.first > -1 && s.end > 0; }
}  // namespace

Selection_t::Selection_t(int first, int end, int anchor, int caret) : m_state{first, end, anchor, caret} {
  if (IsNonEmpty(m_state)) {
    if (m_state.anchor == -1) m_state.anchor = first;
    if (m_state.caret == -1) m_state.caret = first;
  }
  glo::Assert(first < end, __FILE__, __LINE__);
  if (IsNonEmpty(m_state)) {
    glo::Assert(m_state.anchor >= first && m_state.anchor < end, __FILE__, __LINE__);
    if (end - first == 1) m_state.caret = first;
  }
}

Selection_t& Selection_t::operator=(const Selection_t& other) {
  m_state = other.m_state;
  return *this;
}

bool Selection_t::IsValidRange() const {
  glo::Assert(m_state.first < m_state.end, __FILE__, __LINE__);
  return IsNonEmpty(m_state);
}

bool Selection_t::BeginChange() {
  m_earlier.push_back(m_state);
  m_forward.clear();
  return IsNonEmpty(m_state);
}

void Selection_t::Shrink(int n) {
  if (IsNonEmpty(m_state)) glo::Assert(n >= 0 && n < m_state.end - m_state.first, __FILE__, __LINE__);
  if (!BeginChange()) return;
  // With first 2 and end 6, n = 3 leaves [2, 3); n = 4 has already failed the check, as it would
  // leave no item.
  m_state.end -= n;
  m_state.anchor = m_state.caret = m_state.first;
}

void Selection_t::Mirror(int count) {
  if (IsNonEmpty(m_state)) glo::Assert(count >= m_state.end, __FILE__, __LINE__);
  if (!BeginChange()) return;
  const State_t s = m_state;
  // The exclusive end maps to the new first without a -1, while anchor and caret are items and
  // need it: with count 10, {2, 5, 2, 4} becomes {5, 8, 7, 5}.
  m_state = {count - s.end, count - s.first, count - s.anchor - 1, count - s.caret - 1};
}

void Selection_t::CollapseToFirst() {
  if (!BeginChange()) return;
  m_state.end = m_state.first + 1;
  m_state.anchor = m_state.caret = m_state.first;
}

void Selection_t::MoveDown(int n) {
  glo::Assert(n >= 0, __FILE__, __LINE__);
  const int first = (IsNonEmpty(m_state) ? m_state.first : 0) + n;
  // The result is ignored because an empty selection moves too: with n = 3 it becomes {3, 4, 3,
  // 3}.
  BeginChange();
  m_state = {first, first + 1, first, first};
}

void Selection_t::PushEmptyEntry() {
  m_earlier.push_back(State_t{});
  m_forward.clear();
}

namespace {
void Step(Selection_t::State_t& state, std::vector<Selection_t::State_t>& from,
          std::vector<Selection_t::State_t>& to) {
  if (from.empty()) return;
  // Copied before pop_back destroys the element; the copy is still needed after the push.
  const Selection_t::State_t entry = from.back();
  from.pop_back();
  to.push_back(state);
  if (IsNonEmpty(entry)) state = entry;
}
}  // namespace

void Selection_t::StepBack() { Step(m_state, m_earlier, m_forward); }

void Selection_t::StepForward() { Step(m_state, m_forward, m_earlier); }

}  // namespace afx
