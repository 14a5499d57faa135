// A failure of the map search inside a find dialog's action is told as a
// message and the action ends there; other failures pass on.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fndw/FND_NameDialog.h"
#include "glo/GLO_Exception.h"
#include "mpl/MPL_Exception.h"
#include "win/WIN_MessageBox.h"

namespace fndtest {
namespace {

std::vector<std::wstring>& Shown() {
  static std::vector<std::wstring> shown;
  return shown;
}

int Record(win::WindowHandle_t, const std::wstring& text, const std::wstring&, unsigned) {
  Shown().push_back(text);
  return win::kIdOk;
}

class SearchFailure : public ::testing::Test {
 protected:
  void SetUp() override {
    Shown().clear();
    win::SetMessageBoxFunction(&Record);
  }
  void TearDown() override { win::SetMessageBoxFunction(nullptr); }
};

TEST_F(SearchFailure, AMapSearchFailureIsToldAndTheDialogGoesOn) {
  EXPECT_FALSE(fnd::RunShowingSearchFailure(
      [] { throw mpl::MdbException_t(__FILE__, __LINE__, 7, L"The index is damaged."); }));
  EXPECT_FALSE(fnd::RunShowingSearchFailure([] { throw mpl::MapException_t(__FILE__, __LINE__); }));
  ASSERT_EQ(Shown().size(), 2u);
  EXPECT_NE(Shown()[0].find(L"The index is damaged."), std::wstring::npos);
  EXPECT_FALSE(Shown()[1].empty()) << "a failure without a text still says what failed";
  int ran = 0;
  EXPECT_TRUE(fnd::RunShowingSearchFailure([&] { ++ran; }));
  EXPECT_EQ(ran, 1);
  // A broken invariant is not a search failure.
  EXPECT_THROW(fnd::RunShowingSearchFailure([] { glo::Assert(false, __FILE__, __LINE__); }), glo::Assert_t);
  EXPECT_EQ(Shown().size(), 2u);
}

}  // namespace
}  // namespace fndtest
