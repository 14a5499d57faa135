/*
 * Checks how a date and time control turns UTC into shown fields and back, and how typed times and
 * dates are read by a picture. Tables pin down single texts, both taken and refused. Two random
 * tests then build texts from known values, compare what the parser reads with those values, and
 * insert one stray character that must make the text unreadable. The expected dates come from the
 * calendar helpers in AFX_DateOracle.h, so the date parser is not measured against itself.
 */
#include <gtest/gtest.h>

#include "AFX_DateOracle.h"
#include "AFX_FixedOffset.h"
#include "afx/AFX_DateTimeCtrl.h"
#include "glo/GLO_StringConv.h"

#include <random>
#include <string>

using afxtest::FixedOffset_t;

TEST(DateTimeCtrl, ShowsTheUsersOffsetAndReadsBackUtc) {
  FixedOffset_t plusTwo(2);
  const afx::DateTimeCtrl_t control(&plusTwo);
  const glo::Time_t set(2010, 7, 1, 10, 0, 0);
  const std::tm shown = control.ToShownFields(false, set);
  EXPECT_EQ(shown.tm_hour, 12);
  EXPECT_EQ(shown.tm_mday, 1);
  // The round trip undoes the offset: 10:00 UTC is shown as 12:00 at plus two hours, and the shown
  // 12:00 gives 10:00 UTC again.
  EXPECT_EQ(control.FromShownFields(shown, shown), set);
  EXPECT_EQ(control.MakeTimePicture(L"HH:mm:ss", set), L"HH:mm:ss");

  FixedOffset_t zero(0);
  const afx::DateTimeCtrl_t utc(&zero);
  const std::wstring picture = utc.MakeTimePicture(L"h:mm:ss tt", set);
  // At a zero offset the picture gains a quoted literal, which formatting prints without its
  // quotes. With the offset of two hours above, or with no time set as below, the picture comes
  // back unchanged.
  EXPECT_EQ(picture, L"h:mm:ss tt 'UTC'");
  EXPECT_EQ(utc.MakeTimePicture(L"h:mm:ss tt", glo::Optional_t<glo::Time_t>()), L"h:mm:ss tt");
  const std::tm fields = utc.ToShownFields(false, set);
  const std::wstring text = afx::FormatTimePicture(picture, fields);
  EXPECT_EQ(text, L"10:00:00 AM UTC");
  std::tm back = fields;
  // The copy already holds the right clock, so it is wiped first. Otherwise a parse that returned
  // true without filling the fields would go unnoticed.
  back.tm_hour = back.tm_min = back.tm_sec = -1;
  ASSERT_TRUE(afx::ParseTimePicture(picture, text, back));
  EXPECT_EQ(utc.FromShownFields(fields, back), set);
}

TEST(DateTimeCtrl, TimePicturesFormatAndParse) {
  std::tm t{};
  t.tm_hour = 23;
  t.tm_min = 5;
  t.tm_sec = 9;
  const struct {
    const wchar_t* picture;
    const wchar_t* text;
  } cases[] = {{L"HH:mm:ss", L"23:05:09"}, {L"h:mm:ss tt", L"11:05:09 PM"}, {L"H:m:s", L"23:5:9"},
               {L"hh.mm 'Uhr' t", L"11.05 Uhr P"}};
  // The last picture has no seconds, so only hour and minute are compared. Its single t stands for
  // a one-letter mark: 23:05 is written "11.05 Uhr P", and the P brings 11 back to 23.
  for (const auto& c : cases) {
    EXPECT_EQ(afx::FormatTimePicture(c.picture, t), c.text);
    std::tm back{};
    ASSERT_TRUE(afx::ParseTimePicture(c.picture, c.text, back)) << c.text;
    EXPECT_EQ(back.tm_hour, 23);
    EXPECT_EQ(back.tm_min, 5);
  }
  std::tm ignored{};
  for (const wchar_t* bad : {L"", L"25:00:00", L"ab:cd:ef", L"12:60:00"}) {
    EXPECT_FALSE(afx::ParseTimePicture(L"HH:mm:ss", bad, ignored)) << bad;
  }
  // A mark needs an hour from 1 to 12, so 13 with PM is refused although 13:00 alone would be a
  // time.
  EXPECT_FALSE(afx::ParseTimePicture(L"h:mm tt", L"13:00 PM", ignored));
}

