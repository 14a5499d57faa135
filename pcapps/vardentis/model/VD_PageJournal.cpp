/*
 * Gives a page its own undo and redo by replaying one journal while the other records the inverse
 * changes. End closes this for good; after it the other calls that replay do nothing.
 */
#include "VD_PageJournal.h"

namespace vd {

PageJournal_t::PageJournal_t(vdb::Database_t& database)
    : m_database(database), m_undo(std::make_unique<jnl::UndoJournal_t>(database)) {}

PageJournal_t::~PageJournal_t() = default;

void PageJournal_t::Replay(jnl::Journal_t& from, jnl::Journal_t& recording) {
  if (from.IsEmpty()) return;
  m_database.SetJournal(&recording);
  // The guard makes the undo journal record again even when the replay throws.
  struct Restore_t {
    vdb::Database_t& database;
    jnl::Journal_t* undo;
    ~Restore_t() { database.SetJournal(undo); }
  } restore{m_database, m_undo.get()};
  m_database.Replay(from);
}

void PageJournal_t::Undo() {
  if (m_undo) Replay(*m_undo, m_redo);
}

void PageJournal_t::Redo() {
  if (m_undo) Replay(m_redo, *m_undo);
}

void PageJournal_t::RollBackOpenTransaction() {
  if (m_undo) m_undo->RollBackOpenTransaction();
}

void PageJournal_t::End(bool keep) {
  if (!m_undo) return;
  m_redo.DropAll();
  if (!keep && !m_undo->IsEmpty()) {
    // Merged first, so that one replay takes back the whole page; recording is off meanwhile, so
    // the replay leaves no new entries.
    m_undo->MergeTransactions();
    m_database.SetJournal(nullptr);
    m_database.Replay(*m_undo);
  }
  // The dialog's journal records again, and takes what is left.
  m_undo.reset();
}

}  // namespace vd
