#pragma once
// Search-layer directories over index folders that mapkit writes, each
// test's folders in a temporary folder of its own.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "mapkit/MapKitMdr.h"
#include "mpl/MPL_MapDirectory.h"
#include "mpl/MPL_OpenMapsDatabase.h"
#include "support/TestEnv.h"

namespace mpltest {

class DirectoryFolderTest : public ::testing::Test {
 protected:
  explicit DirectoryFolderTest(const char* folderName) : m_folderName(folderName) {}
  void SetUp() override { m_dir = vdtest::MakeTempDir(m_folderName); }

  // The directory of family 7 over a folder of its own, with a sort file.
  std::unique_ptr<mpl::MapDirectory_t> Open(const mapkit::Mdr& mdr) {
    const std::filesystem::path folder = m_dir / ("index" + std::to_string(++m_folders));
    mapkit::WriteMdrIndexFolder(folder, "FAMILY01", mdr, true);
    return std::make_unique<mpl::MapDirectory_t>(7, mpl::OpenBundleDatabase(folder.wstring()), L"FAMILY01");
  }
  const std::filesystem::path& Dir() const { return m_dir; }

 private:
  const char* m_folderName;
  std::filesystem::path m_dir;
  int m_folders = 0;
};

}  // namespace mpltest