namespace {

// Pictures as the locales give them, with the suffix of a zero offset.
constexpr const wchar_t* kTwelveUtc = L"h:mm:ss tt 'UTC'";
// Differs from the picture above only in the missing suffix. The pair shows that a typed "UTC" is
// taken only where the picture itself has it.
constexpr const wchar_t* kTwelve = L"h:mm:ss tt";
constexpr const wchar_t* kTwentyFour = L"HH:mm:ss";
constexpr const wchar_t* kMarkFirst = L"tt h:mm:ss";
constexpr const wchar_t* kDots = L"H.mm.ss";
constexpr const wchar_t* kWords = L"HH 'h' mm 'min' ss 's'";

struct Typed_t {
  const wchar_t* picture;
  std::wstring text;
  int hour, minute, second;  // -1: no time in it
};

std::string Show(const std::wstring& text) { return glo::ToUtf8(text); }

}  // namespace

// What a user may type into a time field, read against what it says: a
// time in another form is taken, a text that holds none is refused, never
// half read.
TEST(DateTimeCtrl, ATypedTimeIsReadAsItSaysOrRefused) {
  // With a mark, 12 AM is hour 0 and 12 PM stays 12, while 6 PM becomes 18. An hour of 0 is fine
  // without a mark ("0:15") but refused with one ("0:30 AM"). The row with the zero character
  // builds its string by length, as a plain literal would end there. The row of kLongestTimeText
  // blanks is one character over that length; since blanks are otherwise skipped, its length is
  // what gets it refused.
  const Typed_t cases[] = {
      // The picture's own text, and the suffix left out or in another case.
      {kTwelveUtc, L"6:00:00 AM UTC", 6, 0, 0},
      {kTwelveUtc, L"6:00:00 AM", 6, 0, 0},
      {kTwelveUtc, L"6:00:00 am utc", 6, 0, 0},
      {kTwelveUtc, L"6:00:00 PM", 18, 0, 0},
      {kTwelveUtc, L"12:00:00 AM UTC", 0, 0, 0},
      {kTwelveUtc, L"12:30:00 PM", 12, 30, 0},
      {kTwelveUtc, L"11:59:59 PM", 23, 59, 59},
      // A partial time: the parts left out are 0.
      {kTwelveUtc, L"6:30 PM", 18, 30, 0},
      {kTwelveUtc, L"6 PM", 18, 0, 0},
      {kTwelveUtc, L"6pm", 18, 0, 0},
      {kTwelveUtc, L"6", 6, 0, 0},
      {kTwelveUtc, L"6:5:7 a", 6, 5, 7},
      {kTwelveUtc, L"06:00:00 p.m.", 18, 0, 0},
      {kTwelveUtc, L"6.30 P", 18, 30, 0},
      // Without a mark, the 24-hour clock.
      {kTwelveUtc, L"18:45", 18, 45, 0},
      {kTwelveUtc, L"0:15", 0, 15, 0},
      {kTwelveUtc, L"23:59:59", 23, 59, 59},
      // Blanks of any kind around the parts.
      {kTwelveUtc, L"  6 : 00 : 00\tAM  ", 6, 0, 0},
      {kTwelveUtc, L"6:00:00\u202FAM\u00A0UTC", 6, 0, 0},
      // No time in these: empty, cut, too many parts, out of range, a mark
      // the hour contradicts, words and signs the picture has not.
      {kTwelveUtc, L"", -1, 0, 0},
      {kTwelveUtc, L"   ", -1, 0, 0},
      {kTwelveUtc, L"UTC", -1, 0, 0},
      {kTwelveUtc, L"PM", -1, 0, 0},
      {kTwelveUtc, L"6:", -1, 0, 0},
      {kTwelveUtc, L":30", -1, 0, 0},
      {kTwelveUtc, L"6::00", -1, 0, 0},
      {kTwelveUtc, L"6: PM", -1, 0, 0},
      {kTwelveUtc, L"6 30", -1, 0, 0},
      {kTwelveUtc, L"6:00:00:00", -1, 0, 0},
      {kTwelveUtc, L"6:000", -1, 0, 0},
      {kTwelveUtc, L"0600", -1, 0, 0},
      {kTwelveUtc, L"6:60", -1, 0, 0},
      {kTwelveUtc, L"6:00:60", -1, 0, 0},
      {kTwelveUtc, L"24:00", -1, 0, 0},
      {kTwelveUtc, L"99:99:99", -1, 0, 0},
      {kTwelveUtc, L"13:00 PM", -1, 0, 0},
      {kTwelveUtc, L"0:30 AM", -1, 0, 0},
      {kTwelveUtc, L"6 PM 30", -1, 0, 0},
      {kTwelveUtc, L"6:00 AM PM", -1, 0, 0},
      {kTwelveUtc, L"six", -1, 0, 0},
      {kTwelveUtc, L"6:00:00 AMX", -1, 0, 0},
      {kTwelveUtc, L"6:00:00 EST", -1, 0, 0},
      {kTwelveUtc, L"6:00:00 AM UTC+1", -1, 0, 0},
      {kTwelveUtc, L"-6:00", -1, 0, 0},
      {kTwelveUtc, L"6,30", -1, 0, 0},
      {kTwelveUtc, L"6/30", -1, 0, 0},
      {kTwelveUtc, L"6h00", -1, 0, 0},
      {kTwelveUtc, L"\u0666:\u0660\u0660", -1, 0, 0},  // Arabic-Indic digits
      {kTwelveUtc, L"\uFF16:\uFF10\uFF10", -1, 0, 0},  // full-width digits
      {kTwelveUtc, L"6:00 \u00F1", -1, 0, 0},
      {kTwelveUtc, L"6:00\U0001F600", -1, 0, 0},
      {kTwelveUtc, std::wstring(1, L'\0') + L"6:00", -1, 0, 0},
      {kTwelveUtc, std::wstring(afx::kLongestTimeText, L' ') + L"6", -1, 0, 0},
      // "UTC" where the picture shows another offset says another time.
      {kTwelve, L"6:00:00 AM UTC", -1, 0, 0},
      {kTwelve, L"6:00:00 AM", 6, 0, 0},
      {kTwentyFour, L"14:05:09", 14, 5, 9},
      {kTwentyFour, L"2 pm", 14, 0, 0},
      {kTwentyFour, L"14:05 UTC", -1, 0, 0},
      // The mark before the clock, dots, words between the parts.
      {kMarkFirst, L"PM 6:00:00", 18, 0, 0},
      {kMarkFirst, L"6:00:00 PM", 18, 0, 0},
      {kDots, L"14.05.09", 14, 5, 9},
      {kDots, L"14:05", 14, 5, 0},
      {kWords, L"14 h 05 min 09 s", 14, 5, 9},
      {kWords, L"14 h 05", 14, 5, 0},
      {kWords, L"14 h 05 sec", -1, 0, 0},
  };
  for (const Typed_t& c : cases) {
    std::tm read{};
    // Preset to 7:08:09, with no field at 0. A text such as "6" must therefore write the zeros for
    // minute and second itself, and a refused text must leave all three fields as they are.
    read.tm_hour = 7;
    read.tm_min = 8;
    read.tm_sec = 9;
    const bool ok = afx::ParseTimePicture(c.picture, c.text, read);
    EXPECT_EQ(ok, c.hour >= 0) << Show(c.text) << " in " << Show(c.picture);
    if (c.hour >= 0) {
      EXPECT_EQ(read.tm_hour, c.hour) << Show(c.text);
      EXPECT_EQ(read.tm_min, c.minute) << Show(c.text);
      EXPECT_EQ(read.tm_sec, c.second) << Show(c.text);
    } else {  // untouched
      // The three fields are compared as one number of seconds, here 25689.
      EXPECT_EQ(read.tm_hour * 3600 + read.tm_min * 60 + read.tm_sec, 7 * 3600 + 8 * 60 + 9) << Show(c.text);
    }
  }
}

