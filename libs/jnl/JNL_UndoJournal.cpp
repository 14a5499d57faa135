#include "jnl/JNL_UndoJournal.h"

namespace jnl {

UndoJournal_t::UndoJournal_t(Database_t& database, JournalOwner_t* owner)
    : Journal_t(owner), m_database(&database), m_previous(database.GetJournal()) {
  database.SetJournal(this);
}

UndoJournal_t::~UndoJournal_t() {
  bool handedOn = false;
  try {
    m_database->SetJournal(m_previous);
    if (m_previous && !IsEmpty()) {
      MergeTransactions();
      handedOn = true;
      m_previous->AppendClones(*this);
    }
  } catch (...) {
    // A destructor must not fail; what could not be handed on is dropped.
  }
  // Once clones exist (even some), discarding the originals could destroy
  // what those clones still need to undo, such as an erased overlay's files.
  if (handedOn) DeleteWithoutDiscard();
}

void UndoJournal_t::RollBackOpenTransaction() {
  if (!HasOpenTransaction()) return;
  Journal_t* const recording = m_database->GetJournal();
  m_database->SetJournal(nullptr);
  try {
    m_database->Replay(*this);
  } catch (...) {
    m_database->SetJournal(recording);
    throw;
  }
  m_database->SetJournal(recording);
}

}  // namespace jnl
