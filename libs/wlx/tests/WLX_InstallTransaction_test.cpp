// The record of the Web Links page's changes: every sequence of additions
// and removals that Cancel must undo, played on a folder with a list of the
// files the page shows.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "support/TestEnv.h"
#include "wlx/WLX_InstallTransaction.h"

namespace {

namespace fs = std::filesystem;

// The folder and the page's list as the page keeps them: a file is listed
// from when it was added until it was removed.
class PageFolder : public testing::Test {
 public:
  void SetUp() override {
    m_folder = vdtest::MakeTempDir("page");
    Put("old.wlx", "old");
    m_listed = {Path("old.wlx")};
  }
  std::wstring Path(const std::string& name) const { return (m_folder / name).wstring(); }
  void Put(const std::string& name, const std::string& bytes) { vdtest::WriteFileBytes(m_folder / name, bytes); }
  // Adding as the page does: the step is prepared, the file copied in.
  void Add(wlx::InstallTransaction_t& t, const std::string& name, const std::string& bytes) {
    t.PrepareInstall(L"/elsewhere/" + fs::path(name).wstring());
    Put(name, bytes);
    m_listed.insert(Path(name));
  }
  void Remove(wlx::InstallTransaction_t& t, const std::string& name) {
    t.PrepareRemove(Path(name));
    fs::remove(m_folder / name);
    m_listed.erase(Path(name));
  }
  wlx::InstallTransaction_t Make() {
    return wlx::InstallTransaction_t(m_folder.wstring() + L"/",
                                     [this](const std::wstring& path) { return m_listed.count(path) > 0; });
  }
  std::string Contents() const {
    std::string all;
    for (const auto& e : fs::directory_iterator(m_folder)) all += e.path().filename().string() + "=" + vdtest::ReadFileBytes(e.path()) + ";";
    return all;
  }

  fs::path m_folder;
  std::set<std::wstring> m_listed;
};

TEST_F(PageFolder, RollbackPutsTheFolderBackAfterEverySequence) {
  struct Case_t {
    const char* what;
    void (*play)(PageFolder&, wlx::InstallTransaction_t&);
    const char* afterRollback;
  };
  const Case_t cases[] = {
      {"a new file", [](PageFolder& f, wlx::InstallTransaction_t& t) { f.Add(t, "new.wlx", "n"); }, "old.wlx=old;"},
      {"a newer version of a listed file", [](PageFolder& f, wlx::InstallTransaction_t& t) { f.Add(t, "old.wlx", "newer"); }, "old.wlx=old;"},
      {"replaced twice", [](PageFolder& f, wlx::InstallTransaction_t& t) {
         f.Add(t, "old.wlx", "second");
         f.Add(t, "old.wlx", "third");
       }, "old.wlx=old;"},
      {"a removal", [](PageFolder& f, wlx::InstallTransaction_t& t) { f.Remove(t, "old.wlx"); }, "old.wlx=old;"},
      {"A and B added, A removed", [](PageFolder& f, wlx::InstallTransaction_t& t) {
         f.Add(t, "a.wlx", "a");
         f.Add(t, "b.wlx", "b");
         f.Remove(t, "a.wlx");
       }, "old.wlx=old;"},
      {"removed, then one of the same name added", [](PageFolder& f, wlx::InstallTransaction_t& t) {
         f.Remove(t, "old.wlx");
         f.Add(t, "old.wlx", "other");
       }, "old.wlx=old;"},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(m_folder);
    fs::create_directories(m_folder);
    SetUp();
    wlx::InstallTransaction_t transaction = Make();
    c.play(*this, transaction);
    transaction.Rollback();
    EXPECT_EQ(Contents(), c.afterRollback);
  }
}

TEST_F(PageFolder, CommitKeepsTheChangesAndForgetsThem) {
  wlx::InstallTransaction_t t = Make();
  Remove(t, "old.wlx");
  Add(t, "new.wlx", "n");
  EXPECT_TRUE(t.IsBackedUp(L"OLD.wlx"));
  EXPECT_TRUE(t.IsAdded(L"New.WLX"));
  t.Commit();
  EXPECT_FALSE(t.IsBackedUp(L"old.wlx"));
  EXPECT_FALSE(t.IsAdded(L"new.wlx"));
  t.Rollback();  // nothing left to undo
  EXPECT_EQ(Contents(), "new.wlx=n;");
}

TEST_F(PageFolder, ACancelledStepIsForgotten) {
  wlx::InstallTransaction_t t = Make();
  // A new file that was not copied after all: Cancel must not delete a file
  // of that name that appears later through someone else.
  t.PrepareInstall(L"/elsewhere/new.wlx");
  EXPECT_TRUE(t.IsAdded(L"new.wlx"));
  t.CancelLast();
  EXPECT_FALSE(t.IsAdded(L"new.wlx"));
  // A replacement that was refused, and a removal whose deletion failed.
  t.PrepareInstall(L"/elsewhere/old.wlx");
  EXPECT_TRUE(t.IsBackedUp(L"old.wlx"));
  t.CancelLast();
  EXPECT_FALSE(t.IsBackedUp(L"old.wlx"));
  Add(t, "a.wlx", "a");
  t.PrepareRemove(Path("a.wlx"));
  EXPECT_FALSE(t.IsAdded(L"a.wlx"));
  t.CancelLast();  // a.wlx stays, and is still the page's own
  EXPECT_TRUE(t.IsAdded(L"a.wlx"));
  t.Rollback();
  EXPECT_EQ(Contents(), "old.wlx=old;");
}

}  // namespace
