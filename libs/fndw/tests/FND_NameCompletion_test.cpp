// The completing name fields without their windows: the waypoint functor
// over a document, the first-name rule that takes back a keystroke no name
// can follow, the entries a pause in typing lists, and the waypoint page's
// search.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fndw/FND_NameCompletion.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/records/VDB_Waypoint.h"
#include "vdb/records/VDB_WaypointId.h"

namespace fndtest {
namespace {

constexpr unsigned kUserLocale = 0x0409;

class Waypoints_t {
 public:
  Waypoints_t& Add(const std::wstring& name, std::int32_t type = vdb::WaypointId_t::kUserWaypoint) {
    vdb::WaypointId_t key{vdb::Name_t(name)};
    key.type = type;
    database.InsertWaypoint(key, vdb::Waypoint_t());
    return *this;
  }
  vdb::Database_t database{vdb::Name_t(L""), 32};
};

std::vector<std::wstring> Texts(const std::vector<afx::DropDownItem_t>& entries) {
  std::vector<std::wstring> texts;
  for (const afx::DropDownItem_t& e : entries) texts.push_back(e.text);
  return texts;
}

std::vector<std::wstring> Names(const std::vector<vdb::WaypointId_t>& keys) {
  std::vector<std::wstring> names;
  for (const vdb::WaypointId_t& k : keys) names.push_back(k.GetName().GetText());
  return names;
}

// A functor over a list of names of its own, recording what it is asked.
class ListFunctor_t {
 public:
  explicit ListFunctor_t(std::vector<std::wstring> names) : m_names(std::move(names)) {}
  std::vector<fnd::NameMatch_t> Find(const std::wstring& text, bool) const {
    asked.push_back(text);
    std::vector<fnd::NameMatch_t> found;
    for (const std::wstring& n : m_names)
      if (n >= text) found.push_back({n, n, n + L" (long)", static_cast<int>(found.size())});
    return found;
  }
  bool SameName(const std::wstring& a, const std::wstring& b) const { return a == b; }
  unsigned GetLocale() const { return kUserLocale; }
  mutable std::vector<std::wstring> asked;