// Random clock times written the ways users write them (mark or 24-hour
// clock, parts left out, case, blanks, the suffix or not) read back as
// written; one stray character put anywhere makes the text no time.
TEST(DateTimeCtrl, RandomlyWrittenTimesReadBackAndStrayCharactersAreRefused) {
  // The fixed seed lets a failing text come up again when the same build is run again.
  std::mt19937 random(239);
  const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const std::wstring blanks[] = {L"", L" ", L"  ", L"\t", L"\u202F"};
  // None of these is an ASCII digit, a blank or a separator the texts use. Such a character could
  // leave a valid time: a 1 put before "6:30" gives "16:30".
  const std::wstring strays[] = {L"x", L"-", L"/", L",", L"+", L"#", L"\u00E9", L"\u0661", L"\uFF11", L"Z"};
  int read = 0, refused = 0;
  for (int i = 0; i < 4000; ++i) {
    const int hour = pick(24), minute = pick(60), second = pick(60);
    const int parts = 1 + pick(3);  // hour; hour and minutes; all three
    const bool marked = pick(2) == 0;
    std::wstring text = blanks[pick(5)];
    // The 12-hour clock has no 0: hours 0 and 12 are both written 12, and 15 is written 3. Without
    // a mark the hour stays as it is.
    const int shownHour = marked ? (hour % 12 == 0 ? 12 : hour % 12) : hour;
    text += (pick(2) == 0 && shownHour < 10 ? L"0" : L"") + std::to_wstring(shownHour);
    const int values[] = {minute, second};
    for (int p = 1; p < parts; ++p) {
      // Only the first two blanks are drawn here, so a separator has no blank or one space on each
      // side. One separator in four is a dot, and the two kinds may be mixed in one text.
      text += blanks[pick(2)] + (pick(4) == 0 ? L"." : L":") + blanks[pick(2)];
      text += (values[p - 1] < 10 && pick(3) != 0 ? L"0" : L"") + std::to_wstring(values[p - 1]);
    }
    if (marked) {
      const std::wstring marks[] = {L"AM", L"am", L"A", L"a.m.", L"PM", L"pm", L"P", L"p.m."};
      // The first four marks are forms of AM, the last four of PM. Hour 15 picks from index 4 to
      // 7, hour 0 from index 0 to 3.
      text += blanks[pick(5)] + marks[(hour >= 12 ? 4 : 0) + pick(4)];
    }
    if (pick(2) == 0) text += L" " + std::wstring(pick(2) == 0 ? L"UTC" : L"utc");
    text += blanks[pick(5)];
    // Parts that were not written count as 0, whatever was drawn for them. Hour 15 with minute 42
    // but only one part must read as 54000 seconds.
    const int want = hour * 3600 + (parts > 1 ? minute * 60 : 0) + (parts > 2 ? second : 0);
    std::tm back{};
    if (afx::ParseTimePicture(kTwelveUtc, text, back) && back.tm_hour * 3600 + back.tm_min * 60 + back.tm_sec == want) {
      ++read;
    } else if (i - read < 5) {
      // i - read is the number of texts misread before this one, so only the first five are
      // printed. The count after the loop still catches the rest.
      ADD_FAILURE() << "not read as " << want << " s: " << Show(text);
    }

    std::wstring spoiled = text;
    // The position runs from 0 to the length itself, so the stray may also land before the first
    // or after the last character.
    spoiled.insert(static_cast<std::size_t>(pick(static_cast<int>(text.size()) + 1)), strays[pick(10)]);
    std::tm after{};
    if (afx::ParseTimePicture(kTwelveUtc, spoiled, after)) {
      ADD_FAILURE() << "read " << Show(spoiled) << " as " << after.tm_hour << ":" << after.tm_min << ":"
                    << after.tm_sec;
    } else {
      ++refused;
    }
  }
  EXPECT_EQ(read, 4000);
  EXPECT_EQ(refused, 4000);
}

