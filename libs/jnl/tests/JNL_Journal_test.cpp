/*
 * Runs journals, replay and the nested undo journal against a small in-memory set of numbers that
 * can be told to fail. Each change to the set appends an action to the recording journal, and
 * undoing that action calls the opposite change, so a replay fills whatever journal is recording
 * at the time. The tests turn journals into short text and compare it, together with the numbers,
 * the discard count and the owner calls, after undo, redo, merging, failures and the end of a
 * dialog scope. The actions keep a plain pointer to the database, so each test declares the
 * database before its journals.
 */
#include "jnl/JNL_Journal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "glo/GLO_Exception.h"
#include "jnl/JNL_Database.h"
#include "jnl/JNL_UndoJournal.h"

namespace {

// A journaled set of numbers that records like the document database: a
// start marker at the first change of a transaction, one inverse action per
// change, a completion marker at the end.
class NumberDb_t : public jnl::Database_t {
 public:
  // Kept in order of insertion. An undone Remove puts its number at the end, not where it was, so
  // comparing this vector also checks the order in which changes were replayed.
  std::vector<int> items;
  // Shared by the marker and change actions of this database, clones included. An action that is
  // deleted without Discard leaves no trace here, which is how the tests tell the two ways of
  // removal apart.
  int discards = 0;
  int transactionsEnded = 0;
  // Zero switches this off, and Add compares with it directly, so 0 itself cannot be used as a
  // number in the set.
  int failAdd = 0;           // Add of this number throws before changing anything
  int failRemove = 0;        // Remove of this number throws before changing anything
  // Counts down with each throw, so a value of 1 fails a single change and lets the later ones
  // that take it back succeed.
  int failAfterChanges = 0;  // this many Add/Remove calls throw after recording and changing

  void Add(int n);
  void Remove(int n);
  void EndTransaction();

 private:
  void Begin();
};

// A replay runs backwards and meets the start marker last, so undoing it is the moment to close
// the transaction that the other journal has been collecting.
class Start_t : public jnl::Action_t {
 public:
  explicit Start_t(NumberDb_t* db) : m_db(db) {}
  void Undo() override { m_db->EndTransaction(); }
  bool IsStartTransaction() const override { return true; }
  void Discard() override { ++m_db->discards; }
  std::unique_ptr<jnl::Action_t> Clone() const override { return std::make_unique<Start_t>(*this); }

 private:
  NumberDb_t* m_db;
};

// Undoing it does nothing: the recording journal gets its start marker from the first undone
// change, through Begin. Markers left inside a merged transaction are therefore harmless during a
// replay.
class Complete_t : public jnl::Action_t {
 public:
  explicit Complete_t(NumberDb_t* db) : m_db(db) {}
  void Undo() override {}
  bool IsTransactionComplete() const override { return true; }
  void Discard() override { ++m_db->discards; }
  std::unique_ptr<jnl::Action_t> Clone() const override { return std::make_unique<Complete_t>(*this); }

 private:
  NumberDb_t* m_db;
};

// Recorded by Add: its undo removes the number again.
class Added_t : public jnl::Action_t {
 public:
  Added_t(NumberDb_t* db, int n) : m_db(db), m_n(n) {}
  void Undo() override { m_db->Remove(m_n); }
  void Discard() override { ++m_db->discards; }
  std::unique_ptr<jnl::Action_t> Clone() const override { return std::make_unique<Added_t>(*this); }
  int Get() const { return m_n; }

 private:
  NumberDb_t* m_db;
  int m_n;
};

// The mirror image of Added_t. Undoing it calls Add, which records an Added_t in turn, so undo and
// redo can alternate without end.
class Removed_t : public jnl::Action_t {
 public:
  Removed_t(NumberDb_t* db, int n) : m_db(db), m_n(n) {}
  void Undo() override { m_db->Add(m_n); }
  void Discard() override { ++m_db->discards; }
  std::unique_ptr<jnl::Action_t> Clone() const override { return std::make_unique<Removed_t>(*this); }
  int Get() const { return m_n; }

