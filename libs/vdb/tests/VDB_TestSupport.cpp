/*
 * Renders a journal as one line of text so that a test can compare a whole sequence of actions
 * with a single string. Show walks the journal from index 0 upwards and has Describe turn each
 * action into a short text, with keys and comments cut down to narrow characters by the log
 * observer's helper.
 */
#include "VDB_TestSupport.h"

#include "vdb/database/VDB_Actions.h"

namespace vdbtest {

namespace {

// Each wide character is cut to one char, so names outside plain ASCII do not come out readable.
std::string N(const vdb::Key_t& key) { return LogObserver_t::Narrow(key.GetName().GetText()); }

// Finds the concrete type by trying one cast after another, after the two transaction markers. An
// action type without a line here comes out as "?", so a new type needs its own.
std::string Describe(const jnl::Action_t& a) {
  using namespace vdb;
  if (a.IsStartTransaction()) return "S";
  if (a.IsTransactionComplete()) return "C";
  if (auto* x = dynamic_cast<const WptInsert_t*>(&a)) return "WptInsert " + N(x->GetKey());
  if (auto* x = dynamic_cast<const WptErase_t*>(&a))
    return "WptErase " + N(x->GetKey()) + "(" + LogObserver_t::Narrow(x->GetWaypoint().comment) + ")";
  if (auto* x = dynamic_cast<const WptUpdate_t*>(&a))
    return "WptUpdate " + N(x->GetKey()) + "(" + LogObserver_t::Narrow(x->GetWaypoint().comment) + ")";
  if (auto* x = dynamic_cast<const WptChangeKey_t*>(&a))
    return "WptChangeKey " + N(x->GetOldKey()) + ">" + N(x->GetNewKey());
  if (auto* x = dynamic_cast<const RteInsert_t*>(&a)) return "RteInsert " + N(x->GetKey());
  if (auto* x = dynamic_cast<const RteErase_t*>(&a)) return "RteErase " + N(x->GetKey());
  if (auto* x = dynamic_cast<const RteUpdate_t*>(&a)) return "RteUpdate " + N(x->GetKey());
  if (auto* x = dynamic_cast<const RteChangeKey_t*>(&a))
    return "RteChangeKey " + N(x->GetOldKey()) + ">" + N(x->GetNewKey());
  if (auto* x = dynamic_cast<const TrkInsert_t*>(&a)) return "TrkInsert " + N(x->GetKey());
  if (auto* x = dynamic_cast<const TrkErase_t*>(&a)) return "TrkErase " + N(x->GetKey());
  if (auto* x = dynamic_cast<const TrkUpdate_t*>(&a)) return "TrkUpdate " + N(x->GetKey());
  if (auto* x = dynamic_cast<const TrkChangeKey_t*>(&a))
    return "TrkChangeKey " + N(x->GetOldKey()) + ">" + N(x->GetNewKey());
  if (auto* x = dynamic_cast<const MapInsert_t*>(&a)) return "MapInsert " + N(x->GetMap());
  if (auto* x = dynamic_cast<const MapErase_t*>(&a)) return "MapErase " + N(x->GetMap());
  if (auto* x = dynamic_cast<const KovlInsert_t*>(&a)) return "KovlInsert " + N(x->GetKey());
  if (auto* x = dynamic_cast<const KovlErase_t*>(&a)) return "KovlErase " + N(x->GetKey());
  if (dynamic_cast<const Rt0Insert_t*>(&a)) return "Rt0Insert";
  if (auto* x = dynamic_cast<const Rt0Erase_t*>(&a)) return "Rt0Erase " + N(x->GetEntry().route);
  if (auto* x = dynamic_cast<const VolUpdate_t*>(&a))
    return "VolUpdate(" + LogObserver_t::Narrow(x->GetLabel().text) + ")";
  return "?";
}

}  // namespace

std::string Show(const jnl::Journal_t& journal) {
  std::string text;
  for (std::size_t i = 0; i < journal.GetSize(); ++i) {
    // Every description has at least one character, so the text is empty only before the first
    // action: a start and a completion give "S, C" with no comma in front.
    if (!text.empty()) text += ", ";
    text += Describe(journal.GetAt(i));
  }
  return text;
}

}  // namespace vdbtest
