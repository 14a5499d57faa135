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

void UndoJournal_t::RollBackOpenTransaction() { m_database->RollBackOpenTransaction(*this); }

}  // namespace jnl
