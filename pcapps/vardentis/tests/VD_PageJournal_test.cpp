// A page's undo and redo inside a record dialog's journal, and its end in
// reverse order: kept changes reach the dialog's journal as one step,
// cancelled ones are undone, and the dialog's journal records afterwards.

#include "VD_PageJournal.h"

#include <gtest/gtest.h>

#include "VD_TestKeys.h"
#include "jnl/JNL_UndoJournal.h"
#include "vdb/database/VDB_Database.h"

namespace {

using vdapptest::Wpt;

class PageJournal : public testing::Test {
 protected:
  void Add(const wchar_t* name) {
    database.InsertWaypoint(Wpt(name), vdb::Waypoint_t(geo::Position_t(1, 1)));
    database.EndTransaction();
  }
  vdb::Database_t database{vdb::Name_t(L""), 32};
  jnl::UndoJournal_t document{database};
};

TEST_F(PageJournal, UndoAndRedoReplayThePagesStepsAndAKeptEndIsOneStepOfTheDialog) {
  jnl::UndoJournal_t dialog(database);
  {
    vd::PageJournal_t page(database);
    EXPECT_FALSE(page.CanUndo());
    Add(L"A");
    Add(L"B");
    ASSERT_TRUE(page.CanUndo());
    page.Undo();
    EXPECT_FALSE(database.HasWaypoint(Wpt(L"B")));
    EXPECT_TRUE(page.CanRedo());
    page.Redo();
    EXPECT_TRUE(database.HasWaypoint(Wpt(L"B")));
    EXPECT_FALSE(page.CanRedo());
    page.Undo();
    page.DropRedo();
    EXPECT_FALSE(page.CanRedo());
    EXPECT_TRUE(dialog.IsEmpty());
    page.End(true);
    EXPECT_TRUE(page.IsEnded());
    EXPECT_FALSE(page.CanUndo());
    EXPECT_EQ(database.GetJournal(), &dialog);
  }
  EXPECT_FALSE(dialog.IsEmpty());
  // One step of the dialog undoes the page's work.
  database.Replay(dialog);
  EXPECT_FALSE(database.HasWaypoint(Wpt(L"A")));
  EXPECT_TRUE(dialog.IsEmpty());
}

TEST_F(PageJournal, ACancelledEndUndoesThePagesWorkAndTheDialogRecordsAgain) {
  Add(L"Before");
  jnl::UndoJournal_t dialog(database);
  vd::PageJournal_t page(database);
  Add(L"A");
  Add(L"B");
  page.End(false);
  EXPECT_FALSE(database.HasWaypoint(Wpt(L"A")));
  EXPECT_FALSE(database.HasWaypoint(Wpt(L"B")));
  EXPECT_TRUE(database.HasWaypoint(Wpt(L"Before")));
  EXPECT_TRUE(dialog.IsEmpty());
  EXPECT_EQ(database.GetJournal(), &dialog);
  Add(L"After");
  EXPECT_FALSE(dialog.IsEmpty());
}

}  // namespace
