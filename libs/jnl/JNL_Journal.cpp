#include "jnl/JNL_Journal.h"

#include <exception>
#include <utility>

#include "glo/GLO_Exception.h"

namespace jnl {

Journal_t::Journal_t(JournalOwner_t* owner) : m_owner(owner) {}

Journal_t::~Journal_t() {
  while (!m_actions.empty()) {
    try {
      DropLast();
    } catch (...) {
      // DropLast has removed the action before anything could fail; the
      // rest are dropped regardless.
    }
  }
}

void Journal_t::Append(std::unique_ptr<Action_t> action) {
  glo::Assert(action != nullptr, __FILE__, __LINE__);
  m_actions.push_back(std::move(action));
  NotifyOwner();
}

void Journal_t::NotifyOwner() {
  if (m_owner) m_owner->OnJournalChanged(*this);
}

void Journal_t::DropLast() {
  glo::Assert(!m_actions.empty(), __FILE__, __LINE__);
  std::unique_ptr<Action_t> action = std::move(m_actions.back());
  m_actions.pop_back();
  try {
    if (action) action->Discard();
  } catch (...) {
    NotifyOwner();
    throw;
  }
  action.reset();
  NotifyOwner();
}

void Journal_t::DropAll() {
  std::exception_ptr failure;
  while (!m_actions.empty()) {
    try {
      DropLast();
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
  }
  if (failure) std::rethrow_exception(failure);
}

bool Journal_t::HasOpenTransaction() const { return !m_actions.empty() && !m_actions.back()->IsTransactionComplete(); }

void Journal_t::ReplayTransaction() {
  if (m_actions.empty()) return;
  // Taken-out actions wait here until the whole transaction has been
  // replayed, so a failure can put the journal back as it was.
  std::vector<std::unique_ptr<Action_t>> replayed;
  try {
    for (;;) {
      if (m_actions.empty()) throw glo::Assert_t("JNL_Journal", 30);
      replayed.push_back(std::move(m_actions.back()));
      m_actions.pop_back();
      Action_t* action = replayed.back().get();
      if (!action) throw glo::Assert_t("GLO_AutoPtr", 151);
      action->Undo();
      if (action->IsStartTransaction() || m_actions.empty()) break;
    }
  } catch (...) {
    // The vector still has the capacity of the removed actions, so putting
    // them back allocates nothing and cannot fail.
    for (auto it = replayed.rbegin(); it != replayed.rend(); ++it) m_actions.push_back(std::move(*it));
    throw;
  }
}

void Journal_t::ReplayDownTo(std::size_t size) {
  while (m_actions.size() > size) {
    std::unique_ptr<Action_t> action = std::move(m_actions.back());
    m_actions.pop_back();
    if (action) action->Undo();
  }
}

void Journal_t::MergeTransactions() {
  if (m_actions.empty()) return;
  if (!m_actions.front() || !m_actions.front()->IsStartTransaction()) throw glo::Assert_t("JNL_Journal", 59);
  std::size_t kept = 1;
  for (std::size_t i = 1; i < m_actions.size(); ++i) {
    if (m_actions[i] && m_actions[i]->IsStartTransaction()) continue;  // deleted below, without Discard
    std::swap(m_actions[kept++], m_actions[i]);
  }
  m_actions.resize(kept);
}

void Journal_t::AppendClones(const Journal_t& other) {
  // Counted up front: appending a journal to itself copies what it held.
  const std::size_t count = other.m_actions.size();
  for (std::size_t i = 0; i < count; ++i) Append(other.m_actions[i]->Clone());
}

const Action_t& Journal_t::GetAt(std::size_t index) const {
  glo::Assert(index < m_actions.size(), __FILE__, __LINE__);
  return *m_actions[index];
}

const Action_t& Journal_t::GetLast() const {
  glo::Assert(!m_actions.empty(), __FILE__, __LINE__);
  return *m_actions.back();
}

void Journal_t::DeleteWithoutDiscard() { m_actions.clear(); }

}  // namespace jnl
