// The window harness as a GoogleTest environment: every window test program
// runs with wx started on its main thread.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstddef>
#include <exception>
#include <string>
#include <vector>

#include "AFX_WindowHarness.h"

namespace {

// A critical the toolkit logs is an assertion of its own that failed: the
// program asked for something GTK refuses (a negative size, a widget after
// its end), which a user's session would print too. Whoever was running when
// it was logged fails, naming the line: the test, or the set-up and
// tear-down around the tests.
std::size_t g_checkedUpTo = 0;

void FailOnToolkitCriticals(const char* when) {
  std::vector<std::string> lines;
  try {
    lines = vdwx::ErrorLinesSince(g_checkedUpTo, &g_checkedUpTo);
  } catch (const std::exception& e) {
    ADD_FAILURE() << "the toolkit's log could not be read: " << e.what();
    return;
  }
  // GLib's writer names the process: "(program:pid): ". A child's line is
  // the child's to fail on.
  const std::string self = ":" + std::to_string(::getpid()) + "): ";
  for (const std::string& critical : vdwx::ToolkitCriticals(lines))
    if (critical.find(self) != std::string::npos) ADD_FAILURE() << when << critical;
}

class WxEnvironment_t : public ::testing::Environment {
 public:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(vdwx::StartErrorCopy()) << "the standard error cannot be copied";
    g_checkedUpTo = vdwx::MarkErrorCopy();
    ASSERT_TRUE(vdwx::StartWindowSystem(error)) << error;
    vdwx::SetRefusedClickReporter([](const std::string& refusal) { ADD_FAILURE() << refusal; });
  }
  void TearDown() override {
    FailOnToolkitCriticals("GTK logged after the last test: ");
    vdwx::StopWindowSystem();
    FailOnToolkitCriticals("GTK logged while the toolkit stopped: ");
  }
};

// A test that ended before its dialog showed leaves its action behind, with
// references into the test's own frame.
class ForgetDialogActions_t : public ::testing::EmptyTestEventListener {
 public:
  void OnTestEnd(const ::testing::TestInfo&) override { vdwx::ForgetModalDialogActions(); }
};

class FailOnCriticals_t : public ::testing::EmptyTestEventListener {
 public:
  void OnTestEnd(const ::testing::TestInfo&) override { FailOnToolkitCriticals("GTK logged during the test: "); }
  void OnTestSuiteEnd(const ::testing::TestSuite&) override {
    FailOnToolkitCriticals("GTK logged around the tests of the suite: ");
  }
};

[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new WxEnvironment_t);
[[maybe_unused]] ::testing::TestEventListener* const g_forget = [] {
  ::testing::TestEventListener* listener = new ForgetDialogActions_t;
  ::testing::UnitTest::GetInstance()->listeners().Append(listener);
  return listener;
}();
[[maybe_unused]] ::testing::TestEventListener* const g_criticals = [] {
  ::testing::TestEventListener* listener = new FailOnCriticals_t;
  ::testing::UnitTest::GetInstance()->listeners().Append(listener);
  return listener;
}();

}  // namespace
