#pragma once
// The undo side of a record dialog: while the dialog exists a journal of
// its own records every change of the database. Cancel undoes all of them
// with nothing recording and the dialog's observer detached (it hears none
// of the undo), then gives the database back the journal that recorded
// before. Otherwise, when the dialog goes, its changes reach that journal
// as one transaction (one Undo step).
//
// Dialogs nest (a dialog opened from a dialog); they must end in the
// reverse order of their construction, which is checked.

#include <memory>

#include "jnl/JNL_UndoJournal.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/database/VDB_Observer.h"

namespace vd {

class DialogJournal_t {
 public:
  // Starts recording; the observer (the dialog) is attached to the
  // database's broadcaster until the object goes.
  DialogJournal_t(vdb::Database_t& database, vdb::Observer_t* observer);
  ~DialogJournal_t();
  DialogJournal_t(const DialogJournal_t&) = delete;
  DialogJournal_t& operator=(const DialogJournal_t&) = delete;

  // Undoes every change recorded since construction and restores the
  // previous recording journal at once. glo::Assert_t when a dialog
  // constructed later still records.
  void Cancel();
  // Checks the order of ending (glo::Assert_t as for Cancel); the hand-over
  // happens when the object goes.
  void CheckEndOrder() const;
  // Undoes an unfinished transaction of the dialog (nothing after Cancel).
  void RollBackOpenTransaction() {
    if (m_journal) m_journal->RollBackOpenTransaction();
  }

  vdb::Database_t& GetDatabase() const { return m_database; }
  // Null after Cancel.
  const jnl::UndoJournal_t* GetJournal() const { return m_journal.get(); }

 private:
  vdb::Database_t& m_database;
  vdb::Observer_t* m_observer;
  std::unique_ptr<jnl::UndoJournal_t> m_journal;
};

}  // namespace vd
