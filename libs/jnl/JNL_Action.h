#pragma once
// One recorded change of a journaled database, able to apply its inverse.

#include <memory>

namespace jnl {

class Action_t {
 public:
  virtual ~Action_t() = default;

  // Applies the inverse of the recorded change through the database's
  // ordinary operations, so that whatever journal records at that moment
  // receives the action that redoes it.
  virtual void Undo() = 0;
  virtual bool IsTransactionComplete() const { return false; }
  virtual bool IsStartTransaction() const { return false; }
  // The journal drops the action without undoing it: it will never be undone.
  virtual void Discard() {}
  virtual std::unique_ptr<Action_t> Clone() const = 0;

 protected:
  Action_t() = default;
  Action_t(const Action_t&) = default;
  Action_t& operator=(const Action_t&) = default;
};

}  // namespace jnl