 private:
  std::vector<std::wstring> m_names;
};

TEST(NameCompletion, UserWaypointsThatDoNotSortBeforeTheTextAreListed) {
  Waypoints_t w;
  w.Add(L"ABC").Add(L"ABD").Add(L"AA").Add(L"B1").Add(L"ABE", 3);
  const fnd::WaypointSearchFunctor_t f(w.database, kUserLocale);
  const fnd::Completion_t c = fnd::Complete(f, L"ab", 2, 5, nullptr);
  EXPECT_EQ(Texts(c.entries), (std::vector<std::wstring>{L"ABC", L"ABD", L"B1"}));
  EXPECT_FALSE(c.beep);
  EXPECT_FALSE(c.changed) << "the upper-cased text is the same name";
  EXPECT_EQ(Names(f.FindKeys(L"abd", true)), (std::vector<std::wstring>{L"ABD"}));
}

TEST(NameCompletion, EqualConsecutiveNamesGiveOneEntryAndTheLimitCuts) {
  const ListFunctor_t f({L"A", L"AB", L"AB", L"AC", L"AD", L"AE", L"AF", L"AG"});
  const fnd::Completion_t c = fnd::Complete(f, L"A", 1, 5, nullptr);
  EXPECT_EQ(Texts(c.entries), (std::vector<std::wstring>{L"A", L"AB", L"AC", L"AD", L"AE"}));
  EXPECT_EQ(c.entries[1].display, L"AB (long)");
  EXPECT_EQ(Texts(fnd::Complete(f, L"A", 1, 2, nullptr).entries), (std::vector<std::wstring>{L"A", L"AB"}));
}

TEST(NameCompletion, ATextOverAHundredAndFiftyCharactersSearchesItsFirstHundredAndFifty) {
  const std::wstring name(150, L'A');
  const ListFunctor_t f({name});
  const fnd::Completion_t c = fnd::Complete(f, name + L"AAAAAAAAAA", 160, 5, nullptr);
  for (const std::wstring& asked : f.asked) EXPECT_LE(asked.size(), 150u);
  EXPECT_EQ(f.asked.back(), name);
  EXPECT_EQ(c.text, name);
  EXPECT_FALSE(c.beep);
}

// Text typed with the caret at `caret`, and what the field shows after the
// pause.
struct TypingCase_t {
  const wchar_t* typed;
  std::size_t caret;
  const wchar_t* shown;
  bool beep;
};

TEST(NameCompletion, AKeystrokeNoNameCanFollowBeepsAndIsTakenBack) {
  Waypoints_t w;
  w.Add(L"ABC").Add(L"ABD").Add(L"AA").Add(L"B1");
  const fnd::WaypointSearchFunctor_t f(w.database, kUserLocale);
  const TypingCase_t cases[] = {
      {L"ABX", 3, L"AB", true},  // the X is removed
      {L"Z", 1, L"", true},      // a first character that matches nothing empties the field
      {L"ABC", 3, L"ABC", false},
      {L"AXC", 2, L"A", true},   // typed into the middle: what follows goes as well
      {L"ABD", 1, L"ABD", false},  // after the caret, as far as it still leads to a name
      {L"ABQ", 1, L"AB", false},
  };
  for (const auto& c : cases) {
    const fnd::Completion_t done = fnd::Complete(f, c.typed, c.caret, 5, nullptr);
    EXPECT_EQ(done.text, c.shown) << c.typed;
    EXPECT_EQ(done.beep, c.beep) << c.typed;
    EXPECT_LE(done.caret, done.text.size()) << c.typed;
  }
}

// Places found by their readings, from the first whose reading begins with
// the text to the end of the list; their names are unlike the readings.
class ReadingFunctor_t {
 public:
  std::vector<fnd::NameMatch_t> Find(const std::wstring& text, bool) const {
    std::vector<fnd::NameMatch_t> found;
    const std::vector<std::wstring> readings = {L"KA", L"KI", L"SA"};
    for (std::size_t i = 0; i < readings.size(); ++i)
      if (!found.empty() || readings[i].compare(0, text.size(), text) == 0)
        found.push_back({L"X" + readings[i], L"X" + readings[i], readings[i], static_cast<int>(i + 1)});
    return found;
  }
  bool SameName(const std::wstring& a, const std::wstring& b) const { return a == b; }
  unsigned GetLocale() const { return kUserLocale; }
};

TEST(NameCompletion, TheAnyMatchRuleKeepsTheTypedTextAsFarAsTheSearchFindsAnything) {
  const ReadingFunctor_t f;
  const TypingCase_t cases[] = {
      {L"KA", 2, L"KA", false},  // no name begins with it, yet a place is found
      {L"KQ", 2, L"K", true},
      {L"Q", 1, L"", true},
      {L"KIX", 1, L"KI", false},  // after the caret, as far as a place is found
  };
  for (const auto& c : cases) {
    const fnd::Completion_t done = fnd::Complete(f, c.typed, c.caret, 5, nullptr, fnd::CompletionRule_t::kAnyMatch);
    EXPECT_EQ(done.text, c.shown) << c.typed;
    EXPECT_EQ(done.beep, c.beep) << c.typed;
  }
  EXPECT_EQ(fnd::Complete(f, L"KA", 2, 5, nullptr).text, L"") << "the first-name rule refuses the same text";
  EXPECT_EQ(Texts(fnd::Complete(f, L"KI", 2, 5, nullptr, fnd::CompletionRule_t::kAnyMatch).entries),
            (std::vector<std::wstring>{L"XKI", L"XSA"}));
}

TEST(WaypointPageSearch, OneRunOfUserWaypointsAgreeingOverTheShorterLength) {
  Waypoints_t w;
  w.Add(L"AA").Add(L"AB").Add(L"ABC").Add(L"ABD", 3).Add(L"ABE").Add(L"AC").Add(L"ABZ9", 5);
  const auto find = [&](const std::wstring& text, std::size_t maximum = 50) {
    return Names(fnd::FindWaypointsByName(w.database, text, kUserLocale, maximum));
  };
  // An empty text agrees with every name: the first MaxResults user waypoints.
  EXPECT_EQ(find(L"", 3), (std::vector<std::wstring>{L"AA", L"AB", L"ABC"}));
  EXPECT_EQ(find(L""), (std::vector<std::wstring>{L"AA", L"AB", L"ABC", L"ABE", L"AC"}));
  // A name that is a leading part of the text matches: ABCD finds AB.
  EXPECT_EQ(find(L"abcd"), (std::vector<std::wstring>{L"AB", L"ABC"}));
  // ABD (not a user waypoint) is passed over inside the run; AC ends it.
  EXPECT_EQ(find(L"ab"), (std::vector<std::wstring>{L"AB", L"ABC", L"ABE"}));
  EXPECT_TRUE(find(L"Q").empty());
}

}  // namespace
}  // namespace fndtest