 private:
  NumberDb_t* m_db;
  int m_n;
};

void NumberDb_t::Begin() {
  // An empty journal, or one ending in a completion marker, has no open transaction and gets a new
  // start marker; later changes of the same transaction find it open and add none.
  if (GetJournal() && !GetJournal()->HasOpenTransaction()) GetJournal()->Append(std::make_unique<Start_t>(this));
}

void NumberDb_t::EndTransaction() {
  ++transactionsEnded;
  jnl::Journal_t* j = GetJournal();
  // A journal that is empty or already closed gets no marker, so a command without changes leaves
  // no lone completion marker behind. The counter above rises even then.
  if (j && !j->IsEmpty() && !j->GetLast().IsTransactionComplete()) j->Append(std::make_unique<Complete_t>(this));
}

void NumberDb_t::Add(int n) {
  // Refusing before Begin keeps the journal free of a start marker without a change.
  if (n == failAdd) throw std::runtime_error("add refused");
  Begin();
  // Recorded before the set changes, so a failure thrown after the change still finds the action
  // that takes it back.
  if (GetJournal()) GetJournal()->Append(std::make_unique<Added_t>(this, n));
  items.push_back(n);
  // The first test guards the decrement, so the counter stops at zero instead of going negative.
  if (failAfterChanges > 0 && failAfterChanges--) throw std::runtime_error("observer failed");
}

void NumberDb_t::Remove(int n) {
  auto it = std::find(items.begin(), items.end(), n);
  if (it == items.end() || n == failRemove) throw std::runtime_error("remove refused");
  Begin();
  if (GetJournal()) GetJournal()->Append(std::make_unique<Removed_t>(this, n));
  items.erase(it);
  if (failAfterChanges > 0 && failAfterChanges--) throw std::runtime_error("observer failed");
}

// The journal as text: S start, C complete, +n added, -n removed.
std::string Show(const jnl::Journal_t& journal) {
  std::string text;
  for (std::size_t i = 0; i < journal.GetSize(); ++i) {
    const jnl::Action_t& a = journal.GetAt(i);
    if (!text.empty()) text += ",";
    if (a.IsStartTransaction())
      text += "S";
    else if (a.IsTransactionComplete())
      text += "C";
    else if (auto* added = dynamic_cast<const Added_t*>(&a))
      text += "+" + std::to_string(added->Get());
    else if (auto* removed = dynamic_cast<const Removed_t*>(&a))
      text += "-" + std::to_string(removed->Get());
  }
  return text;
}

class CountingOwner_t : public jnl::JournalOwner_t {
 public:
  int calls = 0;
  void OnJournalChanged(jnl::Journal_t&) override { ++calls; }
};

// One user command: the changes, then the end of the transaction.
template <class F>
void Command(NumberDb_t& db, F&& changes) {
  // When the changes throw, the transaction is not ended and stays open in the journal.
  changes();
  db.EndTransaction();
}

// The document's undo: the other journal records while this one replays.
void UndoInto(NumberDb_t& db, jnl::Journal_t& from, jnl::Journal_t& into) {
  // Replay restores the recording journal it found on entry, so into is still recording after this
  // function returns. A test that wants new commands in the first journal has to set it again.
  db.SetJournal(&into);
  db.Replay(from);
}

TEST(Journal, ReplayWhileASecondJournalRecordsLeavesTheInverseTransaction) {
  NumberDb_t db;
  jnl::Journal_t undo, redo;
  db.SetJournal(&undo);
  Command(db, [&] {
    db.Add(1);
    db.Add(2);
  });
  ASSERT_EQ(Show(undo), "S,+1,+2,C");

  // The replay goes from the end: C does nothing, +2 removes 2 and records S,-2, +1 records -1,
  // and S closes with C.
  UndoInto(db, undo, redo);
  EXPECT_TRUE(undo.IsEmpty());
  EXPECT_EQ(Show(redo), "S,-2,-1,C");
  EXPECT_TRUE(db.items.empty());
  EXPECT_EQ(db.GetReplayingJournal(), nullptr);

  UndoInto(db, redo, undo);
  EXPECT_EQ(Show(undo), "S,+1,+2,C");
  EXPECT_TRUE(redo.IsEmpty());
  EXPECT_EQ(db.items, (std::vector<int>{1, 2}));
  EXPECT_EQ(db.discards, 0);
}

TEST(Journal, ReplayUndoesOnlyTheLastTransaction) {
  NumberDb_t db;
  jnl::Journal_t undo, redo;
  db.SetJournal(&undo);
  Command(db, [&] { db.Add(1); });
  Command(db, [&] { db.Add(2); });
  UndoInto(db, undo, redo);
  // The replay stops at the first start marker it meets from the end, so the older transaction is
  // untouched.
  EXPECT_EQ(Show(undo), "S,+1,C");
  EXPECT_EQ(db.items, (std::vector<int>{1}));
}

TEST(Journal, ReplayOfAnEmptyJournalDoesNothing) {
  NumberDb_t db;
  jnl::Journal_t undo, redo;
  UndoInto(db, undo, redo);
  EXPECT_TRUE(redo.IsEmpty());
  // No start marker was undone, so EndTransaction was never called.
  EXPECT_EQ(db.transactionsEnded, 0);
  EXPECT_EQ(db.GetReplayingJournal(), nullptr);
  EXPECT_EQ(db.GetJournal(), &redo);
}

TEST(Journal, AJournalWithoutStartMarkerIsReplayedUntilEmpty) {
  NumberDb_t db;
  jnl::Journal_t partial, redo;
  // Filled directly, so the numbers are present without any recorded action; the two actions below
  // are appended by hand with no start marker.
  db.items = {1, 2};
  partial.Append(std::make_unique<Added_t>(&db, 1));
  partial.Append(std::make_unique<Added_t>(&db, 2));
  UndoInto(db, partial, redo);
  EXPECT_TRUE(partial.IsEmpty());
  EXPECT_TRUE(db.items.empty());
}

TEST(Journal, MergeKeepsOneStartMarker) {
  NumberDb_t db;
  jnl::Journal_t undo, redo;
  db.SetJournal(&undo);
  Command(db, [&] { db.Add(1); });
  Command(db, [&] { db.Add(2); });
  ASSERT_EQ(Show(undo), "S,+1,C,S,+2,C");
  undo.MergeTransactions();
  // Only the second S goes; both completion markers stay. The last action is still a C, so the
  // merged transaction counts as closed.
  EXPECT_EQ(Show(undo), "S,+1,C,+2,C");
  EXPECT_EQ(db.discards, 0);

  UndoInto(db, undo, redo);
  EXPECT_TRUE(undo.IsEmpty());
  EXPECT_TRUE(db.items.empty());
  // One replay now covers both commands. The inner C is undone without effect, so the redo side
  // holds a single plain transaction.
  EXPECT_EQ(Show(redo), "S,-2,-1,C");
}

TEST(Journal, MergeNeedsAStartMarkerFirst) {
  NumberDb_t db;
  jnl::Journal_t journal;
  journal.Append(std::make_unique<Added_t>(&db, 1));
  try {
    journal.MergeTransactions();
    FAIL();
  } catch (const glo::Assert_t& e) {
    // MergeTransactions passes this name and number as literals, so moving its code does not
    // change what is expected here.
    EXPECT_EQ(e.GetSourceFile(), "JNL_Journal");
    EXPECT_EQ(e.GetLine(), 59);
  }
  jnl::Journal_t empty;
  // An empty journal returns before the check for a start marker.
  EXPECT_NO_THROW(empty.MergeTransactions());
}

TEST(Journal, HasOpenTransaction) {
  NumberDb_t db;
  struct Case {
    std::vector<char> actions;
    // The answer depends on the last action alone: a single C counts as closed although nothing
    // started it.
    bool open;
  } cases[] = {{{}, false}, {{'S'}, true}, {{'S', '+'}, true}, {{'S', '+', 'C'}, false}, {{'C'}, false}};
  for (const Case& c : cases) {
    jnl::Journal_t journal;
    for (char a : c.actions) {
      if (a == 'S') journal.Append(std::make_unique<Start_t>(&db));
      if (a == 'C') journal.Append(std::make_unique<Complete_t>(&db));
      if (a == '+') journal.Append(std::make_unique<Added_t>(&db, 1));
    }
    EXPECT_EQ(journal.HasOpenTransaction(), c.open) << Show(journal);
  }
}

TEST(Journal, DiscardRunsOncePerDroppedActionAndNeverForUndoneOnes) {
  NumberDb_t db;
  {
    jnl::Journal_t undo, redo;
    db.SetJournal(&undo);
    Command(db, [&] { db.Add(1); });  // S,+1,C
    Command(db, [&] { db.Add(2); });  // S,+2,C
    Command(db, [&] { db.Add(3); });  // S,+3,C
    UndoInto(db, undo, redo);         // three undone, none discarded
    EXPECT_EQ(db.discards, 0);
    undo.MergeTransactions();  // one start marker deleted, not discarded
    EXPECT_EQ(db.discards, 0);
    EXPECT_EQ(Show(undo), "S,+1,C,+2,C");
    undo.DropLast();
    EXPECT_EQ(db.discards, 1);
    db.SetJournal(nullptr);
  }
  // Destruction dropped the four left in undo and the three of redo.
  EXPECT_EQ(db.discards, 1 + 4 + 3);
}

// Discard of every second action fails.
class FailingDiscard_t : public jnl::Action_t {
 public:
  FailingDiscard_t(int* discards, bool fail) : m_discards(discards), m_fail(fail) {}
  void Undo() override {}
  void Discard() override {
    // Counted before the throw, so failed discards are part of the total.
    ++*m_discards;
    if (m_fail) throw std::runtime_error("cannot discard");
  }
  std::unique_ptr<jnl::Action_t> Clone() const override { return std::make_unique<FailingDiscard_t>(*this); }

