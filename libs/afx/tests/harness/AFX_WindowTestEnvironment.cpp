// The window harness as a GoogleTest environment: every window test program
// runs with wx started on its main thread.
#include <gtest/gtest.h>

#include <string>

#include "AFX_WindowHarness.h"

namespace {

class WxEnvironment_t : public ::testing::Environment {
 public:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(vdwx::StartWindowSystem(error)) << error;
  }
  void TearDown() override { vdwx::StopWindowSystem(); }
};

// A test that ended before its dialog showed leaves its action behind, with
// references into the test's own frame.
class ForgetDialogActions_t : public ::testing::EmptyTestEventListener {
 public:
  void OnTestEnd(const ::testing::TestInfo&) override { vdwx::ForgetModalDialogActions(); }
};

[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new WxEnvironment_t);
[[maybe_unused]] ::testing::TestEventListener* const g_forget = [] {
  ::testing::TestEventListener* listener = new ForgetDialogActions_t;
  ::testing::UnitTest::GetInstance()->listeners().Append(listener);
  return listener;
}();

}  // namespace
