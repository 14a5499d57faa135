#include <gtest/gtest.h>

#include "support/TestChild.h"
#include "support/TestSelection.h"
#include "win/WIN_Diagnostics.h"
#include "win/WIN_ResourceModule.h"

namespace vdtest {
void InitRunRoot();
void RemoveRunRoot();
}  // namespace vdtest

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // A child run makes its one test; a CTest entry makes its shard's tests.
  if (!vdtest::RegisterRequestedChildTest()) vdtest::ApplyEntrySelection();
  vdtest::InitRunRoot();
  // As the program's start-up does: exceptions log and leave dumps (in the
  // run's private folders), faults are translated, texts come from the
  // compiled-in table.
  win::InstallDiagnostics();
  win::SetResourceModule(nullptr);
  int rc = RUN_ALL_TESTS();
  vdtest::RemoveRunRoot();
  return rc;
}
