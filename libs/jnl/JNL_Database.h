#pragma once
// The journal binding of a database: the journal that records its changes
// and the journal whose transaction is being replayed.

#include "jnl/JNL_Journal.h"

namespace jnl {

class Database_t {
 public:
  Database_t() = default;
  // A copy is a new database: nothing records into it and nothing replays.
  Database_t(const Database_t&) noexcept {}
  Database_t& operator=(const Database_t&) = delete;
  virtual ~Database_t() = default;

  // Makes the journal (or none) the recording journal; nothing else changes.
  void SetJournal(Journal_t* journal) { m_journal = journal; }
  Journal_t* GetJournal() const { return m_journal; }
  // The journal whose transaction Replay is undoing, or null.
  Journal_t* GetReplayingJournal() const { return m_replaying; }

  // Undoes the last transaction of the journal while the recording journal
  // collects the inverse actions. The replaying journal is set for the
  // duration and restored afterwards, also on failure.
  //
  // When an Undo fails part way, the changes already replayed are taken
  // back (undone again through what they recorded, with nothing recording),
  // the journal gets back every action it had, the recording journal is
  // left as it was before the call, and the exception passes on. Should
  // taking back fail as well, neither journal describes the database any
  // more: both are emptied without discarding anything.
  //
  // Replaying the recording journal itself, or replaying while nothing
  // records, records into a private journal that is thrown away afterwards.
  void Replay(Journal_t& journal);

  // Undoes the journal's unfinished transaction (it ends in something other
  // than a completion marker) with nothing recording, then restores the
  // recording journal, also when the undo throws. A journal that is empty or
  // ends with a completion marker is left alone. For an operation that
  // failed half way.
  void RollBackOpenTransaction(Journal_t& journal);

 private:
  Journal_t* m_journal = nullptr;
  Journal_t* m_replaying = nullptr;
};

}  // namespace jnl
