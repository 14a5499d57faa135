/*
 * Checks how locale names from the environment become numeric LCIDs and what text is reported for
 * an LCID. Most tests are tables of inputs and expected values. The user and date locales are
 * fixed on first use in a process, so one test only compares them with the mapping of the current
 * environment. The test of precedence starts LocalePeer.Report in a new process for each case;
 * that child writes its two LCIDs to the file named in VD_LOCALE_PEER_OUT, and the parent compares
 * the text.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "glo/GLO_StringConv.h"
#include "support/TestChild.h"
#include "support/TestEnv.h"
#include "win/WIN_Error.h"
#include "win/WIN_Locale.h"

namespace {

TEST(Locale, LcidsMapFromThePosixLocaleThroughIcu) {
  // The encoding after the dot does not count, so de_DE and de_DE.UTF-8 both give 1031. A modifier
  // counts where it changes the script: sr_RS@latin is 9242 but sr_RS is 10266, while de_AT@euro
  // stays plain Austrian German. A bare language gets its default country, and C, POSIX and
  // unknown names fall back to 1033.
  struct Case {
    const char* posix;
    unsigned lcid;
  } cases[] = {
      {"en_US.UTF-8", 1033}, {"de_DE.UTF-8", 1031}, {"de_DE", 1031},    {"en_GB.UTF-8", 2057},
      {"fr_CA.UTF-8", 3084}, {"es_ES.UTF-8", 3082}, {"ja_JP.UTF-8", 1041}, {"zh_TW.UTF-8", 1028},
      {"zh_CN.GB18030", 2052}, {"ru_RU.KOI8-R", 1049}, {"sr_RS@latin", 9242}, {"sr_RS", 10266},
      {"de", 1031},          {"en", 1033},          {"de_AT@euro", 3079}, {"C", 1033},
      {"C.UTF-8", 1033},     {"POSIX", 1033},       {"", 1033},           {"xx_YY.UTF-8", 1033},
  };
  for (const auto& c : cases) EXPECT_EQ(win::LcidFromPosixLocale(c.posix), c.lcid) << c.posix;
}

TEST(Locale, IcuNamesOfLcids) {
  EXPECT_EQ(win::GetIcuLocaleName(1033), "en_US");
  EXPECT_EQ(win::GetIcuLocaleName(1031), "de_DE");
  EXPECT_EQ(win::GetIcuLocaleName(win::kLocaleUserDefault), win::GetIcuLocaleName(win::GetUserLocale()));
  try {
    win::GetIcuLocaleName(0x12345);
    ADD_FAILURE();
  } catch (const win::Error_t& e) {
    EXPECT_EQ(e.GetErrorCode(), win::kErrorInvalidParameter);
  }
}

TEST(Locale, UserLocaleFollowsTheEnvironment) {
  // The value is fixed on first use, so it is compared with the mapping of
  // the environment the test runs in.
  auto env = [](const char* category) -> std::string {
    // The first variable that is set and not empty wins, in the order LC_ALL, the category, LANG.
    for (const char* name : {"LC_ALL", category, "LANG"})
      if (const char* v = std::getenv(name); v && *v) return v;
    return {};
  };
  EXPECT_EQ(win::GetUserLocale(), win::LcidFromPosixLocale(env("LC_COLLATE")));
  EXPECT_EQ(win::GetDateTimeLocale(), win::LcidFromPosixLocale(env("LC_TIME")));
  // This call hands out the symbolic value itself, not the LCID it resolves to.
  EXPECT_EQ(win::GetLocaleUserDefault(), 0x400u);
}

// The far side of the test below: the locales this process found.
VD_CHILD_TEST(LocalePeer, Report) {
  const char* out = std::getenv("VD_LOCALE_PEER_OUT");
  ASSERT_NE(out, nullptr);
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the child exits.
  std::ofstream(out) << win::GetUserLocale() << " " << win::GetDateTimeLocale();
}

TEST(Locale, LcAllOverTheCategoryOverLang) {
  // Each case names a different locale in every variable it sets, so only
  // the right order of precedence gives the expected pair (collation locale,
  // date and time locale). The locale is fixed on first use, so each case
  // runs in a process of its own.
  const struct {
    std::vector<std::string> vars;
    // The collation LCID, a space, then the date and time LCID, just as the child writes them. In
    // the third case LC_ALL is set but empty and must be skipped: collation takes fr_FR (1036),
    // and the time, with no LC_TIME, takes LANG (2057).
    const char* expected;
  } cases[] = {
      {{"LC_ALL=de_DE.UTF-8", "LC_COLLATE=fr_FR.UTF-8", "LC_TIME=ja_JP.UTF-8", "LANG=en_GB.UTF-8"}, "1031 1031"},
      {{"LC_COLLATE=fr_FR.UTF-8", "LC_TIME=ja_JP.UTF-8", "LANG=en_GB.UTF-8"}, "1036 1041"},
      {{"LC_ALL=", "LC_COLLATE=fr_FR.UTF-8", "LANG=en_GB.UTF-8"}, "1036 2057"},
      {{"LC_TIME=ja_JP.UTF-8", "LANG=en_GB.UTF-8"}, "2057 1041"},
      {{"LANG=ru_RU.UTF-8"}, "1049 1049"},
      {{}, "1033 1033"},
  };
  for (const auto& c : cases) {
    const auto out = vdtest::MakeTempDir("locale-peer") / "locales.txt";
    std::vector<std::string> vars = c.vars;
    vars.push_back("VD_LOCALE_PEER_OUT=" + out.string());
    // The last argument names the locale settings of the host. The case without variables can
    // expect 1033 on any machine only if none of those reach the child.
    vdtest::ChildEnvironment env("LocalePeer.Report", vars, {"LC_", "LANG=", "LANGUAGE="});
    // A failed assertion in the child shows up as a non-zero exit code.
    EXPECT_EQ(vdtest::RunChild(env), 0);
    EXPECT_EQ(vdtest::ReadFileBytes(out), c.expected) << c.expected;
  }
}

TEST(Locale, CodePages) {
  EXPECT_EQ(win::GetUtf8CodePage(), 65001u);
  EXPECT_EQ(win::GetUtf16CodePage(), 1200u);
  EXPECT_EQ(win::GetAsciiCodePage(), 20127u);
  // Information items are text even when they are numbers, hence the conversion.
  EXPECT_EQ(win::GetAnsiCodePage(), std::stoul(win::GetLocaleInfo(win::GetUserLocale(), 0x1004)));
}

TEST(Locale, AnsiCodePagesOfLocales) {
  // The two Serbian entries show that the script matters, not just the language: Latin 9242 uses
  // 1250, Cyrillic 10266 uses 1251. Hindi, 1081, has no ANSI code page of its own and is expected
  // to give 1252.
  struct Case {
    unsigned lcid;
    const char* codePage;
  } cases[] = {
      {1033, "1252"}, {1031, "1252"}, {1049, "1251"}, {1045, "1250"}, {1032, "1253"},
      {1055, "1254"}, {1037, "1255"}, {1025, "1256"}, {1062, "1257"}, {1066, "1258"},
      {1054, "874"},  {1041, "932"},  {2052, "936"},  {1042, "949"},  {1028, "950"},
      {9242, "1250"}, {10266, "1251"}, {1081, "1252"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(win::GetLocaleInfo(c.lcid, win::kLocaleIDefaultAnsiCodePage), c.codePage) << c.lcid;
}

TEST(Locale, InformationItems) {
  // The language item is the LCID as four hex digits: 1033 is 0x0409. Measure is "1" for US units
  // and "0" for metric. Date and time patterns use the Windows letters, such as dddd and tt, not
  // ICU's EEEE and a.
  struct Case {
    unsigned lcid;
    unsigned item;
    const char* text;
  } cases[] = {
      {1033, win::kLocaleILanguage, "0409"},
      {1033, win::kLocaleSAbbrevLangName, "ENU"},
      {1031, win::kLocaleSAbbrevLangName, "DEU"},
      {1033, win::kLocaleIMeasure, "1"},
      {1031, win::kLocaleIMeasure, "0"},
      {1033, win::kLocaleSDecimal, "."},
      {1031, win::kLocaleSDecimal, ","},
      {1031, win::kLocaleSThousand, "."},
      {1033, win::kLocaleSShortDate, "M/d/yyyy"},
      {1031, win::kLocaleSShortDate, "dd.MM.yyyy"},
      {1033, win::kLocaleSDate, "/"},
      {1031, win::kLocaleSDate, "."},
      {1033, win::kLocaleSTimeFormat, "h:mm:ss tt"},
      {1031, win::kLocaleSTimeFormat, "HH:mm:ss"},
      {1033, win::kLocaleSTime, ":"},
      {1033, win::kLocaleSLongDate, "dddd, MMMM d, yyyy"},
      {1031, win::kLocaleSIso639LangName, "de"},
      {1031, win::kLocaleSIso3166CtryName, "DE"},
      {1031, win::kLocaleSEngLanguage, "German"},
      {1031, win::kLocaleSEngCountry, "Germany"},
  };
  for (const auto& c : cases) EXPECT_EQ(win::GetLocaleInfo(c.lcid, c.item), c.text) << c.lcid << " " << c.item;
  EXPECT_EQ(win::GetLocaleInfoWide(1031, win::kLocaleSEngLanguage), L"German");
}

TEST(Locale, UnknownLocaleOrItemThrows) {
  // The two calls fail for different reasons: first an unknown locale with a valid item, then a
  // valid locale with an unknown item.
  EXPECT_THROW(win::GetLocaleInfo(0x12345, win::kLocaleSDecimal), win::Error_t);
  EXPECT_THROW(win::GetLocaleInfo(1033, 0x7777), win::Error_t);
}

}  // namespace
