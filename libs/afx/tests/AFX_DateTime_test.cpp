#include <gtest/gtest.h>

#include "AFX_FixedOffset.h"
#include "afx/AFX_DateTimeCtrl.h"

using afxtest::FixedOffset_t;

TEST(DateTimeCtrl, ShowsTheUsersOffsetAndReadsBackUtc) {
  FixedOffset_t plusTwo(2);
  const afx::DateTimeCtrl_t control(&plusTwo);
  const glo::Time_t set(2010, 7, 1, 10, 0, 0);
  const std::tm shown = control.ToShownFields(false, set);
  EXPECT_EQ(shown.tm_hour, 12);
  EXPECT_EQ(shown.tm_mday, 1);
  EXPECT_EQ(control.FromShownFields(shown, shown), set);
  EXPECT_EQ(control.MakeTimePicture(L"HH:mm:ss", set), L"HH:mm:ss");

  FixedOffset_t zero(0);
  const afx::DateTimeCtrl_t utc(&zero);
  const std::wstring picture = utc.MakeTimePicture(L"h:mm:ss tt", set);
  EXPECT_EQ(picture, L"h:mm:ss tt 'UTC'");
  EXPECT_EQ(utc.MakeTimePicture(L"h:mm:ss tt", glo::Optional_t<glo::Time_t>()), L"h:mm:ss tt");
  const std::tm fields = utc.ToShownFields(false, set);
  const std::wstring text = afx::FormatTimePicture(picture, fields);
  EXPECT_EQ(text, L"10:00:00 AM UTC");
  std::tm back = fields;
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
  EXPECT_FALSE(afx::ParseTimePicture(L"h:mm tt", L"13:00 PM", ignored));
}
