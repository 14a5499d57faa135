/*
 * Checks the text helpers: code page conversion, comparison and casing by locale, character
 * classes, trimming and splitting, line ends, and conversion between file paths and URIs. Nearly
 * all of it is tables of inputs with exact results, with the locale or code page passed explicitly
 * where the helper takes one. Failures arrive as win::Error_t, and some tests pin the source file
 * and line that raised it, so moving those checks in the library means changing the numbers here.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "glo/GLO_Char.h"
#include "glo/GLO_Locale.h"
#include "glo/GLO_NoCase.h"
#include "glo/GLO_String.h"
#include "glo/GLO_StringConv.h"
#include "glo/GLO_Uri.h"
#include "win/WIN_Error.h"

namespace {

constexpr unsigned kEnUs = 1033;
constexpr unsigned kDeDe = 1031;
constexpr unsigned kTrTr = 1055;
constexpr unsigned kRuRu = 1049;
constexpr unsigned kBogus = 0x12345;

// Code page 1252 has the euro sign, at 0x80, but no Cyrillic, so only the latter turns into "?".
// 20127 is 7-bit ASCII, and there an accented letter becomes "?" too, not its base letter.
TEST(StringConv, CharactersACodePageLacksBecomeQuestionMarks) {
  EXPECT_EQ(glo::ToNarrowString(L"\u0416", 1252), "?");
  EXPECT_EQ(glo::ToNarrowString(L"a\u0416\u20ac", 1252), "a?\x80");
  EXPECT_EQ(glo::ToNarrowString(L"\u00e9", 20127), "?");
  // Conversion to 1252 ends at the first NUL, so five characters give two bytes.
  EXPECT_EQ(glo::ToNarrowString(std::wstring(L"ab\0cd", 5), 1252), "ab");
  EXPECT_EQ(glo::ToNarrowString(L"", 1252), "");
}

TEST(StringConv, RoundTrips) {
  const std::wstring text = L"Gr\u00fc\u00dfe \u0416 \u6771\u4eac \U0001F600";
  struct Case {
    unsigned codePage;
    // U+1F600 is the surrogate pair D83D DE00, so little endian writes 3D D8 00 DE and big endian
    // D8 3D DE 00. The lengths are spelled out because a NUL byte would otherwise cut the literal
    // short.
    std::string bytesOfSmile;  // how U+1F600 is written
  } cases[] = {
      {65001, "\xF0\x9F\x98\x80"},
      {1200, std::string("\x3D\xD8\x00\xDE", 4)},
      {1201, std::string("\xD8\x3D\xDE\x00", 4)},
  };
  for (const auto& c : cases) {
    const std::string bytes = glo::ToNarrowString(text, c.codePage);
    // The smile is the last character of the text, so the tail of the bytes shows the byte order;
    // the round trip alone would also pass if both directions swapped it.
    EXPECT_EQ(bytes.substr(bytes.size() - c.bytesOfSmile.size()), c.bytesOfSmile) << c.codePage;
    EXPECT_EQ(glo::ToWideString(bytes, c.codePage), text) << c.codePage;
  }
  EXPECT_EQ(glo::ToNarrowString(L"A", 1200), std::string("A\0", 2));
  EXPECT_EQ(glo::ToNarrowString(L"A", 1201), std::string("\0A", 2));
}

// A bad unit uses up only itself. In 3D D8 3D D8 00 DE the first high surrogate becomes U+FFFD,
// and the second still pairs with the low one after it.
TEST(StringConv, Utf16UnitsThatPairWithNothingBecomeReplacements) {
  const struct Case_t {
    std::string bytes;  // UTF-16LE
    std::wstring text;
  } cases[] = {
      {std::string("\x3D\xD8\x00\xDE\x41\x00", 6), L"\U0001F600A"},
      {std::string("\x3D\xD8", 2), L"\uFFFD"},                  // a high surrogate at the end
      {std::string("\x00\xDE\x41\x00", 4), L"\uFFFDA"},         // a low surrogate alone
      {std::string("\x3D\xD8\x41\x00", 4), L"\uFFFDA"},         // a high one before no low one
      {std::string("\x3D\xD8\x3D\xD8\x00\xDE", 6), L"\uFFFD\U0001F600"},
      {std::string("\x41\x00\x42", 3), L"A\uFFFD"},              // an odd byte at the end
      {std::string("\x00\x00\x41\x00", 4), std::wstring(L"\0A", 2)},
  };
  for (const Case_t& c : cases) {
    EXPECT_EQ(glo::ToWideString(c.bytes.data(), c.bytes.size(), glo::kCodePageUtf16LE), c.text);
    // A U+FFFD in the expected text marks a malformed row. The same bytes must throw when the last
    // argument is false, while the call without that argument replaces them.
    if (c.text.find(L'\uFFFD') != std::wstring::npos)
      EXPECT_THROW(glo::ToWideString(c.bytes.data(), c.bytes.size(), glo::kCodePageUtf16LE, false), win::Error_t);
  }
}

// 0xC3 opens a two-byte UTF-8 sequence, which the end of the text cuts off.
TEST(StringConv, StrictDecodingRejectsBadBytes) {
  EXPECT_EQ(glo::ToWideString("a\xC3", 65001, true), L"a\uFFFD");
  EXPECT_THROW(glo::ToWideString("a\xC3", 65001, false), win::Error_t);
}

TEST(NoCase, ComparesWithoutCase) {
  struct Case {
    const wchar_t* a;
    const wchar_t* b;
    // The prefix comparers treat a first text that the second one starts with as equal. "Par" is
    // therefore less than "parcel" in the full order, but neither less nor different in the prefix
    // order.
    bool less, equal, prefixLess, prefixEqual;
  } cases[] = {
      {L"Par", L"parcel", true, false, false, true},
      {L"", L"anything", true, false, false, true},
      {L"STRASSE", L"strasse", false, true, false, true},
      {L"apple", L"Banana", true, false, true, false},
      {L"\u00c9cole", L"\u00e9cole", false, true, false, true},
      {L"ecole", L"\u00e9cole", true, false, true, false},  // accents count
  };
  const glo::NoCaseLess_t less(kEnUs);
  const glo::NoCaseEqual_t equal(kEnUs);
  const glo::NoCasePrefixLess_t prefixLess(kEnUs);
  const glo::NoCasePrefixEqual_t prefixEqual(kEnUs);
  for (const auto& c : cases) {
    EXPECT_EQ(less(c.a, c.b), c.less) << c.a << " " << c.b;
    EXPECT_EQ(equal(c.a, c.b), c.equal) << c.a << " " << c.b;
    EXPECT_EQ(prefixLess(c.a, c.b), c.prefixLess) << c.a << " " << c.b;
    EXPECT_EQ(prefixEqual(c.a, c.b), c.prefixEqual) << c.a << " " << c.b;
  }
}

TEST(NoCase, ComparesEmbeddedNulsAndOrdersMaps) {
  const glo::NoCaseEqual_t equal(kEnUs);
  // The texts differ only after the NUL, so a comparison that stopped there would call them equal.
  EXPECT_FALSE(equal(std::wstring(L"a\0b", 3), std::wstring(L"a\0c", 3)));
  // "ZURICH" finds the entry made for "Zurich" and overwrites its 1 with 3, leaving two names.
  // "amsterdam" comes first, although by character code "Z" sorts before "a".
  std::map<std::wstring, int, glo::NoCaseLess_t> names{glo::NoCaseLess_t(kEnUs)};
  names[L"Zurich"] = 1;
  names[L"amsterdam"] = 2;
  names[L"ZURICH"] = 3;
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names.begin()->first, L"amsterdam");
  EXPECT_EQ(names[L"zurich"], 3);
}

TEST(NoCase, UnknownLocaleRaisesAtTheCheckLocation) {
  struct Case {
    std::function<void()> call;
    unsigned line;
  } cases[] = {
      {[] { glo::NoCaseLess_t{kBogus}(L"a", L"b"); }, 56},
      {[] { glo::NoCaseEqual_t{kBogus}(L"a", L"b"); }, 102},
  };
  for (const auto& c : cases) {
    try {
      c.call();
      ADD_FAILURE();
    } catch (const win::Error_t& e) {
      EXPECT_EQ(e.GetSourceFile(), "GLO_NoCase");
      EXPECT_EQ(e.GetLine(), c.line);
    }
  }
}

TEST(Locale, DefaultIsTheUserLocale) {
  EXPECT_EQ(glo::Locale_t().GetId(), win::GetUserLocale());
  EXPECT_EQ(static_cast<unsigned>(glo::Locale_t(kDeDe)), kDeDe);
}

// Whole texts may change length: the sharp s becomes "SS", so six letters turn into seven. In
// Turkish the dotted and dotless i are separate pairs, so the same input gives different results
// under kTrTr and kEnUs.
TEST(Case, LinguisticMappingOfTexts) {
  struct Case {
    unsigned locale;
    const wchar_t* text;
    const wchar_t* upper;
    const wchar_t* lower;
  } cases[] = {
      {kEnUs, L"Stra\u00dfe", L"STRASSE", L"stra\u00dfe"},
      {kTrTr, L"istanbul I", L"\u0130STANBUL I", L"istanbul \u0131"},
      {kEnUs, L"istanbul I", L"ISTANBUL I", L"istanbul i"},
      {kRuRu, L"\u041c\u043e\u0441\u043a\u0432\u0430", L"\u041c\u041e\u0421\u041a\u0412\u0410",
       L"\u043c\u043e\u0441\u043a\u0432\u0430"},
      {kEnUs, L"", L"", L""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(glo::ToUpper(std::wstring(c.text), c.locale), c.upper) << c.text;
    EXPECT_EQ(glo::ToLower(std::wstring(c.text), c.locale), c.lower) << c.text;
  }
  // Narrow text is read and written in the locale's code page (1252 here).
  EXPECT_EQ(glo::ToUpper(std::string("caf\xe9"), kEnUs), "CAF\xc9");
}

TEST(Case, InPlaceAndSingleCharacters) {
  std::wstring wide = L"\u0130STANBUL";
  glo::ToLower(wide.data(), wide.data() + wide.size(), kEnUs);  // full mapping would lengthen
  EXPECT_EQ(wide.size(), 8u);
  // The first character is left out, so the test does not fix what U+0130 turns into, only that
  // the length stays at 8.
  EXPECT_EQ(wide.substr(1), L"stanbul");
  std::string narrow = "GR\xdc\xdf";
  glo::ToLower(narrow.data(), narrow.data() + narrow.size(), kDeDe);
  EXPECT_EQ(narrow, "gr\xfc\xdf");
  // The overload for whole texts gives U+0130 for the same letter and locale, so the two are not
  // interchangeable.
  EXPECT_EQ(glo::ToUpper(L'i', kTrTr), L'I');  // no linguistic casing
  EXPECT_EQ(glo::ToUpper('\xe9', kEnUs), '\xc9');
  EXPECT_EQ(glo::ToUpper('\xb5', kEnUs), '\xb5');  // micro sign: its capital is not in 1252
  EXPECT_THROW(glo::ToUpper(std::wstring(L"a"), kBogus), win::Error_t);
}

// The whole mask is compared, so an extra class fails as well as a missing one. "A" counts as a
// hex digit and "g" does not; a tab is blank but a line feed is only space.
TEST(CharType, ClassesAndPredicates) {
  struct Case {
    wchar_t c;
    unsigned type;
  } cases[] = {
      {L'A', glo::kCharUpper | glo::kCharHexDigit | glo::kCharAlpha},
      {L'g', glo::kCharLower | glo::kCharAlpha},
      {L'7', glo::kCharDigit | glo::kCharHexDigit},
      {L' ', glo::kCharSpace | glo::kCharBlank},
      {L'\t', glo::kCharSpace | glo::kCharBlank | glo::kCharControl},
      {L'\n', glo::kCharSpace | glo::kCharControl},
      {L'-', glo::kCharPunct},
      {L'$', glo::kCharPunct},
      {L'\0', glo::kCharControl},
      {L'\u0416', glo::kCharUpper | glo::kCharAlpha},
      {L'\u6771', glo::kCharAlpha},
      {L'\u0301', glo::kCharDefined},
  };
  for (const auto& c : cases) EXPECT_EQ(glo::GetCharType(c.c, kEnUs), c.type) << int(c.c);
  EXPECT_EQ(glo::GetCharType('\xe9', kEnUs), glo::kCharLower | glo::kCharAlpha);

  // An apostrophe does not end a word, so "don't" stays in one piece, while a hyphen splits.
  EXPECT_FALSE(glo::IsWordBreak(L'\'', kEnUs));
  EXPECT_TRUE(glo::IsWordBreak(L'-', kEnUs));
  EXPECT_FALSE(glo::IsWordBreak('x', kEnUs));
  EXPECT_TRUE(glo::IsSpace(L'\u00a0', kEnUs));
  EXPECT_FALSE(glo::IsPrintable(L'\x01', kEnUs));
  EXPECT_TRUE(glo::IsPrintable(L'\u0301', kEnUs));
  EXPECT_TRUE(glo::IsAlphaNumeric(L'\u00e9', kEnUs));
  EXPECT_TRUE(glo::IsDigit(L'\u0663', kEnUs));  // Arabic-Indic three
}

TEST(CharType, FailuresNameTheCharacterAndLocale) {
  try {
    glo::GetCharType('x', kBogus);
    ADD_FAILURE();
  } catch (const win::Error_t& e) {
    EXPECT_EQ(e.GetSourceFile(), "GLO_Char");
    EXPECT_EQ(e.GetLine(), 41);
    // The two parts of the message run together without a separator, and the locale is written in
    // decimal: 0x12345 is 74565.
    EXPECT_EQ(e.GetMessage(), L"Char Value: xLocale: 74565");
  }
  try {
    // This is one past the last Unicode code point, 0x10FFFF. The cast keeps the value only where
    // wchar_t has 32 bits. The wide overload has a check of its own, hence a different line from
    // the narrow one.
    glo::GetCharType(static_cast<wchar_t>(0x110000), kEnUs);
    ADD_FAILURE();
  } catch (const win::Error_t& e) {
    EXPECT_EQ(e.GetLine(), 69);
  }
}

TEST(Text, TrimAndSplit) {
  EXPECT_EQ(glo::Trim(L" \t\r\n"), L"");
  EXPECT_EQ(glo::Trim(L"  a b \r\n"), L"a b");
  EXPECT_EQ(glo::Trim(L"xxaxx", L"x"), L"a");
  // Empty pieces are dropped: five spaces would otherwise cut this text into six pieces, not two.
  // The second argument is a set of characters, so ",;" splits at either one.
  EXPECT_EQ(glo::Split(L"  a  b ", L" "), (std::vector<std::wstring>{L"a", L"b"}));
  EXPECT_EQ(glo::Split(L"12,5;7", L",;"), (std::vector<std::wstring>{L"12", L"5", L"7"}));
  EXPECT_TRUE(glo::Split(L"   ", L" ").empty());
  EXPECT_TRUE(glo::Split(L"", L" ").empty());

  // The no-break space goes as well, since TrimRight asks for the locale's idea of a space; the
  // leading space stays.
  std::wstring text = L" a b \t\r\n \u00a0";
  glo::TrimRight(text, kEnUs);
  EXPECT_EQ(text, L" a b");
  std::wstring blank = L" \t ";
  glo::TrimRight(blank, kEnUs);
  EXPECT_EQ(blank, L"");
}

// Only a line feed without a carriage return before it gains one, so text already converted stays
// the same. A carriage return on its own is left alone.
TEST(Text, WindowsLineEnds) {
  struct Case {
    const wchar_t* in;
    const wchar_t* out;
  } cases[] = {
      {L"a\nb", L"a\r\nb"}, {L"a\r\nb", L"a\r\nb"}, {L"\n\n", L"\r\n\r\n"},
      {L"plain", L"plain"}, {L"a\rb", L"a\rb"},     {L"\na\r\n\n", L"\r\na\r\n\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(glo::ToWindowsLineEnds(c.in), c.out) << c.in;
}

TEST(Uri, ToFilePath) {
  struct Case {
    const wchar_t* uri;
    unsigned codePage;
    const wchar_t* path;
  } cases[] = {
      {L"file://C:/My%20Maps/a.gpx", 65001, L"C:/My Maps/a.gpx"},
      {L"file:///home/u/Gr%C3%BC%C3%9Fe.gpx", 65001, L"/home/u/Gr\u00fc\u00dfe.gpx"},
      {L"Gr%FC%DFe.gpx", 1252, L"Gr\u00fc\u00dfe.gpx"},
      {L"/maps/\u00dcber.gpx", 65001, L"/maps/\u00dcber.gpx"},
      {L"/maps/\u6771.gpx", 65001, L"/maps/\u6771.gpx"},
      {L"100%.gpx", 65001, L"100%.gpx"},
      {L"a%2", 65001, L"a%2"},
      {L"FILE://a", 65001, L"FILE://a"},
      {L"plain.gpx", 1251, L""},
      {L"%41%42", 1251, L"AB"},
  };
  for (const auto& c : cases) EXPECT_EQ(glo::DecodeUriReference(c.uri, c.codePage), c.path) << c.uri;
}

// Escapes are made from UTF-8 bytes, so one accented letter gives two of them. A backslash is
// escaped rather than turned into a slash.
TEST(Uri, FromFilePath) {
  struct Case {
    const wchar_t* path;
    const wchar_t* uri;
  } cases[] = {
      {L"C:\\Maps\\\u00e4.gpx", L"C:%5CMaps%5C%C3%A4.gpx"},
      {L"file:///C:/a b", L"file:///C:/a%20b"},
      {L"/home/u/my maps/x+y.gpx", L"/home/u/my%20maps/x%2By.gpx"},
      {L"a-b.c_d~e?f@g#h[i]", L"a-b.c_d~e?f@g#h[i]"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(glo::FilePathToUri(c.path), c.uri) << c.path;
    EXPECT_EQ(glo::DecodeUriReference(glo::FilePathToUri(c.path), 65001),
              std::wstring(c.path).rfind(L"file://", 0) == 0 ? std::wstring(c.path).substr(7) : c.path);
  }
}

}  // namespace
