#include "VD_DialogJournal.h"

#include <optional>

#include "glo/GLO_Exception.h"

namespace vd {

DialogJournal_t::DialogJournal_t(vdb::Database_t& database, vdb::Observer_t* observer)
    : m_database(database), m_observer(observer), m_journal(std::make_unique<jnl::UndoJournal_t>(database)) {
  if (m_observer != nullptr) m_database.GetBroadcaster().Attach(m_observer);
}

DialogJournal_t::~DialogJournal_t() {
  if (m_observer != nullptr) {
    try {
      m_database.GetBroadcaster().Detach(m_observer);
    } catch (...) {
      // the dialog goes in any case
    }
  }
  // The journal hands its changes to the journal that recorded before, as
  // one transaction, and makes it the recording one again.
  m_journal.reset();
}

void DialogJournal_t::CheckEndOrder() const {
  if (m_journal) glo::Assert(m_database.GetJournal() == m_journal.get(), "DatabaseDialog", __LINE__);
}

void DialogJournal_t::Cancel() {
  CheckEndOrder();
  if (!m_journal) return;
  if (!m_journal->IsEmpty()) {
    m_journal->MergeTransactions();
    m_database.SetJournal(nullptr);
    std::optional<vdb::Detach_t> deaf;
    if (m_observer != nullptr) deaf.emplace(m_database, m_observer);
    m_database.Replay(*m_journal);
  }
  // The previous journal records again now, not only when the dialog object
  // goes: a change in between would otherwise be recorded nowhere.
  m_journal.reset();
}

}  // namespace vd
