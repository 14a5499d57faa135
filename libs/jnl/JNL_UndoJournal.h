#pragma once
// A journal that records one scope of changes of a database (a record
// dialog): it becomes the database's recording journal at construction and
// hands its changes, merged into one transaction, to the journal that was
// recording before when it ends.

#include "jnl/JNL_Database.h"
#include "jnl/JNL_Journal.h"

namespace jnl {

class UndoJournal_t : public Journal_t {
 public:
  UndoJournal_t(Database_t& database, JournalOwner_t* owner = nullptr);
  // Re-attaches the previous journal; when there is one and this journal
  // holds actions, merges them into one transaction and appends clones of
  // them to it. The actions handed on are then deleted without Discard (the
  // clones carry on what they stand for); without a previous journal they
  // are dropped with Discard. Never throws.
  ~UndoJournal_t() override;

  // Undoes an unfinished transaction (the last action is no completion
  // marker) with nothing recording, then restores the recording journal,
  // also when the undo throws. A journal that ends with a completion marker,
  // or is empty, is left alone.
  void RollBackOpenTransaction();

  Database_t& GetDatabase() const { return *m_database; }
  Journal_t* GetPrevious() const { return m_previous; }

 private:
  Database_t* m_database;
  Journal_t* m_previous;
};

}  // namespace jnl
