#pragma once

namespace jnl {

class Journal_t;

// Told after every action a journal gains or drops (not during a replay).
class JournalOwner_t {
 public:
  virtual ~JournalOwner_t() = default;
  virtual void OnJournalChanged(Journal_t& journal) = 0;
};

}  // namespace jnl