namespace {

using afxtest::IsCalendarDay;
using afxtest::NearestYearEndingIn;

// The quotes make blanks at either end of the text visible in a failure message.
std::string ShowDate(const std::wstring& text) { return "\"" + glo::ToUtf8(text) + "\""; }

}  // namespace

TEST(DateTimeCtrl, ATypedDateIsReadInThePicturesOrderWithAShortYearNearTheOneShown) {
  // The table keeps only the pointer from c_str(), so this string must outlive it unchanged. The
  // date at its end is read when it stands alone, so the 70 blanks before it are what gets the
  // text refused.
  static const std::wstring kTooLong = std::wstring(70, L' ') + L"8/18/30";
  struct Case_t {
    const wchar_t* picture;
    const wchar_t* text;
    int year, month, day;  // year 0: no date
  };
  // Short years are resolved near 2026, the year passed below. 76 lies 50 years from both 1976 and
  // 2076, and the later wins; 77 gives 1977, 49 years off against 51. A four-digit year may come
  // first in any picture, but "30-8-18" is year first only where the picture says so. 2/29/25
  // fails because 2025 is no leap year, and a year of three or five digits is refused outright.
  const Case_t cases[] = {
      {L"%m/%d/%Y", L"8/18/2", 2002, 8, 18},
      {L"%m/%d/%Y", L"8/18/30", 2030, 8, 18},
      {L"%m/%d/%Y", L"8/18/2030", 2030, 8, 18},
      {L"%m/%d/%Y", L"08/18/2030", 2030, 8, 18},
      {L"%m/%d/%Y", L" 8 / 18 / 30 ", 2030, 8, 18},
      {L"%m/%d/%Y", L"8-18-30", 2030, 8, 18},
      {L"%m/%d/%Y", L"8.18.30", 2030, 8, 18},
      {L"%m/%d/%Y", L"2030-08-18", 2030, 8, 18},
      {L"%m/%d/%Y", L"2030/8/18", 2030, 8, 18},
      {L"%m/%d/%y", L"8/18/2030", 2030, 8, 18},
      {L"%m/%d/%y", L"8/18/76", 2076, 8, 18},
      {L"%m/%d/%y", L"8/18/77", 1977, 8, 18},
      {L"%m/%d/%y", L"2/29/24", 2024, 2, 29},
      {L"%m/%d/%y", L"2/29/2000", 2000, 2, 29},
      {L"%d.%m.%Y", L"18.8.2030", 2030, 8, 18},
      {L"%d.%m.%Y", L"18.08.30", 2030, 8, 18},
      {L"%d/%m/%Y", L"8/12/30", 2030, 12, 8},
      {L"%Y-%m-%d", L"30-8-18", 2030, 8, 18},
      {L"%Y. %m. %d.", L"2030. 08. 18.", 2030, 8, 18},
      {L"%m/%d/%Y", L"2/29/2100", 0, 0, 0},
      {L"%m/%d/%Y", L"2/29/25", 0, 0, 0},
      {L"%m/%d/%Y", L"4/31/2030", 0, 0, 0},
      {L"%m/%d/%Y", L"13/1/2030", 0, 0, 0},
      {L"%m/%d/%Y", L"0/1/2030", 0, 0, 0},
      {L"%m/%d/%Y", L"1/0/2030", 0, 0, 0},
      {L"%m/%d/%Y", L"8/18/203", 0, 0, 0},
      {L"%m/%d/%Y", L"8/18/20301", 0, 0, 0},
      {L"%m/%d/%Y", L"8/18/0000", 0, 0, 0},
      {L"%m/%d/%Y", L"8/18", 0, 0, 0},
      {L"%m/%d/%Y", L"8/18/30/1", 0, 0, 0},
      {L"%m/%d/%Y", L"8//18/30", 0, 0, 0},
      {L"%m/%d/%Y", L"/8/18/30", 0, 0, 0},
      {L"%m/%d/%Y", L"8/18/30/", 0, 0, 0},
      {L"%m/%d/%Y", L"8 18 30", 0, 0, 0},
      {L"%m/%d/%Y", L"008/18/30", 0, 0, 0},
      {L"%m/%d/%Y", L"Aug 18, 2030", 0, 0, 0},
      {L"%m/%d/%Y", L"8/18/30 x", 0, 0, 0},
      {L"%m/%d/%Y", L"-8/18/30", 0, 0, 0},
      {L"%m/%d/%Y", L"\uFF18/\uFF11\uFF18/\uFF13\uFF10", 0, 0, 0},
      {L"%m/%d/%Y", L"\u0668/\u0661\u0668/\u0663\u0660", 0, 0, 0},
      {L"%m/%d/%Y", L"", 0, 0, 0},
      {L"%m/%d/%Y", L"99999999999999999999", 0, 0, 0},
      {L"%m/%d/%Y", kTooLong.c_str(), 0, 0, 0},
  };
  for (const Case_t& c : cases) {
    // No date has -1 in any field, so a year still at -1 shows that a refused text wrote nothing
    // there.
    int year = -1, month = -1, day = -1;
    const bool read = afx::ParseDatePicture(c.picture, c.text, 2026, year, month, day);
    EXPECT_EQ(read, c.year != 0) << glo::ToUtf8(c.picture) << " " << ShowDate(c.text);
    if (c.year == 0) {
      EXPECT_EQ(year, -1) << ShowDate(c.text) << ": the fields are left as they were";
      continue;
    }
    EXPECT_EQ(year, c.year) << ShowDate(c.text);
    EXPECT_EQ(month, c.month) << ShowDate(c.text);
    EXPECT_EQ(day, c.day) << ShowDate(c.text);
  }
}

