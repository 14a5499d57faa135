/*
 * Runs tables of texts through the two placeholder formatters. FormatString fills "%n$@" in wide
 * text, counting arguments from 1, while FormatNarrowString fills "%n" counting from 0 and turns
 * "%%" into "%". Bad placeholders and unused arguments raise glo::Assert_t, which carries the file
 * and line the caller passed in.
 */
#include <gtest/gtest.h>

#include "glo/GLO_Exception.h"
#include "glo/GLO_Format.h"

namespace {

using Args = std::vector<std::wstring>;

TEST(FormatString, PlacesArgumentsByNumber) {
  struct Case {
    const wchar_t* text;
    Args args;
    const wchar_t* expected;
  } cases[] = {
      {L"%2$@ of %1$@", {L"a", L"b"}, L"b of a"},
      {L"%1$@ and %1$@", {L"x"}, L"x and x"},
      {L"no placeholders", {}, L"no placeholders"},
      {L"%1$@", {L"%1$@"}, L"%1$@"},  // an argument is inserted unchanged
      {L"%1$@%2$@%3$@%4$@%5$@%6$@%7$@%8$@%9$@",
       {L"1", L"2", L"3", L"4", L"5", L"6", L"7", L"8", L"9"},
       L"123456789"},
      {L"50%", {}, L"50%"},
  };
  // The text is a temporary here, so the result is taken from the return value;
  // InPlaceAndSingleArgument passes a named string and reads that instead.
  for (const auto& c : cases)
    EXPECT_EQ(glo::FormatString(std::wstring(c.text), c.args, __FILE__, __LINE__), c.expected) << c.text;
}

TEST(FormatString, InPlaceAndSingleArgument) {
  std::wstring text = L"%1$@ hour(s), %2$@ minute(s)";
  glo::FormatString(text, Args{L"1", L"2"}, __FILE__, __LINE__);
  EXPECT_EQ(text, L"1 hour(s), 2 minute(s)");

  std::wstring one = L"%1$@ second(s)";
  glo::FormatString(one, std::wstring(L"45"), __FILE__, __LINE__);
  EXPECT_EQ(one, L"45 second(s)");
}

TEST(FormatString, BadPlaceholdersAndUnusedArgumentsAssertAtCaller) {
  struct Case {
    const wchar_t* text;
    Args args;
  } cases[] = {
      {L"%1$@", {L"a", L"b"}},  // argument 2 unused
      {L"%3$@", {L"a", L"b"}},  // names a missing argument
      {L"%0$@", {L"a"}},        // 0 is not a placeholder number
      {L"$@", {}},              // hit at position 0
      {L"1$@", {L"a"}},         // hit at position 1
      {L"x1$@", {L"a"}},        // no "%"
      {L"%x$@", {L"a"}},
      {L"", {L"a"}},
  };
  // The assertion reports the passed path without directory and extension, so
  // "/src/libs/win/WIN_ResourceString.cpp" comes back as "WIN_ResourceString".
  for (const auto& c : cases) {
    try {
      glo::FormatString(std::wstring(c.text), c.args, "/src/libs/win/WIN_ResourceString.cpp", 77);
      ADD_FAILURE() << c.text;
    } catch (const glo::Assert_t& e) {
      EXPECT_EQ(e.GetSourceFile(), "WIN_ResourceString");
      EXPECT_EQ(e.GetLine(), 77);
    }
  }
}

// The row "%0" with the argument "%1" shows that inserted text is not scanned again: a second pass
// would look for argument 1, which does not exist, and assert.
TEST(FormatNarrowString, ReplacesNumberedArgumentsAndPercentPairs) {
  struct Case {
    const char* text;
    std::vector<std::string> args;
    const char* expected;
  } cases[] = {
      {"100%% of %0", {"disk"}, "100% of disk"},
      {"%1 then %0", {"a", "b"}, "b then a"},
      {"%0", {"%1"}, "%1"},
      {"%%%%", {}, "%%"},
      {"plain", {}, "plain"},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    glo::FormatNarrowString(text, c.args, __FILE__, __LINE__);
    EXPECT_EQ(text, c.expected) << c.text;
  }
}

// In turn: a "%" with nothing after it, an index one past the only argument, a second argument
// left unused, and a "%" before a letter.
TEST(FormatNarrowString, BadTextsAssert) {
  struct Case {
    const char* text;
    std::vector<std::string> args;
  } cases[] = {
      {"50%", {}}, {"%1", {"a"}}, {"%0", {"a", "b"}}, {"%x", {}},
  };
  for (const auto& c : cases)
    EXPECT_THROW(
        {
          std::string text = c.text;
          glo::FormatNarrowString(text, c.args, "UPD_Text", 12);
        },
        glo::Assert_t)
        << c.text;
}

}  // namespace
