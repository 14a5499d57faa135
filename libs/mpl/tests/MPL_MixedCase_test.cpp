/*
 * Checks how upper-case map labels are turned into mixed case, in place, through a wide string
 * form, a narrow form that takes a locale and an engine function that takes a code page. One table
 * of words runs through all three, and the two narrow results must equal the wide one converted to
 * 1252. The other tests fix when a label must stay as it is: when its language is not listed, or
 * when the new UTF-8 text would need more bytes than the old.
 */
#include "mpl/MPL_MixedCase.h"

#include <gtest/gtest.h>

#include <string>

#include "glo/GLO_StringConv.h"
#include "mpl/MPL_LabelServices.h"

namespace {

constexpr unsigned kEnglishUs = 0x0409;
constexpr unsigned kGerman = 0x0407;
constexpr unsigned kGreek = 0x0408;
constexpr unsigned kJapanese = 0x0411;
constexpr unsigned kNeutral = 0x0000;

// Taking the text by value gives the in-place rewrite a string of its own, which is then returned.
std::wstring Mixed(std::wstring text, unsigned locale = kEnglishUs) {
  mpl::ToMixedCase(text, locale);
  return text;
}

TEST(MixedCase, Words) {
  struct Case {
    const wchar_t* in;
    const wchar_t* out;
  } cases[] = {
      {L"THE OLD MILL", L"The Old Mill"},
      {L"MILL OF THE WOODS", L"Mill of the Woods"},
      {L"THE PARK", L"The Park"},
      {L"MCDONALD", L"McDonald"},
      {L"MC", L"Mc"},
      {L"MCA", L"McA"},
      {L"O'BRIEN", L"O'Brien"},
      {L"DON'T", L"Don't"},
      {L"USA", L"USA"},
      {L"NE 5TH AVE", L"NE 5th Ave"},
      {L"3RD ST", L"3rd St"},
      {L"J C PARK", L"J C Park"},
      {L"PARK A", L"Park a"},
      {L"main St", L"main St"},  // the first letter keeps its case
      {L"ROUTE 66 - DINER", L"Route 66 - Diner"},
      {L"", L""},
      {L" - / ", L" - / "},
      {L"ÉCOLE DE LA GARE", L"École de la Gare"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Mixed(c.in), c.out);
    // The narrow form on 1252 text agrees with the wide one.
    std::string narrow = glo::ToNarrowString(c.in, 1252);
    // Only a char pointer is passed, so the string cannot be resized; in 1252 every letter is one
    // byte in either case.
    mpl::ToMixedCase(narrow.data(), kEnglishUs);
    EXPECT_EQ(narrow, glo::ToNarrowString(c.out, 1252)) << narrow;
    std::string label = glo::ToNarrowString(c.in, 1252);
    MDB_to_mixed_case(1252, label.data());
    EXPECT_EQ(label, narrow);
  }
}

TEST(MixedCase, NarrowLabelsOfOtherLanguagesStayAsTheyAre) {
  std::string greek = "\xC1\xC8\xC7\xCD\xC1";  // ATHINA in 1253
  mpl::ToMixedCase(greek.data(), kGreek);
  EXPECT_EQ(greek, "\xC1\xC8\xC7\xCD\xC1");
  MDB_to_mixed_case(1253, greek.data());
  EXPECT_EQ(greek, "\xC1\xC8\xC7\xCD\xC1");
  std::string japanese = "TOKYO";
  MDB_to_mixed_case(932, japanese.data());
  EXPECT_EQ(japanese, "TOKYO");
}

TEST(MixedCase, Utf8LabelsAreRewrittenOnlyWhenTheyDoNotGrow) {
  // Neutral locale: the engine's UTF-8 labels.
  std::string same = glo::ToUtf8(L"\u00C9COLE DE LA GARE");
  mpl::ToMixedCase(same.data(), kNeutral);
  EXPECT_EQ(same, glo::ToUtf8(L"\u00C9cole de la Gare"));
  // This second pass starts from a label already in mixed case and must change nothing.
  MDB_to_mixed_case(65001, same.data());
  EXPECT_EQ(same, glo::ToUtf8(L"\u00C9cole de la Gare"));
  // U+023A lowers to U+2C65, which takes three bytes instead of two.
  const std::string longer = glo::ToUtf8(L"X\u023A\u023A");
  std::string label = longer;
  mpl::ToMixedCase(label.data(), kNeutral);
  EXPECT_EQ(label, longer);
}

TEST(MixedCase, OnlyTheListedLanguages) {
  EXPECT_EQ(Mixed(L"MAIN ST", kGerman), L"Main St");
  // The neutral locale is treated as a listed one.
  EXPECT_EQ(Mixed(L"MAIN ST", kNeutral), L"Main St");
  EXPECT_EQ(Mixed(L"MAIN ST", kGreek), L"MAIN ST");
  EXPECT_EQ(Mixed(L"MAIN ST", kJapanese), L"MAIN ST");
  EXPECT_TRUE(mpl::IsMixedCaseLanguage(0x041D));   // Swedish
  EXPECT_TRUE(mpl::IsMixedCaseLanguage(0x0816));   // Portuguese (Portugal)
  EXPECT_FALSE(mpl::IsMixedCaseLanguage(0x0415));  // Polish
  EXPECT_FALSE(mpl::IsMixedCaseLanguage(0x0419));  // Russian
}

}  // namespace
