// The symbol names of GPX files.

#include <gtest/gtest.h>

#include <clocale>
#include <set>
#include <string>

#include "glo/GLO_Exception.h"
#include "gpxex/GPXEX_Symbol.h"

namespace {

TEST(Symbol, NamesReadWithLetterCaseIgnoredAndNothingElse) {
  // 18 is the code of "Waypoint" and the answer for a name that is not known, such as one with a
  // space too many or too few. 0 is a real code (Anchor), so it can't stand for "not found".
  // "Custom 5" gives 500 + 5; 64 is past the last custom symbol, and "05" fails for its leading
  // zero.
  const std::pair<const wchar_t*, std::int32_t> rows[] = {
      {L"Flag, Blue", 141},       {L"FLAG, BLUE", 141},     {L"flag, blue", 141},
      {L" Flag, Blue", 18},       {L"Flag,Blue", 18},       {L"", 18},
      {L"Weedbed", 18},           {L"Contact, Kung Fu", 18}, {L"Weed Bed", 159},
      {L"Contact, Kung-Fu", 132}, {L"custom 5", 505},       {L"pin, green", 145},
      {L"PIN, GREEN", 145},       {L"P\u0130N, GREEN", 18},  {L"Anchor", 0},
      {L"Water Source", 248},     {L"Custom 64", 18},        {L"Custom 05", 18},
  };
  for (const auto& [text, symbol] : rows) EXPECT_EQ(gpxex::SymbolFromName(text), symbol) << text;
}

TEST(Symbol, ReadingDoesNotDependOnTheLocale) {
  // Where Turkish is installed, its dotless i must not change the match.
  const std::string old = std::setlocale(LC_ALL, nullptr);
  // The old name was copied first because a later setlocale call may overwrite the string it
  // returned. If this locale is not installed, the call changes nothing and the checks run in the
  // old one.
  std::setlocale(LC_ALL, "tr_TR.UTF-8");
  EXPECT_EQ(gpxex::SymbolFromName(L"PIN, GREEN"), 145);
  EXPECT_EQ(gpxex::SymbolFromName(L"pin, green"), 145);
  // The locale belongs to the whole process, and the towlower calls of a later test follow it.
  std::setlocale(LC_ALL, old.c_str());
}

TEST(Symbol, CodesAndNames) {
  const std::pair<std::int32_t, const wchar_t*> rows[] = {
      {67, L"Homeloop Point"}, {72, L"City (Capitol)"}, {159, L"Weed Bed"},  {132, L"Contact, Kung-Fu"},
      {500, L"Custom 0"},      {510, L"Custom 10"},     {563, L"Custom 63"}, {18, L"Waypoint"},
  };
  for (const auto& [symbol, name] : rows) EXPECT_EQ(gpxex::SymbolToName(symbol), name);
  // These lie just outside the two runs of codes: 248 is Water Source, and the custom symbols go
  // from 500 to 563.
  for (const std::int32_t symbol : {-1, 249, 499, 564}) {
    try {
      gpxex::SymbolToName(symbol);
      ADD_FAILURE() << symbol;
    } catch (const glo::OutOfRange_t& e) {
      EXPECT_TRUE(e.GetMessage().empty());
    }
  }
}

TEST(Symbol, EveryCodeReadsBackFromItsOwnNameAndNoTwoNamesFoldAlike) {
  const gpxex::SymbolTable_t& table = gpxex::GetSymbolTable();
  // 313 is the 249 codes from 0 to 248 plus the 64 custom ones.
  EXPECT_EQ(table.size(), 313u);
  std::set<std::wstring> folded;
  for (const auto& [symbol, name] : table) {
    EXPECT_EQ(gpxex::SymbolFromName(name), symbol) << name;
    std::wstring lower = name;
    for (wchar_t& c : lower) c = static_cast<wchar_t>(std::towlower(c));
    // insert reports false for a name already in the set: two names alike but for letter case
    // could not both read back to their own codes.
    EXPECT_TRUE(folded.insert(lower).second) << name;
  }
}

}  // namespace