 private:
  int* m_discards;
  bool m_fail;
};

TEST(Journal, DestructorDropsEveryActionEvenWhenADiscardFails) {
  int discards = 0;
  CountingOwner_t owner;
  {
    jnl::Journal_t journal(&owner);
    for (int i = 0; i < 6; ++i) journal.Append(std::make_unique<FailingDiscard_t>(&discards, i % 2 == 1));
    // The six appends have already told the owner; from here on only the drops are counted.
    owner.calls = 0;
  }
  EXPECT_EQ(discards, 6);
  // DropLast tells the owner after a failed Discard too, so the three failing actions are heard of
  // like the others.
  EXPECT_EQ(owner.calls, 6);
}

TEST(Journal, DropAllDropsEverythingAndReportsTheFirstFailure) {
  int discards = 0;
  jnl::Journal_t journal;
  // Dropping starts at the end, so the failing action comes second; the two older ones are still
  // dropped before the exception leaves DropAll.
  for (int i = 0; i < 4; ++i) journal.Append(std::make_unique<FailingDiscard_t>(&discards, i == 2));
  EXPECT_THROW(journal.DropAll(), std::runtime_error);
  EXPECT_TRUE(journal.IsEmpty());
  EXPECT_EQ(discards, 4);
}

TEST(Journal, OwnerHearsOfAppendsDropsAndClonesButNotOfReplayOrMerge) {
  NumberDb_t db;
  CountingOwner_t undoOwner, redoOwner;
  jnl::Journal_t undo(&undoOwner), redo(&redoOwner);
  db.SetJournal(&undo);
  Command(db, [&] { db.Add(1); });
  Command(db, [&] { db.Add(2); });
  // Two transactions of three actions each: S, the change and C.
  EXPECT_EQ(undoOwner.calls, 6);

  undo.MergeTransactions();
  EXPECT_EQ(undoOwner.calls, 6);

  UndoInto(db, undo, redo);
  EXPECT_EQ(undoOwner.calls, 6);
  // Redo received S,-2,-1,C, while the actions taken out of undo were not reported to its owner.
  EXPECT_EQ(redoOwner.calls, 4);  // each action redo received

  undo.AppendClones(redo);
  EXPECT_EQ(undoOwner.calls, 6 + 4);
  undo.DropLast();
  EXPECT_EQ(undoOwner.calls, 6 + 4 + 1);
  EXPECT_EQ(redoOwner.calls, 4);
  db.SetJournal(nullptr);
}

TEST(Journal, AppendClonesOfItselfCopiesWhatItHeld) {
  NumberDb_t db;
  jnl::Journal_t journal;
  journal.Append(std::make_unique<Added_t>(&db, 1));
  journal.Append(std::make_unique<Added_t>(&db, 2));
  // The count is taken before the first append; otherwise the loop would chase its own growing
  // end.
  journal.AppendClones(journal);
  EXPECT_EQ(Show(journal), "+1,+2,+1,+2");
}

TEST(Journal, ReplayOfTheRecordingJournalItselfRecordsNothingAndEnds) {
  NumberDb_t db;
  jnl::Journal_t undo;
  db.SetJournal(&undo);
  Command(db, [&] {
    db.Add(1);
    db.Add(2);
  });
  // Replay records into a private journal here. If undo recorded its own replay, undoing +2 would
  // append -2, undoing that would append +2 again, and the loop would never reach the start
  // marker.
  db.Replay(undo);
  EXPECT_TRUE(undo.IsEmpty());
  EXPECT_TRUE(db.items.empty());
  EXPECT_EQ(db.GetJournal(), &undo);
}

TEST(Journal, UndoThatThrowsPartWayRestoresDatabaseAndBothJournals) {
  NumberDb_t db;
  jnl::Journal_t undo, redo;
  db.SetJournal(&undo);
  Command(db, [&] {
    db.Add(1);
    db.Add(2);
    db.Add(3);
  });
  Command(db, [&] { db.Add(4); });
  // An earlier undo left one transaction in redo.
  UndoInto(db, undo, redo);
  ASSERT_EQ(Show(redo), "S,-4,C");
  db.SetJournal(&undo);

  db.failRemove = 1;  // undoing +1 fails after +3 and +2 were undone
  const int endedBefore = db.transactionsEnded;
  // Redo holds S,-4,C,S,-3,-2 when the removal of 1 is refused. Taking back undoes from the end
  // down to the three actions held before: 2 is added, then 3, then S ends the transaction, which
  // gives 1,2,3 in the old order.
  EXPECT_THROW(UndoInto(db, undo, redo), std::runtime_error);

  EXPECT_EQ(db.items, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(Show(undo), "S,+1,+2,+3,C");
  EXPECT_EQ(Show(redo), "S,-4,C");
  EXPECT_EQ(db.GetReplayingJournal(), nullptr);
  EXPECT_EQ(db.GetJournal(), &redo);
  // The replay's transaction was closed by taking it back.
  EXPECT_EQ(db.transactionsEnded, endedBefore + 1);
  EXPECT_EQ(db.discards, 0);

  // Everything still works afterwards.
  db.failRemove = 0;
  UndoInto(db, undo, redo);
  EXPECT_TRUE(db.items.empty());
  EXPECT_EQ(Show(redo), "S,-4,C,S,-3,-2,-1,C");
}

TEST(Journal, UndoThatFailsAfterChangingIsTakenBackToo) {
  NumberDb_t db;
  jnl::Journal_t undo, redo;
  db.SetJournal(&undo);
  Command(db, [&] {
    db.Add(1);
    db.Add(2);
  });
  db.failAfterChanges = 1;  // the first undone change throws after it is done
  // Undoing +2 has recorded S,-2 and removed the number before the throw. Taking back adds 2
  // again, and +2 returns to the undo journal, so both agree.
  EXPECT_THROW(UndoInto(db, undo, redo), std::runtime_error);
  EXPECT_EQ(db.items, (std::vector<int>{1, 2}));
  EXPECT_EQ(Show(undo), "S,+1,+2,C");
  EXPECT_TRUE(redo.IsEmpty());
}

TEST(Journal, FailedReplayWithNothingRecordingIsTakenBack) {
  NumberDb_t db;
  jnl::Journal_t undo;
  db.SetJournal(&undo);
  Command(db, [&] {
    db.Add(1);
    db.Add(2);
  });
  db.SetJournal(nullptr);
  db.failRemove = 1;
  // The private journal holds the -2 that brings the number back, although the caller has no
  // journal recording.
  EXPECT_THROW(db.Replay(undo), std::runtime_error);
  EXPECT_EQ(db.items, (std::vector<int>{1, 2}));
  EXPECT_EQ(Show(undo), "S,+1,+2,C");
  EXPECT_EQ(db.GetJournal(), nullptr);
}

TEST(Journal, WhenTakingBackFailsTooBothJournalsAreEmptiedWithoutDiscard) {
  NumberDb_t db;
  jnl::Journal_t undo, redo;
  db.SetJournal(&undo);
  Command(db, [&] {
    db.Add(1);
    db.Add(2);
  });
  db.failRemove = 1;  // undo of +1 fails ...
  // Set only after the command above, which has to add 2 itself.
  db.failAdd = 2;     // ... and re-adding 2 while taking back fails as well
  EXPECT_THROW(UndoInto(db, undo, redo), std::runtime_error);
  // The set is left with 2 missing, so neither list of actions fits it any longer. They are
  // deleted without Discard, and the recording journal is restored all the same.
  EXPECT_TRUE(undo.IsEmpty());
  EXPECT_TRUE(redo.IsEmpty());
  EXPECT_EQ(db.discards, 0);
  EXPECT_EQ(db.GetReplayingJournal(), nullptr);
  EXPECT_EQ(db.GetJournal(), &redo);
}

TEST(UndoJournal, RollBackOpenTransactionUndoesWithoutRecording) {
  NumberDb_t db;
  jnl::Journal_t document;
  db.SetJournal(&document);
  {
    jnl::UndoJournal_t dialog(db);
    EXPECT_EQ(db.GetJournal(), &dialog);
    db.Add(1);
    ASSERT_EQ(Show(dialog), "S,+1");
    // The change has no completion marker yet, as after an operation that broke off half way.
    // Undoing the start marker is what raises transactionsEnded to 1.
    dialog.RollBackOpenTransaction();
    EXPECT_TRUE(dialog.IsEmpty());
    EXPECT_TRUE(db.items.empty());
    EXPECT_EQ(db.GetJournal(), &dialog);
    EXPECT_EQ(db.transactionsEnded, 1);

    Command(db, [&] { db.Add(2); });
    EXPECT_EQ(Show(dialog), "S,+2,C");
    dialog.RollBackOpenTransaction();  // closed: left alone
    EXPECT_EQ(Show(dialog), "S,+2,C");
  }
  EXPECT_EQ(db.GetJournal(), &document);
  EXPECT_EQ(Show(document), "S,+2,C");
  db.SetJournal(nullptr);
}

TEST(UndoJournal, HandsItsChangesOnAsOneTransactionWithoutDiscardingThem) {
  NumberDb_t db;
  CountingOwner_t owner;
  jnl::Journal_t document(&owner);
  db.SetJournal(&document);
  Command(db, [&] { db.Add(1); });
  owner.calls = 0;
  {
    jnl::UndoJournal_t dialog(db);
    Command(db, [&] { db.Add(2); });
    Command(db, [&] { db.Remove(1); });
    EXPECT_TRUE(document.IsEmpty() == false);
    // The outer journal sees nothing of the dialog's commands while the dialog is open.
    EXPECT_EQ(Show(document), "S,+1,C");
  }
  EXPECT_EQ(db.GetJournal(), &document);
  EXPECT_EQ(Show(document), "S,+1,C,S,+2,C,-1,C");
  // The dialog held S,+2,C,S,-1,C; merging removed the second S, and each of the five clones
  // appended tells the owner once.
  EXPECT_EQ(owner.calls, 5);
  EXPECT_EQ(db.discards, 0);

  // One undo takes the whole dialog back.
  jnl::Journal_t redo;
  UndoInto(db, document, redo);
  // Undoing -1 adds 1 behind 2, then undoing +2 removes 2, which leaves the state before the
  // dialog.
  EXPECT_EQ(db.items, (std::vector<int>{1}));
  EXPECT_EQ(Show(document), "S,+1,C");
  db.SetJournal(nullptr);
}

TEST(UndoJournal, WithoutPreviousJournalChangesAreDroppedAndNothingRecordsAfterwards) {
  NumberDb_t db;
  {
    jnl::UndoJournal_t dialog(db);
    Command(db, [&] { db.Add(1); });
  }
  EXPECT_EQ(db.GetJournal(), nullptr);
  // With no journal to hand on to, the base class destructor drops S, +1 and C, each with its
  // Discard.
  EXPECT_EQ(db.discards, 3);
  // The dialog has detached itself, so this change is not recorded into a journal that no longer
  // exists.
  db.Add(2);
  EXPECT_EQ(db.items, (std::vector<int>{1, 2}));
}

TEST(UndoJournal, WithoutChangesNothingIsHandedOn) {
  NumberDb_t db;
  CountingOwner_t owner;
  jnl::Journal_t document(&owner);
  db.SetJournal(&document);
  { jnl::UndoJournal_t dialog(db); }
  EXPECT_EQ(db.GetJournal(), &document);
  EXPECT_TRUE(document.IsEmpty());
  // An empty dialog is neither merged nor cloned, so the outer journal gets no empty transaction.
  EXPECT_EQ(owner.calls, 0);
  db.SetJournal(nullptr);
}

TEST(UndoJournal, CancelMergesThenReplaysEverything) {
  NumberDb_t db;
  jnl::Journal_t document;
  db.SetJournal(&document);
  {
    jnl::UndoJournal_t dialog(db);
    Command(db, [&] { db.Add(1); });
    Command(db, [&] { db.Add(2); });
    // Cancel: one transaction, recording off, replay.
    dialog.MergeTransactions();
    db.SetJournal(nullptr);
    db.Replay(dialog);
    // The destructor puts the document back as the recording journal; as the dialog is empty by
    // then, nothing is appended to it.
    db.SetJournal(&dialog);
    EXPECT_TRUE(dialog.IsEmpty());
  }
  EXPECT_TRUE(db.items.empty());
  EXPECT_TRUE(document.IsEmpty());
  db.SetJournal(nullptr);
}

}  // namespace
