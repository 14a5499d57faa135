// The export names and value texts.

#include <gtest/gtest.h>

#include "fmt/FMT_Names.h"
#include "fmt/FMT_Values.h"
#include "glo/GLO_Exception.h"
#include "win/WIN_RegSettings.h"

namespace {

// Each table is tried at its edges: the last code that has a name and the first that is refused.
// An unknown code throws, so the caller gets no substitute text for it.
TEST(Names, ColoursTypesDisplayModesAndSymbols) {
  const std::pair<std::int32_t, const char*> colours[] = {
      {0, "Unknown"}, {8, "Light Gray"}, {16, "White"}, {17, "Transparent"}};
  for (const auto& [code, name] : colours) EXPECT_EQ(fmt::ColorToName(code), name);
  EXPECT_THROW(fmt::ColorToName(18), glo::OutOfRange_t);
  // Codes 0 and 14 give the same name, so the way back from name to code is not unique.
  const std::pair<std::int32_t, const char*> types[] = {
      {0, "User Waypoint"}, {3, "NDB"}, {13, "POI"}, {14, "User Waypoint"}};
  for (const auto& [code, name] : types) EXPECT_EQ(fmt::WaypointTypeToName(code), name);
  EXPECT_THROW(fmt::WaypointTypeToName(15), glo::OutOfRange_t);
  EXPECT_EQ(fmt::DisplayModeToName(2), "Symbol & Description");
  EXPECT_THROW(fmt::DisplayModeToName(5), glo::OutOfRange_t);
  EXPECT_EQ(fmt::SymbolToName(159), "Weedbed");
  EXPECT_EQ(fmt::SymbolToName(132), "Contact, Kung Fu");
  EXPECT_EQ(fmt::SymbolToName(141), "Flag, Blue");
  EXPECT_EQ(fmt::SymbolNames().size(), 313u);
  // There are 313 names, yet 249 is refused. A symbol's code is therefore not its position in the
  // list.
  EXPECT_THROW(fmt::SymbolToName(249), glo::OutOfRange_t);
}

TEST(Values, OffsetsDurationsDegreeSignsAndCountries) {
  // 5.75 needs three digits and -12.75 four; with three, the latter would lose its quarter hour.
  const std::pair<double, const char*> offsets[] = {
      {-6, "-6"}, {5.5, "+5.5"}, {5.75, "+5.75"}, {10, "+10"}, {-12.75, "-12.75"}, {0, ""}};
  for (const auto& [hours, text] : offsets) EXPECT_EQ(fmt::UtcOffsetText(hours), text) << hours;
  // 93784 seconds in all. Whole days are split off, hours have no leading zero, and minutes and
  // seconds take two digits.
  EXPECT_EQ(fmt::TimeSpanText(glo::TimeSpan_t(86400 + 2 * 3600 + 3 * 60 + 4)), "1 day 2:03:04");
  EXPECT_EQ(fmt::TimeSpanText(glo::TimeSpan_t(95)), "0:01:35");
  // The literals are split after \xB0 because a hex escape swallows all hex digits that follow,
  // here the 30 of the minutes.
  EXPECT_EQ(fmt::RemoveDegreeSigns("N47\xB0" "30.000' W122\xB0" "15.000'"), "N4730.000' W12215.000'");
  // A code outside the region table is written as itself.
  EXPECT_EQ(fmt::CountryToName(L"XY"), "XY");
  EXPECT_EQ(fmt::CountryToName(L"ED"), "Germany");
  // A code of one letter is looked up with its trailing blank.
  EXPECT_EQ(fmt::CountryToName(L"P "), "Oakland Octa");
  // The lookup heeds case: "ED" is found, "ed" comes back unchanged.
  EXPECT_EQ(fmt::CountryToName(L"ed"), "ed");
  EXPECT_EQ(fmt::JoinStrings({L"a", L"b", L"c"}, L","), L"a,b,c");
  // Tab, CR and LF each become one blank, hence two blanks before the c.
  EXPECT_EQ(fmt::ToFieldText(L"a\tb\r\nc"), "a b  c");
}

TEST(Values, DateTimeTextsFollowTheTimeSettings) {
  win::TimeSettings_t& settings = win::GetTimeSettings();
  // The time settings are shared by the whole process. The old values are kept here and put back
  // before the first check, because a failing ASSERT leaves the test at once.
  const bool local = settings.UseLocalTime().Get();
  const glo::TimeSpan_t offset = settings.UserUtcOffset().Get();
  const glo::Time_t time(2010, 6, 1, 12, 0, 0);
  settings.UseLocalTime().Set(true);
  const std::string localText = fmt::DateTimeText(*fmt::MakeDateTimeFormat(time, 1033));
  settings.UseLocalTime().Set(false);
  // Takes effect because local time was turned off just before.
  settings.UserUtcOffset().Set(glo::TimeSpan_t(-6 * 3600));
  const std::string minusSix = fmt::DateTimeText(*fmt::MakeDateTimeFormat(time, 1033));
  settings.UserUtcOffset().Set(glo::TimeSpan_t(0));
  const std::string utc = fmt::DateTimeText(*fmt::MakeDateTimeFormat(time, 1033));
  settings.UseLocalTime().Set(local);
  settings.UserUtcOffset().Set(offset);
  ASSERT_FALSE(localText.empty());
  // Local time has no zone suffix, but the blank before it remains.
  EXPECT_EQ(localText.back(), ' ');
  EXPECT_EQ(minusSix.substr(minusSix.size() - 8), " (UTC-6)") << minusSix;
  // Noon less six hours is 6:00, still the first of June.
  EXPECT_NE(minusSix.find("6/1/2010"), std::string::npos) << minusSix;
  // At offset 0 the number is empty and "(UTC)" remains.
  EXPECT_EQ(utc.substr(utc.size() - 6), " (UTC)") << utc;
}

TEST(Values, DatesInTurnOfLocalesAndDaysAreEachTheirOwn) {
  // The date of the last text is kept: a change of locale or of day alone
  // must give the new text.
  const glo::TimeSpan_t utc(0);
  // With a zero offset the day in the text is the day given in the table.
  const struct Case_t {
    glo::Time_t time;
    unsigned locale;
    const char* date;
  } cases[] = {
      {glo::Time_t(2010, 6, 1, 12, 0, 0), 1033, "6/1/2010"},  {glo::Time_t(2010, 6, 1, 13, 0, 0), 1031, "01.06.2010"},
      {glo::Time_t(2010, 6, 1, 14, 0, 0), 1033, "6/1/2010"},  {glo::Time_t(2010, 6, 2, 0, 0, 0), 1033, "6/2/2010"},
      {glo::Time_t(2010, 7, 2, 0, 0, 0), 1033, "7/2/2010"},   {glo::Time_t(2011, 7, 2, 0, 0, 0), 1033, "7/2/2011"},
      {glo::Time_t(2011, 7, 2, 0, 0, 0), 1031, "02.07.2011"},
  };
  // The rows must run in this order and in one test. Apart from the hour, each differs from the
  // one before in one thing: the locale, the day, the month or the year. A kept date that ignored
  // that thing would show here.
  for (const auto& c : cases)
    EXPECT_EQ(fmt::DateText(win::DateTimeFormat_t(c.time, utc, c.locale)), c.date) << c.locale;
}

}  // namespace
