#include "jnl/JNL_Database.h"

#include <cstddef>

#include "jnl/impl/JNL_Saver.h"

namespace jnl {

void Database_t::Replay(Journal_t& journal) {
  impl::Saver_t<Journal_t*> restoreReplaying(m_replaying);
  impl::Saver_t<Journal_t*> restoreRecording(m_journal);
  m_replaying = &journal;

  // What the replay records is what takes it back after a failure; with no
  // journal of the caller's to hold it, a private one does.
  Journal_t scratch;
  const bool useScratch = m_journal == nullptr || m_journal == &journal;
  Journal_t& recording = useScratch ? scratch : *m_journal;
  m_journal = &recording;
  const std::size_t mark = recording.GetSize();

  try {
    journal.ReplayTransaction();
  } catch (...) {
    try {
      m_journal = nullptr;
      m_replaying = &recording;
      recording.ReplayDownTo(mark);
    } catch (...) {
      journal.DeleteWithoutDiscard();
      recording.DeleteWithoutDiscard();
    }
    try {
      journal.NotifyOwner();
      if (!useScratch) recording.NotifyOwner();
    } catch (...) {
      // The replay's own failure is the one the caller must see.
    }
    throw;
  }
  // Without a journal of the caller's nothing is recorded: the private
  // actions are forgotten, never discarded.
  scratch.DeleteWithoutDiscard();
}

void Database_t::RollBackOpenTransaction(Journal_t& journal) {
  if (!journal.HasOpenTransaction()) return;
  impl::Saver_t<Journal_t*> restoreRecording(m_journal);
  m_journal = nullptr;
  Replay(journal);
}

}  // namespace jnl
