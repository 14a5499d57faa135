#include <gtest/gtest.h>

#include "glo/GLO_Exception.h"
#include "glo/GLO_Number.h"

TEST(ParseNumber, ReadsTheNumberAtTheStartOfTheText) {
  const struct {
    const wchar_t* text;
    double value;
  } cases[] = {
      {L"0x1A", 26},         {L"0XfF", 255},    {L"0x10 km", 16}, {L"12abc", 12},  {L" 5", 5},
      {L"-.5", -0.5},        {L"1.", 1},        {L"1.5e+3x", 1500}, {L"1,5", 1},   {L"-0x1A", -0.0},
      {L"1234567", 1234567}, {L"0.1", 0.1},
  };
  for (const auto& c : cases) EXPECT_EQ(glo::ParseNumber(c.text), c.value) << c.text;
}

TEST(ParseNumber, TextWithoutANumberOrOutOfRangeIsABadFormatCarryingTheText) {
  for (const wchar_t* text : {L"", L"abc", L"-", L".", L"+", L"1e", L"1e-", L"e5", L"0x", L"0xg", L"inf", L"1e999",
                              L"0x10000000000000000"}) {
    try {
      glo::ParseNumber(text);
      ADD_FAILURE() << text;
    } catch (const glo::BadNumberFormat_t& e) {
      EXPECT_EQ(e.GetMessage(), text);
    }
  }
  EXPECT_EQ(glo::ParseNumber(L"0xFFFFFFFFFFFFFFFF"), 18446744073709551615.0);
}
