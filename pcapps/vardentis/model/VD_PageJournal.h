#pragma once
// The undo and redo of a page inside a record dialog (the route dialog's
// via points): while the page exists its own journal records every change,
// nested in the dialog's journal; Undo and Redo replay its last step. It
// must end before the dialog does, so that journals end in reverse order:
// with OK its changes go to the dialog's journal as one transaction, with
// Cancel they are undone and dropped. Either way the dialog's journal
// records again afterwards.

#include <memory>

#include "jnl/JNL_Journal.h"
#include "jnl/JNL_UndoJournal.h"
#include "vdb/database/VDB_Database.h"

namespace vd {

class PageJournal_t {
 public:
  explicit PageJournal_t(vdb::Database_t& database);
  ~PageJournal_t();
  PageJournal_t(const PageJournal_t&) = delete;
  PageJournal_t& operator=(const PageJournal_t&) = delete;

  bool CanUndo() const { return m_undo && !m_undo->IsEmpty(); }
  bool CanRedo() const { return m_undo && !m_redo.IsEmpty(); }
  // The last step taken back (its inverse goes to the redo journal), or
  // redone; nothing when there is none.
  void Undo();
  void Redo();
  // A new edit makes the redone history invalid.
  void DropRedo() { m_redo.DropAll(); }
  // Undoes the changes of an unfinished step (a cancelled calculation).
  void RollBackOpenTransaction();

  // Hands the changes on (keep) or undoes them (cancel); afterwards nothing
  // is recorded here any more.
  void End(bool keep);
  bool IsEnded() const { return m_undo == nullptr; }

 private:
  void Replay(jnl::Journal_t& from, jnl::Journal_t& recording);

  vdb::Database_t& m_database;
  std::unique_ptr<jnl::UndoJournal_t> m_undo;
  jnl::Journal_t m_redo;
};

}  // namespace vd
