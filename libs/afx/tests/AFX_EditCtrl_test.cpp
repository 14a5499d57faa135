/*
 * Checks how the edit control turns numbers into text and back, and how it repairs text against
 * its limits. The tables pair a control with an input and the expected result. In the repair table
 * an unset Opt_t means that the text is left as it is.
 */
#include <gtest/gtest.h>

#include "afx/AFX_EditCtrl.h"

namespace {
using Opt_t = glo::Optional_t<double>;
}  // namespace

TEST(EditCtrl, FormatsWithTheFixedPrecisionOrAsManyDigitsAsTheValueNeeds) {
  const afx::EditCtrl_t fixed(true, 2);
  const afx::EditCtrl_t general;
  const struct {
    const afx::EditCtrl_t& edit;
    double value;
    const wchar_t* text;
  } cases[] = {
      {fixed, 1.005, L"1.00"},     {fixed, 12.5, L"12.50"},     {general, 1234567, L"1234567"},
      {general, 0.1, L"0.1"},      {general, 12.5, L"12.5"},    {general, 1.0 / 3, L"0.3333333333333333"},
      {general, 1e21, L"1e+21"},   {general, -0.25, L"-0.25"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.edit.Format(c.value), c.text) << c.value;
}

TEST(EditCtrl, ReadsTheValueAsTheFieldWouldShowIt) {
  const afx::EditCtrl_t fixed(true, 2);
  // The nearest double to 1.005 lies just below it, so the field shows 1.00, and the value has to
  // agree with the shown text.
  EXPECT_EQ(fixed.ValueOf(L"1.005"), 1.0);
  EXPECT_EQ(afx::EditCtrl_t().ValueOf(L"0x1A"), 26);
  EXPECT_EQ(afx::EditCtrl_t().ValueOf(L"1234567"), 1234567);
  try {
    fixed.ValueOf(L"");
    ADD_FAILURE();
  } catch (const afx::EmptyInput_t& e) {
    EXPECT_EQ(e.GetMessage(), L"No Input");
  }
  try {
    // Text that is there but is no number must be told apart from an empty field, so catching
    // EmptyInput_t here is a failure.
    fixed.ValueOf(L"abc");
    ADD_FAILURE();
  } catch (const afx::EmptyInput_t&) {
    ADD_FAILURE();
  } catch (const glo::InvalidInput_t& e) {
    EXPECT_EQ(e.GetInput(), L"abc");
  }
}

TEST(EditCtrl, RepairsWhileTypingAndWhenTheFocusLeaves) {
  const afx::EditCtrl_t limits(false, 0, 0.0, 100.0, false);
  const afx::EditCtrl_t emptyAllowed(false, 0, 0.0, 100.0, true);
  // Invalid text is replaced by the minimum; without one there is nothing to put in its place, so
  // it stays.
  const afx::EditCtrl_t onlyMax(false, 0, Opt_t(), 100.0, false);
  const afx::EditCtrl_t none;
  const struct {
    const char* what;
    const afx::EditCtrl_t& edit;
    const wchar_t* text;
    Opt_t typing, leaving;
  } cases[] = {
      {"above the maximum", limits, L"150", 100.0, 100.0},
      {"inside", limits, L"50", Opt_t(), Opt_t()},
      {"below the minimum: only when leaving", limits, L"-5", Opt_t(), 0.0},
      {"empty", limits, L"", 0.0, 0.0},
      {"empty allowed", emptyAllowed, L"", Opt_t(), Opt_t()},
      {"a sign on its way to a number", limits, L"-", Opt_t(), 0.0},
      {"a point", limits, L".", Opt_t(), 0.0},
      {"an exponent", limits, L"1e", Opt_t(), 0.0},
      {"an exponent sign", limits, L"1e-", Opt_t(), 0.0},
      {"a hex prefix", limits, L"0x", Opt_t(), 0.0},
      {"no number", limits, L"abc", 0.0, 0.0},
      {"no minimum: invalid text stays", onlyMax, L"abc", Opt_t(), Opt_t()},
      {"no minimum: empty stays", onlyMax, L"", Opt_t(), Opt_t()},
      {"no limits", none, L"abc", Opt_t(), Opt_t()},
  };
  for (const auto& c : cases) {
    // While typing, an unfinished number such as "1e-" or one below the minimum is left alone, as
    // more characters may follow. Losing the focus ends that patience: "-5" becomes 0.
    EXPECT_EQ(c.edit.RepairWhileTyping(c.text), c.typing) << c.what;
    EXPECT_EQ(c.edit.RepairOnFocusLoss(c.text), c.leaving) << c.what;
  }
}
