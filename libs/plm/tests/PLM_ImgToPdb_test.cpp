/*
 * Converts generated images with ImgToPdb, has a Python script read the database back, and
 * compares its printed text with the expected text character for character. One test skips the
 * script and checks the raw bytes, and another checks that a missing image throws. The fixture
 * gives each test its own temporary folder.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "glo/GLO_StringConv.h"
#include "plm/PLM_ImgToPdb.h"
#include "support/TestEnv.h"
#include "support/TestProcess.h"

namespace {

namespace fs = std::filesystem;

class MapDatabase : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device seed;
    m_dir = fs::temp_directory_path() / ("plm-pdb-" + std::to_string(seed()));
    fs::create_directories(m_dir);
  }
  void TearDown() override { fs::remove_all(m_dir); }

  // The database of an image of that many bytes, as the layout reader sees it.
  std::string Convert(std::size_t imageBytes, const std::wstring& name = L"KMAPSUPP") {
    const fs::path image = m_dir / "map.img";
    {
      // The inner block closes the stream, so all bytes are on disk before ImgToPdb opens the
      // image.
      std::ofstream out(image, std::ios::binary | std::ios::trunc);
      // Each byte is the low eight bits of i * 7. As 7 is odd, 256 bytes in a row all differ, so a
      // shifted or lost byte shows up.
      for (std::size_t i = 0; i < imageBytes; ++i) out.put(static_cast<char>(i * 7));
    }
    const fs::path pdb = m_dir / "KMAPSUPP.PDB";
    plm::ImgToPdb(image.wstring(), pdb.wstring(), name);
    // An argument vector: the folder's path may hold a space.
    const vdtest::ProgramResult_t read =
        vdtest::RunProgram({"python3", vdtest::SourcePath(VD_PDB_READER).string(), pdb.string()});
    // Not an ASSERT, which cannot be used in a function that returns a value.
    EXPECT_TRUE(read.started) << "python3";
    return read.output;
  }

  fs::path m_dir;
};

// The name "KMAPSUPP" in 32 zero-filled bytes.
const std::string kName = "4b4d415053555050" + std::string(48, '0');

// Key order, spaces and the final newline must match the script's output exactly, since whole
// strings are compared.
std::string Expected(const std::string& nameHex, const std::string& entries, std::size_t fileSize,
                     std::size_t imageSize, const std::string& slices) {
  return "{\"attributes\": 0, \"backup\": 0, \"creator\": \"KRVX\", \"dates_equal\": true, \"entries\": [" + entries +
         "], \"file_size\": " + std::to_string(fileSize) + ", \"image_size\": " + std::to_string(imageSize) +
         ", \"name\": \"" + nameHex + "\", \"next_list\": 0, \"reserved\": 0, \"shift\": 15, \"slices\": [" + slices +
         "], \"type\": \"data\", \"version\": 1}\n";
}

std::string Entry(unsigned offset, unsigned id) {
  return "{\"attributes\": 64, \"id\": " + std::to_string(id) + ", \"offset\": " + std::to_string(offset) + "}";
}

// Each entry in the list takes 8 bytes, so record zero moves from 86 to 94 to 102 as slices are
// added. It is 6 bytes long, which puts the first slice at 100 or 108. One byte beyond 32768 opens
// a second slice.
TEST_F(MapDatabase, RecordsAndSlicesForImageSizes) {
  const std::string& name = kName;
  EXPECT_EQ(Convert(0), Expected(name, Entry(86, 0), 92, 0, ""));
  EXPECT_EQ(Convert(32768), Expected(name, Entry(94, 0) + ", " + Entry(100, 1), 100 + 32768, 32768, "32768"));
  EXPECT_EQ(Convert(32769), Expected(name, Entry(102, 0) + ", " + Entry(108, 1) + ", " + Entry(108 + 32768, 2),
                                     108 + 32769, 32769, "32768, 1"));
}

TEST_F(MapDatabase, ALongNameKeepsItsFirst31BytesAndAZero) {
  const std::wstring name(40, L'A');
  std::string expected;
  for (int i = 0; i < 31; ++i) expected += "41";
  expected += "00";
  EXPECT_EQ(Convert(1, name), Expected(expected, Entry(94, 0) + ", " + Entry(100, 1), 101, 1, "1"));
}

TEST_F(MapDatabase, TheImageBytesFollowRecordZeroUnchanged) {
  Convert(40000);
  std::ifstream in(m_dir / "KMAPSUPP.PDB", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  // 40000 bytes make two slices, hence three entries and image data from 108 on. The ASSERT also
  // keeps the loop below inside the string.
  ASSERT_EQ(bytes.size(), 108u + 40000u);
  for (std::size_t i = 0; i < 40000; ++i)
    if (bytes[108 + i] != static_cast<char>(i * 7)) FAIL() << "byte " << i;
}

TEST_F(MapDatabase, AMissingImageIsAFileError) {
  EXPECT_ANY_THROW(plm::ImgToPdb((m_dir / "none.img").wstring(), (m_dir / "x.pdb").wstring(), L"KMAPSUPP"));
}

}  // namespace
