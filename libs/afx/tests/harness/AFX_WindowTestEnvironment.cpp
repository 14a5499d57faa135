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

[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new WxEnvironment_t);

}  // namespace
