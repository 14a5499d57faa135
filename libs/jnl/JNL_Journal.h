#pragma once
// An ordered list of recorded actions, oldest first, grouped into
// transactions (a start marker, the changes, a completion marker). Only the
// last transaction may still be open.

#include <cstddef>
#include <memory>
#include <vector>

#include "jnl/JNL_Action.h"
#include "jnl/JNL_JournalOwner.h"

namespace jnl {

class Database_t;

class Journal_t {
 public:
  explicit Journal_t(JournalOwner_t* owner = nullptr);
  Journal_t(const Journal_t&) = delete;
  Journal_t& operator=(const Journal_t&) = delete;
  // Drops every action from the last to the first, each with its Discard,
  // telling the owner after each. A failing Discard or owner does not stop
  // the others from being dropped, and nothing leaves the destructor.
  virtual ~Journal_t();

  // Takes the action over and appends it; then tells the owner.
  void Append(std::unique_ptr<Action_t> action);
  void NotifyOwner();
  // Removes the last action, discards and deletes it, then tells the owner
  // (also when Discard throws; the exception then passes on). The journal
  // must not be empty.
  void DropLast();
  // DropLast until the journal is empty. Every action is dropped even when
  // some Discard fails; the first failure is passed on at the end.
  void DropAll();

  // True when the journal holds actions and the last is no completion marker.
  bool HasOpenTransaction() const;

  // Undoes the last transaction: removes and undoes actions from the end
  // down to and including the last start marker (or until the journal is
  // empty). Replayed actions are deleted without Discard.
  //
  // When an Undo throws, every action taken out by this call is put back in
  // its place and the exception passes on. The changes already replayed are
  // then still in the database: Database_t::Replay, the one caller, takes
  // them back through the journal that recorded them.
  void ReplayTransaction();

  // Turns all transactions into one: every start marker but the first is
  // deleted (without Discard). The first action must be a start marker.
  void MergeTransactions();

  // Appends a clone of each action of other, oldest first, telling the owner
  // after each; other does not change.
  void AppendClones(const Journal_t& other);

  bool IsEmpty() const { return m_actions.empty(); }
  std::size_t GetSize() const { return m_actions.size(); }
  // The action at a position (0 is the oldest); the position must be valid.
  const Action_t& GetAt(std::size_t index) const;
  // The journal must not be empty.
  const Action_t& GetLast() const;

  JournalOwner_t* GetOwner() const { return m_owner; }
  // An owner that goes away before its journals detaches itself here.
  void SetOwner(JournalOwner_t* owner) { m_owner = owner; }

 protected:
  // Deletes every action without Discard and without telling the owner:
  // for journals whose actions were handed on or no longer describe the
  // database.
  void DeleteWithoutDiscard();

 private:
  friend class Database_t;

  // Undoes and deletes actions from the end until size actions are left;
  // nothing is put back when an Undo throws.
  void ReplayDownTo(std::size_t size);

  std::vector<std::unique_ptr<Action_t>> m_actions;
  JournalOwner_t* m_owner;
};

}  // namespace jnl
