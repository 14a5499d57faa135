#include <gtest/gtest.h>

namespace vdtest {
void InitRunRoot();
void RemoveRunRoot();
}  // namespace vdtest

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  vdtest::InitRunRoot();
  int rc = RUN_ALL_TESTS();
  vdtest::RemoveRunRoot();
  return rc;
}
