#include <gtest/gtest.h>

#include "win/WIN_ResourceModule.h"

namespace vdtest {
void InitRunRoot();
void RemoveRunRoot();
}  // namespace vdtest

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  vdtest::InitRunRoot();
  // As the program's start-up does: texts come from the compiled-in table.
  win::SetResourceModule(nullptr);
  int rc = RUN_ALL_TESTS();
  vdtest::RemoveRunRoot();
  return rc;
}