// Random days (some that no month has) written the ways users write them
// (the picture's order or year first, short or whole years, zero-filled or
// not, any separator, blanks) near random shown years read back as the
// calendar says; one stray character put anywhere makes the text no date.
TEST(DateTimeCtrl, RandomlyWrittenDatesReadBackAndStrayCharactersAreRefused) {
  std::mt19937 random(2390);
  const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  struct Picture_t {
    const wchar_t* picture;
    // The field order is spelled out by hand, so the text is built without relying on how the
    // parser reads the picture.
    const wchar_t* order;
  };
  const Picture_t pictures[] = {{L"%m/%d/%y", L"mdy"}, {L"%m/%d/%Y", L"mdy"}, {L"%d.%m.%Y", L"dmy"},
                                {L"%Y-%m-%d", L"ymd"}};
  const std::wstring separators[] = {L"/", L"-", L"."};
  // The empty string is listed twice, so about half of the places get no blank.
  const std::wstring blanks[] = {L"", L"", L" ", L"\u00A0"};
  // A slash or colon is no harmless extra here: a further "/" leaves an empty part ("8//18/30") or
  // makes a fourth one ("8/1/8/30"), and both are refused.
  const std::wstring strays[] = {L"x", L"/", L",", L"+", L"#", L"\u00E9", L"\u0661", L"\uFF11", L"Z", L":"};
  int read = 0, refused = 0, noDay = 0, spoiledRefused = 0;
  const int kCases = 4000;
  for (int i = 0; i < kCases; ++i) {
    const Picture_t& p = pictures[pick(4)];
    const int nearYear = 1900 + pick(250);
    const int month = 1 + pick(13), day = 1 + pick(31);  // month 13 and days past a month's end say none
    const int yearDigits = pick(3) == 0 ? 4 : (pick(2) == 0 ? 2 : 1);
    // Four-digit years start at 1000, so they need no filling. The short forms draw 0 to 99 or 0
    // to 9.
    const int written = yearDigits == 4 ? 1000 + pick(9000) : (yearDigits == 2 ? pick(100) : pick(10));
    // A whole year stands as written; a short one is resolved by the oracle. Near 2026, a written
    // 77 is expected to read as 1977.
    const int year = yearDigits == 4 ? written : NearestYearEndingIn(written, nearYear);
    // Only a whole year may move to the front. A short one there would be taken for the month or
    // day in pictures that begin with those.
    const bool yearFirst = yearDigits == 4 && pick(4) == 0;
    const std::wstring order = yearFirst ? L"ymd" : p.order;
    std::wstring text = blanks[pick(4)];
    for (int k = 0; k < 3; ++k) {
      if (k > 0) text += blanks[pick(4)] + separators[pick(3)] + blanks[pick(4)];
      const wchar_t part = order[static_cast<std::size_t>(k)];
      if (part == L'y') {
        // A two-digit year below 10 gets its zero, so 7 is written "07" here and "7" in the
        // one-digit form. Both mean the nearest year ending in 07.
        text += yearDigits == 2 && written < 10 ? L"0" + std::to_wstring(written) : std::to_wstring(written);
      } else {
        const int value = part == L'm' ? month : day;
        text += (value < 10 && pick(2) == 0 ? L"0" : L"") + std::to_wstring(value);
      }
    }
    text += blanks[pick(4)];
    // The calendar decides whether the text must be read: 4/31 has every part in range but is no
    // day, so the parser has to refuse it.
    const bool isDay = month <= 12 && IsCalendarDay(year, month, day);
    noDay += isDay ? 0 : 1;
    int y = 0, m = 0, d = 0;
    const bool ok = afx::ParseDatePicture(p.picture, text, nearYear, y, m, d);
    // The fields are compared only when the text was read. For a day that does not exist, the
    // refusal alone is the right result.
    if (ok == isDay && (!ok || (y == year && m == month && d == day))) {
      ++(isDay ? read : refused);
    } else if (i - read - refused < 5) {
      // i less both counts is the number of earlier mismatches, so at most five are printed.
      ADD_FAILURE() << glo::ToUtf8(p.picture) << " near " << nearYear << ": " << ShowDate(text) << " read " << ok
                    << " " << y << "-" << m << "-" << d << ", the calendar: " << isDay << " " << year << "-" << month
                    << "-" << day;
    }

    std::wstring spoiled = text;
    spoiled.insert(static_cast<std::size_t>(pick(static_cast<int>(text.size()) + 1)), strays[pick(10)]);
    // Days that do not exist are spoiled too and must still be refused, so this count has to reach
    // the full 4000.
    if (afx::ParseDatePicture(p.picture, spoiled, nearYear, y, m, d)) {
      ADD_FAILURE() << "read " << ShowDate(spoiled) << " as " << y << "-" << m << "-" << d;
    } else {
      ++spoiledRefused;
    }
  }
  EXPECT_EQ(read + refused, kCases) << read << " read, " << refused << " refused";
  // Without enough impossible days the comparison with the calendar would hardly test refusals, so
  // more than 400 of the 4000 are required.
  EXPECT_GT(noDay, kCases / 10) << "the sample has days no month has";
  EXPECT_EQ(spoiledRefused, kCases);
}
